// The query builder's definition file: what is written, that it reads back the same, and that
// hostile or broken files are refused with a clear message before anything is rebuilt.
#include "editor/querybuilder/QueryBldFile.h"
#include "framework/core/GenUtils.h"

#include <gtest/gtest.h>

namespace {

using editor::ReadQueryDefinition;
using editor::TQBDefinition;
using editor::TQBFileColumn;
using editor::TQBFileJoin;
using editor::TQBFileTable;

// Builds the design the read-back tests share, with values that are hard to store: a blank in a
// table name, XML markup and a non-ASCII letter in a condition, a negative position and a second
// table without an alias. WriteQueryDefinition's exact output for it is probed in
// ReadsBackWhatItWrote, so changing a value here means changing those probes too.
TQBDefinition Sample() {
  TQBDefinition d;
  TQBFileTable dept;
  dept.Id = 0;
  dept.Owner = QStringLiteral("HR");
  dept.Name = QStringLiteral("DEPARTMENTS");
  dept.Alias = QStringLiteral("D");
  dept.Left = 10, dept.Top = 10, dept.Height = 120, dept.Width = 150;
  TQBFileColumn star;
  // Both tables start with this column. It has no grid row, so of the four columns in the design
  // only DEPARTMENT_NAME and SALARY write grid settings, hence the count of 2 that is expected for
  // <column_alias>.
  star.ColumnName = QStringLiteral("*");
  TQBFileColumn name;
  name.ColumnName = QStringLiteral("DEPARTMENT_NAME");
  name.DataType = QStringLiteral("VARCHAR2");
  name.Nullable = false;
  name.ColumnId = 2;
  name.Checked = true;
  name.HasGridRow = true;
  name.ColumnAlias = QStringLiteral("Dept name");
  // Quotes, comment marks, the characters XML reserves and an accented letter stand together, so
  // the writer has to escape them all and the reader has to restore each one for the texts to
  // compare equal.
  name.Where = QStringLiteral("LIKE 'S%' /* <&> é */");
  name.Sort = QStringLiteral("ASC");
  dept.Columns = {star, name};
  TQBFileTable emp;
  emp.Id = 1;
  emp.Owner = QStringLiteral("HR");
  emp.Name = QStringLiteral("MY EMPLOYEES");
  emp.Left = 190, emp.Top = -1, emp.Height = 200, emp.Width = 150;
  TQBFileColumn salary;
  salary.ColumnName = QStringLiteral("SALARY");
  salary.DataType = QStringLiteral("NUMBER");
  salary.ColumnId = 8;
  salary.Checked = true;
  salary.HasGridRow = true;
  // The opening parenthesis belongs to the stored value. The reader checks an aggregation against
  // the grid's choices, so a text that is not among them, such as "DROP(", makes the whole file
  // unreadable.
  salary.Aggregation = QStringLiteral("SUM(");
  salary.Having = QStringLiteral("> 1000");
  emp.Columns = {star, salary};
  d.Tables = {dept, emp};
  TQBFileJoin join;
  join.Name = QStringLiteral("EMP_DEPT_FK-1");
  // The values are Id, Owner, Name, ColumnName and Nullable, in that order. The Id ties the end to
  // a table of this design: 0 is dept and 1 is emp.
  join.Master = {0, "HR", "DEPARTMENTS", "DEPARTMENT_ID", true};
  join.Detail = {1, "HR", "MY EMPLOYEES", "DEPARTMENT_ID", true};
  d.Joins = {join};
  d.AutoTableAliasing = true;
  d.ExpandedSelectList = true;
  // 3 is the highest index the reader accepts; the refusal cases show the range as 0 to 3.
  d.StatementTypeIndex = 3;
  return d;
}

// Compares two definitions field by field, so a field added to one of the structures is not
// checked until it is listed here as well. The ASSERT on each list size keeps the loops from
// indexing past the shorter list. A failed ASSERT leaves only this helper, and the calling test
// goes on.
void ExpectSame(const TQBDefinition& a, const TQBDefinition& b) {
  ASSERT_EQ(a.Tables.size(), b.Tables.size());
  for (int t = 0; t < a.Tables.size(); ++t) {
    const TQBFileTable &x = a.Tables[t], &y = b.Tables[t];
    EXPECT_EQ(std::tie(x.Id, x.Owner, x.Name, x.Alias, x.Left, x.Top, x.Height, x.Width),
              std::tie(y.Id, y.Owner, y.Name, y.Alias, y.Left, y.Top, y.Height, y.Width));
    ASSERT_EQ(x.Columns.size(), y.Columns.size());
    for (int c = 0; c < x.Columns.size(); ++c) {
      const TQBFileColumn &p = x.Columns[c], &q = y.Columns[c];
      EXPECT_EQ(std::tie(p.ColumnName, p.DataType, p.Nullable, p.ColumnId, p.Checked, p.HasGridRow, p.ColumnAlias,
                         p.Aggregation, p.Where, p.Sort, p.Having),
                std::tie(q.ColumnName, q.DataType, q.Nullable, q.ColumnId, q.Checked, q.HasGridRow, q.ColumnAlias,
                         q.Aggregation, q.Where, q.Sort, q.Having));
    }
  }
  ASSERT_EQ(a.Joins.size(), b.Joins.size());
  for (int j = 0; j < a.Joins.size(); ++j) {
    const TQBFileJoin &x = a.Joins[j], &y = b.Joins[j];
    EXPECT_EQ(x.Name, y.Name);
    // The pointer to member lets one comparison serve both ends of the join.
    for (auto side : {&TQBFileJoin::Master, &TQBFileJoin::Detail})
      EXPECT_EQ(std::tie((x.*side).Id, (x.*side).Owner, (x.*side).Name, (x.*side).ColumnName, (x.*side).Nullable),
                std::tie((y.*side).Id, (y.*side).Owner, (y.*side).Name, (y.*side).ColumnName, (y.*side).Nullable));
  }
  EXPECT_EQ(std::tie(a.AutoTableAliasing, a.SelectDistinct, a.ExpandedSelectList, a.StatementTypeIndex),
            std::tie(b.AutoTableAliasing, b.SelectDistinct, b.ExpandedSelectList, b.StatementTypeIndex));
}

TEST(QueryBldFile, ReadsBackWhatItWrote) {
  const TQBDefinition written = Sample();
  const QByteArray file = editor::WriteQueryDefinition(written);
  ExpectSame(ReadQueryDefinition(file), written);
  // Every stored text is ASCII; a blank in a name is the escaped reference, escaped once more.
  for (const char c : file) EXPECT_LT(static_cast<unsigned char>(c), 128) << "non-ASCII byte";
  // The blank is first written as the reference &#32;, and the XML writer then escapes its
  // ampersand. An XML parser therefore gives back "&#32;" as plain text, and the reader has to
  // decode that a second time to get the blank.
  EXPECT_TRUE(file.contains("<name>MY&amp;#32;EMPLOYEES</name>"));
  EXPECT_TRUE(file.contains("<sql_query_definition>"));
  EXPECT_TRUE(file.contains("<tables count=\"2\">"));
  // Column ids are positions counted from 0, so this is the second column of a table.
  EXPECT_TRUE(file.contains("<column id=\"1\">"));
  EXPECT_TRUE(file.contains("<aggregation>SUM&amp;#40;</aggregation>"));
  EXPECT_TRUE(file.contains("<statement_type_index>3</statement_type_index>"));
  // A column without a grid row writes no grid settings.
  EXPECT_EQ(file.count("<column_alias>"), 2);
}

// The layout of a file as the program writes it.
TEST(QueryBldFile, WritesTheDocumentIndentedInItsOrder) {
  // Fields not set here show their defaults in the expected text: table id 0, nullable true,
  // column_id -1, all options false and statement type 0. A changed default breaks this test even
  // if the writer stays the same.
  TQBDefinition d;
  TQBFileTable t;
  t.Owner = QStringLiteral("HR");
  t.Name = QStringLiteral("JOBS");
  t.Left = 1, t.Top = 2, t.Height = 3, t.Width = 4;
  TQBFileColumn star;
  star.ColumnName = QStringLiteral("*");
  t.Columns = {star};
  d.Tables = {t};
  // Empty texts keep a start and an end tag, while an empty join list shrinks to a single element
  // that still carries its count.
  const QString expected = QStringLiteral(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<sql_query_definition>\n"
      "  <tables count=\"1\">\n"
      "    <table id=\"0\">\n"
      "      <owner>HR</owner>\n"
      "      <name>JOBS</name>\n"
      "      <alias></alias>\n"
      "      <left>1</left>\n"
      "      <top>2</top>\n"
      "      <height>3</height>\n"
      "      <width>4</width>\n"
      "      <columns count=\"1\">\n"
      "        <column id=\"0\">\n"
      "          <column_name>&amp;#42;</column_name>\n"
      "          <data_type></data_type>\n"
      "          <nullable>true</nullable>\n"
      "          <column_id>-1</column_id>\n"
      "          <checked>false</checked>\n"
      "        </column>\n"
      "      </columns>\n"
      "    </table>\n"
      "  </tables>\n"
      "  <joins count=\"0\"/>\n"
      "  <options>\n"
      "    <auto_table_aliasing>false</auto_table_aliasing>\n"
      "    <select_distinct>false</select_distinct>\n"
      "    <expanded_select_list>false</expanded_select_list>\n"
      "    <statement_type_index>0</statement_type_index>\n"
      "  </options>\n"
      "</sql_query_definition>\n");
  EXPECT_EQ(QString::fromUtf8(editor::WriteQueryDefinition(d)), expected);
}

// Missing texts read as empty and flags as false; unknown elements are skipped wherever they are.
TEST(QueryBldFile, MissingTextsAreEmptyAndUnknownElementsAreSkipped) {
  // The list elements carry no count here although the writer gives them one, so the reader has to
  // manage without it. There is no XML declaration either.
  const QByteArray file =
      "<sql_query_definition><extra><deep><deeper/></deep></extra>"
      "<tables><note>x</note><table id='4'><name>JOBS</name><left>1</left><top>2</top><height>3</height>"
      "<width>4</width><unknown>y</unknown><columns><anything><column_name>JOB_ID</column_name>"
      "<checked>true</checked></anything></columns></table></tables>"
      "<joins><join><master><id>4</id><column_name>A</column_name></master><detail><id>4</id></detail></join>"
      "<other/></joins><options><statement_type_index>1</statement_type_index></options></sql_query_definition>";
  const TQBDefinition d = ReadQueryDefinition(file);
  ASSERT_EQ(d.Tables.size(), 1);
  EXPECT_EQ(d.Tables[0].Id, 4);
  EXPECT_EQ(d.Tables[0].Owner, QString());
  EXPECT_EQ(d.Tables[0].Alias, QString());
  // The child of <columns> is named <anything> and still counts as a column, whereas <note> among
  // the tables and <other/> among the joins are passed over.
  ASSERT_EQ(d.Tables[0].Columns.size(), 1);
  EXPECT_EQ(d.Tables[0].Columns[0].ColumnName, QStringLiteral("JOB_ID"));
  EXPECT_TRUE(d.Tables[0].Columns[0].Checked);
  // Being checked is not enough for a grid row: the file has none of the grid's elements for this
  // column, so the flag stays false.
  EXPECT_FALSE(d.Tables[0].Columns[0].HasGridRow);
  ASSERT_EQ(d.Joins.size(), 1);
  EXPECT_EQ(d.Joins[0].Master.ColumnName, QStringLiteral("A"));
  EXPECT_EQ(d.Joins[0].Detail.ColumnName, QString());
  EXPECT_FALSE(d.AutoTableAliasing);
  EXPECT_EQ(d.StatementTypeIndex, 1);
}

// Each hostile or broken file is refused with a message naming what is wrong.
TEST(QueryBldFile, RefusesBrokenAndHostileFiles) {
  // The closing tag is left off so that a case can add columns first or close the table itself.
  // Used as it is, it makes the "truncated" case.
  const QByteArray table = "<table id='0'><name>T</name><left>1</left><top>1</top><height>1</height><width>1</width>";
  const QByteArray options = "<options><statement_type_index>0</statement_type_index></options>";
  auto wrap = [&](const QByteArray& tables) {
    return "<sql_query_definition><tables>" + tables + "</tables>" + options + "</sql_query_definition>";
  };
  QByteArray manyTables;
  // The loop includes the limit itself and so makes one table too many, 1001 for the 1000 named in
  // the message. They all repeat id 0, and the count is still what the message has to name.
  for (int i = 0; i <= editor::TQBFileLimits::MaxTables; ++i) manyTables += table + "</table>";
  QByteArray manyColumns = table + "<columns>";
  // These columns have no name, yet the expected message is about their number, one above the
  // limit.
  for (int i = 0; i <= editor::TQBFileLimits::MaxColumnsPerTable; ++i) manyColumns += "<column/>";
  manyColumns += "</columns></table>";
  const QByteArray longText = table + "<columns><column><column_name>C</column_name><where>" +
                              QByteArray(editor::TQBFileLimits::MaxTextLength + 1, 'x') +
                              "</where></column></columns></table>";
  // The message is only a fragment that the real text must contain, so wording around it may
  // change freely.
  struct Case {
    const char* name;
    QByteArray file;
    const char* message;
  };
  // Some cases also fix the order of the checks. The oversized file is nothing but blanks, which
  // would not be well-formed either, yet its size must be reported. The document type cases must
  // fail on the declaration, not on the entities inside it. Number errors have to name the element
  // and the table by its position, so that a user can find the place.
  const std::vector<Case> cases = {
      {"empty", "", "not well-formed XML"},
      {"malformed", "<sql_query_definition><tables></sql_query_definition>", "not well-formed XML"},
      {"truncated", wrap(table), "not well-formed XML"},
      {"wrong root", "<diagram><tables/></diagram>", "This is not a query definition file"},
      {"doctype with entities",
       "<!DOCTYPE sql_query_definition [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;\">]>"
       "<sql_query_definition/>",
       "document type declaration"},
      {"external entity",
       "<!DOCTYPE x [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><sql_query_definition>&e;</sql_query_definition>",
       "document type declaration"},
      {"undeclared entity", "<sql_query_definition>&e;</sql_query_definition>", "not well-formed XML"},
      {"too large", QByteArray(editor::TQBFileLimits::MaxFileBytes + 1, ' '), "larger than 16 MB"},
      {"too many tables", wrap(manyTables), "more than 1000 tables"},
      {"too many columns", wrap(manyColumns), "more than 1001 columns"},
      {"too long text", wrap(longText), "longer than 100000 characters"},
      {"missing number", wrap("<table id='0'><name>T</name><left>1</left><top>1</top><width>1</width></table>"),
       "\"\" is not a valid integer value (element height of table 0)"},
      {"non-numeric",
       wrap("<table id='0'><name>T</name><left>1x</left><top>1</top><height>1</height>"
            "<width>1</width></table>"),
       "\"1x\" is not a valid integer value (element left of table 0)"},
      {"huge number", wrap(table + "</table>").replace("<left>1</left>", "<left>99999999999</left>"),
       "not a valid integer value"},
      {"missing table id", wrap(QByteArray(table + "</table>").replace(" id='0'", "")), "attribute id of table 0"},
      {"table without name", wrap(QByteArray(table + "</table>").replace("<name>T</name>", "")), "has no name"},
      {"name with a quote", wrap(QByteArray(table + "</table>").replace("<name>T</name>", "<name>T&amp;#34;x</name>")),
       "double quote"},
      {"broken reference", wrap(QByteArray(table + "</table>").replace("<name>T</name>", "<name>T&amp;#x</name>")),
       "broken character reference"},
      {"unknown aggregation",
       wrap(table +
            "<columns><column><column_name>C</column_name><column_alias/><aggregation>DROP&amp;#40;</aggregation>"
            "</column></columns></table>"),
       "no choice of the grid"},
      {"statement type out of range",
       "<sql_query_definition><options><statement_type_index>7</statement_type_index></options></sql_query_definition>",
       "7 is outside 0 to 3"},
      {"join without detail",
       "<sql_query_definition><joins><join><master><id>0</id></master></join></joins>" + options +
           "</sql_query_definition>",
       "element id of the detail of join 0"},
  };
  for (const Case& c : cases) {
    try {
      ReadQueryDefinition(c.file);
      // Reached only if the reader returns normally; a refusal throws and skips it. An exception
      // of another type is not caught here and fails the test, ending the loop before the
      // remaining cases.
      ADD_FAILURE() << c.name << ": read without complaint";
    } catch (const framework::EErrorMessage& e) {
      EXPECT_TRUE(e.message().contains(QLatin1String(c.message))) << c.name << ": " << e.message().toStdString();
    }
  }
}

// A name that would end an SQL statement is kept as it is: it is only ever quoted, never run.
TEST(QueryBldFile, NamesWithSqlInThemReadBackExactly) {
  TQBDefinition d = Sample();
  d.Tables[0].Name = QStringLiteral("X; DROP TABLE EMPLOYEES; --");
  // An alias with a blank must not make the reader refuse the file, though only the name is
  // compared afterwards.
  d.Tables[0].Alias = QStringLiteral("a b");
  EXPECT_EQ(ReadQueryDefinition(editor::WriteQueryDefinition(d)).Tables[0].Name, d.Tables[0].Name);
}

}  // namespace
