#pragma once
// The main windows of the three programs, made as each program makes it, for tests that run the
// same steps in each of them.
#include "debugger/Main.h"
#include "scrivo/Main.h"
#include "erdiagram/Main.h"

#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

namespace programtest {

struct TProgram {
  const char* name;
  std::function<std::unique_ptr<framework::TfrmAnyMain>()> create;
};

template <class T>
std::unique_ptr<framework::TfrmAnyMain> Make() {
  return std::unique_ptr<framework::TfrmAnyMain>(framework::TfrmAnyMain::Create<T>());
}

inline const TProgram kScrivo{"Scrivo", Make<editor::TfrmMain>};
// The Debugger makes its data modules after its main window, as its start does.
inline std::unique_ptr<framework::TfrmAnyMain> MakeDebugger() {
  std::unique_ptr<debugger::TfrmMain> form = framework::TfrmAnyMain::Create<debugger::TfrmMain>();
  form->dmGlobal();
  form->CreateDataModules();
  return form;
}
inline const TProgram kDebugger{"Debugger", MakeDebugger};
inline const TProgram kRelmap{"Relmap", Make<erdiagram::TfrmMain>};

// Names a parameterised case after its program.
template <class Case>
std::string ProgramName(const ::testing::TestParamInfo<Case>& info) {
  return std::string(info.param.program.name);
}

}  // namespace programtest
