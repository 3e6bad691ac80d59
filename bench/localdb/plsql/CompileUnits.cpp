#include "CompileUnits.h"

#include <chrono>
#include <cstdio>

#include "localdb/session/Logon.h"
#include "localdb/session/Session.h"
#include "localdb/compiler/OracleCompiler.h"

using namespace localdb;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kRoutines = 250;  // about 20 lines each

std::string Specification() {
  std::string text =
      "CREATE OR REPLACE PACKAGE bench_pkg IS\n  c_limit CONSTANT NUMBER := 100;\n"
      "  TYPE amounts_t IS TABLE OF NUMBER INDEX BY PLS_INTEGER;\n";
  for (int i = 1; i <= kRoutines; ++i) {
    const std::string n = std::to_string(i);
    text += "  FUNCTION total_" + n + "(p_id NUMBER, p_scale NUMBER := 1) RETURN NUMBER;\n";
  }
  text += "  PROCEDURE note(p_text VARCHAR2);\n  PROCEDURE note(p_id NUMBER, p_text VARCHAR2);\nEND bench_pkg;";
  return text;
}

std::string Body() {
  std::string text =
      "CREATE OR REPLACE PACKAGE BODY bench_pkg IS\n  g_calls PLS_INTEGER := 0;\n"
      "  PROCEDURE note(p_text VARCHAR2) IS\n  BEGIN\n    note(0, p_text);\n  END note;\n"
      "  PROCEDURE note(p_id NUMBER, p_text VARCHAR2) IS\n  BEGIN\n"
      "    INSERT INTO bench_notes (id, text) VALUES (p_id, p_text);\n  END note;\n";
  for (int i = 1; i <= kRoutines; ++i) {
    const std::string n = std::to_string(i);
    text +=
        "  FUNCTION total_" + n +
        "(p_id NUMBER, p_scale NUMBER := 1) RETURN NUMBER IS\n"
        "    CURSOR c_rows(p_min NUMBER) IS SELECT id, amount FROM bench_amounts WHERE id >= p_min;\n"
        "    v_total NUMBER := 0;\n    v_amounts amounts_t;\n    v_name bench_amounts.name%TYPE;\n  BEGIN\n"
        "    g_calls := g_calls + 1;\n    FOR r IN c_rows(p_id) LOOP\n      v_amounts(v_amounts.COUNT + 1) := r.amount;\n"
        "      EXIT WHEN v_amounts.COUNT >= c_limit;\n    END LOOP;\n    FOR i IN 1 .. v_amounts.COUNT LOOP\n"
        "      v_total := v_total + v_amounts(i) * p_scale;\n    END LOOP;\n"
        "    SELECT max(name) INTO v_name FROM bench_amounts WHERE id = p_id;\n"
        "    IF v_total > c_limit THEN\n      note(p_id, v_name || ' over ' || to_char(v_total));\n    ELSE\n"
        "      note('total_" +
        n + "');\n    END IF;\n" +
        (i > 1 ? "    RETURN v_total + total_" + std::to_string(i - 1) + "(p_id + 1, p_scale);\n"
               : std::string("    RETURN v_total;\n")) +
        "  END total_" + n + ";\n";
  }
  return text + "END bench_pkg;";
}

int Lines(const std::string& text) {
  int lines = 1;
  for (char c : text) lines += c == '\n';
  return lines;
}

}  // namespace

bool RunCompileUnitsBench(const std::filesystem::path& folder, const std::string& password) {
  const ConnectTarget target{"PLSQLBENCH", folder / "PLSQLBENCH.ldb"};
  SessionOptions options;
  options.makeCompiler = [] { return compiler::MakeDefaultCompiler(); };
  auto session = Logon(target, "SYSTEM", password, ConnectMode::Normal, options);
  session->Execute("CREATE TABLE bench_amounts (id NUMBER PRIMARY KEY, name VARCHAR2(40), amount NUMBER)");
  session->Execute("CREATE TABLE bench_notes (id NUMBER, text VARCHAR2(200))");
  const std::string specification = Specification(), body = Body();
  const auto start = Clock::now();
  {
    Session::Call call(*session);
    session->Execute(specification);
    session->Execute(body);
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  bool valid = false;
  {
    std::vector<Value> row;
    auto status =
        session->Execute("SELECT count(*) FROM user_objects WHERE object_name = 'BENCH_PKG' AND status = 'VALID'");
    valid = status.cursor && status.cursor->Next(row) && row[0].IsInteger() && row[0].AsInteger() == 2;
  }
  session->Execute("DROP PACKAGE bench_pkg");
  session->Execute("DROP TABLE bench_notes PURGE");
  session->Execute("DROP TABLE bench_amounts PURGE");
  if (!valid) {
    std::fprintf(stderr, "plsql_compile_5k_lines_s: the package did not compile VALID\n");
    return false;
  }
  std::printf("plsql_compile_5k_lines_s: %.3f s\n", seconds);
  std::fprintf(stderr, "  (%d lines)\n", Lines(specification) + Lines(body));
  return true;
}
