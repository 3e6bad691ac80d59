#include "editor/text/MemoAccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLatin1String>
#include <QWidget>

namespace editor {

namespace {

// Qt asks the factories for the most derived class first, so this answer for the memo's class
// comes before QScintilla's answer for its base class.
QAccessibleInterface* LightMemoAccessible(const QString& className, QObject* object) {
  if (className != QLatin1String("QsciScintilla") || !object || !object->isWidgetType()) return nullptr;
  if (QAccessible::isActive()) return nullptr;
  return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::EditableText);
}

}  // namespace

void UseLightMemoAccessible() {
  static const bool installed = [] {
    QAccessible::installFactory(LightMemoAccessible);
    return true;
  }();
  (void)installed;
}

}  // namespace editor
