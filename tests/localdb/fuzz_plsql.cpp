// libFuzzer target: PL/SQL blocks run on a session must end with their result or an ORA error:
// never crash, never run on past the watchdog's break (ORA-01013), never take more memory than the
// session's PL/SQL limit. An input that starts as text is a block as written (a body alone is
// wrapped in BEGIN ... END); otherwise its bytes choose a block from a small grammar of the
// statements that reach deep: loops, recursion, growing texts and collections, SQL from PL/SQL,
// regular expressions and exceptions. A text that starts with CREATE is a script of schema types
// and what uses them: its parts, separated by lines holding "/" alone, are CREATE TYPE statements,
// queries and blocks, run in order; the types are dropped again after it.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "localdb/compiler/OracleCompiler.h"
#include "localdb/values/ServerError.h"
#include "tests/localdb/FuzzSupport.h"

namespace {

// Reads choices from the input; zeros once it is used up.
class Choices {
public:
  Choices(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  unsigned Next(unsigned count) { return at_ < size_ ? data_[at_++] % count : 0; }
  bool More() const { return at_ < size_; }

private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

class BlockWriter {
public:
  explicit BlockWriter(Choices& choices) : c_(choices) {}

  std::string Block() {
    std::string text =
        "DECLARE n NUMBER := 1; i PLS_INTEGER := 1; s VARCHAR2(32767) := 'ab'; c CLOB := 'x'; d DATE := SYSDATE;\n"
        "TYPE list IS TABLE OF VARCHAR2(4000); v list := list(); TYPE map IS TABLE OF NUMBER INDEX BY VARCHAR2(64); "
        "m map;\nFUNCTION f(x NUMBER) RETURN NUMBER IS BEGIN IF x > " +
        Int() + " THEN RETURN x; END IF; RETURN f(x + 1); END;\nBEGIN\n";
    text += Statements(0);
    text += "EXCEPTION WHEN " + Exception() + " THEN " + Statements(2) + "END;";
    return text;
  }

private:
  std::string Int() {
    static const char* const kInts[] = {"0", "1", "2", "10", "1000", "2147483647", "-2147483648", "1e30", "NULL", "-1"};
    return kInts[c_.Next(std::size(kInts))];
  }
  std::string Exception() {
    static const char* const kNames[] = {"OTHERS", "NO_DATA_FOUND", "VALUE_ERROR", "ZERO_DIVIDE", "STORAGE_ERROR"};
    return kNames[c_.Next(std::size(kNames))];
  }
  std::string Number(int depth) {
    if (depth > 4) return Int();
    switch (c_.Next(10)) {
      case 0: return Int();
      case 1: return "n";
      case 2: return "i";
      case 3: return "(" + Number(depth + 1) + " " + "+-*/"[c_.Next(4)] + " " + Number(depth + 1) + ")";
      case 4: return "LENGTH(" + Text(depth + 1) + ")";
      case 5: return "v.COUNT";
      case 6: return "f(" + Number(depth + 1) + ")";
      case 7: return "MOD(" + Number(depth + 1) + ", " + Number(depth + 1) + ")";
      case 8: return "REGEXP_COUNT(" + Text(depth + 1) + ", " + Pattern() + ")";
      default: return "TO_NUMBER(" + Text(depth + 1) + ")";
    }
  }
  std::string Pattern() {
    static const char* const kPatterns[] = {"'a*'",       "'(a|b)*$'", "'^(a|aa)+$'", "'[[:alpha:]]+'", "'\\d+'",
                                            "'(x+x+)+y'", "'.'",       "'('",         "'[a-'",          "''"};
    return kPatterns[c_.Next(std::size(kPatterns))];
  }
  std::string Text(int depth) {
    if (depth > 4) return "s";
    switch (c_.Next(8)) {
      case 0: return "s";
      case 1: return "'" + std::string(1, static_cast<char>('a' + c_.Next(26))) + "'";
      case 2: return Text(depth + 1) + " || " + Text(depth + 1);
      case 3: return "RPAD(" + Text(depth + 1) + ", " + Number(depth + 1) + ", 'ab')";
      case 4: return "TO_CHAR(" + Number(depth + 1) + ")";
      case 5: return "REGEXP_REPLACE(" + Text(depth + 1) + ", " + Pattern() + ", 'xy')";
      case 6: return "SUBSTR(c, 1, 100)";
      default: return "TO_CHAR(d, 'YYYY-MM-DD')";
    }
  }
  std::string Condition(int depth) {
    switch (c_.Next(4)) {
      case 0: return Number(depth) + " < " + Number(depth);
      case 1: return Text(depth) + " = " + Text(depth);
      case 2: return "REGEXP_LIKE(" + Text(depth) + ", " + Pattern() + ")";
      default: return "n IS NULL";
    }
  }
  std::string Statements(int depth) {
    std::string text;
    const unsigned count = 1 + c_.Next(4);
    for (unsigned k = 0; k < count; ++k) text += Statement(depth) + "\n";
    return text;
  }
  std::string Statement(int depth) {
    if (depth > 3 || !c_.More()) return "NULL;";
    switch (c_.Next(16)) {
      case 0: return "n := " + Number(depth) + ";";
      case 1: return "i := " + Number(depth) + ";";
      case 2: return "s := " + Text(depth) + ";";
      case 3: return "c := c || c;";
      case 4: return "v.EXTEND(" + Int() + ");";
      case 5: return "v(" + Number(depth) + ") := " + Text(depth) + ";";
      case 6: return "m(" + Text(depth) + ") := " + Number(depth) + ";";
      case 7:
        return "IF " + Condition(depth) + " THEN " + Statements(depth + 1) + "ELSE " + Statements(depth + 1) +
               "END IF;";
      case 8: return "FOR k IN 1 .. " + Int() + " LOOP " + Statements(depth + 1) + "END LOOP;";
      case 9: return "WHILE " + Condition(depth) + " LOOP " + Statements(depth + 1) + "END LOOP;";
      case 10: return "LOOP " + Statements(depth + 1) + "EXIT WHEN " + Condition(depth) + "; END LOOP;";
      case 11: return "SELECT " + Number(depth) + " INTO n FROM dual;";
      case 12: return "SELECT f(" + Number(depth) + ") INTO n FROM dual;";
      case 13: return "DBMS_OUTPUT.PUT_LINE(" + Text(depth) + ");";
      case 14:
        return "BEGIN " + Statements(depth + 1) + "EXCEPTION WHEN " + Exception() + " THEN " + Statements(depth + 1) +
               "END;";
      default: return "RAISE " + (c_.Next(2) ? std::string("VALUE_ERROR") : std::string("NO_DATA_FOUND")) + ";";
    }
  }

  Choices& c_;
};

struct Fixture {
  Fixture() {
    localdb::SessionOptions options;
    options.makeCompiler = [] { return localdb::compiler::MakeDefaultCompiler(); };
    options.plsqlMemoryLimit = std::size_t{32} << 20;
    session = localdb::Logon(database.target(), "SYSTEM", database.password(), localdb::ConnectMode::Normal, options);
  }
  localdbfuzz::FuzzDatabase database;
  std::unique_ptr<localdb::Session> session;
  // An input's call may run two seconds.
  localdbfuzz::Watchdog watchdog{std::chrono::milliseconds(2000), [this] { session->Break(); }};
};

Fixture& TheFixture() {
  static Fixture fixture;
  return fixture;
}

bool StartsWithWord(std::string_view text, std::string_view word) {
  const size_t start = text.find_first_not_of(" \t\r\n");
  if (start == std::string_view::npos || text.size() - start < word.size()) return false;
  for (size_t i = 0; i < word.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(text[start + i])) != word[i]) return false;
  return text.size() == start + word.size() || !std::isalnum(static_cast<unsigned char>(text[start + word.size()]));
}

// The parts of a script: the text between lines that hold "/" alone.
std::vector<std::string> ScriptParts(const std::string& script) {
  std::vector<std::string> parts(1);
  size_t at = 0;
  while (at < script.size()) {
    size_t end = script.find('\n', at);
    if (end == std::string::npos) end = script.size();
    std::string_view line(script.data() + at, end - at);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
    if (line == "/") parts.emplace_back();
    else parts.back().append(script, at, end + 1 - at);
    at = end + 1;
  }
  return parts;
}

// Only what the script is about runs: types, queries and blocks (no other schema objects pile up).
bool Runnable(const std::string& part) {
  if (StartsWithWord(part, "SELECT") || StartsWithWord(part, "BEGIN") || StartsWithWord(part, "DECLARE")) return true;
  if (!StartsWithWord(part, "CREATE")) return false;
  std::string upper;
  for (char c : part.substr(0, 40)) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper.find(" TYPE ") != std::string::npos;
}

void RunScript(localdb::Session& session, const std::string& script) {
  for (std::string part : ScriptParts(script)) {
    // A statement's own ";" ends it in a script; a unit keeps it.
    if (StartsWithWord(part, "SELECT")) {
      const size_t end = part.find_last_not_of(" \t\r\n;");
      part.resize(end == std::string::npos ? 0 : end + 1);
    }
    if (!Runnable(part)) continue;
    try {
      localdb::ExecuteResult result = session.Execute(part);
      std::vector<localdb::Value> row;
      for (int rows = 0; result.cursor && rows < 100 && result.cursor->Next(row); ++rows) {
      }
    } catch (const localdb::ServerError&) {
    }
  }
}

// Drops the types the script made (those others depend on after them).
void DropTypes(localdb::Session& session) {
  for (int round = 0; round < 8; ++round) {
    std::vector<std::string> names;
    try {
      localdb::ExecuteResult result =
          session.Execute("SELECT object_name FROM user_objects WHERE object_type = 'TYPE'");
      std::vector<localdb::Value> row;
      while (result.cursor && result.cursor->Next(row)) names.push_back(row.at(0).AsText());
    } catch (const localdb::ServerError&) {
      return;
    }
    if (names.empty()) return;
    for (const std::string& name : names) {
      std::string quoted = "\"";
      for (char c : name) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
      try {
        session.Execute("DROP TYPE " + quoted + "\" FORCE");
      } catch (const localdb::ServerError&) {
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  TheFixture();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::string block;
  Fixture& fixture = TheFixture();
  localdb::Session& session = *fixture.session;
  if (data[0] >= '\t' && data[0] < 0x80) {
    block.assign(reinterpret_cast<const char*>(data), size);
    if (StartsWithWord(block, "CREATE")) {
      fixture.watchdog.Run([&] {
        localdb::Session::Call call(session);
        RunScript(session, block);
        try {
          session.Rollback();
        } catch (const localdb::ServerError&) {
        }
      });
      // Dropping what the script left runs under the watch as well: no step of an input waits on
      // the server unwatched.
      fixture.watchdog.Run([&] {
        localdb::Session::Call call(session);
        DropTypes(session);
      });
      return 0;
    }
    const std::string start = block.substr(0, block.find_first_of(" \t\r\n"));
    auto is = [&](std::string_view word) {
      return start.size() == word.size() && std::equal(start.begin(), start.end(), word.begin(), [](char a, char b) {
               return std::toupper(static_cast<unsigned char>(a)) == b;
             });
    };
    if (!is("BEGIN") && !is("DECLARE")) block = "BEGIN\n" + block + "\nEND;";
  } else {
    Choices choices(data + 1, size - 1);
    block = BlockWriter(choices).Block();
  }
  fixture.watchdog.Run([&] {
    localdb::Session::Call call(session);
    try {
      session.Output().Enable(20000);
      session.Execute(block);
    } catch (const localdb::ServerError&) {
    }
    std::string line;
    while (session.Output().GetLine(line)) {
    }
    try {
      session.Rollback();
    } catch (const localdb::ServerError&) {
    }
  });
  return 0;
}
