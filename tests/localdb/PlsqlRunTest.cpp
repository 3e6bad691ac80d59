// The PL/SQL interpreter on a real session: the corpus of blocks with their DBMS_OUTPUT text
// (tests/fixtures/plsql/run), host binds, SQL through the session, and the line hook.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "LocalDbFixture.h"
#include "localdb/engine/DbError.h"
#include "localdb/plsql/PlsqlBlock.h"
#include "localdb/session/Session.h"
#include "sqllang/Parser.h"

namespace {

using namespace localdbtest;
namespace fs = std::filesystem;

// Runs PL/SQL blocks on a real session and compares what they print, return through binds or raise
// with exact text. The connect target is made once for the suite, while each test logs on anew
// with output enabled. Most tests go through Run, which compiles and executes a block, then drains
// the output buffer into one string with any error last. The hook test calls Compile itself,
// because the hook has to be attached between compiling and running.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class PlsqlRunTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { target_ = new localdb::ConnectTarget(EnsureDatabase("PLSQLRUN")); }
  static void TearDownTestSuite() { delete target_; }
  void SetUp() override {
    session_ = LogonSystem(*target_);
    // Output must be on before a block runs, since text put into a disabled buffer is dropped.
    session_->Output().Enable(0);
  }

  std::unique_ptr<localdb::plsql::PlsqlBlockStatement> Compile(const std::string& text) {
    std::unique_ptr<sqllang::Statement> parsed = sqllang::Parse(text);
    EXPECT_EQ(parsed->type, sqllang::StatementType::PlsqlUnit);
    // Ownership is released and taken up at once under the derived type, which CompilePlsqlBlock
    // takes over.
    std::unique_ptr<sqllang::PlsqlUnitStatement> unit(static_cast<sqllang::PlsqlUnitStatement*>(parsed.release()));
    return localdb::plsql::CompilePlsqlBlock(std::move(unit), text);
  }

  // Runs text; returns the output lines, each ended by "\n", then "ERROR: ..." for an unhandled error.
  std::string Run(const std::string& text, localdb::BindValues binds = {}, localdb::BindValues* out = nullptr) {
    std::string result;
    try {
      auto block = Compile(text);
      session_->Run(*block, binds);
      // Copied here because the block dies at the end of the try; when the block fails, the
      // caller's map keeps its old contents.
      if (out) *out = *block->OutBinds();
    } catch (const std::exception& e) {
      result = std::string("ERROR: ") + e.what() + "\n";
    }
    // Draining after the catch keeps the lines printed before an unhandled error, and leaves
    // nothing finished behind for the next Run on this session.
    std::string lines, line;
    while (session_->Output().GetLine(line)) lines += line + "\n";
    return lines + result;
  }

  static localdb::ConnectTarget* target_;
  std::unique_ptr<localdb::Session> session_;
};

localdb::ConnectTarget* PlsqlRunTest::target_ = nullptr;

TEST_F(PlsqlRunTest, CorpusGivesTheExpectedOutput) {
  fs::path dir = fs::path(std::getenv("BM_SOURCE_DIR")) / "tests/fixtures/plsql/run";
  int cases = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().extension() != ".sql") continue;
    ++cases;
    fs::path expected = entry.path();
    // Each x.sql is paired with x.out; a missing .out reads as empty text, so the case fails if
    // the block prints anything. The cases share one session and come in no fixed order, so none
    // may rely on another.
    expected.replace_extension(".out");
    SCOPED_TRACE(entry.path().filename().string());
    EXPECT_EQ(Run(ReadFile(entry.path())), ReadFile(expected));
  }
  // Keeps an empty or nearly empty folder from passing without comparisons.
  EXPECT_GE(cases, 6);
}

TEST_F(PlsqlRunTest, HostBindsGoInAndComeOut) {
  localdb::BindValues out;
  std::string output =
      Run("BEGIN :total := :a + 1; :name := upper(:name); END;",
          {{"A", localdb::Value::Integer(41)}, {"TOTAL", {}}, {"NAME", localdb::Value::Text("x")}}, &out);
  EXPECT_EQ(output, "");
  EXPECT_EQ(out["TOTAL"], localdb::Value::Integer(42));
  EXPECT_EQ(out["NAME"], localdb::Value::Text("X"));
  // Names come in order of first appearance, upper-cased and once each: B, then A, although :a
  // occurs twice.
  EXPECT_EQ(Compile("begin :b := :a; :a := 1; end;")->BindNames(), (std::vector<std::string>{"B", "A"}));
}

TEST_F(PlsqlRunTest, SqlRunsWithVariablesAsBinds) {
  session_->Execute("CREATE TABLE plsql_items (id INTEGER PRIMARY KEY, name TEXT)");
  std::string output = Run(R"(DECLARE
  v_name VARCHAR2(10) := 'pen';
  v_count NUMBER;
  CURSOR c(p_min NUMBER) IS SELECT id, name FROM plsql_items WHERE id >= p_min ORDER BY id;
  r_id NUMBER; r_name VARCHAR2(10);
BEGIN
  FOR i IN 1..3 LOOP
    INSERT INTO plsql_items (id, name) VALUES (i, v_name || i);
  END LOOP;
  UPDATE plsql_items SET name = upper(name) WHERE id > 1;
  dbms_output.put_line('updated ' || SQL%ROWCOUNT);
  SELECT count(*) INTO v_count FROM plsql_items;
  dbms_output.put_line('count ' || v_count);
  FOR r IN (SELECT id, name FROM plsql_items ORDER BY id DESC) LOOP
    dbms_output.put_line(r.id || ' ' || r.name);
  END LOOP;
  OPEN c(2);
  LOOP
    FETCH c INTO r_id, r_name;
    EXIT WHEN c%NOTFOUND;
    dbms_output.put_line('cursor ' || r_name || ' row ' || c%ROWCOUNT);
  END LOOP;
  CLOSE c;
  EXECUTE IMMEDIATE 'SELECT name FROM plsql_items WHERE id = :1' INTO v_name USING 3;
  dbms_output.put_line('dynamic ' || v_name);
  SELECT name INTO v_name FROM plsql_items WHERE id = 99;
END;)");
  EXPECT_EQ(output,
            "updated 2\ncount 3\n3 PEN3\n2 PEN2\n1 pen1\ncursor PEN2 row 1\ncursor PEN3 row 2\ndynamic PEN3\n"
            "ERROR: ORA-01403: no data found\nORA-06512: at line 26\n");
  // These two rows alone make the unfiltered SELECT INTO below match too many rows, whatever the
  // failed block left.
  session_->Execute("INSERT INTO plsql_items (id, name) VALUES (10, 'a')");
  session_->Execute("INSERT INTO plsql_items (id, name) VALUES (11, 'b')");
  EXPECT_EQ(Run("DECLARE r plsql_items%ROWTYPE; BEGIN SELECT * INTO r FROM plsql_items WHERE id = 11;"
                " dbms_output.put_line(r.id || '=' || r.name); END;"),
            "11=b\n");
  EXPECT_EQ(Run("DECLARE n NUMBER; BEGIN SELECT id INTO n FROM plsql_items; END;"),
            "ERROR: ORA-01422: exact fetch returns more than requested number of rows\nORA-06512: at line 1\n");
}

TEST_F(PlsqlRunTest, DbmsOutputLimitsAndDisable) {
  session_->Output().Disable();
  EXPECT_EQ(Run("BEGIN dbms_output.put_line('dropped'); dbms_output.enable(2000); dbms_output.put('a');"
                " dbms_output.put_line('b'); END;"),
            "ab\n");
  // The 2000-byte limit set by the previous block still holds. Twenty lines of 100 bytes fill it
  // and the 21st raises; line ends do not count towards it, but Run adds them, so 20 * 101 = 2020
  // characters are skipped to reach the error.
  EXPECT_EQ(Run("BEGIN FOR i IN 1..100 LOOP dbms_output.put_line(rpad('x', 100, 'x')); END LOOP; END;").substr(2020),
            "ERROR: ORA-20000: ORU-10027: buffer overflow, limit of 2000 bytes\nORA-06512: at line 1\n");
  // The pending 'x' counts towards the line: 1 + 32767 is one byte too many.
  EXPECT_EQ(
      Run("BEGIN dbms_output.enable(NULL); dbms_output.put('x'); dbms_output.put_line(rpad('x', 32767, 'x')); END;"),
      "ERROR: ORA-20000: ORU-10028: line length overflow, limit of 32767 bytes per line\nORA-06512: at line 1\n");
  // The first get_line gives 'one' with status 0; the second finds no line, leaving l2 null (shown
  // as '-') and status 1.
  EXPECT_EQ(
      Run("DECLARE l VARCHAR2(10); l2 VARCHAR2(10); s INTEGER; s2 INTEGER; BEGIN dbms_output.disable; dbms_output.enable(NULL);"
          " dbms_output.put_line('one');"
          " dbms_output.get_line(l, s); dbms_output.get_line(l2, s2); dbms_output.put_line(l || s || nvl(l2, '-') || s2); END;"),
      "one0-1\n");
  // Lines not yet read when a GET call is followed by a write are dropped.
  EXPECT_EQ(Run("DECLARE l VARCHAR2(10); s INTEGER; BEGIN dbms_output.put_line('a'); dbms_output.put_line('b');"
                " dbms_output.get_line(l, s); dbms_output.put_line('got ' || l); END;"),
            "got a\n");
}

TEST_F(PlsqlRunTest, CompileErrorsAndBadCallsAreOracleErrors) {
  EXPECT_EQ(Run("BEGIN x := 1; END;"),
            "ERROR: ORA-06550: line 1, column 1:\nPLS-00201: identifier 'X' must be declared\nORA-06512: at line 1\n");
  EXPECT_EQ(
      Run("BEGIN raise_application_error(-1, 'no'); END;"),
      "ERROR: ORA-21000: error number argument to raise_application_error of -1 is out of range\nORA-06512: at line 1\n");
  std::string parseError = Run("BEGIN IF THEN END;");
  // A search from position 0 that must return 0 is a starts-with test, leaving the column and
  // message wording open.
  EXPECT_EQ(parseError.rfind("ERROR: ORA-06550: line 1, column", 0), 0u) << parseError;
}

class RecordingHook : public localdb::plsql::LineHook {
public:
  void BeforeLine(localdb::plsql::CallStack& stack) override {
    lines.push_back(stack.back().line);
    depths.push_back(stack.size());
    if (localdb::plsql::Variable* v = stack.back().scope->Find("N"); v && stack.back().line == 4)
      v->value = localdb::plsql::Datum::Int(100);
  }
  std::vector<uint32_t> lines;
  std::vector<size_t> depths;
};

TEST_F(PlsqlRunTest, LineHookSeesFramesAndCanAssignVariables) {
  auto block = Compile(
      "DECLARE\n  n NUMBER := 1;\n  PROCEDURE p IS BEGIN\n    NULL; END;\nBEGIN\n  p;\n  dbms_output.put_line(n);\nEND;");
  RecordingHook hook;
  // The block gets a plain pointer, so the hook must live until Run returns.
  block->SetLineHook(&hook);
  session_->Run(*block, {});
  EXPECT_EQ(hook.lines, (std::vector<uint32_t>{6, 4, 7}));
  EXPECT_EQ(hook.depths, (std::vector<size_t>{1, 2, 1}));
  std::string line;
  ASSERT_TRUE(session_->Output().GetLine(line));
  // 100 instead of the initial 1 shows that the value assigned while p was running is what the
  // outer block reads.
  EXPECT_EQ(line, "100");
}

}  // namespace
