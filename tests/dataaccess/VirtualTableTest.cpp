// The memory table: its fields, row editing, events, search, filter and sort, copies, and its use
// through data sources and the grid model.
#include "dataaccess/DataSetModel.h"
#include "dataaccess/DataSource.h"
#include "dataaccess/Errors.h"
#include "dataaccess/VirtualTable.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace dataaccess;

namespace {

// COLUMN_NAME (string of 10), POS (integer), WHERE_TEXT (unbounded text).
class VirtualTableTest : public ::testing::Test {
protected:
  // Definitions have to come before open, since an open table refuses new ones. The last argument
  // makes COLUMN_NAME a required field. Each test starts with this table open and empty.
  void SetUp() override {
    table.addFieldDef(QStringLiteral("COLUMN_NAME"), FieldKind::String, 10, true);
    table.addFieldDef(QStringLiteral("POS"), FieldKind::Integer);
    table.addFieldDef(QStringLiteral("WHERE_TEXT"), FieldKind::String);
    table.open();
  }
  // Leaves the new row current and WHERE_TEXT without a value. The post happens here, so a filter
  // or sort in force applies to the row straight away.
  void add(const QString& name, qint64 pos) {
    table.append();
    table.fieldByName(QStringLiteral("COLUMN_NAME")).setAsString(name);
    table.fieldByName(QStringLiteral("POS")).setValue(pos);
    table.post();
  }
  // Reads the rows in their present order and through the present filter. It moves the cursor to
  // the end, so a test that needs a certain row afterwards has to position again.
  QStringList names() {
    QStringList result;
    for (table.first(); !table.eof(); table.next()) result << table.field(0).asString();
    return result;
  }
  VirtualTable table;
};

TEST_F(VirtualTableTest, RowsAreAppendedInsertedEditedAndRemovedAtTheCursor) {
  EXPECT_TRUE(table.isEmpty());
  EXPECT_EQ(table.fieldCount(), 3);
  add(QStringLiteral("A"), 1);
  add(QStringLiteral("C"), 3);
  EXPECT_EQ(table.recNo(), 2);  // the appended row is current
  table.insert();               // before the current row
  EXPECT_EQ(table.state(), DataSetState::Insert);
  table.field(0).setAsString(QStringLiteral("B"));
  table.post();
  // B was inserted before C, which was row 2, so B takes number 2 and C becomes row 3.
  EXPECT_EQ(table.recNo(), 2);
  EXPECT_EQ(names(), (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));

  // The cursor stands at the end after names(), so it is brought back before any field is changed.
  table.first();
  table.field(0).setAsString(QStringLiteral("A2"));  // a value change in Browse starts an edit
  EXPECT_EQ(table.state(), DataSetState::Edit);
  EXPECT_TRUE(table.isModified());
  table.cancel();
  EXPECT_EQ(table.field(0).asString(), QStringLiteral("A"));
  table.edit();
  // Text is accepted for an integer field and is read back as the number 10 below.
  table.field(1).setAsString(QStringLiteral("10"));
  table.next();  // moving posts the pending edit
  table.first();
  EXPECT_EQ(table.field(1).asInteger(), 10);

  // One step down from the first row is B, the row whose removal is checked next.
  table.moveBy(1);
  table.remove();
  EXPECT_EQ(names(), (QStringList{QStringLiteral("A"), QStringLiteral("C")}));
  EXPECT_EQ(table.recordCount(), 2);
  table.close();
  table.open();
  EXPECT_TRUE(table.isEmpty());  // closing discards the rows
}

TEST_F(VirtualTableTest, PostedValuesTakeTheirFieldsTypesOrAreRefused) {
  add(QStringLiteral("ID"), 1);
  table.edit();
  // Surrounding blanks are tolerated, and the posted value is a 64-bit integer and no longer the
  // text that was set.
  table.field(1).setValue(QStringLiteral(" 42 "));
  table.field(2).setValue(QString(600, QLatin1Char('x')));  // unbounded text is never cut
  table.post();
  EXPECT_EQ(table.field(1).value().typeId(), QMetaType::LongLong);
  EXPECT_EQ(table.field(1).asInteger(), 42);
  EXPECT_EQ(table.field(2).asString().size(), 600);

  struct Case {
    int field;
    QVariant value;
    QString message;
  } const cases[] = {
      {0, QStringLiteral("ELEVEN_CHAR"), QStringLiteral("Value too long for field 'COLUMN_NAME'")},
      {1, QStringLiteral("4x"), QStringLiteral("Field 'POS': '4x' is not a valid integer")},
      {0, QVariant(), QStringLiteral("Field 'COLUMN_NAME' must have a value")},
  };
  for (const Case& c : cases) {
    // The try block covers both setting and posting, so a case passes whichever of the two refuses
    // the value. ADD_FAILURE is reached only if neither throws.
    try {
      table.edit();
      table.field(c.field).setValue(c.value);
      table.post();
      ADD_FAILURE() << c.message.toStdString();
    } catch (const DataAccessError& error) {
      EXPECT_EQ(error.message(), c.message);
    }
    EXPECT_EQ(table.state(), DataSetState::Edit);  // a refused post keeps the edit
    // Drops the refused value, so the next case begins from the stored row again.
    table.cancel();
  }
  // None of the refused values reached the row: it still holds what the first post stored.
  EXPECT_EQ(table.field(0).asString(), QStringLiteral("ID"));
  EXPECT_EQ(table.field(1).asInteger(), 42);
}

TEST_F(VirtualTableTest, NewRecordDefaultsAndBeforePostRunOnEveryInsert) {
  // Runs while the row is being appended, so the default can be read before anything is posted,
  // and a user's value could still replace it.
  table.onNewRecord = [](DataSet& set) { set.fieldByName(QStringLiteral("POS")).setValue(7); };
  table.beforePost = [](DataSet& set) {
    Field& name = set.fieldByName(QStringLiteral("COLUMN_NAME"));
    // A change made inside beforePost becomes part of the row being posted, so the stored name is
    // PART_1 and not part_1.
    name.setAsString(name.asString().toUpper());
  };
  table.append();
  EXPECT_EQ(table.field(1).asInteger(), 7);
  table.field(0).setAsString(QStringLiteral("part_1"));
  table.post();
  EXPECT_EQ(table.field(0).asString(), QStringLiteral("PART_1"));
  EXPECT_EQ(table.field(1).asInteger(), 7);
}

TEST_F(VirtualTableTest, LocateFilterAndSortWorkOnTheRowsInMemory) {
  add(QStringLiteral("B"), 2);
  add(QStringLiteral("A"), 2);
  add(QStringLiteral("A"), 1);
  // Every listed field has to match its value: row 2 has the right name but POS 2, so the search
  // goes on to row 3.
  EXPECT_TRUE(table.locate(QStringLiteral("COLUMN_NAME;POS"), {QStringLiteral("A"), 1}));
  EXPECT_EQ(table.recNo(), 3);
  // B exists only with POS 2, so nothing matches, and a failed search leaves the cursor on row 3.
  EXPECT_FALSE(table.locate(QStringLiteral("COLUMN_NAME;POS"), {QStringLiteral("B"), 1}));
  EXPECT_EQ(table.recNo(), 3);

  // Setting the expression and switching it on are separate steps. The record count then covers
  // only rows that pass, here B and the first A.
  table.setFilter(QStringLiteral("POS = 2"));
  table.setFiltered(true);
  EXPECT_EQ(table.recordCount(), 2);
  add(QStringLiteral("Z"), 5);  // leaves the filter's view once posted
  EXPECT_EQ(table.recordCount(), 2);
  table.setFiltered(false);

  // DESC belongs to POS alone, so names ascend and the two A rows come with 2 before 1.
  table.setIndexFieldNames(QStringLiteral("COLUMN_NAME;POS DESC"));
  // Z is listed again: the filter had hidden the row, not discarded it.
  EXPECT_EQ(names(), (QStringList{QStringLiteral("A"), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("Z")}));
  table.first();
  EXPECT_EQ(table.field(1).asInteger(), 2);
}

TEST_F(VirtualTableTest, SourcesAndTheGridModelFollowChangesAndClear) {
  // The source and the model are locals, so they are destroyed before the fixture's table that
  // they refer to.
  DataSource source(&table);
  QList<QString> changed;  // field names; empty for moves
  source.onDataChange = [&](DataSource&, Field* field) { changed << (field ? field->fieldName() : QString()); };
  // Created while the table is still empty, so the row counts checked below come from following
  // its changes and not from a first load.
  DataSetModel model(source);
  add(QStringLiteral("A"), 1);
  add(QStringLiteral("B"), 2);
  EXPECT_TRUE(changed.contains(QStringLiteral("POS")));
  EXPECT_EQ(model.rowCount(), 2);
  EXPECT_TRUE(model.recordCountKnown());
  // Model indexes count from zero, so this is the second row's COLUMN_NAME.
  EXPECT_EQ(model.data(model.index(1, 0)).toString(), QStringLiteral("B"));
  table.first();
  table.remove();
  EXPECT_EQ(model.rowCount(), 1);
  EXPECT_EQ(model.data(model.index(0, 0)).toString(), QStringLiteral("B"));

  // Unlike close, clear leaves the table open with its fields, so a row can be added again at once
  // and the model stays attached.
  table.clear();
  EXPECT_TRUE(table.isActive());
  EXPECT_TRUE(table.isEmpty());
  EXPECT_EQ(model.rowCount(), 0);
  add(QStringLiteral("C"), 3);
  EXPECT_EQ(model.rowCount(), 1);
}

TEST_F(VirtualTableTest, CopiesWhatAnotherDataSetShows) {
  add(QStringLiteral("B"), 2);
  add(QStringLiteral("A"), 1);
  add(QStringLiteral("C"), 3);
  table.setFilter(QStringLiteral("POS >= 2"));
  table.setFiltered(true);
  VirtualTable copy;
  // The copy takes over the field definitions, opens itself and stands on its first row. It
  // receives the rows that pass the source's filter, B and C, and not A with POS 1.
  copy.copyFrom(table);
  EXPECT_TRUE(copy.isActive());
  // An assertion, as the field accesses below need these fields to exist.
  ASSERT_EQ(copy.fieldCount(), 3);
  EXPECT_EQ(copy.field(0).size(), 10);
  EXPECT_EQ(copy.recordCount(), 2);
  EXPECT_EQ(copy.recNo(), 1);
  EXPECT_EQ(copy.field(0).asString(), QStringLiteral("B"));
  copy.last();
  EXPECT_EQ(copy.field(1).asInteger(), 3);
  copy.edit();  // the copy is a table of its own
  copy.field(1).setValue(30);
  copy.post();
  // The source's filter is still on, and C is its last visible row; its 3 shows that the 30 posted
  // in the copy did not reach it.
  table.last();
  EXPECT_EQ(table.field(1).asInteger(), 3);
}

TEST(VirtualTableFields, DefinitionsAreCheckedAndFixedWhileOpen) {
  VirtualTable table;
  table.addFieldDef(QStringLiteral("A"), FieldKind::String, 5);
  // Field names are unique without regard to case.
  EXPECT_THROW(table.addFieldDef(QStringLiteral("a"), FieldKind::Integer), DataAccessError);
  // A LOB kind is refused even with an unused name, since a memory table takes only some of the
  // field kinds.
  EXPECT_THROW(table.addFieldDef(QStringLiteral("L"), FieldKind::OraClob), DataAccessError);
  table.open();
  EXPECT_THROW(table.addFieldDef(QStringLiteral("B"), FieldKind::Integer), DataAccessError);
  EXPECT_THROW(table.clearFieldDefs(), DataAccessError);
  // Closing lifts the lock on the definitions, so they can be cleared and replaced by a different
  // set.
  table.close();
  table.clearFieldDefs();
  table.addFieldDef(QStringLiteral("B"), FieldKind::DateTime);
  table.open();
  ASSERT_EQ(table.fieldCount(), 1);
  EXPECT_EQ(table.field(0).fieldName(), QStringLiteral("B"));
  table.append();
  // A plain date is accepted by a DateTime field and gets midnight as its time.
  table.field(0).setValue(QDate(2024, 2, 29));
  table.post();
  EXPECT_EQ(table.field(0).asDateTime(), QDateTime(QDate(2024, 2, 29), QTime(0, 0)));
}

}  // namespace

// A locale with digit grouping gives the decimal separator only; grouped digits would read back
// as another number.
TEST(FieldText, FloatTextUsesTheLocaleDecimalSeparatorWithoutGrouping) {
  struct Case {
    QLocale locale;
    double value;
    const char* text;
  };
  const QLocale previous;
  // Both locales group digits by default, so 1234567.25 would become 1.234.567,25 in German. The
  // whole number shows that neither a decimal part nor an exponent is added.
  for (const Case& c : {Case{QLocale(QLocale::English, QLocale::UnitedStates), 49500.55, "49500.55"},
                        Case{QLocale(QLocale::German, QLocale::Germany), 1234567.25, "1234567,25"},
                        Case{QLocale(QLocale::English, QLocale::UnitedStates), 120000, "120000"}}) {
    QLocale::setDefault(c.locale);
    VirtualTable table;
    table.addFieldDef(QStringLiteral("BUDGET"), FieldKind::Float);
    table.open();
    table.append();
    table.field(0).setValue(c.value);
    table.post();
    // The text for editing and the text for display have to be the same here.
    EXPECT_EQ(table.field(0).text(), QString::fromLatin1(c.text)) << c.value;
    EXPECT_EQ(table.field(0).displayText(), QString::fromLatin1(c.text)) << c.value;
  }
  // The default locale belongs to the whole process, so later tests would otherwise format numbers
  // by the last case's locale.
  QLocale::setDefault(previous);
}
