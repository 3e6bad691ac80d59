// Step over through a loop body of 1,000 lines in Debugger's main window, against the built-in
// server: each step is the Step over action as the user triggers it (continue, position, call
// stack, watches, breakpoints, server output, the shown line). Prints "debug_step_ms: <mean> ms"
// and "debug_step_max_ms: <slowest> ms".
#include "bench/BenchDatabase.h"
#include "dataaccess/OciClient.h"
#include "debugger/Debug.h"
#include "debugger/Main.h"
#include "debugger/Target.h"
#include "editor/frame/Editor.h"
#include "editor/frame/EditorTemplate.h"
#include "framework/core/Application.h"
#include "localdb/storage/Catalog.h"
#include "localdb/storage/Paths.h"
#include "platform/ModalSeam.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

namespace {

constexpr const char* kPassword = "Bench-debug-1";
constexpr int kBodyLines = 1000;

QString Block() {
  QStringList lines = {QStringLiteral("declare"), QStringLiteral("  x number := 0;"), QStringLiteral("begin"),
                       QStringLiteral("  for i in 1 .. 2 loop")};
  for (int n = 0; n < kBodyLines; ++n) lines << QStringLiteral("    x := x + %1;").arg(n);
  lines << QStringLiteral("  end loop;") << QStringLiteral("end;");
  return lines.join(QLatin1Char('\n'));
}

}  // namespace

int main(int argc, char** argv) {
  QTemporaryDir home;
  const QString folder = bench::UsePrivateFolders(home.path());
  qputenv("LOCALDB_HOME", QFile::encodeName(folder));
  framework::TApplication app(argc, argv);
  localdb::CreateDatabase(localdb::ServiceFile(folder.toStdString(), localdb::kDefaultService),
                          localdb::kDefaultService, kPassword, kPassword);
  dataaccess::OciClient::instance().setLibraryPath(QStringLiteral(LOCALDB_OCI));
  int errors = 0;
  app.SetExceptionHandler([&errors](std::exception_ptr error) {
    ++errors;
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s\n", e.what());
    }
  });
  // Message boxes (a failed step's result code) count as failures; nothing waits for a person.
  platform::ModalSeam::Override noDialogs([&errors](QDialog&) {
    ++errors;
    return 0;
  });
  int step = 0;
  double total = 0, slowest = 0;
  {
    editor::TfrmEditorTemplate tpl(nullptr, home.path());
    std::unique_ptr<debugger::TfrmMain> form = framework::TfrmAnyMain::Create<debugger::TfrmMain>();
    form->CreateDataModules();
    form->resize(1200, 800);
    form->OraSession.setUsername(QStringLiteral("SYSTEM"));
    form->OraSession.setPassword(QString::fromLatin1(kPassword));
    form->OraSession.connect();
    form->SessTarget.copyConnectionFrom(form->OraSession);
    form->SessTarget.connect();
    form->DebugSessionId = form->dmTarget().InitTargetSession();
    form->dmTarget().DebugOn();
    form->dmDebug().AttachSession(form->DebugSessionId);
    form->fraEditor->SetText(Block(), QStringLiteral("Debug target"), QStringLiteral("SQL"));
    form->actContinueClick(1);
    // Stepping through the first pass of the loop body, one line after the other.
    for (; step < kBodyLines && errors == 0 && form->Debugging; ++step) {
      QElapsedTimer timer;
      timer.start();
      form->actContinueClick(2);
      const double ms = double(timer.nsecsElapsed()) / 1e6;
      total += ms;
      slowest = std::max(slowest, ms);
    }
    form->actContinueClick(4);
    while (form->Debugging) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  if (step < kBodyLines || errors > 1) {
    std::fprintf(stderr, "stepping stopped after %d of %d lines\n", step, kBodyLines);
    return 1;
  }
  std::printf("debug_step_ms: %.2f ms\n", total / step);
  std::printf("debug_step_max_ms: %.2f ms\n", slowest);
  return 0;
}
