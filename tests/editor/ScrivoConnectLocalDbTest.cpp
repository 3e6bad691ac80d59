// Scrivo's Connect action against the built-in server: the connection dialog connects the main
// session, the program names itself to the server and switches the server output on, and no
// error or other dialog comes up on the way.
#include "dataaccess/SqlStatement.h"
#include "editor/frame/DbmsOutput.h"
#include "editor/frame/Editor.h"
#include "scrivo/Main.h"
#include "framework/connect/Connect.h"
#include "framework/core/BasicUtils.h"
#include "tests/editor/ScrivoLocalDbFixture.h"
#include "tests/support/DialogScript.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>

namespace {

class ScrivoConnectTest : public ScrivoLocalDbTest {
protected:
  void SetUp() override {
    ScrivoLocalDbTest::SetUp();
    form->actDisconnectExecute();
  }
  // Connects through the main window's Connect action, answering the dialog as a person would.
  void ConnectThroughTheDialog(testsupport::DialogScript& dialogs) {
    dialogs.Expect(QStringLiteral("Connect to ORACLE RDBMS"), [this](QDialog&) {
      framework::TdlgConnect& dialog = form->dlgConnect();
      dialog.cmbUser->setEditText(QStringLiteral("system"));
      dialog.edPassword->setText(QString::fromLatin1(kPassword));
      dialog.cmbConnect->setEditText(QString());
      dialog.ConnectNow();
      return int(QDialog::Accepted);
    });
    form->actConnect->trigger();
  }
  // MODULE and ACTION of the main session as DBMS_APPLICATION_INFO reads them.
  std::pair<QString, QString> Module() {
    dataaccess::StoredProcCall call(&form->OraSession);
    call.setCall(QStringLiteral("SYS.DBMS_APPLICATION_INFO.READ_MODULE(:MODULE_NAME, :ACTION_NAME);"));
    call.declareParam(QStringLiteral("MODULE_NAME"), dataaccess::ParamType::String, 64,
                      dataaccess::ParamDirection::Output);
    call.declareParam(QStringLiteral("ACTION_NAME"), dataaccess::ParamType::String, 64,
                      dataaccess::ParamDirection::Output);
    call.paramByName(QStringLiteral("MODULE_NAME")).clear();
    call.paramByName(QStringLiteral("ACTION_NAME")).clear();
    call.execute();
    return {call.paramByName(QStringLiteral("MODULE_NAME")).asString(),
            call.paramByName(QStringLiteral("ACTION_NAME")).asString()};
  }
};

TEST_F(ScrivoConnectTest, ConnectShowsOnlyTheDialogAndNamesTheProgram) {
  ASSERT_FALSE(form->OraSession.connected());
  testsupport::DialogScript dialogs;  // any dialog besides the connection dialog fails the test
  ConnectThroughTheDialog(dialogs);
  EXPECT_EQ(dialogs.Pending(), 0);
  EXPECT_EQ(dialogs.Seen().size(), 1) << dialogs.Seen().join('\n').toStdString();
  EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
  ASSERT_TRUE(form->OraSession.connected());
  EXPECT_EQ(form->OraSession.username(), QStringLiteral("SYSTEM"));
  EXPECT_TRUE(form->actDisconnect->isEnabled());
  const auto [module, action] = Module();
  EXPECT_EQ(module, framework::GetProgramDescription());
  EXPECT_TRUE(action.isEmpty()) << action.toStdString();
  EXPECT_TRUE(editor::EnsureDbmsOutputForm()->FetchArmed());
}

// After a run of queries the output window's fetches bring every buffered line, 25 at a time,
// and leave no transaction behind, so Commit and Rollback stay disabled.
TEST_F(ScrivoConnectTest, QueriesLeaveNoTransactionAndTheOutputArrives) {
  testsupport::DialogScript dialogs;
  ConnectThroughTheDialog(dialogs);
  ASSERT_TRUE(form->OraSession.connected());
  dataaccess::SqlStatement block(&form->OraSession);
  block.setText(QStringLiteral("begin for i in 1 .. 60 loop dbms_output.put_line('line ' || i); end loop; end;"));
  block.execute();
  form->fraEditor->SetText(QStringLiteral("select 1 from dual;\nselect 2 from dual;\n"), QString(),
                           QStringLiteral("SQL"));
  form->fraEditoractExecuteScriptExecute();
  // The window re-posts its fetch until the buffer is empty.
  editor::TfrmDbmsOutput* output = editor::EnsureDbmsOutputForm();
  qsizetype before = -1;
  while (output->Lines().size() != before) {
    before = output->Lines().size();
    QCoreApplication::sendPostedEvents();
  }
  EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
  const QStringList lines = output->Lines();
  QStringList expected;
  for (int i = 1; i <= 60; ++i) expected.append(QStringLiteral("line %1").arg(i));
  EXPECT_EQ(lines.mid(lines.indexOf(QStringLiteral("line 1")), 60), expected) << lines.join('|').toStdString();
  EXPECT_FALSE(form->actCommit->isEnabled());
  EXPECT_FALSE(form->actRollback->isEnabled());
}

}  // namespace
