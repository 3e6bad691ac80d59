#pragma once
// Debugger's main window started as the program starts it (editor template, data modules), on a
// fresh built-in server database of the running test that holds the user HR with the right to
// debug and a package of HR's own; every error the application-wide handler receives is recorded.
#include "dataaccess/Errors.h"
#include "dataaccess/OciClient.h"
#include "dataaccess/SqlStatement.h"
#include "debugger/Main.h"
#include "editor/frame/Editor.h"
#include "editor/frame/EditorTemplate.h"
#include "editor/tools/EditorTools.h"
#include <Qsci/qsciscintilla.h>
#include "framework/core/Application.h"
#include "framework/connect/Connect.h"
#include "localdb/storage/Catalog.h"
#include "localdb/storage/Paths.h"
#include "tests/framework/AnyMainFixture.h"
#include "tests/support/DialogScript.h"
#include "tests/support/ShownErrors.h"
#include "tests/support/TestEnvironment.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

class DebuggerLocalDbTest : public ::testing::Test {
protected:
  static constexpr const char* kSystemPassword = "debugger-system-1";
  static constexpr const char* kHrPassword = "debugger-hr-1";

  void SetUp() override {
    const QString folder = testsupport::TestRoot() + QStringLiteral("/localdb-") +
                           QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name());
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    qputenv("LOCALDB_HOME", QFile::encodeName(folder));
    localdb::CreateDatabase(localdb::ServiceFile(folder.toStdString(), localdb::kDefaultService),
                            localdb::kDefaultService, kSystemPassword, kSystemPassword);
    dataaccess::OciClient::instance().setLibraryPath(testsupport::ProgramPath(QStringLiteral("liblocaldboci.so")));
    CreateHr();
    dir = std::make_unique<QTemporaryDir>(testsupport::TestRoot() + QStringLiteral("/tpl-XXXXXX"));
    form = framework::TfrmAnyMain::Create<debugger::TfrmMain>();
    tpl = std::make_unique<editor::TfrmEditorTemplate>(nullptr, dir->path());
    editor::ConnectEditorTools(*tpl);
    form->dmGlobal();
    form->CreateDataModules();
    testsupport::RecordShownErrors(errors, errorCodes);
  }
  void TearDown() override {
    // A run that a failed check left standing is stopped as closing the window stops it.
    if (form && form->Debugging) form->StopDebugging();
    form.reset();
    tpl.reset();
    dataaccess::OciClient::instance().release();
    dataaccess::OciClient::instance().setLibraryPath({});
  }

  // HR, allowed to connect, create code and debug its own sessions, with the package HR code calls.
  void CreateHr() {
    dataaccess::Session system;
    system.setUsername(QStringLiteral("SYSTEM"));
    system.setPassword(QString::fromLatin1(kSystemPassword));
    system.connect();
    for (const QString& sql :
         {QStringLiteral("CREATE USER hr IDENTIFIED BY \"%1\"").arg(QString::fromLatin1(kHrPassword)),
          QStringLiteral("GRANT CONNECT, RESOURCE TO hr"), QStringLiteral("GRANT DEBUG CONNECT SESSION TO hr")}) {
      dataaccess::SqlStatement s(&system);
      s.setText(sql);
      s.execute();
    }
    system.disconnect();
    ExecAsHr({QString::fromLatin1(kSpec), QString::fromLatin1(kBody)});
  }

  // Runs the statements in a session of HR's own, which commits at the end.
  static void ExecAsHr(const QStringList& statements) {
    dataaccess::Session hr;
    hr.setUsername(QStringLiteral("HR"));
    hr.setPassword(QString::fromLatin1(kHrPassword));
    hr.connect();
    for (const QString& sql : statements) {
      dataaccess::SqlStatement s(&hr);
      s.setText(sql);
      s.execute();
    }
    hr.commit();
    hr.disconnect();
  }

  // Connects through the Connect action, answering the connection dialog as a person would.
  void ConnectAsHr(testsupport::DialogScript& dialogs) {
    dialogs.Expect(QStringLiteral("Connect to ORACLE RDBMS"), [this](QDialog&) {
      framework::TdlgConnect& dialog = form->dlgConnect();
      dialog.cmbUser->setEditText(QStringLiteral("hr"));
      dialog.edPassword->setText(QString::fromLatin1(kHrPassword));
      dialog.cmbConnect->setEditText(QString());
      dialog.ConnectNow();
      return int(QDialog::Accepted);
    });
    form->actConnect->trigger();
  }

  // Shows the window as the program does; its start-up Connect is answered as a person would.
  void ShowConnected() {
    testsupport::DialogScript dialogs;
    dialogs.Expect(QStringLiteral("Connect to ORACLE RDBMS"), [this](QDialog&) {
      framework::TdlgConnect& dialog = form->dlgConnect();
      dialog.cmbUser->setEditText(QStringLiteral("hr"));
      dialog.edPassword->setText(QString::fromLatin1(kHrPassword));
      dialog.cmbConnect->setEditText(QString());
      dialog.ConnectNow();
      return int(QDialog::Accepted);
    });
    form->resize(900, 700);
    form->show();
    QCoreApplication::processEvents();
    ASSERT_EQ(dialogs.Pending(), 0);
    ASSERT_TRUE(form->OraSession.connected());
  }

  // A client folder of the test's own: the built-in server's library and a stand-in SQL*Plus
  // beside it. Before the first connect.
  void UseStandInSqlPlus() {
    client = std::make_unique<QTemporaryDir>(testsupport::TestRoot() + QStringLiteral("/client-XXXXXX"));
    QFile::link(testsupport::ProgramPath(QStringLiteral("liblocaldboci.so")), client->filePath("liblocaldboci.so"));
    ASSERT_TRUE(QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/fake_sqlplus"),
                            client->filePath("sqlplus")));
    dataaccess::OciClient::instance().release();
    dataaccess::OciClient::instance().setLibraryPath(client->filePath("liblocaldboci.so"));
  }

  // Where the editor says the run stands: the displayed program, the marked line's number
  // (1-based) and its text.
  struct TShown {
    QString program;
    int line = 0;
    QString text;
  };
  TShown Shown() const {
    const int line = form->fraEditor->CurrentLine();
    return {form->Displayed.Name, line + 1, line < 0 ? QString() : form->fraEditor->SyntaxMemo->text(line).trimmed()};
  }
  // Waits, serving events, until the run's end message has been handled.
  void WaitForRunEnd() {
    QElapsedTimer timer;
    timer.start();
    while (form->Debugging && timer.elapsed() < 20000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  // Connects as HR through the Connect action and puts `block` into the editor as the target.
  void ConnectWithTarget(const QString& block) {
    testsupport::DialogScript dialogs;
    ConnectAsHr(dialogs);
    ASSERT_EQ(dialogs.Pending(), 0);
    ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    ASSERT_TRUE(form->OraSession.connected());
    ASSERT_TRUE(form->SessTarget.connected());
    form->fraEditor->SetText(block, QStringLiteral("Debug target"), QStringLiteral("SQL"));
  }

  static constexpr const char* kSpec = "create or replace package dbg_demo is\n  procedure run(p_n number);\nend;";
  // Lines as the server numbers them: run (6) calls add_to (9), then doubles (10) and writes (11).
  static constexpr const char* kBody =
      "create or replace package body dbg_demo is\n"
      "  procedure add_to(p_total in out number, p_n number) is\n"
      "  begin\n"
      "    p_total := p_total + p_n;\n"
      "  end;\n"
      "  procedure run(p_n number) is\n"
      "    l_total number := 0;\n"
      "  begin\n"
      "    add_to(l_total, p_n);\n"
      "    l_total := l_total * 2;\n"
      "    dbms_output.put_line('total=' || l_total);\n"
      "  end;\n"
      "end;";

  NoDesktopTools noTools;
  std::unique_ptr<QTemporaryDir> dir, client;
  std::unique_ptr<editor::TfrmEditorTemplate> tpl;
  std::unique_ptr<debugger::TfrmMain> form;
  std::vector<int> errorCodes;
  QStringList errors;
};
