/*
 * Creates a local database holding the HR schema and two small companion schemas, and connects a
 * fresh diagram window to it before each test. The database is built once in a folder under the
 * test root and then reused, while the window and its connection last for one test. Setup
 * statements run through the server's own sessions, whereas the window goes through the OCI client
 * library. LOCALDB_HOME is therefore set before either of them is used.
 */
#include "tests/erdiagram/ErServerFixture.h"

#include "dataaccess/OciClient.h"
#include "localdb/session/Session.h"
#include "tests/localdb/HrSchema.h"
#include "tests/support/TestEnvironment.h"

#include <QDialog>
#include <QDir>
#include <QFile>

namespace {

// A statement that throws is recorded as a test failure with its SQL text, and the loop goes on,
// so one run reports each failing statement and not just the first.
void RunStatements(localdb::Session& session, const std::vector<std::string>& statements) {
  localdb::Session::Call call(session);
  for (const std::string& sql : statements) {
    try {
      session.Execute(sql);
    } catch (const std::exception& e) {
      ADD_FAILURE() << sql << ": " << e.what();
    }
  }
  session.End();
}

}  // namespace

void ErServerTest::SetUpTestSuite() {
  const QString folder = testsupport::TestRoot() + QStringLiteral("/localdb-er");
  // The folder marks the database as built. GoogleTest calls this once for each suite, so a second
  // suite on this fixture stops here. The test must come before mkpath, which creates the folder.
  // LOCALDB_HOME stays untouched on this path, but SetUp sets it anyway.
  if (QDir(folder).exists()) return;
  QDir().mkpath(folder);
  qputenv("LOCALDB_HOME", QFile::encodeName(folder));
  const localdb::ConnectTarget target = localdbtest::CreateHrDatabase("LOCALDB");
  auto system = localdbtest::LogonSystem(target);
  RunStatements(*system, {"CREATE USER erx IDENTIFIED BY Erx_test_1", "GRANT CONNECT, RESOURCE TO erx"});
  auto hr = localdbtest::LogonHr(target);
  // Must precede the ERX statements: table d has a foreign key to hr.regions, which needs this
  // privilege.
  RunStatements(*hr, {"GRANT REFERENCES ON regions TO erx"});
  auto erx = localdb::Logon(target, "erx", "Erx_test_1", localdb::ConnectMode::Normal, localdbtest::CompilerOptions());
  // Table p comes first because c, e and plan_table refer to it, and the grants come last because
  // they need the tables.
  RunStatements(
      *erx, {
                "CREATE TABLE p (id NUMBER CONSTRAINT p_pk PRIMARY KEY, code VARCHAR2(10) CONSTRAINT p_code_uk UNIQUE)",
                "CREATE TABLE c (p_id NUMBER NOT NULL, seq NUMBER, note VARCHAR2(20), "
                "CONSTRAINT c_pk PRIMARY KEY (p_id, seq), "
                "CONSTRAINT c_p_fk FOREIGN KEY (p_id) REFERENCES p ON DELETE CASCADE)",
                "CREATE TABLE d (id NUMBER CONSTRAINT d_pk PRIMARY KEY, region_id NUMBER, "
                "CONSTRAINT d_reg_fk FOREIGN KEY (region_id) REFERENCES hr.regions)",
                "CREATE TABLE e (id NUMBER, p_id NUMBER, CONSTRAINT e_p_fk FOREIGN KEY (p_id) REFERENCES p)",
                "ALTER TABLE e DISABLE CONSTRAINT e_p_fk",
                "CREATE TABLE plan_table (id NUMBER, p_id NUMBER CONSTRAINT plan_p_fk REFERENCES p)",
                "CREATE TABLE \"LOG$_X\" (id NUMBER)",
                "CREATE TABLE lone (id NUMBER, stamp DATE, raw_value RAW(16))",
                // HR scans this schema: the dictionary shows it the tables it may read.
                "GRANT SELECT ON p TO hr",
                "GRANT SELECT ON c TO hr",
                "GRANT SELECT ON d TO hr",
                "GRANT SELECT ON e TO hr",
                "GRANT SELECT ON plan_table TO hr",
                "GRANT SELECT ON \"LOG$_X\" TO hr",
                "GRANT SELECT ON lone TO hr",
            });
}

void ErServerTest::AddSalesSchema() {
  qputenv("LOCALDB_HOME", QFile::encodeName(testsupport::TestRoot() + QStringLiteral("/localdb-er")));
  const localdb::ConnectTarget target = localdbtest::EnsureDatabase("LOCALDB");
  auto system = localdbtest::LogonSystem(target);
  RunStatements(*system, {"CREATE USER sales IDENTIFIED BY Sales_test_1", "GRANT CONNECT, RESOURCE TO sales"});
  auto hr = localdbtest::LogonHr(target);
  RunStatements(*hr, {"GRANT REFERENCES ON employees TO sales"});
  auto sales =
      localdb::Logon(target, "sales", "Sales_test_1", localdb::ConnectMode::Normal, localdbtest::CompilerOptions());
  // SALES has its own employees table, so the key in orders must name hr.employees in full. The
  // column account_mgr_id has no foreign key, so the dictionary holds no link from customers to an
  // employee.
  RunStatements(*sales,
                {
                    "CREATE TABLE employees (id NUMBER CONSTRAINT s_emp_pk PRIMARY KEY, name VARCHAR2(30))",
                    "CREATE TABLE orders (id NUMBER CONSTRAINT orders_pk PRIMARY KEY, "
                    "sales_rep_id NUMBER(6) CONSTRAINT orders_rep_fk REFERENCES hr.employees)",
                    "CREATE TABLE customers (id NUMBER CONSTRAINT customers_pk PRIMARY KEY, account_mgr_id NUMBER(6))",
                    "GRANT SELECT, ALTER ON employees TO hr",
                    "GRANT SELECT, ALTER ON orders TO hr",
                    "GRANT SELECT, ALTER ON customers TO hr",
                });
}

void ErServerTest::SetUp() {
  qputenv("LOCALDB_HOME", QFile::encodeName(testsupport::TestRoot() + QStringLiteral("/localdb-er")));
  form = framework::TfrmAnyMain::Create<erdiagram::TfrmMain>();
  // The library path must be set before connect, which needs the client library.
  dataaccess::OciClient::instance().setLibraryPath(testsupport::ProgramPath(QStringLiteral("liblocaldboci.so")));
  form->OraSession.setUsername(QStringLiteral("HR"));
  form->OraSession.setPassword(QStringLiteral("Hr_test_1"));
  form->OraSession.connect();
}

int ErServerTest::AcceptSchema(QDialog& dialog) {
  dialog.show();
  dialog.hide();
  return int(QDialog::Accepted);
}

void ErServerTest::ScanHr() { ScanSchema(QStringLiteral("HR")); }

void ErServerTest::ScanSchema(const QString& schema) {
  testsupport::DialogScript dialogs;
  dialogs.Expect(QStringLiteral("Please select DB Schema"), AcceptSchema);
  form->Diagram().Schema = schema;
  form->mnuScanSchemaClick();
  // A fatal assertion in a helper returns from the helper only; the calling test still runs on.
  ASSERT_EQ(dialogs.Pending(), 0);
}

// The window owns the session, so it is destroyed before the client library is released.
void ErServerTest::TearDown() {
  form.reset();
  dataaccess::OciClient::instance().release();
  dataaccess::OciClient::instance().setLibraryPath({});
}
