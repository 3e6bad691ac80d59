// The native SYS packages on a real server session: the blocks and queries the editor and the
// utility routines send (application info, warnings, versions, output, Java output, the
// transaction id), the packages' dictionary rows that completion reads, and the corpus of blocks
// over the HR schema (tests/fixtures/plsql/hr_run) with their DBMS_OUTPUT text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "localdb/engine/DbError.h"
#include "tests/localdb/HrSchema.h"
#include "tests/localdb/LocalDbFixture.h"

using namespace localdb;
using namespace localdbtest;

namespace {

namespace fs = std::filesystem;

// Tests the native SYS packages from two sides, as SYSTEM running blocks and as HR reading the
// dictionary and calling package functions. Both fixtures use one database, created on the first
// call here and kept for the rest of the program. Blocks go through RunBlock, which returns their
// OUT binds or puts the error under a bind named ERROR, and Error takes that text out again. The
// tests then check the effect through queries, the session's output buffer or its transaction
// state. The last test runs a directory of SQL files against their stored output.
ConnectTarget& Database() {
  static ConnectTarget target = CreateHrDatabase("PLSQLPKG");
  return target;
}

// Runs a statement; its OUT binds, or "ERROR: ..." in the bind "ERROR".
BindValues RunBlock(Session& session, const std::string& text, const BindValues& binds = {}) {
  // A server error is turned into a value here, so tests of failing blocks can compare text
  // instead of catching exceptions.
  try {
    std::unique_ptr<PreparedStatement> statement = session.Prepare(text);
    session.Run(*statement, binds);
    const BindValues* out = statement->OutBinds();
    // A null pointer from OutBinds becomes an empty set, so callers can look up a name without a
    // check of their own. Otherwise the binds are copied, since the statement ends with this
    // scope.
    return out ? *out : BindValues{};
  } catch (const ServerError& e) {
    // Error looks for exactly this name, so a block run through here should not have an OUT bind
    // called ERROR.
    return {{"ERROR", Value::Text(std::string("ERROR: ") + e.what())}};
  }
}

// An empty string means that the block succeeded, which is why tests compare the result with "".
std::string Error(const BindValues& outcome) {
  auto it = outcome.find("ERROR");
  return it == outcome.end() ? "" : it->second.AsText();
}

class PlsqlPackagesTest : public ::testing::Test {
protected:
  void SetUp() override {
    system_ = Logon(Database(), "SYSTEM", kSystemPassword, ConnectMode::Normal, CompilerOptions());
    // Built from a reference to the session, so the logon has to come first.
    call_ = std::make_unique<Session::Call>(*system_);
  }
  void TearDown() override {
    // Discards uncommitted changes, also when a test stopped half way, so the next test does not
    // find them in the shared database.
    system_->Rollback();
    call_.reset();
  }

  std::unique_ptr<Session> system_;
  // Declared after system_, so it is destroyed before the session it refers to, even if TearDown
  // does not reset it.
  std::unique_ptr<Session::Call> call_;
};

TEST_F(PlsqlPackagesTest, ProgramBlocksDoWhatTheServerDoes) {
  // V_$SESSION can list other sessions too; the condition on AUDSID picks the one that runs the
  // query.
  const std::string session =
      "SELECT MODULE, ACTION, CLIENT_INFO FROM SYS.V_$SESSION WHERE AUDSID = USERENV('SESSIONID')";
  const std::string warnings = "SELECT VALUE FROM SYS.V_$PARAMETER WHERE NAME = 'plsql_warnings'";
  // The placeholders are numbers, so the values are bound under the names 1, 2 and 3: category,
  // setting and scope.
  const std::string warn = "begin dbms_warning.add_warning_setting_cat( :1, :2, :3); end;";
  auto text = [](const char* v) { return Value::Text(v); };
  struct Case {
    std::string block;
    BindValues binds;
    // Left empty when only the outcome of the block counts; rows then holds the expected error, or
    // nothing for success.
    std::string query;
    std::string rows;  // the query's rows afterwards, or the block's error
  };
  // The rows run in order in one session and build on each other. The second sets only the action,
  // so the module Scrivo stays from the first, and an empty action reads back as NULL. The names
  // padded to 60 and 40 characters are cut to 48 and 32. The warning rows add up in the same way:
  // disabling SEVERE changes nothing because it was already off, PERFORMANCE then moves to ERROR,
  // and ALL replaces the separate entries with one.
  const Case cases[] = {
      {"begin dbms_application_info.set_module('Scrivo', 'Editing'); end;", {}, session, "Scrivo,Editing,NULL"},
      {"begin dbms_application_info.set_action('Run'); end;", {}, session, "Scrivo,Run,NULL"},
      {"begin dbms_application_info.set_module('Scrivo SQL editor', ''); end;",
       {},
       session,
       "Scrivo SQL editor,NULL,NULL"},
      {"begin dbms_application_info.set_module( 'PL/SQL Debugger', 'Debug Session');\n"
       "  SYS.DBMS_APPLICATION_INFO.SET_CLIENT_INFO(client_info => 'target'); end;",
       {},
       session,
       "PL/SQL Debugger,Debug Session,target"},
      {"begin dbms_application_info.set_module(rpad('m', 60, 'x'), rpad('a', 40, 'y')); end;",
       {},
       "SELECT LENGTH(MODULE), LENGTH(ACTION) FROM SYS.V_$SESSION WHERE AUDSID = USERENV('SESSIONID')",
       "48,32"},
      {warn,
       {{"1", text("INFORMATIONAL")}, {"2", text("ENABLE")}, {"3", text("SESSION")}},
       warnings,
       "ENABLE:INFORMATIONAL,DISABLE:SEVERE,DISABLE:PERFORMANCE"},
      {warn,
       {{"1", text("SEVERE")}, {"2", text("DISABLE")}, {"3", text("SESSION")}},
       warnings,
       "ENABLE:INFORMATIONAL,DISABLE:SEVERE,DISABLE:PERFORMANCE"},
      {warn,
       {{"1", text("PERFORMANCE")}, {"2", text("ERROR")}, {"3", text("SESSION")}},
       warnings,
       "ENABLE:INFORMATIONAL,DISABLE:SEVERE,ERROR:PERFORMANCE"},
      {warn, {{"1", text("ALL")}, {"2", text("disable")}, {"3", text("SESSION")}}, warnings, "DISABLE:ALL"},
      {warn,
       {{"1", text("LOUD")}, {"2", text("ENABLE")}, {"3", text("SESSION")}},
       warnings,
       "ERROR: ORA-20000: ORU-10016: invalid warning category LOUD\nORA-06512: at line 1"},
      {"begin\n  SYS.DBMS_OUTPUT.ENABLE(:BUFFER_SIZE);\nend;", {{"BUFFER_SIZE", Value::Null()}}, "", ""},
      {"begin\n  SYS.DBMS_JAVA.SET_OUTPUT(:BUFFERSIZE);\nend;", {{"BUFFERSIZE", Value::Integer(20000)}}, "", ""},
      {"begin dbms_application_info.set_modul('x'); end;",
       {},
       "",
       "ERROR: ORA-06550: PLS-00302: component 'SET_MODUL' must be declared\nORA-06512: at line 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.block);
    const std::string error = Error(RunBlock(*system_, c.block, c.binds));
    // A block that fails is compared by its error even when the row has a query, as with the
    // category LOUD. If such a block were to succeed, its query would run and the rows would not
    // match the error text.
    if (!error.empty() || c.query.empty()) {
      EXPECT_EQ(error, c.rows);
      continue;
    }
    EXPECT_EQ(RowsOf(*system_, c.query), c.rows);
  }
  // Output is on because of the DBMS_OUTPUT.ENABLE row in the table, which passes NULL as the
  // buffer size. The DISABLE call below then switches it off.
  EXPECT_TRUE(system_->Output().Enabled());
  EXPECT_EQ(Error(RunBlock(*system_, "begin\n  SYS.DBMS_OUTPUT.DISABLE;\nend;")), "");
  EXPECT_FALSE(system_->Output().Enabled());
}

TEST_F(PlsqlPackagesTest, EnvironmentBlockReturnsVersions) {
  BindValues out =
      RunBlock(*system_,
               "begin\n  :port_string := dbms_utility.port_string;\n"
               "  dbms_utility.db_version( :version, :compatibility);\nend;",
               {{"PORT_STRING", Value::Null()}, {"VERSION", Value::Null()}, {"COMPATIBILITY", Value::Null()}});
  // Stops the test on an error, because the lookups below would then find no values from the
  // block.
  ASSERT_EQ(Error(out), "");
  EXPECT_FALSE(out["PORT_STRING"].IsNull());
  // Compared with what the instance view reports, not with a fixed text, so the package and the
  // view have to agree.
  EXPECT_EQ(out["VERSION"], Value::Text(RowsOf(*system_, "SELECT VERSION FROM SYS.V_$INSTANCE")));
  EXPECT_EQ(out["COMPATIBILITY"], Value::Text("11.1.0.0.0"));
  // SYSTEM sees the package and its body. HR, in the dictionary test further down, gets only the
  // package row for DBMS_TRANSACTION.
  EXPECT_EQ(RowsOf(*system_,
                   "SELECT OBJECT_TYPE, STATUS FROM ALL_OBJECTS WHERE OWNER = 'SYS' AND OBJECT_NAME = 'DBMS_UTILITY' "
                   "ORDER BY 1"),
            "PACKAGE,VALID;PACKAGE BODY,VALID");
}

TEST_F(PlsqlPackagesTest, PackageCallsOpenNoTransaction) {
  // These blocks set session state, print or only read, and none changes table data. The last one
  // also ends in an error, to show that a failure does not leave a transaction open either.
  const char* blocks[] = {
      "begin dbms_application_info.set_module('Scrivo', ''); end;",
      "begin\n  SYS.DBMS_OUTPUT.ENABLE(NULL);\n  dbms_output.put_line('x');\nend;",
      "DECLARE n NUMBER; BEGIN SELECT COUNT(*) INTO n FROM ALL_OBJECTS WHERE ROWNUM < 3; END;",
      "begin dbms_warning.add_warning_setting_cat('ALL', 'DISABLE', 'SESSION'); end;",
      "begin dbms_application_info.set_module('x', 'y'); raise_application_error(-20001, 'failed'); end;",
  };
  for (const char* block : blocks) {
    SCOPED_TRACE(block);
    // The result is dropped because the last block fails on purpose; only the transaction state
    // matters here.
    RunBlock(*system_, block);
    EXPECT_FALSE(system_->InTransaction());
    // TADDR is the address of the session's transaction, so NULL confirms through SQL what
    // InTransaction reports.
    EXPECT_EQ(RowsOf(*system_, "SELECT TADDR FROM SYS.V_$SESSION WHERE AUDSID = USERENV('SESSIONID')"), "NULL");
  }
  system_->Execute("CREATE TABLE tx_block (n NUMBER)");
  // A block that changes data leaves its transaction open; its failure undoes the block's work only.
  EXPECT_EQ(Error(RunBlock(*system_, "BEGIN INSERT INTO tx_block VALUES (1); END;")), "");
  EXPECT_TRUE(system_->InTransaction());
  // The insert of 2 is undone when the exception leaves the block, but the transaction opened by
  // the earlier block stays open with its row, so the query below finds only 1.
  EXPECT_NE(Error(RunBlock(*system_, "BEGIN INSERT INTO tx_block VALUES (2); RAISE NO_DATA_FOUND; END;")), "");
  EXPECT_TRUE(system_->InTransaction());
  EXPECT_EQ(RowsOf(*system_, "SELECT n FROM tx_block"), "1");
  // Ends the transaction before the DROP, since DDL commits open work in Oracle.
  system_->Rollback();
  system_->Execute("DROP TABLE tx_block");
}

TEST_F(PlsqlPackagesTest, LocalTransactionIdLastsAsLongAsTheTransaction) {
  const std::string query = "select Dbms_transaction.LOCAL_TRANSACTION_ID  from dual";
  const std::string block = "begin :id := dbms_transaction.local_transaction_id; end;";
  EXPECT_EQ(RowsOf(*system_, query), "NULL");
  system_->Execute("CREATE TABLE tx_probe (n NUMBER)");
  EXPECT_EQ(RowsOf(*system_, query), "NULL");  // DDL leaves no transaction open
  system_->Execute("INSERT INTO tx_probe VALUES (1)");
  // Kept so that later reads can be compared with it: the id must be the same from a block and
  // after a second change, and gone after the commit.
  const std::string first = RowsOf(*system_, query);
  EXPECT_NE(first, "NULL");
  EXPECT_EQ(RunBlock(*system_, block, {{"ID", Value::Null()}})["ID"], Value::Text(first));
  system_->Execute("UPDATE tx_probe SET n = 2");
  EXPECT_EQ(RowsOf(*system_, query), first);
  system_->Commit();
  EXPECT_EQ(RowsOf(*system_, query), "NULL");
  EXPECT_EQ(RunBlock(*system_, block, {{"ID", Value::Null()}})["ID"], Value::Null());
  // The row was committed above, so this delete starts a new transaction, which must get an id
  // different from the first.
  system_->Execute("DELETE FROM tx_probe");
  const std::string second = RowsOf(*system_, query);
  EXPECT_NE(second, "NULL");
  EXPECT_NE(second, first);
  system_->Rollback();
  EXPECT_EQ(RowsOf(*system_, query), "NULL");
  // Asked to, the function opens a transaction.
  const Value created = RunBlock(*system_, "begin :id := dbms_transaction.local_transaction_id(TRUE); end;",
                                 {{"ID", Value::Null()}})["ID"];
  // No data was changed after the rollback, so this id can only come from the transaction that the
  // TRUE argument opened.
  EXPECT_FALSE(created.IsNull());
  EXPECT_TRUE(system_->InTransaction());
  system_->Execute("DROP TABLE tx_probe");
}

// The dictionary as completion, token hints and the object cache read it, seen by HR.
class PackageDictionaryTest : public HrSessionTest {
protected:
  // The same database as the SYSTEM tests use, so an object left behind there would show up in
  // these queries.
  const ConnectTarget& Target() const override { return Database(); }
};

TEST_F(PackageDictionaryTest, CompletionQueriesFindPackagesAndStandardFunctions) {
  // A function's return value is stored as an argument at position 0, so a lowest position of 0
  // gives FUNCTION and a higher one PROCEDURE. Without matching rows the minimum is NULL and the
  // query still returns one row, which is why DBMS_OUTPUT, not a member of STANDARD, gives NULL.
  const std::string kind =
      "select decode( min(position), null, null, 0, 'FUNCTION', 'PROCEDURE') OBJECT_TYPE  from sys.ALL_ARGUMENTS a  "
      "where a.OWNER = 'SYS' AND a.PACKAGE_NAME = 'STANDARD'  AND a.DATA_LEVEL = 0  AND OBJECT_NAME = :1";
  // The first half finds objects of PUBLIC or the given owner, the second finds functions of
  // STANDARD. Here the GROUP BY means that an unknown name adds no row at all. DBMS_UTILITY
  // therefore appears once, as its public synonym, and SUBSTR once, from STANDARD. The bind :2 is
  // used in both halves but supplied once.
  const std::string hint =
      "SELECT OWNER, OBJECT_NAME, OBJECT_TYPE, null PACKAGE_NAME,\nDECODE(OWNER, 'PUBLIC', '2', '1') SORT1,\n"
      "DECODE(OBJECT_TYPE, 'SYNONYM', '2', '1') SORT2\nFROM sys.ALL_OBJECTS\nWHERE OWNER IN ('PUBLIC', :1)\n"
      "AND OBJECT_NAME = :2\nAND SUBOBJECT_NAME IS NULL\nAND NOT (OBJECT_TYPE LIKE '%BODY')\nunion\n"
      "select 'SYS' OWNER, a.OBJECT_NAME,\ndecode( min(position), null, null, 0, 'FUNCTION', 'PROCEDURE') OBJECT_TYPE,\n"
      "'STANDARD' PACKAGE_NAME,\n'3' SORT1, '11' SORT2\nfrom sys.ALL_ARGUMENTS a\nwhere a.OWNER = 'SYS'\n"
      "AND a.PACKAGE_NAME = 'STANDARD'\nAND A.OBJECT_NAME = :2\nAND a.DATA_LEVEL = 0\ngroup by a.OBJECT_NAME\nORDER BY 4, 5";
  const std::string objectType =
      "SELECT OBJECT_TYPE FROM ALL_OBJECTS  WHERE OWNER = :1 AND OBJECT_NAME = :2 AND OBJECT_TYPE IN ('TABLE', 'VIEW', "
      "'SYNONYM', 'PACKAGE', 'PROCEDURE', 'FUNCTION', 'SEQUENCE', 'DATABASE LINK')";
  auto text = [](const char* v) { return Value::Text(v); };
  struct Case {
    std::string query;
    BindValues binds;
    std::string rows;
  };
  // In the ALL_ARGUMENTS rows position 0 is the return value, which has no name and is marked OUT.
  // The four TO_CHAR rows count one return value for each overload. For GET_LINES, the unnamed row
  // at level 1 describes the element type of the LINES table above it. In ALL_PROCEDURES the first
  // row, without a procedure name, stands for the package itself.
  const Case cases[] = {
      {kind, {{"1", text("UPPER")}}, "FUNCTION"},
      {kind, {{"1", text("SYSDATE")}}, "FUNCTION"},
      {kind, {{"1", text("DBMS_OUTPUT")}}, "NULL"},
      {hint, {{"1", text("HR")}, {"2", text("SUBSTR")}}, "SYS,SUBSTR,FUNCTION,STANDARD,3,11"},
      {hint, {{"1", text("HR")}, {"2", text("DBMS_UTILITY")}}, "PUBLIC,DBMS_UTILITY,SYNONYM,NULL,2,2"},
      {objectType, {{"1", text("SYS")}, {"2", text("DBMS_APPLICATION_INFO")}}, "PACKAGE"},
      {"SELECT TABLE_OWNER || '.' || TABLE_NAME FROM ALL_SYNONYMS WHERE OWNER = 'PUBLIC' AND SYNONYM_NAME = :1 AND "
       "DB_LINK IS NULL",
       {{"1", text("DBMS_WARNING")}},
       "SYS.DBMS_WARNING"},
      {"SELECT OBJECT_TYPE, STATUS FROM ALL_OBJECTS WHERE OWNER = 'SYS' AND OBJECT_NAME = 'DBMS_TRANSACTION' ORDER BY 1",
       {},
       "PACKAGE,VALID"},  // the body is for those who may see bodies
      {"SELECT OVERLOAD, POSITION, ARGUMENT_NAME, DATA_TYPE, IN_OUT, SEQUENCE, DATA_LEVEL, DEFAULTED FROM ALL_ARGUMENTS "
       "WHERE OWNER = 'SYS' AND PACKAGE_NAME = 'STANDARD' AND OBJECT_NAME = 'SUBSTR' ORDER BY SEQUENCE",
       {},
       "NULL,0,NULL,VARCHAR2,OUT,1,0,N;NULL,1,STR1,VARCHAR2,IN,2,0,N;NULL,2,POS,BINARY_INTEGER,IN,3,0,N;"
       "NULL,3,LEN,BINARY_INTEGER,IN,4,0,Y"},
      {"SELECT OVERLOAD, COUNT(*) FROM ALL_ARGUMENTS WHERE OWNER = 'SYS' AND PACKAGE_NAME = 'STANDARD' AND "
       "OBJECT_NAME = 'TO_CHAR' AND POSITION = 0 GROUP BY OVERLOAD ORDER BY 1",
       {},
       "1,1;2,1;3,1;4,1"},
      {"SELECT ARGUMENT_NAME, POSITION, DATA_LEVEL, DATA_TYPE, IN_OUT FROM ALL_ARGUMENTS WHERE PACKAGE_NAME = 'DBMS_OUTPUT' "
       "AND OBJECT_NAME = 'GET_LINES' ORDER BY SEQUENCE",
       {},
       "LINES,1,0,PL/SQL TABLE,OUT;NULL,1,1,VARCHAR2,OUT;NUMLINES,2,0,NUMBER,IN/OUT"},
      {"SELECT PROCEDURE_NAME FROM ALL_PROCEDURES WHERE OWNER = 'SYS' AND OBJECT_NAME = 'DBMS_APPLICATION_INFO' "
       "ORDER BY SUBPROGRAM_ID",
       {},
       "NULL;READ_CLIENT_INFO;READ_MODULE;SET_ACTION;SET_CLIENT_INFO;SET_MODULE"},
      {"SELECT DISTINCT 'function', OBJECT_NAME, NULL FROM ALL_ARGUMENTS WHERE PACKAGE_NAME = 'DBMS_UTILITY' AND "
       "POSITION = 0 AND OBJECT_NAME LIKE 'FORMAT%' ORDER BY 2",
       {},
       "function,FORMAT_CALL_STACK,NULL;function,FORMAT_ERROR_BACKTRACE,NULL;function,FORMAT_ERROR_STACK,NULL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    EXPECT_EQ(RowsOf(*session_, c.query, c.binds), c.rows);
  }
}

TEST_F(PackageDictionaryTest, PackageFunctionsAreCallableFromSql) {
  // The value changes from call to call, so the test only asks that there is one.
  const std::string time = RowsOf(*session_, "SELECT dbms_utility.get_time FROM dual");
  EXPECT_FALSE(time.empty());
  EXPECT_NE(time, "NULL");
  // The call must give the same result with or without the schema name and the empty parentheses.
  EXPECT_EQ(RowsOf(*session_, "SELECT sys.dbms_utility.port_string() FROM dual"),
            RowsOf(*session_, "SELECT DBMS_UTILITY.PORT_STRING FROM dual"));
  // The warning settings made in the SYSTEM tests apply to their own sessions, so HR still sees
  // everything disabled.
  EXPECT_EQ(RowsOf(*session_, "SELECT dbms_warning.get_warning_setting_string FROM dual"), "DISABLE:ALL");
}

// Each hr_run/*.sql block runs as HR; its DBMS_OUTPUT lines (and an unhandled error) are the .out file.
TEST_F(PackageDictionaryTest, HrCorpusGivesTheExpectedOutput) {
  // BM_SOURCE_DIR must be set to the root of the source tree, as the fixtures are found relative
  // to it.
  const fs::path dir = fs::path(std::getenv("BM_SOURCE_DIR")) / "tests/fixtures/plsql/hr_run";
  int cases = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    // The expected .out files lie in the same directory and must not be run as blocks.
    if (entry.path().extension() != ".sql") continue;
    ++cases;
    SCOPED_TRACE(entry.path().filename().string());
    // Binary mode keeps line ends as they are in the file, so the comparison below is exact on
    // each platform.
    auto read = [](const fs::path& path) {
      std::ifstream in(path, std::ios::binary);
      std::stringstream text;
      text << in.rdbuf();
      return text.str();
    };
    fs::path expected = entry.path();
    // Pairs the files by name: a block in a.sql is compared with a.out.
    expected.replace_extension(".out");
    // Must come before the block runs, because PUT_LINE drops its text while output is disabled.
    session_->Output().Enable(0);
    const std::string error = Error(RunBlock(*session_, read(entry.path())));
    std::string lines, line;
    while (session_->Output().GetLine(line)) lines += line + "\n";
    // Lines printed before a failure are kept and the error follows as the last line, with the
    // ERROR: prefix that RunBlock adds. Each line ends in a line break, so the expected file must
    // end in one too, unless the block prints nothing.
    EXPECT_EQ(lines + (error.empty() ? "" : error + "\n"), read(expected));
    // Takes back the block's uncommitted changes. The order in which the directory is read is
    // unspecified, so no block may rely on the changes of another.
    session_->Rollback();
  }
  // Without this check the test would pass if the directory held no blocks at all.
  EXPECT_GE(cases, 5);
}

}  // namespace
