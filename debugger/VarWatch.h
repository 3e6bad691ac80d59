#pragma once
// One entry of the watch list: a variable and the stack depth at which it was added, which is the
// frame it is read from.
#include <QString>

namespace debugger {

struct TVariableWatch {
  QString Name;
  int Frame = 0;
};

}  // namespace debugger
