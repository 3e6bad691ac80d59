// localdb's SQL*Plus: each case runs a script through the program ("sqlplus -S system/...@svc
// @script") with the given standard input and compares what it prints with SQL*Plus's own texts.
#include <gtest/gtest.h>

#include <QProcess>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "localdb/session/Logon.h"
#include "localdb/sqlplus/SqlPlusProgram.h"
#include "tests/localdb/LocalDbFixture.h"
#include "tests/support/TestEnvironment.h"

using namespace localdb;
using namespace localdbtest;

namespace {

struct ProgramRun {
  int exitCode = -1;
  std::string out;
};

std::string WriteScript(const std::string& name, const std::string& text) {
  const std::string path = testsupport::TestRoot().toStdString() + "/" + name;
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

ProgramRun RunSqlPlus(const std::string& script, const std::string& input = {}) {
  EnsureDatabase("SQLPLUS");
  const std::string file = WriteScript("case.sql", script);
  std::istringstream in(input);
  std::ostringstream out;
  const int code =
      sqlplus::RunSqlPlus({"-S", std::string("system/") + kSystemPassword + "@sqlplus", "@" + file}, in, out);
  return {code, out.str()};
}

struct CommandCase {
  const char* name;
  const char* script;
  const char* input;
  const char* output;
  int exitCode;
};

class SqlPlusCommands : public ::testing::TestWithParam<CommandCase> {};

TEST_P(SqlPlusCommands, PrintWhatSqlPlusPrints) {
  const CommandCase& c = GetParam();
  const ProgramRun run = RunSqlPlus(c.script, c.input);
  EXPECT_EQ(run.out, c.output);
  EXPECT_EQ(run.exitCode, c.exitCode);
}

const CommandCase kCommands[] = {
    {"PromptAndRemarks", "rem a remark -\nprompt Hello;\nprompt\nREMARK x\n", "", "Hello;\n\n", 0},
    {"DefineSubstitutesAndVerifies", "define v = 42\nselect &v as val from dual;\n", "",
     "old   1: select &v as val from dual\nnew   1: select 42 as val from dual\n\n       VAL\n----------\n        42\n\n",
     0},
    {"DotEndsAVariableName", "set verify off\ndefine t = 'a b'\nprompt [&t.c]\nundefine t\ndefine t\n", "",
     "[a bc]\nSP2-0135: symbol t is UNDEFINED\n", 0},
    {"UndefinedVariablesAreAskedEachTime", "prompt &x &x\n", "7\n8\n", "Enter value for x: Enter value for x: 7 8\n",
     0},
    {"DoubleAmpersandDefines", "prompt &&y &y\ndefine y\n", "5\n",
     "Enter value for y: 5 5\nDEFINE Y               = \"5\" (CHAR)\n", 0},
    {"EndOfInputWhileAskingEndsTheRun", "prompt &zz\nprompt after\n", "", "Enter value for zz: ", 0},
    {"AcceptTakesItsDefault", "accept t prompt 'Tbs: ' default USERS\naccept n number prompt 'N: '\nprompt [&t] &n\n",
     "\nabc\n12\n", "Tbs: N: SP2-0425: \"abc\" is not a valid NUMBER\nN: [USERS] 12\n", 0},
    // Stored code compiles against the same built-in packages as in the programs' sessions.
    {"StoredCodeCompilesAgainstTheDebugPackage",
     "create procedure sp_dbg as id varchar2(40); begin id := dbms_debug.initialize; end;\n/\nshow errors\n"
     "drop procedure sp_dbg;\n",
     "", "\nProcedure created.\n\nNo errors.\n\nProcedure dropped.\n\n", 0},
    {"DmlAndDdlFeedback",
     "create table fb_t (a number(3), b varchar2(5));\ninsert into fb_t values (1, 'x');\nupdate fb_t set a = 2;\n"
     "delete from fb_t where a = 9;\nset feedback off\ninsert into fb_t values (3, 'y');\ndrop table fb_t;\n",
     "", "\nTable created.\n\n\n1 row created.\n\n\n1 row updated.\n\n\n0 rows deleted.\n\n", 0},
    {"QueryColumnsByType",
     "create table ql_t (n number(5), name varchar2(20), d date);\nset feedback off\ncolumn name format a6\n"
     "insert into ql_t values (-12.5, 'abcdefghij', null);\n"
     "insert into ql_t values (7, 'x', date '2024-03-01');\nset feedback 1\n"
     "select n, name, d, n * 1000000000000 big, n / 3 third from ql_t order by n;\ndrop table ql_t;\n",
     "",
     "\nTable created.\n\n"
     "\n         N NAME   D                BIG      THIRD\n---------- ------ --------- ---------- ----------\n"
     "       -13 abcdef           -1.300E+13 -4.3333333\n           ghij\n"
     "         7 x      01-MAR-24 7.0000E+12 2.33333333\n\n2 rows selected.\n\n"
     "\nTable dropped.\n\n",
     0},
    // Values too small for the column's decimals are shown with an exponent, not rounded to 0 or 1.
    {"SmallNumbersTakeAnExponent", "select 1e-125 a, 0.00000000015 b, -0.00000000015 c, 0.0000001 d from dual;\n", "",
     "\n         A          B          C          D\n---------- ---------- ---------- ----------\n"
     "1.000E-125 1.5000E-10 -1.500E-10   .0000001\n\n",
     0},
    {"NoRowsAndFeedbackThreshold",
     "select 1 from dual where 1 = 0;\nset feedback 2\nselect 1 n from dual;\n"
     "select level n from dual connect by level <= 2;\n",
     "",
     "\nno rows selected\n\n\n         N\n----------\n         1\n\n\n         N\n----------\n         1\n         2\n\n2 rows selected.\n\n",
     0},
    {"PagesRepeatHeadings", "set pagesize 5\nselect level n from dual connect by level <= 4;\n", "",
     "\n         N\n----------\n         1\n         2\n\n         N\n----------\n         3\n         4\n\n", 0},
    {"HeadingOffAndPagesizeZero", "set heading off\nselect 1 n from dual;\nset pagesize 0\nselect 2 n from dual;\n", "",
     "\n         1\n\n         2\n", 0},
    {"ColumnFormatHeadingAndNoprint",
     "column n format 990.99 heading 'Num|ber'\ncolumn hidden noprint new_value kept\n"
     "select 3.14159 n, 'secret' hidden from dual;\nprompt &kept\ncolumn n\n",
     "",
     "\n    Num\n    ber\n-------\n   3.14\n\nsecret\nCOLUMN   N ON\nHEADING  'Num|ber' headsep '|'\nFORMAT   990.99\n",
     0},
    {"ErrorShowsLineAndPosition",
     "select 1\n  from nosuch;\nbegin\n  raise_application_error(-20001, 'stop');\nend;\n/\n", "",
     "  from nosuch\n       *\nERROR at line 2:\nORA-00942: table or view does not exist\n\n\n"
     "begin\n*\nERROR at line 1:\nORA-20001: stop\nORA-06512: at line 2\n\n\n",
     0},
    {"UnknownCommandsAndBlankLines", "foo bar baz qux\nselect 1\n\nfrom dual;\n", "",
     "SP2-0734: unknown command beginning \"foo bar ba...\" - rest of line ignored.\n"
     "SP2-0734: unknown command beginning \"from dual;...\" - rest of line ignored.\n",
     0},
    {"SetErrors", "set pagesize x\nset foo on\nset echo maybe\nset linesize 0\n", "",
     "SP2-0268: pagesize option not a valid number\nSP2-0158: unknown SET option \"foo\"\n"
     "SP2-0265: echo must be set ON or OFF\nSP2-0267: linesize option 0 out of range (1 through 32767)\n",
     0},
    {"ShowSettingsAndUser",
     "show feedback\nset feedback off\nshow feedback\nshow define\nshow user\nshow serveroutput\n", "",
     "FEEDBACK ON for 6 or more rows\nfeedback OFF\ndefine \"&\" (hex 26)\nUSER is \"SYSTEM\"\nserveroutput OFF\n", 0},
    {"ServerOutputComesBeforeTheFeedback",
     "set serveroutput on\nbegin\n  dbms_output.put_line('one');\nend;\n/\nset serveroutput off\n"
     "exec dbms_output.put_line('hidden')\n",
     "", "one\n\nPL/SQL procedure successfully completed.\n\n\nPL/SQL procedure successfully completed.\n\n", 0},
    {"BindVariables", "variable x number\nexec :x := 6 * 7;\nprint x\nselect :nope from dual;\nvariable x\n", "",
     "\nPL/SQL procedure successfully completed.\n\n\n         X\n----------\n        42\n\n"
     "SP2-0552: Bind variable \"NOPE\" not declared.\nvariable   X\ndatatype   NUMBER\n",
     0},
    {"SlashRunsTheBufferAgain",
     "create table sr_t (a number);\ninsert into sr_t values (1);\n/\nset feedback off\nselect count(*) c from sr_t;\n"
     "drop table sr_t;\n",
     "", "\nTable created.\n\n\n1 row created.\n\n\n1 row created.\n\n\n         C\n----------\n         2\n\n", 0},
    {"WheneverSqlErrorExitsWithTheCode",
     "whenever sqlerror exit sql.sqlcode\nselect * from nosuch;\nprompt not reached\n", "",
     "select * from nosuch\n              *\nERROR at line 1:\nORA-00942: table or view does not exist\n\n\n", 942},
    {"ExitWithItsCode", "exit 3\nprompt not reached\n", "", "", 3},
    {"MissingFile", "@nosuchfile\nprompt goes on\n", "", "SP2-0310: unable to open file \"nosuchfile.sql\"\ngoes on\n",
     0},
    {"WheneverOsErrorExits", "whenever oserror exit failure\n@nosuchfile\nprompt not reached\n", "",
     "SP2-0310: unable to open file \"nosuchfile.sql\"\n", 1},
    {"DescribeTable",
     "create table ds_t (id number(6) not null, name varchar2(20), amount number(8,2));\nset feedback off\n"
     "desc ds_t\ndrop table ds_t;\ndesc ds_t\n",
     "",
     "\nTable created.\n\n"
     " Name                                      Null?    Type\n"
     " ----------------------------------------- -------- ----------------------------\n"
     " ID                                        NOT NULL NUMBER(6)\n"
     " NAME                                               VARCHAR2(20)\n"
     " AMOUNT                                             NUMBER(8,2)\n\n"
     "ERROR:\nORA-04043: object ds_t does not exist\n\n",
     0},
    {"ShowErrorsAfterACompilationWarning",
     "create or replace procedure se_p as\nbegin\n  x := 1;\nend;\n/\nshow errors\nshow errors procedure se_p\n"
     "drop procedure se_p;\nshow errors\n",
     "",
     "\nWarning: Procedure created with compilation errors.\n\n"
     "Errors for PROCEDURE SE_P:\n\nLINE/COL ERROR\n"
     "-------- -----------------------------------------------------------------\n"
     "3/3      PL/SQL: Statement ignored\n3/3      PLS-00201: identifier 'X' must be declared\n"
     "Errors for PROCEDURE SE_P:\n\nLINE/COL ERROR\n"
     "-------- -----------------------------------------------------------------\n"
     "3/3      PL/SQL: Statement ignored\n3/3      PLS-00201: identifier 'X' must be declared\n"
     "\nProcedure dropped.\n\nNo errors.\n",
     0},
    {"DescribePackageProcedureAndFunction",
     "create or replace package ds_pk as\n  procedure run(a number, b in out varchar2, c date default sysdate);\n"
     "  function total(x varchar2) return number;\n  procedure run(z number);\n  procedure reset;\nend;\n/\n"
     "create or replace function ds_f(n number) return varchar2 as begin return null; end;\n/\n"
     "set feedback off\ndesc ds_pk\ndesc ds_f\ndrop package ds_pk;\ndrop function ds_f;\n",
     "",
     "\nPackage created.\n\n\nFunction created.\n\n"
     "PROCEDURE RESET\n"
     "PROCEDURE RUN\n"
     " Argument Name                  Type                    In/Out Default?\n"
     " ------------------------------ ----------------------- ------ --------\n"
     " A                              NUMBER                  IN\n"
     " B                              VARCHAR2                IN/OUT\n"
     " C                              DATE                    IN     DEFAULT\n"
     "PROCEDURE RUN\n"
     " Argument Name                  Type                    In/Out Default?\n"
     " ------------------------------ ----------------------- ------ --------\n"
     " Z                              NUMBER                  IN\n"
     "FUNCTION TOTAL RETURNS NUMBER\n"
     " Argument Name                  Type                    In/Out Default?\n"
     " ------------------------------ ----------------------- ------ --------\n"
     " X                              VARCHAR2                IN\n\n"
     "FUNCTION DS_F RETURNS VARCHAR2\n"
     " Argument Name                  Type                    In/Out Default?\n"
     " ------------------------------ ----------------------- ------ --------\n"
     " N                              NUMBER                  IN\n\n",
     0},
    {"AStatementTheInputCutsOffIsNotRun", "prompt one\nbegin\n  null;\nend;\nselect 1 n from dual\n", "", "one\n", 0},
    {"EchoShowsWhatTheScriptRuns", "set echo on\nprompt hi\nselect 1 n\n  from dual;\n", "",
     "prompt hi\nhi\nselect 1 n\n  2    from dual;\n\n         N\n----------\n         1\n\n", 0},
    {"ServerOutputFormats",
     "set feedback off\nset serveroutput on\nset linesize 20\nexec dbms_output.put_line('   one two three four five six')\n"
     "set serveroutput on format wrapped\nexec dbms_output.put_line('   one two three four five six')\n"
     "set serveroutput on format truncated\nexec dbms_output.put_line('   one two three four five six')\n",
     "", "one two three four\nfive six\n   one two three fou\nr five six\n   one two three fou\n", 0},
    {"RefCursorVariablePrintsItsRowsOnce",
     "variable rc refcursor\nvariable rc\nexec open :rc for select 'abc' || dummy txt, 42 n from dual union all "
     "select 'x', 7 from dual\nprint rc\nprint rc\n",
     "",
     "variable   RC\ndatatype   REFCURSOR\n\nPL/SQL procedure successfully completed.\n\n"
     "\nTXT           N\n---- ----------\nabcX         42\nx             7\n\n"
     "ERROR:\nORA-24338: statement handle not executed\n\n\nSP2-0625: Error printing variable \"RC\"\n",
     0},
    {"TextExpressionsAreAsWideAsTheirValuesCanBe",
     "select 'abc' || dummy as x, upper(dummy) u, substr('abcdef', 2, 3) s from dual;\n"
     "select cast('ROAD-1234' as varchar2(8)) from dual;\n",
     "",
     "\nX    U S\n---- - ---\nabcX X bcd\n\n"
     "select cast('ROAD-1234' as varchar2(8)) from dual\n            *\nERROR at line 1:\n"
     "ORA-25137: Data value out of range\n\n\n",
     0},
    // The line Scrivo and the Debugger end their scripts with.
    {"ExitWithTheTerminatorInAnyCase", "prompt one\nExit;\nprompt not reached\n", "", "one\n", 0},
    {"QuitWithCodeAndTerminator", "QUIT 5;\nprompt not reached\n", "", "", 5},
    // A hyphen at the end of a statement's first line joins the next line to it.
    {"HyphenContinuesTheFirstLine",
     "select 1 -\n+ 2 n from dual;\nSELECT 200 -\n100 FROM DUAL;\nselect 5\n-\n3 n from dual;\n", "",
     "\n         N\n----------\n         3\n\n"
     "SELECT 200 100 FROM DUAL\n           *\nERROR at line 1:\nORA-00923: FROM keyword not found where expected\n\n\n"
     "\n         N\n----------\n         2\n\n",
     0},
    {"ScanIsTheOldNameOfDefine",
     "define b = x\nset scan off\nprompt a&b\nshow scan\nset scan on\nprompt a&b\nshow define\n", "",
     "a&b\nscan OFF\nax\ndefine \"&\" (hex 26)\n", 0},
    // No rows: a defined variable keeps its value, an undefined one is defined empty (no prompt later).
    {"NewValueAfterNoRows",
     "column a new_value kept\ncolumn b new_value fresh\ndefine kept = old\nset feedback off\n"
     "select 'x' a, 'y' b from dual where 1 = 0;\nprompt [&kept] [&fresh]\ndefine fresh\n",
     "", "[old] []\nDEFINE FRESH           = \"\" (CHAR)\n", 0},
};

INSTANTIATE_TEST_SUITE_P(SqlPlus, SqlPlusCommands, ::testing::ValuesIn(kCommands),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SqlPlus, TimingReportsTheElapsedTime) {
  const std::string out = RunSqlPlus("set timing on\nset feedback off\nexec null\n").out;
  EXPECT_TRUE(std::regex_match(out, std::regex("Elapsed: \\d\\d:\\d\\d:\\d\\d\\.\\d\\d\n"))) << out;
}

TEST(SqlPlus, NestedScriptsTakeArgumentsAndStopAtTwentyLevels) {
  const std::string folder = testsupport::TestRoot().toStdString() + "/nested";
  std::filesystem::create_directories(folder);
  WriteScript("nested/inner.sql", "prompt inner &1 &2\n");
  WriteScript("nested/self.sql", "prompt level\n@@self\n");
  const ProgramRun run = RunSqlPlus("@@nested/inner one 'two words'\nstart " + folder + "/self.sql\n");
  std::string expected = "inner one two words\n";
  // The script the command line runs is the first level.
  for (int i = 0; i < 19; ++i) expected += "level\n";
  expected += "SP2-0309: SQL*Plus command procedures may only be nested to a depth of 20.\n";
  EXPECT_EQ(run.out, expected);
}

TEST(SqlPlus, SpoolWritesWhatIsPrinted) {
  const std::string spool = testsupport::TestRoot().toStdString() + "/out";
  const ProgramRun run = RunSqlPlus("spool " + spool + "\nprompt kept\nspool off\nprompt not kept\nspool\n");
  EXPECT_EQ(run.out, "kept\nnot kept\nnot spooling currently\n");
  std::ifstream in(spool + ".lst");
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "kept\n");
}

TEST(SqlPlus, LogonFromStandardInputAndBannerWithoutSilentMode) {
  EnsureDatabase("SQLPLUS");
  std::istringstream in(std::string(kSystemPassword) + "\nselect 1 n from dual;\n");
  std::ostringstream out;
  EXPECT_EQ(sqlplus::RunSqlPlus({"system@sqlplus"}, in, out), 0);
  const std::string text = out.str();
  EXPECT_NE(text.find("Enter password: Connected to:\nlocaldb Release 11.1.0.6.0 - Production\n\nSQL> \n         N\n"
                      "----------\n         1\n\nSQL> Disconnected from localdb Release 11.1.0.6.0 - Production\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find(kSystemPassword), std::string::npos);

  std::istringstream wrong("wrong\n");
  std::ostringstream refused;
  EXPECT_EQ(sqlplus::RunSqlPlus({"-S", "-L", "system@sqlplus"}, wrong, refused), 1);
  EXPECT_EQ(refused.str(),
            "Enter password: ERROR:\nORA-01017: invalid username/password; logon denied\n\n\n"
            "SP2-0751: Unable to connect to Oracle.  Exiting SQL*Plus\n");
}

}  // namespace

namespace {

struct ChildRun {
  int exitCode = -1;
  std::string out;
};

// Runs program in the test's folder (where the installer writes its log) with input on standard input.
ChildRun RunChild(const QString& program, const QStringList& arguments, const QByteArray& input) {
  QProcess process;
  process.setWorkingDirectory(testsupport::TestRoot());
  process.start(testsupport::ProgramPath(program), arguments);
  EXPECT_TRUE(process.waitForStarted());
  process.write(input);
  process.closeWriteChannel();
  EXPECT_TRUE(process.waitForFinished(300000));
  return {process.exitCode(), process.readAllStandardOutput().toStdString()};
}

TEST(SqlPlus, InstallsTheHrSchemaWithOraclesInstallerAndLocaldbRunDoesTheSame) {
  EnsureDatabase("HRINSTALL");
  const QString installer = QString::fromLocal8Bit(qgetenv("BM_SOURCE_DIR")) + "/tests/fixtures/hr/hr_install.sql";
  // The installer's prompts: HR's password, the tablespace (the default), overwrite.
  const QByteArray answers = "Hr-install-1\n\nYES\n";
  const ChildRun sqlplus =
      RunChild("sqlplus", {"-S", "system@hrinstall", "@" + installer}, QByteArray(kSystemPassword) + "\n" + answers);
  EXPECT_EQ(sqlplus.exitCode, 0) << sqlplus.out;
  EXPECT_EQ(sqlplus.out.find("ERROR"), std::string::npos) << sqlplus.out;
  EXPECT_NE(sqlplus.out.find("Enter a tablespace for HR [USERS]: "), std::string::npos) << sqlplus.out;
  for (const char* count : {"         5          5", "       107        107", "        10         10"})
    EXPECT_NE(sqlplus.out.find(count), std::string::npos) << count << "\n" << sqlplus.out;
  EXPECT_NE(sqlplus.out.find("\nTrigger altered.\n"), std::string::npos) << sqlplus.out;
  std::ifstream log(testsupport::TestRoot().toStdString() + "/hr_install.log");
  EXPECT_TRUE(log.good());

  // A second install drops the first (the answer YES) and gives the same report.
  const ChildRun run =
      RunChild("localdb", {"run", "hrinstall", "system", installer}, QByteArray(kSystemPassword) + "\n" + answers);
  EXPECT_EQ(run.exitCode, 0) << run.out;
  const std::string fromSqlPlus = sqlplus.out.substr(sqlplus.out.find("Enter password: ") + 16);
  const size_t dropped = run.out.find("Old HR schema has been dropped.\n");
  ASSERT_NE(dropped, std::string::npos) << run.out;
  EXPECT_EQ(std::string(run.out).erase(dropped, 32), fromSqlPlus);

  auto hr = Logon(EnsureDatabase("HRINSTALL"), "HR", "Hr-install-1", ConnectMode::Normal, TestSessionOptions());
  ASSERT_NE(hr, nullptr);
}

}  // namespace
