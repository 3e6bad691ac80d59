/*
 * Makes a QAction that its owner deletes, named for lookups such as ActionIconName; without a
 * category, that property stays unset.
 */
#include "framework/core/Actions.h"

#include <QAction>

namespace framework {

QAction* MakeAction(QObject* owner, const char* name, const QString& caption, const char* category) {
  auto* action = new QAction(caption, owner);
  action->setObjectName(QString::fromLatin1(name));
  if (category) action->setProperty("category", QString::fromLatin1(category));
  return action;
}

}  // namespace framework
