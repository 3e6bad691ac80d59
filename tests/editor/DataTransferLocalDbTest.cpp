// Export and import on the built-in server through the result window: the one-click spreadsheet
// opens a new XLSX file, the export wizard writes the grid's columns, and the import wizard reads a
// file into a new table (same rows back) or into the live result set, listing rows that fail.
#include "components/DataGrid.h"
#include "dataaccess/Query.h"
#include "editor/frame/Editor.h"
#include "editor/frame/SqlQuery.h"
#include "framework/transfer/DataExchange.h"
#include "framework/main/DataTransfer.h"
#include "framework/transfer/ExportWizard.h"
#include "framework/connect/GlobalData.h"
#include "framework/transfer/ImportWizard.h"
#include "framework/core/PrivateTemp.h"
#include "framework/help/UrlOpener.h"
#include "framework/main/UtilsOracle.h"
#include "tests/editor/ScrivoLocalDbFixture.h"
#include "tests/support/DialogScript.h"

#include <QDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QUrl>

namespace {

// Drives exports and imports through the result window's actions against a real table, with
// scripted answers in place of a user at the dialogs. SetUp builds and commits emp_x with 13 rows,
// and each test then runs a select, queues its dialog answers, triggers the action and checks
// files or tables. The wizards are reached through the main form's DataTransfer, so a script sets
// up the same objects that the actions show. Answers must be queued before the action is
// triggered, because the dialogs come up during that call.
class DataTransferTest : public ScrivoLocalDbTest {
protected:
  void SetUp() override {
    ScrivoLocalDbTest::SetUp();
    Run(
        QStringLiteral("CREATE TABLE emp_x (employee_id NUMBER(6) PRIMARY KEY, last_name VARCHAR2(25), "
                       "hire_date DATE, salary NUMBER(8,2))"));
    // Builds ids 100 to 111. The id fills both %1 marks and the day is padded to two digits: i = 0
    // gives 100, 'Name 100', 2004-01-01 and 1000.5, while i = 11 gives 2004-01-12 and 1011.5.
    for (int i = 0; i < 12; ++i)
      Run(QStringLiteral("INSERT INTO emp_x VALUES (%1, 'Name %1', DATE '2004-01-%2', %3)")
              .arg(100 + i)
              .arg(i + 1, 2, 10, QLatin1Char('0'))
              .arg(1000.5 + i));
    // The thirteenth row covers a quote in the text and NULL in a date and a number column; its id
    // 200 sorts it last.
    Run(QStringLiteral("INSERT INTO emp_x VALUES (200, 'O''Brien', NULL, NULL)"));
    // Ends the transaction of the inserts, so that a transaction found active later in a test
    // comes from the import.
    form->OraSession.commit();
    result = editor::EnsureSqlQueryForm();
    dir = std::make_unique<QTemporaryDir>(testsupport::TestRoot() + QStringLiteral("/transfer-XXXXXX"));
  }

  void Run(const QString& sql) {
    dataaccess::Query query(&form->OraSession);
    query.setText(sql);
    query.execute();
  }

  void Execute(const QString& sql) {
    int position = -1;
    result->Execute(sql, position);
  }

  QString Value(const QString& sql) { return framework::SelectValue(sql); }

  // Writes a source file for an import into the test's folder; returns its path.
  QString WriteSource(const QString& name, const QByteArray& text) {
    const QString path = dir->filePath(name);
    QFile file(path);
    // A fatal assertion cannot be used in a function that returns a value, so a failed open is
    // recorded and the test goes on.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(text);
    // The file is closed as it goes out of scope, which flushes the text before a caller imports
    // the path.
    return path;
  }
  // Expects the import wizard and answers it: the source file, then the mapping page.
  void ExpectImportOf(testsupport::DialogScript& script, const QString& path) {
    framework::TImportWizard& wizard = Transfer().SMIWizardDlg();
    // The answer runs after this helper has returned. The path is therefore copied, while the
    // wizard is an object that outlives the call.
    script.Expect(QStringLiteral("Data Import Wizard"), [&wizard, path](QDialog&) {
      wizard.SetSourceFileName(path);
      wizard.next();  // the mapping page, matched by name
      return int(QDialog::Accepted);
    });
  }

  framework::TDataTransfer& Transfer() { return form->dmGlobal().DataTransfer(); }

  // Not owned here; set by SetUp once the main form exists.
  editor::TfrmSqlQuery* result = nullptr;
  // Deletes the folder and the files in it when the fixture is destroyed.
  std::unique_ptr<QTemporaryDir> dir;
};

TEST_F(DataTransferTest, ExportToExcelImportedIntoANewTableGivesTheSameRows) {
  QStringList opened;
  // While this object lives, opened addresses land in the list instead of starting a desktop
  // program; returning true reports success.
  framework::UrlOpener::Override opener([&](const QUrl& url) {
    opened << url.toLocalFile();
    return true;
  });
  Execute(QStringLiteral("select employee_id, last_name, hire_date, salary from emp_x order by 1"));
  result->actExcel->trigger();
  // Fatal, because first() on an empty list is not allowed.
  ASSERT_EQ(opened.size(), 1);
  const QString file = opened.first();
  EXPECT_TRUE(file.endsWith(QStringLiteral(".xlsx")));
  EXPECT_EQ(QFileInfo(file).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);

  framework::TImportWizard& wizard = Transfer().SMIWizardDlg();
  testsupport::DialogScript script;
  // Two dialogs are expected in turn: the wizard with the new-table choice, then the question for
  // the table's name.
  script.Expect(QStringLiteral("Data Import Wizard"), [&](QDialog&) {
    wizard.SetSourceFileName(file);
    wizard.SetNewTable(true);
    return int(QDialog::Accepted);
  });
  script.Expect(QStringLiteral("Create Table"), [](QDialog& box) {
    // The cast holds because the dialog with this title is a QInputDialog; a different class here
    // would make it undefined.
    static_cast<QInputDialog&>(box).setTextValue(QStringLiteral("EMP_COPY"));
    return int(QDialog::Accepted);
  });
  result->actEMSImport->trigger();
  EXPECT_EQ(Transfer().ErrorList, QStringList());
  form->OraSession.commit();
  EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM emp_copy")),
            Value(QStringLiteral("SELECT COUNT(*) FROM emp_x")));
  // Compares the rows value by value. Row 200 drops out, since NULL never equals NULL in a join,
  // so 12 of 13 remain; the next check covers that row by itself.
  EXPECT_EQ(
      Value(QStringLiteral("SELECT COUNT(*) FROM emp_x x JOIN emp_copy c ON c.employee_id = x.employee_id "
                           "AND c.last_name = x.last_name AND c.salary = x.salary AND c.hire_date = x.hire_date")),
      QStringLiteral("12"));
  EXPECT_EQ(Value(QStringLiteral("SELECT last_name FROM emp_copy WHERE employee_id = 200 AND hire_date IS NULL")),
            QStringLiteral("O'Brien"));
  // The new table's column types follow the data: salaries must arrive as numbers, not as text.
  EXPECT_EQ(Value(QStringLiteral(
                "SELECT DATA_TYPE FROM USER_TAB_COLUMNS WHERE TABLE_NAME = 'EMP_COPY' AND COLUMN_NAME = 'SALARY'")),
            QStringLiteral("NUMBER"));
  EXPECT_EQ(Value(QStringLiteral("SELECT COMMENTS FROM USER_TAB_COMMENTS WHERE TABLE_NAME = 'EMP_COPY'")),
            QStringLiteral("Copy of ") + QFileInfo(file).fileName());
}

TEST_F(DataTransferTest, TheExportWizardWritesTheChosenColumnsAndRemembersItsFolder) {
  Execute(QStringLiteral("select employee_id, last_name, salary from emp_x order by 1"));
  const QString path = dir->filePath(QStringLiteral("emps.csv"));
  framework::TExportWizard& wizard = Transfer().SMEWizardDlg();
  {
    testsupport::DialogScript script;
    script.Expect(QStringLiteral("Data Export Wizard"), [&](QDialog&) {
      wizard.SetFormat(framework::TExchangeFormat::Csv);
      wizard.SetFileName(path);
      // This is a copy of the wizard's columns, so the change to index 2, the salary, takes effect
      // only through SetColumns.
      QList<framework::TExchangeColumn> columns = wizard.Columns();
      EXPECT_EQ(columns.size(), 3);
      columns[2].selected = false;
      wizard.SetColumns(columns);
      return int(QDialog::Accepted);
    });
    result->actEMSExport->trigger();
  }
  const framework::TReadTable table = framework::ReadTable(framework::TExchangeFormat::Csv, path, {});
  // The header holds captions, with blanks in place of the underscores of the column names.
  EXPECT_EQ(table.names, QStringList({"EMPLOYEE ID", "LAST NAME"}));
  ASSERT_EQ(table.rows.size(), 13);
  EXPECT_EQ(table.rows.last(), QStringList({"200", "O'Brien"}));
  // The folder of specifications is remembered for the connection and shared with the import.
  const QString folder = form->dmGlobal().ReadConnectionValue(form->OraSession, QStringLiteral("ExpImpDir"));
  EXPECT_FALSE(folder.isEmpty());
  EXPECT_EQ(Transfer().SMIWizardDlg().SpecificationDir, folder);
}

// The file the export wizard proposes lies in the private folder, and what it writes there, in
// every format, only the user can read.
TEST_F(DataTransferTest, TheExportWizardsProposedFileIsPrivate) {
  Execute(QStringLiteral("select employee_id, last_name from emp_x order by 1"));
  framework::TExportWizard& wizard = Transfer().SMEWizardDlg();
  for (const framework::TExchangeFormat format : framework::ExchangeFormats()) {
    SCOPED_TRACE(framework::FormatCaption(format).toStdString());
    // Declared inside the loop, so a format whose dialog never appears cannot pass with the
    // previous format's file.
    QString proposed;
    testsupport::DialogScript script;
    script.Expect(QStringLiteral("Data Export Wizard"), [&](QDialog&) {
      wizard.SetFormat(format);
      // Read after SetFormat, so that it is the proposal for this format; the name is then left as
      // proposed.
      proposed = wizard.FileName();
      return int(QDialog::Accepted);
    });
    result->actEMSExport->trigger();
    ASSERT_EQ(script.Pending(), 0);
    EXPECT_EQ(QFileInfo(proposed).absolutePath(), framework::PrivateTempDir());
    ASSERT_TRUE(QFileInfo::exists(proposed)) << proposed.toStdString();
    // Masks out read and write for the user and owner. A bit that is left, such as group read or
    // execute, fails the check.
    EXPECT_EQ(QFileInfo(proposed).permissions() &
                  ~(QFile::ReadUser | QFile::WriteUser | QFile::ReadOwner | QFile::WriteOwner),
              0)
        << proposed.toStdString();
    EXPECT_EQ(framework::ReadTable(format, proposed, {}).rows.size(), 13);
    QFile::remove(proposed);
  }
}

// The data rows count from 1 without the header: 300 and 301 are new, row 2 repeats the primary
// key 100 and row 3 has text for a number. The failures must not stop row 4 from being stored.
TEST_F(DataTransferTest, ImportingIntoTheLiveResultSetListsTheRowsThatFail) {
  const QString path =
      WriteSource(QStringLiteral("more.csv"),
                  "EMPLOYEE_ID;LAST_NAME\r\n300;New One\r\n100;Duplicate\r\nabc;Not a number\r\n301;New Two\r\n");
  Execute(QStringLiteral("select employee_id, last_name from emp_x"));
  // Makes the result set modifiable; straight after Execute it is read-only, as the next test
  // asserts.
  result->btnReQueryClick();
  ASSERT_TRUE(result->SqlQuery.canModify());
  framework::TImportWizard& wizard = Transfer().SMIWizardDlg();
  testsupport::DialogScript script;
  ExpectImportOf(script, path);
  script.Expect(QStringLiteral("Warning"), [](QDialog& box) {
    const QStringList lines = static_cast<QMessageBox&>(box).text().split(QLatin1Char('\n'));
    EXPECT_EQ(lines.size(), 2);
    // value() gives an empty string for a missing line, so a short message fails the check instead
    // of reading out of range.
    EXPECT_TRUE(lines.value(0).startsWith(QStringLiteral("Row 2: "))) << lines.value(0).toStdString();
    EXPECT_TRUE(lines.value(1).startsWith(QStringLiteral("Row 3: "))) << lines.value(1).toStdString();
    return int(QMessageBox::Ok);
  });
  result->actEMSImport->trigger();
  // Columns were paired by equal names, without the script setting a mapping.
  EXPECT_EQ(wizard.Mappings, QStringList({"EMPLOYEE_ID=EMPLOYEE_ID", "LAST_NAME=LAST_NAME"}));
  EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM emp_x WHERE employee_id IN (300, 301)")), QStringLiteral("2"));
  // The import leaves its rows uncommitted, so the user can still roll them back.
  EXPECT_TRUE(framework::IsTransactionActive(form->OraSession, form->ServerVersion()));
}

// A read-only result set takes no rows: one message says what to do, not one line per row.
TEST_F(DataTransferTest, ImportingIntoAReadOnlyResultSetSaysToRequestALiveOneFirst) {
  const QString path = WriteSource(QStringLiteral("more.csv"),
                                   "EMPLOYEE_ID;LAST_NAME\r\n300;New One\r\n301;New Two\r\n302;New Three\r\n");
  Execute(QStringLiteral("select employee_id, last_name from emp_x"));
  ASSERT_FALSE(result->SqlQuery.canModify());
  testsupport::DialogScript script;  // no list of failed rows comes up
  ExpectImportOf(script, path);
  result->actEMSImport->trigger();
  EXPECT_EQ(script.Pending(), 0);
  // The wizard is the one dialog seen; the refusal arrives through the collected application
  // errors instead.
  EXPECT_EQ(script.Seen().size(), 1) << script.Seen().join(QLatin1Char('\n')).toStdString();
  ASSERT_EQ(errors.size(), 1) << errors.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(errors[0].contains(QStringLiteral("request a live result set first"))) << errors[0].toStdString();
  // The fixture's ids end at 200, so a row from 300 upwards could only come from the import.
  EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM emp_x WHERE employee_id >= 300")), QStringLiteral("0"));
}

TEST_F(DataTransferTest, CancellingTheTableNameCreatesNothing) {
  const QString path = dir->filePath(QStringLiteral("Kunden Übersicht.csv"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("Nr;Name\r\n1;A\r\n");
  // The file object lives until the test ends, so it must be closed here for the import to find
  // the text on disk.
  file.close();
  Execute(QStringLiteral("select employee_id from emp_x"));
  framework::TImportWizard& wizard = Transfer().SMIWizardDlg();
  testsupport::DialogScript script;
  script.Expect(QStringLiteral("Data Import Wizard"), [&](QDialog&) {
    wizard.SetSourceFileName(path);
    wizard.SetNewTable(true);
    return int(QDialog::Accepted);
  });
  script.Expect(QStringLiteral("Create Table"), [](QDialog& box) {
    // The proposed name comes from the file name: extension dropped, blank turned into an
    // underscore, Ü written as UE, the whole in upper case.
    EXPECT_EQ(static_cast<QInputDialog&>(box).textValue(), QStringLiteral("KUNDEN_UEBERSICHT"));
    return int(QDialog::Rejected);
  });
  // Called directly rather than through the action, so that the EAbort of the cancelled question
  // reaches the test.
  EXPECT_THROW(form->dmGlobal().ImportWizard(result->SqlQuery), platform::EAbort);
  EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM USER_TABLES WHERE TABLE_NAME = 'KUNDEN_UEBERSICHT'")),
            QStringLiteral("0"));
}

}  // namespace
