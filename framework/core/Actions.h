#pragma once
// Actions as the windows make them: named, so that menus, tool bars, settings and tests find them.
#include <QString>

class QAction;
class QObject;

namespace framework {

// A new action of `owner` with the object name `name`; with a category, the bar manager sorts it there.
QAction* MakeAction(QObject* owner, const char* name, const QString& caption, const char* category = nullptr);

}  // namespace framework
