// The main window's session against the built-in server: what follows a connect, and the end of
// the session after a lost connection.
#include "dataaccess/Errors.h"
#include "dataaccess/OciClient.h"
#include "dataaccess/Query.h"
#include "framework/core/Application.h"
#include "framework/oracle/ConstraintExplanation.h"
#include "framework/oracle/OneValueQuery.h"
#include "localdb/storage/Catalog.h"
#include "localdb/storage/Paths.h"
#include "tests/framework/MainSessionFixture.h"
#include "tests/support/DialogScript.h"
#include "tests/support/TestEnvironment.h"

#include <QDialog>
#include <QDir>
#include <QMessageBox>

using namespace framework;
using dataaccess::OraError;
using testsupport::DialogScript;

TEST_F(MainSessionTest, ConnectSetsTheServerVersionAndTheRuleHint) {
  ASSERT_TRUE(form->OraSession.connected());
  EXPECT_EQ(form->OraSession.serverVersion(), QStringLiteral("11.1.0.6.0"));
  // Both forms leave out the trailing 6.0: the parts 11, 1 and 0 give 1110 here and the three
  // fields below.
  EXPECT_EQ(form->ServerVersionNumber(), 1110);
  EXPECT_EQ(form->ServerVersion(), (TServerVersion{11, 1, 0}));
  // A new database's dictionary statistics are fresh, so no rule hint is needed.
  EXPECT_FALSE(form->UseRuleHint());
}

// The error dialog must come up while the session is still connected; the disconnect may follow
// only once the dialog is answered.
TEST_F(MainSessionTest, LostConnectionEndsTheSessionAfterTheDialog) {
  struct Case {
    int code;
    bool disconnects;
  } const cases[] = {{12541, true}, {3113, true}, {28, true}, {12699, true}, {942, false}, {12700, false}};
  for (const Case& c : cases) {
    // A disconnecting case leaves the session closed, so the next one has to connect again or its
    // check inside the dialog would fail.
    if (!form->OraSession.connected()) form->OraSession.connect();
    DialogScript script;
    bool connectedDuringDialog = false;
    script.Expect(QStringLiteral("Error"), [&](QDialog&) {
      connectedDuringDialog = form->OraSession.connected();
      return int(QMessageBox::Ok);
    });
    // The code is padded to five digits as Oracle prints it, so 28 becomes ORA-00028.
    Raise(OraError(c.code, QStringLiteral("ORA-%1: failure").arg(c.code, 5, 10, QLatin1Char('0'))));
    EXPECT_TRUE(connectedDuringDialog) << c.code;
    EXPECT_EQ(form->OraSession.connected(), !c.disconnects) << c.code;
  }
}

// Values are bound by position and a null QString arrives as NULL, which is why NVL returns its
// fallback. Of several columns the first counts, so the row 42, 'second' gives "42". A NULL value
// and an empty result both give a null string.
TEST_F(MainSessionTest, ScratchQueryReadsTheFirstValue) {
  struct Case {
    const char* sql;
    QStringList values;
    QString expected;  // null for no value
  } const cases[] = {
      {"SELECT 'A' || :1 || :2 FROM DUAL", {QStringLiteral("b"), QStringLiteral("c")}, QStringLiteral("Abc")},
      {"SELECT NVL(:1, 'was null') FROM DUAL", {QString()}, QStringLiteral("was null")},
      {"SELECT :1 FROM DUAL", {QString()}, QString()},
      {"SELECT 42, 'second' FROM DUAL", {}, QStringLiteral("42")},
      {"SELECT DUMMY FROM DUAL WHERE 1 = 0", {}, QString()},
  };
  for (const Case& c : cases) {
    const QString value = SelectFirstValue(form->qyTemp, QString::fromLatin1(c.sql), c.values);
    EXPECT_EQ(value, c.expected) << c.sql;
    // Qt compares a null and an empty QString as equal, so the check above cannot tell them apart.
    EXPECT_EQ(value.isNull(), c.expected.isNull()) << c.sql;
    // qyTemp belongs to the form and is used again by the next call, so it must come back closed
    // and unprepared.
    EXPECT_FALSE(form->qyTemp.isActive()) << c.sql;
    EXPECT_FALSE(form->qyTemp.isPrepared()) << c.sql;
  }
}

TEST_F(MainSessionTest, ScratchQueryIsResetAfterAFailure) {
  try {
    SelectFirstValue(form->qyTemp, QStringLiteral("SELECT X FROM NO_SUCH_TABLE"));
    ADD_FAILURE() << "no error";
  } catch (const OraError& error) {
    EXPECT_EQ(error.code(), 942);
  }
  // The exception must not skip the reset; the select that follows shows that the same query
  // object still works.
  EXPECT_FALSE(form->qyTemp.isActive());
  EXPECT_FALSE(form->qyTemp.isPrepared());
  EXPECT_EQ(SelectFirstValue(form->qyTemp, QStringLiteral("SELECT 'next' FROM DUAL")), QStringLiteral("next"));
}

TEST_F(MainSessionTest, CurrentUserAsksTheServerWithoutAUserName) {
  EXPECT_EQ(form->GetCurrentUser(), QStringLiteral("SYSTEM"));
  // With the property cleared on the live session, the name can no longer come from there and has
  // to be fetched through the connection.
  form->OraSession.setUsername(QString());
  EXPECT_EQ(form->GetCurrentUser(), QStringLiteral("SYSTEM"));
}

TEST_F(MainSessionTest, ConstraintErrorsAreExplainedFromTheDictionary) {
  // The tables may remain from an earlier run, and on a new database the drop fails, so errors are
  // ignored. The child goes first because its foreign key refers to the parent.
  Execute(QStringLiteral("DROP TABLE EXPL_CHILD"), true);
  Execute(QStringLiteral("DROP TABLE EXPL_PARENT"), true);
  Execute(QStringLiteral("CREATE TABLE EXPL_PARENT (ID NUMBER CONSTRAINT EXPL_PK PRIMARY KEY)"));
  Execute(
      QStringLiteral("CREATE TABLE EXPL_CHILD (ID NUMBER, PARENT_ID NUMBER CONSTRAINT EXPL_FK REFERENCES "
                     "EXPL_PARENT (ID), AMOUNT NUMBER CONSTRAINT EXPL_CK CHECK (AMOUNT > 0))"));
  Execute(QStringLiteral("INSERT INTO EXPL_PARENT VALUES (1)"));
  // This row satisfies both constraints, and by pointing at parent 1 it makes the DELETE below
  // fail.
  Execute(QStringLiteral("INSERT INTO EXPL_CHILD VALUES (1, 1, 5)"));

  // Each statement breaks one constraint: -5 fails the check, parent 99 does not exist, and the
  // parent row is still referenced. A check is explained by its condition, a foreign key by the
  // table at its other end.
  struct Case {
    const char* sql;
    int code;
    QString line;
  } const cases[] = {
      {"INSERT INTO EXPL_CHILD VALUES (2, 1, -5)", 2290, QStringLiteral("CHECK (AMOUNT > 0)")},
      {"INSERT INTO EXPL_CHILD VALUES (3, 99, 5)", 2291, QStringLiteral("(Parent table: EXPL_PARENT)")},
      {"DELETE FROM EXPL_PARENT", 2292, QStringLiteral("(Child table: EXPL_CHILD)")},
  };
  for (const Case& c : cases) {
    const OraError error = ErrorOf(QString::fromLatin1(c.sql));
    ASSERT_EQ(error.code(), c.code) << c.sql;
    // The constraint is looked up by the name inside the message text, so the original server
    // message is passed on unchanged.
    EXPECT_EQ(ExplainConstraintError(form->qyTemp, error.code(), error.message()), c.line) << c.sql;
    EXPECT_FALSE(form->qyTemp.isActive());
  }
  // A constraint the dictionary does not know adds nothing.
  EXPECT_EQ(
      ExplainConstraintError(form->qyTemp, 2290, QStringLiteral("ORA-02290: check constraint (SYSTEM.GONE) violated")),
      QString());
  // Ends the transaction of the inserts; the tables stay, and the drops at the top deal with them
  // in the next run.
  Execute(QStringLiteral("ROLLBACK"));
}

TEST_F(MainSessionTest, TheErrorDialogShowsTheConstraintExplanation) {
  Execute(QStringLiteral("DROP TABLE EXPL_CHECKED"), true);
  Execute(QStringLiteral("CREATE TABLE EXPL_CHECKED (N NUMBER CONSTRAINT EXPL_N_CK CHECK (N < 10))"));
  const OraError error = ErrorOf(QStringLiteral("INSERT INTO EXPL_CHECKED VALUES (11)"));
  ASSERT_EQ(error.code(), 2290);
  DialogScript script;
  QString shown;
  script.Expect(QStringLiteral("Error"), [&](QDialog& dialog) {
    // The text is copied while the dialog is up, as the box may be gone once Raise returns.
    if (auto* box = qobject_cast<QMessageBox*>(&dialog)) shown = box->text();
    return int(QMessageBox::Ok);
  });
  Raise(error);
  // The explanation is appended as a last line after the server's own message, so only the end of
  // the text is compared.
  EXPECT_TRUE(shown.endsWith(QStringLiteral("\r\nCHECK (N < 10)"))) << shown.toStdString();
}
