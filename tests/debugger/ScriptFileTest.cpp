// The user's script file in Debugger's window: a run shows stored programs and the target block in
// the editor, and nothing the window does while or after it shows them (File > Open, Execute with
// SQL*Plus, closing the window) writes them into the file the script came from or into a file
// opened meanwhile; a file is written only by File > Save.
#include "editor/frame/Editor.h"
#include "editor/frame/EditorActionList.h"
#include "framework/MainStatusBar.h"
#include "tests/debugger/DebuggerFixture.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QTemporaryDir>
#include <functional>

namespace {

const QByteArray kScript =
    "declare\n"
    "  n number := 3;\n"
    "begin\n"
    "  dbg_demo.run(n);\n"
    "  n := n + 1;\n"
    "end;";
const QByteArray kOther = "select 'other' from dual;\n";

class DebugScriptFileTest : public DebuggerLocalDbTest {
protected:
  void SetUp() override {
    DebuggerLocalDbTest::SetUp();
    files = std::make_unique<QTemporaryDir>(testsupport::TestRoot() + QStringLiteral("/scripts-XXXXXX"));
    script = Write(QStringLiteral("target1.sql"), kScript);
    other = Write(QStringLiteral("other.sql"), kOther);
    third = Write(QStringLiteral("third.sql"), "select 3 from dual;\n");
    ASSERT_NO_FATAL_FAILURE(UseStandInSqlPlus());
  }

  QString Write(const QString& name, const QByteArray& content) const {
    const QString path = files->filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    return path;
  }
  static QByteArray Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
  }

  // File > Open, choosing `path` in the file dialog; any other dialog fails the test.
  void OpenFile(const QString& path) {
    testsupport::DialogScript dialogs;
    dialogs.Expect(QStringLiteral("Open"), [path](QDialog& dialog) {
      static_cast<QFileDialog&>(dialog).selectFile(path);
      return int(QDialog::Accepted);
    });
    form->actFileOpen->trigger();
    EXPECT_EQ(dialogs.Pending(), 0);
    EXPECT_EQ(dialogs.Seen().size(), 1) << dialogs.Seen().join('|').toStdString();
  }

  // Connects, opens the script and traces into the package it calls.
  void StopInPackage() {
    testsupport::DialogScript dialogs;
    ConnectAsHr(dialogs);
    ASSERT_TRUE(form->OraSession.connected());
    OpenFile(script);
    ASSERT_EQ(form->fraEditor->GetText().toUtf8(), kScript);
    form->actTraceInto->trigger();
    form->actTraceInto->trigger();
    ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    ASSERT_EQ(Shown().program, QStringLiteral("DBG_DEMO"));
    ASSERT_TRUE(form->fraEditor->GetText().contains(QStringLiteral("package body dbg_demo")));
  }

  std::unique_ptr<QTemporaryDir> files;
  QString script, other, third;
};

// While the run stands in a stored package, each way out of the editor leaves the script's file as
// it was.
TEST_F(DebugScriptFileTest, TheScriptFileIsNotWrittenWhileTheRunShowsAPackage) {
  struct TCase {
    const char* what;
    std::function<void()> act;
  };
  const TCase cases[] = {
      {"File > Open", [this] { OpenFile(other); }},
      {"Execute with SQL*Plus",
       [this] {
         form->fraEditor->alEditor->actSqlPlus->trigger();
         EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
       }},
      {"closing the window",
       [this] {
         form->close();
         form.reset();
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(StopInPackage());
    c.act();
    EXPECT_EQ(Read(script), kScript);
    EXPECT_EQ(Read(other), kOther);
    if (!form) break;
    form->actAbort->trigger();
    WaitForRunEnd();
    ASSERT_FALSE(form->Debugging);
    errors.clear();
    errorCodes.clear();
  }
  EXPECT_EQ(form, nullptr) << "the window was closed last";
}

// A file opened while the run stands is only shown; when the run ends the editor holds the run's
// script under its own name again, unmodified, and the next Open writes nothing anywhere.
TEST_F(DebugScriptFileTest, AfterTheRunTheEditorHoldsTheScriptUnderItsOwnName) {
  ASSERT_NO_FATAL_FAILURE(StopInPackage());
  OpenFile(other);
  EXPECT_EQ(form->fraEditor->GetText().toUtf8(), kOther);
  EXPECT_TRUE(form->fraEditor->GetReadOnly()) << "read-only while the run stands";
  form->actStepOver->trigger();
  EXPECT_TRUE(form->fraEditor->GetText().contains(QStringLiteral("package body dbg_demo")));
  form->actRun->trigger();
  WaitForRunEnd();
  ASSERT_FALSE(form->Debugging);
  EXPECT_EQ(form->fraEditor->GetText().toUtf8(), kScript);
  EXPECT_EQ(form->fraEditor->FileName(), script);
  EXPECT_FALSE(form->fraEditor->GetModified());
  EXPECT_FALSE(form->fraEditor->GetReadOnly());
  OpenFile(third);
  EXPECT_EQ(Read(script), kScript);
  EXPECT_EQ(Read(other), kOther);
  EXPECT_EQ(form->fraEditor->GetText(), QStringLiteral("select 3 from dual;\n"));
}

// Edits of the script made before the run are the user's own: after the run they are still
// unsaved edits of the script's file, and File > Save writes them where the user chooses.
TEST_F(DebugScriptFileTest, EditsMadeBeforeTheRunStayUnsavedEditsOfTheScript) {
  testsupport::DialogScript dialogs;
  ConnectAsHr(dialogs);
  OpenFile(script);
  form->fraEditor->SyntaxMemo->append(QStringLiteral("\n-- edited"));
  ASSERT_TRUE(form->fraEditor->GetModified());
  form->actTraceInto->trigger();
  form->actTraceInto->trigger();
  ASSERT_EQ(Shown().program, QStringLiteral("DBG_DEMO"));
  form->actRun->trigger();
  WaitForRunEnd();
  ASSERT_FALSE(form->Debugging);
  EXPECT_TRUE(form->fraEditor->GetModified());
  EXPECT_EQ(form->fraEditor->FileName(), script);
  EXPECT_EQ(form->fraEditor->GetText().toUtf8(), kScript + "\n-- edited");
  EXPECT_EQ(Read(script), kScript) << "nothing is saved unasked";
  const QString saved = files->filePath(QStringLiteral("saved.sql"));
  dialogs.Expect(QStringLiteral("Save"), [saved](QDialog& dialog) {
    static_cast<QFileDialog&>(dialog).selectFile(saved);
    return int(QDialog::Accepted);
  });
  form->actFileSave->trigger();
  EXPECT_EQ(Read(saved), kScript + "\n-- edited");
}

// Right after start-up the editor holds the default target, which nobody has edited: File > Open
// loads the chosen file without asking to save anything first.
TEST_F(DebugScriptFileTest, OpenRightAfterStartUpAsksNothingElse) {
  testsupport::DialogScript dialogs;
  dialogs.Expect(QStringLiteral("Connect to ORACLE RDBMS"), int(QDialog::Rejected));
  form->show();
  QCoreApplication::processEvents();
  EXPECT_EQ(dialogs.Pending(), 0);
  EXPECT_EQ(form->StatusBar->PanelLabel(framework::TMainStatusBar::pnlStatus)->text(), QString())
      << "the cancelled connect left its status behind";
  ASSERT_EQ(form->fraEditor->GetText(), debugger::TfrmMain::DefaultTarget());
  OpenFile(other);
  EXPECT_EQ(form->fraEditor->GetText().toUtf8(), kOther);
  EXPECT_EQ(form->fraEditor->FileName(), other);
}

}  // namespace
