// How long the SQL*Plus line reader (sqllang's splitter under SQL*Plus's line rules) takes to split
// a 100,000-line script of stored procedures, anonymous blocks, statements and client commands,
// among them one 4,000-line procedure and one block of 8,000 "NULL;" lines.
#include <chrono>
#include <cstdio>
#include <string>

#include "sqllang/ScriptSplitter.h"

namespace {

constexpr int kLines = 100000;

struct Script {
  std::string text;
  int lines = 0;
  int items = 0;
};

void Add(Script& script, const std::string& line) {
  script.text += line;
  script.text += '\n';
  ++script.lines;
}

void Procedure(Script& script, int number, int bodyLines) {
  Add(script, "CREATE OR REPLACE PROCEDURE proc_" + std::to_string(number) + " (p_id IN NUMBER) IS");
  Add(script, "  v_total NUMBER := 0; -- running total; not the end;");
  Add(script, "BEGIN");
  for (int i = 0; i < bodyLines; ++i) {
    if (i % 7 == 3) Add(script, "");
    Add(script, "  v_total := v_total + p_id / " + std::to_string(i + 1) +
                    "; UPDATE t SET a = 'x;' WHERE b = " + std::to_string(i) + ";");
  }
  Add(script, "END;");
  Add(script, "/");
  ++script.items;
}

void Block(Script& script, int nullLines) {
  Add(script, "BEGIN");
  for (int i = 0; i < nullLines; ++i) Add(script, "  NULL;");
  Add(script, "END;");
  Add(script, "/");
  ++script.items;
}

void Statements(Script& script) {
  Add(script, "PROMPT ****** next part ...");
  Add(script, "SET FEEDBACK 1");
  Add(script, "COLUMN name FORMAT a20 -");
  Add(script, "  HEADING 'Name'");
  Add(script, "rem a remark with 'quotes -");
  Add(script, "INSERT INTO t (a, b)");
  Add(script, "  VALUES ('a multi-line text;");
  Add(script, "ending here', 42);");
  Add(script, "SELECT a, b FROM t WHERE a = '/'");
  Add(script, "/");
  Add(script, "COMMENT ON TABLE t IS 'one; two';");
  Add(script, "");
  script.items += 7;
}

Script Build() {
  Script script;
  Procedure(script, 0, 4000);
  Block(script, 8000);
  for (int n = 1; script.lines < kLines; ++n) {
    Procedure(script, n, 40);
    Block(script, 10);
    Statements(script);
  }
  return script;
}

}  // namespace

int main() {
  const Script script = Build();
  const auto start = std::chrono::steady_clock::now();
  sqllang::ScriptReader reader(script.text, {true, false});
  int items = 0;
  while (reader.Next()) ++items;
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (items != script.items) {
    std::fprintf(stderr, "split into %d items instead of %d\n", items, script.items);
    return 1;
  }
  std::printf("sqlplus_split_100k_lines_s: %.3f s\n", seconds);
  std::fprintf(stderr, "  (%d lines, %d items, %zu bytes)\n", script.lines, items, script.text.size());
  return 0;
}
