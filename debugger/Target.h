#pragma once
// The target side of a debug run: the statements that prepare the target session and switch
// debugging on and off, the target block, and the thread that runs the block for one run.
#include "dataaccess/SqlStatement.h"

#include <QPointer>
#include <QStringList>
#include <QThread>
#include <functional>
#include <memory>

namespace editor {
class TSessionDbmsOutputCalls;
}

namespace debugger {

class TdmTarget {
public:
  // statusText writes to the main window's status line.
  TdmTarget(dataaccess::Session& sessTarget, std::function<void(const QString&)> statusText);
  ~TdmTarget();

  // Switches the session to debugging and returns the id its debug session attaches with.
  QString InitTargetSession();
  void DebugOn();
  // Queued behind the target's running call; returns at once.
  void DebugOff();
  // Up to kOutputLinesPerCall lines of what the target block wrote to its server output and
  // nobody has read yet. The call is a block of its own on the target session: while that session
  // is debugged, the debug session has to run it through.
  QStringList ReadOutputLines();
  static constexpr int kOutputLinesPerCall = 25;

  dataaccess::SqlStatement qyPlsqlDebug;
  dataaccess::SqlStatement qyInitialize;
  dataaccess::SqlStatement qyDebugOn;
  dataaccess::SqlStatement qyDebugOff;
  // The target block: the editor text of the run.
  dataaccess::SqlStatement qyTarget;

private:
  std::function<void(const QString&)> m_statusText;
  std::unique_ptr<editor::TSessionDbmsOutputCalls> m_output;
};

// Runs the target block of one debug run and stays blocked in it for the run. It reports an
// error of the block to the main window and, when it ends, posts the end message carrying its run
// number, all without waiting for the user-interface thread. The main window owns it and waits
// for it to end.
class TTargetThread : public QThread {
  Q_OBJECT
public:
  // showError runs on the user-interface thread with an error of the block.
  TTargetThread(QObject* mainForm, dataaccess::SqlStatement& target, int runNumber,
                std::function<void(std::exception_ptr)> showError);
  ~TTargetThread() override;
  int RunNumber() const { return m_runNumber; }

protected:
  void run() override;

private:
  void HandleException(std::exception_ptr error);

  QObject* const m_mainForm;  // outlives the thread: it waits for the thread to end
  dataaccess::SqlStatement& m_target;
  const int m_runNumber;
  std::function<void(std::exception_ptr)> m_showError;
};

}  // namespace debugger
