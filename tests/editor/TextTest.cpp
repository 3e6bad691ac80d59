// Pure text services of the editor: position conversion, file encodings, the caret file, the
// PL/SQL scanner and the outline.
#include "editor/text/Outline.h"
#include "editor/text/PlSqlScanner.h"
#include "editor/text/TextFile.h"
#include "editor/text/TextPositions.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace editor;

namespace {

// Feeds short literal texts and temporary files to the editor's text functions and compares the
// answers with hand-counted values. The position tests convert between bytes and characters, where
// a line break counts two characters however it is stored. The file tests write raw bytes, read
// them as UTF-8 with a detected encoding, and write them back. The scanner tests look up styles
// through StyleOf and check block depths and the state kept at line ends; the outline test
// compares the declarations found with their parents and lines.
TEST(TextPositions, LineBreaksCountTwoAndMultiByteCharactersOneWhateverTheBreaks) {
  // "é" is 2 bytes, "€" 3 bytes, "𝄞" 4 bytes and two UTF-16 units.
  struct Case {
    const char* text;
    int64_t charPos;
    int64_t bytePos;
  };
  const Case cases[] = {
      {"ab\ncd", 4, 3},                             // LF: "c" is character 4 (a b CR LF)
      {"ab\r\ncd", 4, 4},                           // CR LF
      {"ab\rcd", 4, 3},                             // CR
      {"\xC3\xA9x\ny", 4, 4},                       // é x LF y: y at char 4, byte 4
      {"\xE2\x82\xAC\r\n\xF0\x9D\x84\x9Ez", 5, 9},  // € CRLF 𝄞 z: z at char 1+2+2=5, byte 3+2+4=9
      {"a\n\nb", 5, 3},                             // two LFs
  };
  // Both directions run on one pair, so a position in the table has to be the start of a
  // character, where the conversion can be undone. In the first case a, b and the break make 1+1+2
  // = 4 characters but 3 bytes.
  for (const Case& c : cases) {
    const std::string_view text(c.text);
    EXPECT_EQ(CharToBytePos(text, c.charPos), c.bytePos) << c.text;
    EXPECT_EQ(ByteToCharPos(text, c.bytePos), c.charPos) << c.text;
  }
}

TEST(TextPositions, PositionsInsideALineBreakOrCharacterAndPastTheEndClamp) {
  // The lf text has 5 bytes and 6 characters, the crlf text 6 of both. In multi the euro sign
  // takes bytes 1 to 3, so byte 2 lies within it.
  const std::string_view lf("ab\ncd"), crlf("ab\r\ncd"),
      multi(
          "x\xE2\x82\xAC"
          "y");
  EXPECT_EQ(CharToBytePos(lf, 3), 2) << "between the virtual CR and LF: at the break";
  EXPECT_EQ(ByteToCharPos(crlf, 3), 2) << "the LF of CR LF belongs to the break";
  EXPECT_EQ(ByteToCharPos(multi, 2), 1) << "inside the euro sign";
  EXPECT_EQ(CharToBytePos(lf, 100), 5);
  EXPECT_EQ(CharToBytePos(lf, -3), 0);
  // Past the end the answer is the full length, here 2+2+2 = 6 characters, although the text has 5
  // bytes.
  EXPECT_EQ(ByteToCharPos(lf, 100), 6);
  EXPECT_EQ(CharLength(crlf), CharLength(lf));
}

TEST(TextFile, EncodingsAreRecognisedAndKeptOnWriting) {
  QTemporaryDir dir(testsupport::TestRoot() + QStringLiteral("/enc-XXXXXX"));
  const QString text = QStringLiteral("select 'Grüße €' from dual;\r\n");
  // One text in four stored forms. In the last, ü, ß and € are the single bytes FC, DF and 80,
  // which are not valid UTF-8 there, so the file cannot pass for that. Its literal is split after
  // DF because the e that follows would be read as another hex digit.
  const std::pair<QByteArray, TTextEncoding> files[] = {
      {text.toUtf8(), TTextEncoding::Utf8},
      {QByteArray("\xEF\xBB\xBF") + text.toUtf8(), TTextEncoding::Utf8Bom},
      {QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2),
       TTextEncoding::Utf16LE},
      {QByteArray("select 'Gr\xFC\xDF"
                  "e \x80' from dual;\r\n"),
       TTextEncoding::Windows1252},
  };
  for (const auto& [bytes, encoding] : files) {
    const QString path = dir.filePath(QStringLiteral("f.sql"));
    QFile file(path);
    // The cases share one file name, and the Windows-1252 form is shorter than the UTF-16 one
    // before it, so the old content has to be cut off.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    // Closing flushes the buffer; otherwise ReadTextFile could find the file still empty.
    file.close();
    const TTextFileContent content = ReadTextFile(path);
    EXPECT_EQ(content.encoding, encoding);
    // Whatever the storage, the content arrives as UTF-8 with its CR LF kept.
    EXPECT_EQ(QString::fromUtf8(content.utf8), text);
    WriteTextFile(path, content.utf8, content.encoding);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), bytes) << "written back byte for byte";
    file.close();
  }
}

TEST(TextFile, TextTheOldEncodingCannotHoldIsWrittenAsUtf8) {
  // Starts at the requested encoding so that the change made by EncodeText is visible.
  // Windows-1252 has no Ω, and the caller needs the reported encoding to know what the bytes are.
  TTextEncoding used = TTextEncoding::Windows1252;
  const QByteArray utf8 = QStringLiteral("Ω ok").toUtf8();
  EXPECT_EQ(EncodeText(utf8, TTextEncoding::Windows1252, &used), utf8);
  EXPECT_EQ(used, TTextEncoding::Utf8);
}

TEST(TextFile, Utf8Validation) {
  // Four bytes for abc and its space, 2 for é, 1 for the next space and 4 for the clef give the
  // 11.
  EXPECT_TRUE(IsValidUtf8("abc \xC3\xA9 \xF0\x9D\x84\x9E", 11));
  // In turn: a lead byte without its follower, a three-byte character cut short, an overlong form
  // of the slash, an encoded surrogate, and a byte that UTF-8 does not use.
  for (const char* bad : {"\xC3", "\xE2\x82", "\xC0\xAF", "\xED\xA0\x80", "\xFF"})
    EXPECT_FALSE(IsValidUtf8(bad, static_cast<qsizetype>(strlen(bad)))) << bad;
}

TEST(CaretFile, NameKeepsOnlyAllowedCharactersAndValuesAreReadFromTheFilesSection) {
  // The caret file lies beside the SQL file. The hyphen and the dot of the host name are dropped,
  // while the underscore and the digits stay.
  EXPECT_EQ(CaretFileName(QStringLiteral("/tmp/x/a.sql"), QStringLiteral("my-host.local_01")),
            QStringLiteral("/tmp/x/$myhostlocal_01.ini"));
  QTemporaryDir dir(testsupport::TestRoot() + QStringLiteral("/caret-XXXXXX"));
  const QString ini = dir.filePath(QStringLiteral("$h.ini"));
  QFile file(ini);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // The first section is a decoy: reading the keys without regard to the section would yield 9 and
  // 9. The wanted section is in capitals while the lookup asks for a.sql, so the match has to
  // ignore case.
  file.write("[other.sql]\r\nCARET_POS_X=9\r\nCARET_POS_Y=9\r\n[A.SQL]\r\nCARET_POS_X=4\r\nCARET_POS_Y=12\r\n");
  file.close();
  int x = 1, y = 2;
  EXPECT_TRUE(ReadCaretFile(ini, QStringLiteral("a.sql"), x, y));
  EXPECT_EQ(x, 4);
  EXPECT_EQ(y, 12);
  x = 1, y = 2;
  EXPECT_FALSE(ReadCaretFile(ini, QStringLiteral("b.sql"), x, y));
  EXPECT_EQ(x, 1) << "defaults stay";
}

// The style of the first byte of `needle` in `text`.
uint8_t StyleOf(const std::string& text, const std::vector<uint8_t>& styles, const std::string& needle) {
  const size_t at = text.find(needle);
  // 255 reports a missing needle, because indexing with npos would reach outside the vector.
  return at == std::string::npos ? 255 : styles[at];
}

TEST(PlSqlScanner, TokensTakeTheirGroupsStyles) {
  // StyleOf takes the first match, so a needle must not turn up earlier in this text. That is why
  // the set command is searched with its next word: "set" alone would hit setup.sql.
  const std::string text =
      "create procedure p is\n"
      "  v number := 3.5e2; -- note\n"
      "begin\n"
      "  dbms_output.put_line(upper('it''s'));\n"
      "exception when no_data_found or utl_file.read_error then null;\n"
      "end;\n"
      "@@setup.sql\n"
      "set serveroutput on\n"
      "rem a trigger on begin\n";
  std::vector<uint8_t> styles;
  std::vector<TPlSqlLine> lines;
  ScanPlSql(text, {}, styles, lines);
  EXPECT_EQ(StyleOf(text, styles, "create"), psReservedWord);
  EXPECT_EQ(StyleOf(text, styles, "number"), psDatatypes);
  EXPECT_EQ(StyleOf(text, styles, "3.5e2"), psNumber);
  EXPECT_EQ(StyleOf(text, styles, "-- note"), psComment);
  EXPECT_EQ(StyleOf(text, styles, "put_line"), psPublicPackageProcedure);
  EXPECT_EQ(StyleOf(text, styles, "upper"), psSqlFunctions);
  EXPECT_EQ(StyleOf(text, styles, "s')"), psString) << "a doubled apostrophe stays inside the string";
  EXPECT_EQ(StyleOf(text, styles, "no_data_found"), psPredefinedExceptions);
  // The exception is recognised behind its package name too.
  EXPECT_EQ(StyleOf(text, styles, "read_error"), psPredefinedExceptions);
  EXPECT_EQ(StyleOf(text, styles, "exception"), psReservedPlSqlWord);
  EXPECT_EQ(StyleOf(text, styles, "@@"), psSqlPlusCommands);
  EXPECT_EQ(StyleOf(text, styles, "set serveroutput"), psSqlPlusCommands) << "first word of a line";
  EXPECT_EQ(StyleOf(text, styles, "v number"), psIdentifier);
  EXPECT_EQ(StyleOf(text, styles, ":="), psSymbol);
  EXPECT_EQ(StyleOf(text, styles, "a trigger on"), psComment) << "a remark is prose";
  // Nine line breaks give nine lines: the last break does not start an empty tenth.
  EXPECT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines.back().depthAtEnd, 0) << "words in a remark open no block";
}

TEST(PlSqlScanner, CommentsAndStringsCarryOverLinesAndResumeFromTheLineState) {
  const std::string text = "x := 'a\nb';\n/* one\ntwo */ y\n";
  std::vector<uint8_t> whole, part;
  std::vector<TPlSqlLine> lines, partLines;
  ScanPlSql(text, {}, whole, lines);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].endState.mode, TPlSqlLineState::String);
  EXPECT_EQ(whole[text.find("b'")], psString);
  EXPECT_EQ(whole[text.find("two")], psComment);
  EXPECT_EQ(whole[text.find(" y") + 1], psIdentifier);
  // Restarting at line 3 from the stored state gives the same styles.
  const size_t third = text.find("two");
  const TPlSqlLineState resumed = TPlSqlLineState::Unpack(lines[2].endState.Pack());
  EXPECT_EQ(resumed, lines[2].endState);
  // Without the resumed state the tail would be read as code from its first word.
  ScanPlSql(std::string_view(text).substr(third), resumed, part, partLines);
  EXPECT_TRUE(std::equal(part.begin(), part.end(), whole.begin() + static_cast<std::ptrdiff_t>(third)));
}

TEST(PlSqlScanner, FoldingFollowsBlocks) {
  const std::string text =
      "create package body pk is\n"  // 0 opens the package
      "  procedure a is\n"           // 1 opens the procedure
      "  begin\n"                    // 2 begin of the procedure: no new level
      "    if x then\n"              // 3 opens
      "      null;\n"                // 4
      "    end if;\n"                // 5 closes
      "  end;\n"                     // 6 closes the procedure
      "  procedure b;\n"             // 7 forward declaration: nothing
      "end pk;\n";                   // 8 closes the package
  std::vector<uint8_t> styles;
  std::vector<TPlSqlLine> lines;
  ScanPlSql(text, {}, styles, lines);
  const int expectedStart[] = {0, 1, 2, 2, 3, 3, 2, 1, 1};
  const int expectedEnd[] = {1, 2, 2, 3, 3, 2, 1, 1, 0};
  ASSERT_EQ(lines.size(), 9u);
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].depthAtStart, expectedStart[i]) << "line " << i;
    EXPECT_EQ(lines[i].depthAtEnd, expectedEnd[i]) << "line " << i;
  }
}

TEST(Outline, PackagesFunctionsConstantsAndTriggers) {
  const std::string text =
      "REM procedure in a remark\n"
      "create or replace package body Billing is\n"
      "  c_rate constant number := 1; -- procedure hidden\n"
      "  procedure Charge(p number) is begin null; end;\n"
      "  function Total return number is begin return 1; end;\n"
      "end Billing;\n"
      "/\n"
      "drop procedure old_one;\n"
      "create trigger trg_x before insert on t for each row begin null; end;\n"
      "/\n"
      "create function f return varchar2 is begin return 'procedure z'; end;\n"
      "/\n"
      "create trigger trg_c for update on t compound trigger\n  n number;\n"
      "  after statement is begin null; end after statement;\nend;\n";
  const std::vector<TOutlineNode> nodes = ScanOutline(text);
  std::vector<std::pair<QString, int>> got;
  // parent is an index into nodes, negative for a top-level entry. Joining the parent's text to
  // the name lets one comparison check nesting, order and line together.
  for (const TOutlineNode& node : nodes)
    got.emplace_back(node.text + (node.parent >= 0 ? QStringLiteral(" <") + nodes[node.parent].text : QString()),
                     node.line);
  // Lines count from 0. Constants is a group node made by the scan, placed at the line of its
  // first constant. The remark, the trailing comment, the drop statement, the string literal and
  // the inner section of the compound trigger give no entry.
  const std::vector<std::pair<QString, int>> expected = {
      {QStringLiteral("package body Billing"), 1},
      {QStringLiteral("Constants <package body Billing"), 2},
      {QStringLiteral("c_rate <Constants"), 2},
      {QStringLiteral("procedure Charge <package body Billing"), 3},
      {QStringLiteral("function Total <package body Billing"), 4},
      {QStringLiteral("trigger trg_x"), 8},
      {QStringLiteral("function f"), 10},
      {QStringLiteral("trigger trg_c"), 12},
  };
  EXPECT_EQ(got, expected);
}

}  // namespace
