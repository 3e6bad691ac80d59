// Parameters and macros found in SQL texts on the client.
#include "dataaccess/SqlLexer.h"
#include "dataaccess/SqlScanning.h"

#include <gtest/gtest.h>

using namespace dataaccess;

// SQL texts are scanned for bind parameters and for & macros, and macros are expanded with a map
// back to the original positions. Literals and comments are skipped in both scans, and unquoted
// names come back in upper case. The last test checks the lexer's own positions, which count
// QString characters.
TEST(ParameterScan, Rules) {
  const std::pair<const char*, QStringList> cases[] = {
      {"select * from t where a = :1 and b = :B and c = :b", {"1", "B"}},
      {"begin :x := 5; y := :x; end;", {"X"}},
      {"select ':1', \"A:B\", q'[:c]' from dual -- :d", {}},
      {"select 'a' || :p from t /* :q */ where x = :p", {"P"}},
      {"begin :line# := 1; :PIECE# := 2; end;", {"LINE#", "PIECE#"}},
      {"create trigger t before insert on x for each row begin :new.a := 1; end;", {}},
      {"begin sys.dbms_debug.execute('begin :1 := vc; end;', -1, 1, coll, errm); :numlines := coll(1); end;",
       {"NUMLINES"}},
      {"select :\"Mixed\", :\"Mixed\", :mixed from dual", {"Mixed", "MIXED"}},
      {"select a : b, x::y, :_bad, :1a from t", {}},
      {"  /* lead */ -- line\n  ALTER session set x = :v", {}},
      {"/*+ rule */ select :Owner from t where o = :OWNER", {"OWNER"}},
      {"select nq'{:n}' , :ok from t", {"OK"}},
  };
  // Each name is listed once, in order of first use, so :B and :b give one B. Quoted names keep
  // their case, so :"Mixed" and :mixed are two parameters. Assignments with := are not binds, and
  // the trigger and ALTER texts give no parameters at all, even with comments in front.
  for (const auto& [text, names] : cases) EXPECT_EQ(ScanParameters(QString::fromUtf8(text)), names) << text;
}

TEST(MacroScan, FindsNamesOutsideLiteralsAndComments) {
  const QString text = QStringLiteral("select &Hint x, '&no' from &ALL_TABLES t -- &c\n where &1 = & sp and a&&b");
  const std::vector<MacroUse> uses = ScanMacros(text);
  // The literal, the comment, &1 and the & followed by a blank give nothing, which leaves HINT,
  // ALL_TABLES and, from the doubled &&, B.
  ASSERT_EQ(uses.size(), 3u);
  EXPECT_EQ(uses[0].name, QStringLiteral("HINT"));
  EXPECT_EQ(uses[0].start, text.indexOf('&'));
  EXPECT_EQ(uses[1].name, QStringLiteral("ALL_TABLES"));
  EXPECT_EQ(uses[2].name, QStringLiteral("B"));
}

TEST(MacroExpansion, ReplacesValuesAndMapsPositionsBack) {
  const QString text = QStringLiteral("select &cols from &tab where x = 1");
  // The keys are in upper case, as the scan reports names, so &cols finds COLS.
  const ExpandedText expanded = ExpandMacros(
      text, {{QStringLiteral("COLS"), QStringLiteral("a, bb")}, {QStringLiteral("TAB"), QStringLiteral("emp")}});
  EXPECT_EQ(expanded.text, QStringLiteral("select a, bb from emp where x = 1"));
  // Inside a value: the "&" of the macro; elsewhere the shifted position.
  EXPECT_EQ(expanded.originalIndex(expanded.text.indexOf("bb")), text.indexOf("&cols"));
  EXPECT_EQ(expanded.originalIndex(expanded.text.indexOf("emp") + 1), text.indexOf("&tab"));
  // "a, bb" is as long as "&cols", but "emp" is one character shorter than "&tab", so where moves
  // from 23 to 22 and has to map back to 23.
  EXPECT_EQ(expanded.originalIndex(expanded.text.indexOf("where")), text.indexOf("where"));
  // The position just past the last character maps as well, to the end of the original.
  EXPECT_EQ(expanded.originalIndex(int(expanded.text.size())), int(text.size()));
  // Unset macros become empty text.
  EXPECT_EQ(ExpandMacros(QStringLiteral("select 1 &hint from dual"), {}).text, QStringLiteral("select 1  from dual"));
}

TEST(SqlLexer, PositionsAreCharacterIndexes) {
  const QString text = QStringLiteral("select 'äö€𝄞' , :p from dual");
  const SqlLexer lexer(text);
  const auto bind = std::find_if(lexer.tokens().begin(), lexer.tokens().end(),
                                 [](const SqlToken& t) { return t.kind == sqllang::TokenKind::Bind; });
  ASSERT_NE(bind, lexer.tokens().end());
  // The clef takes two QChars, so the bind is at 17. Counted in UTF-8 bytes it would be at 23.
  EXPECT_EQ(bind->start, text.indexOf(":p"));
  EXPECT_EQ(bind->text, QStringLiteral(":p"));
}
