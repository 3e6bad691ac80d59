// Diagram files: the record stream byte by byte, the round trip, version 3, damaged files and
// the merge over a fresh scan.
#include "erdiagram/model/ER.h"
#include "erdiagram/model/SaveStreams.h"

#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace erdiagram;

namespace {

// Builds diagrams through the model or as hand-written record sequences, sends them through
// saving, loading and merging, and compares bytes and fields. FillFileDiagram supplies a diagram
// with many special cases, while TFileRecords spells out files such as old versions, missing flags
// and impossible counts. SavedBytes turns a diagram and its tabs into bytes, so one comparison
// covers whatever the file holds. LoadBytes reads bytes into a diagram, and LoadErrorOf turns a
// failed load into its message.
const QString kFileHr = QStringLiteral("HR");

// The child table belongs to kFileHr; a parent in another schema needs parentOwner. AddRelation
// creates the tables it does not find, so a diagram can be built from its keys alone.
TErRelation* FileFk(TErDiagram& d, const QString& name, const QString& child, const QString& parent,
                    const QString& parentOwner = kFileHr) {
  TErRelationFlags flags;
  // The last letter of the key name chooses the rule: EMP_MGR_FKC cascades, EMP_DEPT_FK does not.
  // Both values thus occur in one file.
  flags.Cascade = name.endsWith(QLatin1Char('C'));
  flags.Mandatory = true;
  return d.AddRelation(name, QStringLiteral("PK_") + parent, flags, child, kFileHr, parent, parentOwner);
}

// kFileHr's own tables, one of another schema, two user subsets with their own geometry and bend
// points, and options that differ from the defaults.
void FillFileDiagram(TErDiagram& d, TSubsetTabs& tabs) {
  d.Schema = kFileHr;
  d.ColoredShapes = false;
  // Has to be off for PLAN_TABLE, added below, to come back on loading; with the option on, a load
  // skips that name.
  d.IgnorePlanTable = false;
  FileFk(d, QStringLiteral("EMP_DEPT_FK"), QStringLiteral("EMPLOYEES"), QStringLiteral("DEPARTMENTS"));
  // A table that is its own parent: loading has to connect both ends to the same object.
  FileFk(d, QStringLiteral("EMP_MGR_FKC"), QStringLiteral("EMPLOYEES"), QStringLiteral("EMPLOYEES"));
  FileFk(d, QStringLiteral("DEPT_LOC_FK"), QStringLiteral("DEPARTMENTS"), QStringLiteral("LOCATIONS"),
         QStringLiteral("GEO"));
  d.FindOrAddTable(kFileHr, QStringLiteral("PLAN_TABLE"));
  TErTable* emp = d.FindTable(kFileHr, QStringLiteral("EMPLOYEES"));
  emp->AddColumn(QStringLiteral("EMPLOYEE_ID"), 1, false);
  emp->AddColumn(QStringLiteral("LAST_NAME"), 0, false).IsAk = true;
  emp->AddColumn(QStringLiteral("DEPARTMENT_ID"), 1, true).IsFk = true;
  // The name takes more bytes than characters, and the index is negative, so this column tests the
  // string length and the sign of integers.
  emp->AddColumn(QStringLiteral("NOTE_\u20AC\u00E9"), -1, true);
  emp->PkCount = 1;
  // These columns exist in memory but are not stored; the round trip expects an empty list after
  // loading.
  emp->ParentRelations.first()->FkColumns = {QStringLiteral("DEPARTMENT_ID")};
  emp->Shape.Width = 350;
  emp->Shape.Height = 145;
  tabs = {{kEntireDiagram, 80}, {QStringLiteral("Staff"), 60}, {QStringLiteral("Places"), 120}, {kRemainingTables, 90}};
  for (int i = 0; i < d.Count(); ++i) {
    TErTable* t = d.Tables(i);
    for (const TSubsetTab& tab : tabs) {
      TErTableSubsetDef* def = t->FindSubsetDef(tab.Caption);
      // A new table already has some definitions, such as the one for the entire diagram, so a
      // definition is added just where the lookup finds none.
      if (!def) def = &t->AddSubsetDef(tab.Caption);
      def->Left = 10 * i;
      // The zoom makes a table's place differ between subsets: table 1 gets top 20+60 = 80 in
      // Staff and 20+120 = 140 in Places. Definitions assigned to the wrong tab would therefore
      // show.
      def->Top = 20 * i + tab.Zoom;
      def->Right = def->Left + 300;
      def->Bottom = def->Top + 140;
      def->Color = 0x00FFCCFF + quint32(i);
      // In Places the tables with an odd index are hidden, so both values of the flag are stored.
      def->Visible = tab.Caption != QStringLiteral("Places") || i % 2 == 0;
      def->PkOnly = tab.Caption == QStringLiteral("Staff");
    }
  }
  TErTableSubsetDef* staff = emp->FindSubsetDef(QStringLiteral("Staff"));
  // A failed ASSERT leaves just this function, so callers wrap the call in ASSERT_NO_FATAL_FAILURE
  // to stop as well.
  ASSERT_TRUE(staff);
  // Two bend points of one key, whose order must survive. 40000 and 65535 do not fit a signed
  // 16-bit number, so unpacking with a sign would turn them negative.
  staff->LinePoints = {{QStringLiteral("EMP_DEPT_FK"), *PackPoint(QPoint(40000, 7))},
                       {QStringLiteral("EMP_DEPT_FK"), *PackPoint(QPoint(3, 65535))}};
}

// The definition of subset `caption` of the table owner.name; null when either is missing.
const TErTableSubsetDef* DefOf(const TErDiagram& d, const QString& owner, const QString& name, const QString& caption) {
  const TErTable* table = d.FindTable(owner, name);
  return table ? table->FindSubsetDef(caption) : nullptr;
}

QByteArray SavedBytes(TErDiagram& d, const TSubsetTabs& tabs) {
  TSaveStream stream;
  d.SaveToStream(tabs, stream);
  return stream.Bytes();
}

// The records of a file, written the way the tests describe them.
struct TFileRecords {
  TSaveStream s;
  // The comma drops the result of the write and returns the object itself, so records can be
  // chained in the order they have in the file.
  TFileRecords& I(qint32 n) { return s.WriteInteger(n), *this; }
  TFileRecords& B(bool b) { return s.WriteBoolean(b), *this; }
  TFileRecords& S(const char* text) { return s.WriteString(QString::fromUtf8(text)), *this; }
  // Six flags at two bytes a record, 12 bytes in all; the offset of the tab count in the damage
  // test relies on this.
  TFileRecords& Options() { return B(true).B(true).B(false).B(false).B(true).B(true); }
  // A block with no columns and no keys, and one definition per tab.
  TFileRecords& Block(const char* name, int left, int definitions) {
    // After the name come width, height and the number of primary key columns, then two zero
    // counts for the empty lists, and last the number of definitions that follow.
    S(name).I(200).I(100).I(0).I(0).I(0).I(definitions);
    // One definition is left, top, right, bottom, colour, visible, keys only and the number of
    // bend points. A left of 10 gives a right edge of 110. The left edge is the value by which
    // tests tell blocks apart.
    for (int i = 0; i < definitions; ++i) I(left).I(10).I(left + 100).I(60).I(0xEEEEEE).B(false).B(true).I(0);
    return *this;
  }
  QByteArray Bytes() const { return s.Bytes(); }
};

void LoadBytes(TErDiagram& d, TSubsetTabs& tabs, const QByteArray& bytes) {
  TSaveStream stream(bytes);
  d.LoadFromStream(tabs, stream);
}

QString LoadErrorOf(TErDiagram& d, TSubsetTabs& tabs, const QByteArray& bytes) {
  try {
    LoadBytes(d, tabs, bytes);
  } catch (const platform::Exception& e) {
    return e.message();
  }
  // No expected message reads like this, so a load that should have failed but went through shows
  // up in the comparison.
  return QStringLiteral("(loaded)");
}

TEST(ErSaveStream, RecordsAreTaggedLittleEndianAndStringsUtf8) {
  TSaveStream s;
  s.WriteInteger(-2);
  s.WriteBoolean(true);
  s.WriteString(QStringLiteral("\u20ACa"));
  // The explicit length is needed because the literal contains zero bytes. It is 5 for the
  // integer, 2 for the boolean, and 1+4+4+1 = 10 for the string: tag, length, text and closing
  // zero. The stored length 4 leaves out that zero.
  EXPECT_EQ(s.Bytes(), QByteArray("I\xFE\xFF\xFF\xFF"
                                  "B\x01"
                                  "S\x04\x00\x00\x00\xE2\x82\xAC"
                                  "a\x00",
                                  17));
  // Reading starts at the first record although the writes have just gone to the end, so no rewind
  // is needed between them.
  EXPECT_EQ(s.ReadInteger(), -2);
  EXPECT_TRUE(s.ReadBoolean());
  EXPECT_EQ(s.ReadString(), QStringLiteral("\u20ACa"));
  EXPECT_EQ(s.Remaining(), 0);
  // The limit counts bytes: 127 Cyrillic letters take 254 of them, 128 take 256.
  const QString cyrillic(127, QChar(0x0416));
  s.WriteString(cyrillic);
  EXPECT_EQ(s.ReadString(), cyrillic);
  EXPECT_THROW(s.WriteString(cyrillic + QChar(0x0416)), platform::EErrorMessage);
  EXPECT_THROW(s.WriteString(QString(256, QLatin1Char('x'))), platform::EErrorMessage);
}

TEST(ErSaveStream, StringsOfOlderFilesAreReadAsWindows1252) {
  struct Case {
    QByteArray text;
    const char* expected;
  } cases[] = {
      {QByteArray("M\xFCller \x80", 8), "M\u00FCller \u20AC"},
      {QByteArray("\x93Zitat\x94", 7), "\u201CZitat\u201D"},
      // Valid UTF-8 is taken as such.
      {QByteArray("M\xC3\xBCller"), "M\u00FCller"},
      {QByteArray("plain"), "plain"},
  };
  for (const Case& c : cases) {
    // The record is put together by hand because WriteString would store UTF-8. The length counts
    // the bytes of the text, and the closing zero comes on top.
    QByteArray record("S");
    char raw[4];
    qToLittleEndian(qint32(c.text.size()), raw);
    record.append(raw, 4).append(c.text).append('\0');
    TSaveStream s(record);
    // FC, 80, 93 and 94 cannot stand in UTF-8 where they occur here, which makes the reader fall
    // back to Windows-1252. The ü stored as C3 BC must not become two characters.
    EXPECT_EQ(s.ReadString(), QString::fromUtf8(c.expected)) << c.expected;
  }
}

TEST(ErSaveStream, ReadErrorsNameWhatWasExpected) {
  struct Case {
    QByteArray bytes;
    int read;  // 0 integer, 1 boolean, 2 string
    const char* message;
    qsizetype positionAfter;
  };
  // The position tells how far a failed read got. A short integer record is refused before its tag
  // is taken, a wrong tag in an integer or string read is consumed, and a bad string length leaves
  // the position after tag and length, 1+4 = 5. The B record is padded to 5 bytes so that its tag,
  // not the missing data, is the error. The last case has 256 characters plus the closing zero
  // behind it, so the size limit is what stops it.
  const Case cases[] = {
      {QByteArray("I\x01\x00\x00", 4), 0, "Stream read error, end of stream exceeded", 0},
      {QByteArray("B\x01\x00\x00\x00", 5), 0, "Stream read error, integer value expected", 1},
      // A boolean read that finds another record leaves it for the next read.
      {QByteArray("I\x01\x00\x00\x00", 5), 1, "Stream read error, boolean value expected", 0},
      {QByteArray("I\x01\x00\x00\x00", 5), 2, "Stream read error, string value expected", 1},
      // The text needs its terminating byte as well.
      {QByteArray("S\x02\x00\x00\x00"
                  "ab",
                  7),
       2, "Stream read error, end of stream exceeded", 5},
      {QByteArray("S\x00\x01\x00\x00", 5) + QByteArray(257, 'x'), 2, "String size exceeds 255 characters.", 5},
  };
  for (const Case& c : cases) {
    TSaveStream s(c.bytes);
    try {
      if (c.read == 0) s.ReadInteger();
      if (c.read == 1) s.ReadBoolean();
      if (c.read == 2) s.ReadString();
      // Reached when the read did not throw, which would otherwise pass unnoticed.
      ADD_FAILURE() << c.message;
    } catch (const EStreamReadError& e) {
      EXPECT_EQ(e.message(), QString::fromLatin1(c.message));
      EXPECT_EQ(s.Position(), c.positionAfter) << c.message;
    }
  }
  // A negative length reads nothing more.
  TSaveStream negative(QByteArray("S\xFF\xFF\xFF\xFF", 5));
  // The length is -1 here: the result is an empty string, with no exception.
  EXPECT_EQ(negative.ReadString(), QString());
}

TEST(ErDiagramFile, SavedAndLoadedAgainIsTheSameByteForByte) {
  TErDiagram d;
  TSubsetTabs tabs;
  ASSERT_NO_FATAL_FAILURE(FillFileDiagram(d, tabs));
  const QByteArray first = SavedBytes(d, tabs);
  TErDiagram e;
  TSubsetTabs readTabs;
  LoadBytes(e, readTabs, first);
  // Saving the loaded diagram again compares all stored values at once. The field checks below are
  // still needed, since a value lost by both saving and loading would leave the bytes equal.
  EXPECT_EQ(SavedBytes(e, readTabs), first);
  EXPECT_EQ(readTabs, tabs);
  EXPECT_EQ(e.Schema, kFileHr);
  EXPECT_FALSE(e.ColoredShapes);
  EXPECT_FALSE(e.IgnorePlanTable);
  EXPECT_TRUE(e.FindTable(kFileHr, QStringLiteral("PLAN_TABLE")));
  // The foreign table is written with its owner and read back under it.
  EXPECT_TRUE(first.contains("GEO.LOCATIONS"));
  TErTable* loc = e.FindTable(QStringLiteral("GEO"), QStringLiteral("LOCATIONS"));
  ASSERT_TRUE(loc);
  TErTable* emp = e.FindTable(kFileHr, QStringLiteral("EMPLOYEES"));
  ASSERT_TRUE(emp);
  ASSERT_EQ(emp->ColumnCount(), 4);
  EXPECT_EQ(emp->Column(3).Name, QStringLiteral("NOTE_\u20AC\u00E9"));
  EXPECT_TRUE(emp->Column(1).IsAk);
  EXPECT_TRUE(emp->Column(2).IsFk && emp->Column(2).Nullable);
  EXPECT_EQ(emp->Column(3).ImageIndex, -1);
  EXPECT_EQ(emp->PkCount, 1);
  ASSERT_EQ(emp->ParentRelationCount(), 2);
  const TErRelation* selfKey = emp->ParentRelation(1);
  EXPECT_EQ(selfKey->Parent, emp);
  // FileFk sets Cascade through the trailing C and Mandatory directly; Enabled and Identifying
  // come from the defaults of the flags.
  EXPECT_TRUE(selfKey->Cascade && selfKey->Mandatory && selfKey->Enabled && selfKey->Identifying);
  EXPECT_EQ(selfKey->PkName, QStringLiteral("PK_EMPLOYEES"));
  EXPECT_TRUE(emp->ParentRelation(0)->FkColumns.isEmpty());
  const TErTableSubsetDef* staff = emp->FindSubsetDef(QStringLiteral("Staff"));
  ASSERT_TRUE(staff);
  EXPECT_TRUE(staff->PkOnly);
  ASSERT_EQ(staff->LinePoints.size(), 2);
  EXPECT_EQ(UnpackPoint(staff->LinePoints[0].Packed), QPoint(40000, 7));
  EXPECT_EQ(UnpackPoint(staff->LinePoints[1].Packed), QPoint(3, 65535));
  const TErTableSubsetDef* places = loc->FindSubsetDef(QStringLiteral("Places"));
  // The expected values are taken from the source diagram because they depend on the index the
  // table had in FillFileDiagram's loop.
  const TErTableSubsetDef* placesBefore =
      DefOf(d, QStringLiteral("GEO"), QStringLiteral("LOCATIONS"), QStringLiteral("Places"));
  ASSERT_TRUE(places);
  ASSERT_TRUE(placesBefore);
  EXPECT_EQ(places->Visible, placesBefore->Visible);
  EXPECT_EQ(places->Color, placesBefore->Color);
  EXPECT_EQ(places->Top, placesBefore->Top);
}

TEST(ErDiagramFile, CyrillicAndCjkNamesComeBackFromTheFileUnchanged) {
  const QString schema = QStringLiteral("ПРОДАЖИ"), order = QStringLiteral("ЗАКАЗ"), number = QStringLiteral("НОМЕР");
  const QString client = QStringLiteral("顧客"), foreignOwner = QStringLiteral("倉庫"),
                subset = QStringLiteral("订单と顧客");
  TErDiagram d;
  d.Schema = schema;
  TErRelationFlags flags;
  d.AddRelation(QStringLiteral("ЗАКАЗ_顧客_FK"), QStringLiteral("顧客_PK"), flags, order, schema, client, foreignOwner);
  TErTable* orders = d.FindTable(schema, order);
  ASSERT_TRUE(orders);
  orders->AddColumn(number, 1, false);
  orders->AddColumn(QStringLiteral("顧客番号"), 1, true).IsFk = true;
  const TSubsetTabs tabs = {{kEntireDiagram, 100}, {subset, 75}, {kRemainingTables, 100}};
  // The left edge grows with the index, so a definition that lands on the other table is noticed.
  for (int i = 0; i < d.Count(); ++i) d.Tables(i)->AddSubsetDef(subset).Left = 10 + i;

  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString path = folder.filePath(QStringLiteral("заказы.DGR"));
  d.SaveToFile(tabs, path);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  // Every name is in the file as UTF-8, none replaced by question marks.
  for (const QString& name : {schema, order, number, subset, foreignOwner + QLatin1Char('.') + client})
    EXPECT_TRUE(bytes.contains(name.toUtf8())) << name.toStdString();
  // A lossy conversion would put a run of question marks in place of a name, one for each
  // character it cannot hold.
  EXPECT_FALSE(bytes.contains("??"));

  TErDiagram e;
  TSubsetTabs read;
  e.LoadFromFile(read, path);
  EXPECT_EQ(read, tabs);
  EXPECT_EQ(e.Schema, schema);
  TErTable* back = e.FindTable(schema, order);
  ASSERT_TRUE(back);
  ASSERT_EQ(back->ColumnCount(), 2);
  EXPECT_EQ(back->Column(0).Name, number);
  EXPECT_EQ(back->Column(1).Name, QStringLiteral("顧客番号"));
  ASSERT_EQ(back->ParentRelationCount(), 1);
  EXPECT_EQ(back->ParentRelation(0)->FkName, QStringLiteral("ЗАКАЗ_顧客_FK"));
  EXPECT_EQ(back->ParentRelation(0)->Parent->QualifiedName(), foreignOwner + QLatin1Char('.') + client);
  const TErTableSubsetDef* def = back->FindSubsetDef(subset);
  const TErTableSubsetDef* written = DefOf(d, schema, order, subset);
  ASSERT_TRUE(def);
  ASSERT_TRUE(written);
  // Finding the definition by its mixed-script caption shows that the subset name survived; the
  // edge shows that it is the one of this table.
  EXPECT_EQ(def->Left, written->Left);
  // Saved again, the file is the same byte for byte.
  const QString again = folder.filePath(QStringLiteral("again.DGR"));
  e.SaveToFile(read, again);
  QFile second(again);
  ASSERT_TRUE(second.open(QIODevice::ReadOnly));
  EXPECT_EQ(second.readAll(), bytes);
}

TEST(ErDiagramFile, RoundedCornersOfDependentTablesFollowTheKeysAfterLoading) {
  TErDiagram d;
  d.Schema = kFileHr;
  TErRelationFlags identifying;
  identifying.Identifying = true;
  TErRelationFlags plain;
  // Has to be switched off explicitly, because a relation is identifying unless told otherwise.
  plain.Identifying = false;
  d.AddRelation(QStringLiteral("LINE_ORDER_FK"), QStringLiteral("ORDER_PK"), identifying, QStringLiteral("LINES"),
                kFileHr, QStringLiteral("ORDERS"), kFileHr);
  d.AddRelation(QStringLiteral("ORDER_CLIENT_FK"), QStringLiteral("CLIENT_PK"), plain, QStringLiteral("ORDERS"),
                kFileHr, QStringLiteral("CLIENTS"), kFileHr);
  const TSubsetTabs tabs = DefaultSubsetTabs();
  TErDiagram e;
  TSubsetTabs read;
  LoadBytes(e, read, SavedBytes(d, tabs));
  // LINES has an identifying key to its parent and is dependent. ORDERS has a parent too, but
  // through a plain key, and CLIENTS has none, so both stay independent.
  struct Case {
    const char* table;
    bool independent;
  } cases[] = {{"LINES", false}, {"ORDERS", true}, {"CLIENTS", true}};
  for (const Case& c : cases) {
    const TErTable* table = e.FindTable(kFileHr, QString::fromLatin1(c.table));
    ASSERT_TRUE(table) << c.table;
    EXPECT_EQ(table->Independent, c.independent) << c.table;
  }
}

TEST(ErDiagramFile, DefinitionsFollowTheTabsWhateverOrderTheTableMadeThemIn) {
  TErDiagram d;
  d.Schema = kFileHr;
  TErTable* t = d.FindOrAddTable(kFileHr, QStringLiteral("T"));
  // Made after both subsets existed, shown in "B" before "A".
  t->AddSubsetDef(QStringLiteral("B")).Left = 2;
  t->AddSubsetDef(QStringLiteral("A")).Left = 1;
  // The tabs name A before B, the reverse of the table's own list. Definitions carry no caption in
  // the file, so they must be written in the order of the tabs; in the table's order A would come
  // back with left edge 2.
  const TSubsetTabs tabs = {
      {kEntireDiagram, 100}, {QStringLiteral("A"), 100}, {QStringLiteral("B"), 100}, {kRemainingTables, 100}};
  TErDiagram e;
  TSubsetTabs read;
  LoadBytes(e, read, SavedBytes(d, tabs));
  const TErTableSubsetDef* a = DefOf(e, kFileHr, QStringLiteral("T"), QStringLiteral("A"));
  const TErTableSubsetDef* b = DefOf(e, kFileHr, QStringLiteral("T"), QStringLiteral("B"));
  ASSERT_TRUE(a);
  ASSERT_TRUE(b);
  EXPECT_EQ(a->Left, 1);
  EXPECT_EQ(b->Left, 2);
}

TEST(ErDiagramFile, Version3LoadsWithDefaultZoomsAndSavesAsVersion4) {
  TFileRecords f;
  // Version 3 has no zooms: the flags follow the schema directly, and the subset name stands
  // without a number behind it. The 3 counts the two built-in tabs as well.
  f.I(3).S("HR").Options().I(3).S("Mine");
  f.I(2).S("A").S("SCOTT.B");
  f.I(2).Block("A", 10, 3).Block("SCOTT.B", 400, 3);
  TErDiagram d;
  TSubsetTabs tabs;
  LoadBytes(d, tabs, f.Bytes());
  // The built-in tabs get 100, while a user subset gets 0.
  const TSubsetTabs expected = {{kEntireDiagram, 100}, {QStringLiteral("Mine"), 0}, {kRemainingTables, 100}};
  EXPECT_EQ(tabs, expected);
  ASSERT_EQ(d.Count(), 2);
  // The dot in SCOTT.B separates owner from name; a name without one belongs to the schema of the
  // file.
  const TErTableSubsetDef* mine = DefOf(d, QStringLiteral("SCOTT"), QStringLiteral("B"), QStringLiteral("Mine"));
  const TErTableSubsetDef* entire = DefOf(d, kFileHr, QStringLiteral("A"), kEntireDiagram);
  ASSERT_TRUE(mine);
  ASSERT_TRUE(entire);
  EXPECT_EQ(mine->Left, 400);
  EXPECT_EQ(entire->Right, 110);
  const QByteArray saved = SavedBytes(d, tabs);
  EXPECT_EQ(saved.left(5), QByteArray("I\x04\x00\x00\x00", 5));
  TErDiagram e;
  TSubsetTabs again;
  LoadBytes(e, again, saved);
  EXPECT_EQ(again, expected);
  // The zoom of 0 taken from the old file has to survive the new format as well.
  EXPECT_EQ(SavedBytes(e, again), saved);
}

TEST(ErDiagramFile, MissingOptionFlagsAreDerived) {
  TFileRecords f;
  // After the two zooms comes the tab count where the first flag is due. A boolean read that meets
  // an integer leaves it in place, so the count can still be read afterwards.
  f.I(4).S("HR").I(100).I(100).I(2).I(0).I(0);
  TErDiagram d;
  // Values opposite to the ones expected at the end, except for ColoredShapes, so that a setting
  // left untouched would show.
  d.ColoredRelations = true;
  d.ColoredShapes = false;
  d.GrayedShapes = true;
  TSubsetTabs tabs;
  LoadBytes(d, tabs, f.Bytes());
  EXPECT_FALSE(d.ShowPkOnly);           // the ColoredShapes in force
  // The old GrayedShapes is true and the new one false, so this flag has to be derived before
  // GrayedShapes is replaced.
  EXPECT_TRUE(d.IgnoreVireoTemporary);  // the GrayedShapes in force
  EXPECT_FALSE(d.IgnorePlanTable);      // the ShowPkOnly just derived
  EXPECT_FALSE(d.ColoredRelations);
  EXPECT_FALSE(d.ColoredShapes);
  EXPECT_FALSE(d.GrayedShapes);
}

TEST(ErDiagramFile, IgnoredNamesAreSkippedAndBlocksFindTheirTablesByName) {
  TFileRecords f;
  f.I(4).S("HR").I(100).I(100).Options().I(2);
  f.I(3).S("A").S("PLAN_TABLE").S("B");
  // The block of the skipped table still has to be read to its end, or the block of B would start
  // in the wrong place. Matching blocks by position in the shortened list would give B the left
  // edge 2.
  f.I(3).Block("A", 1, 2).Block("PLAN_TABLE", 2, 2).Block("B", 3, 2);
  TErDiagram d;
  TSubsetTabs tabs;
  LoadBytes(d, tabs, f.Bytes());
  ASSERT_EQ(d.Count(), 2);
  EXPECT_FALSE(d.FindTable(kFileHr, QStringLiteral("PLAN_TABLE")));
  const TErTableSubsetDef* a = DefOf(d, kFileHr, QStringLiteral("A"), kEntireDiagram);
  const TErTableSubsetDef* b = DefOf(d, kFileHr, QStringLiteral("B"), kEntireDiagram);
  ASSERT_TRUE(a);
  ASSERT_TRUE(b);
  EXPECT_EQ(a->Left, 1);
  EXPECT_EQ(b->Left, 3);
}

TEST(ErDiagramFile, DamagedFilesFailWithTheirMessageAndChangeNothing) {
  TErDiagram source;
  TSubsetTabs sourceTabs;
  ASSERT_NO_FATAL_FAILURE(FillFileDiagram(source, sourceTabs));
  const QByteArray good = SavedBytes(source, sourceTabs);

  TErDiagram d;
  TSubsetTabs tabs;
  TFileRecords before;
  // Something to lose: a failed load must leave this diagram and its tabs as they are.
  before.I(4).S("KEEP").I(100).I(100).Options().I(2).I(1).S("K").I(1).Block("K", 5, 2);
  LoadBytes(d, tabs, before.Bytes());
  const QByteArray kept = SavedBytes(d, tabs);

  auto withInteger = [](QByteArray bytes, int at, qint32 n) {
    TSaveStream s;
    s.WriteInteger(n);
    // An integer record takes 5 bytes whatever its value, so the replacement does not move the
    // records behind it.
    bytes.replace(at, 5, s.Bytes());
    return bytes;
  };
  // Skips the version (5), the schema HR with tag, length and closing zero (1+4+2+1 = 8), two
  // zooms (5 each) and six flags (2 each), which gives offset 35.
  const int tabCountAt = 5 + 8 + 5 + 5 + 12;
  struct Case {
    QByteArray bytes;
    QString message;
  };
  // Version 5 is too new and 2 too old. One tab is less than the two built-in ones. 4000 is an
  // accepted number of tabs, but the file is too short for it; that is found before the names are
  // read, since reading on would soon meet an integer and complain of a missing string.
  QList<Case> cases = {
      {withInteger(good, 0, 5), QStringLiteral("Cannot read newer file format.")},
      {withInteger(good, 0, 2), QStringLiteral("Cannot read stale file format.")},
      {withInteger(good, tabCountAt, 1), QStringLiteral("Stream read error, fewer than two subsets")},
      {withInteger(good, tabCountAt, 0x7FFFFFFF), QStringLiteral("Stream read error, too many subsets")},
      {withInteger(good, tabCountAt, 4000), QStringLiteral("Stream read error, end of stream exceeded")},
  };
  TFileRecords hugeCount;
  // The count inside the block announces about a billion entries with nothing behind it, so the
  // load has to fail on the missing data.
  hugeCount.I(4).S("HR").I(100).I(100).Options().I(2).I(1).S("A").I(1).S("A").I(1).I(1).I(0).I(0x40000000);
  cases.append({hugeCount.Bytes(), QStringLiteral("Stream read error, end of stream exceeded")});
  TFileRecords negative;
  negative.I(4).S("HR").I(100).I(100).Options().I(2).I(-1);
  cases.append({negative.Bytes(), QStringLiteral("Stream read error, negative count")});
  TFileRecords tooManyDefinitions;
  // The file has two tabs but its block brings three definitions, so the third would belong to no
  // subset.
  tooManyDefinitions.I(4).S("HR").I(100).I(100).Options().I(2).I(1).S("A").I(1).Block("A", 1, 3);
  cases.append({tooManyDefinitions.Bytes(), QStringLiteral("Stream read error, more subset definitions than subsets")});
  TFileRecords wideShape;
  wideShape.I(4).S("HR").I(100).I(100).Options().I(2).I(1).S("A").I(1).S("A").I(70000).I(1).I(0).I(0).I(0);
  cases.append({wideShape.Bytes(), QStringLiteral("Stream read error, shape width out of range")});
  for (const Case& c : cases) {
    EXPECT_EQ(LoadErrorOf(d, tabs, c.bytes), c.message);
    // The same diagram serves all the cases, so damage done by one load would also show in the
    // later ones.
    EXPECT_EQ(SavedBytes(d, tabs), kept) << c.message.toStdString();
  }
  // Every truncation of a good file fails and leaves the diagram as it was.
  for (qsizetype n = 0; n < good.size(); ++n) {
    const QString error = LoadErrorOf(d, tabs, good.left(n));
    ASSERT_TRUE(error.startsWith(QStringLiteral("Stream read error"))) << n << " " << error.toStdString();
    ASSERT_EQ(SavedBytes(d, tabs), kept) << n;
  }
}

TEST(ErDiagramFile, MergeKeepsTheScanAndTakesTheStoredGeometry) {
  TFileRecords f;
  f.I(4).S("HR").I(70).I(80).Options().I(3).S("Mine").I(50);
  f.I(2).S("A").S("GONE");
  // A: Entire Diagram with right edge 0 and colour 0; Remaining; Mine with a bend point.
  f.I(2).S("A").I(300).I(150).I(4).I(0).I(0).I(3);
  f.I(5).I(6).I(0).I(66).I(0).B(true).B(false).I(0);
  f.I(1).I(2).I(101).I(102).I(0xAB).B(true).B(true).I(0);
  // Zooms and definitions come in the order entire, remaining, then user subsets, although the
  // tabs list the remaining tables last. Mine is therefore the third definition here.
  f.I(7).I(8).I(107).I(108).I(0xCD).B(true).B(true).I(1).S("A_FK").I(9).I(10);
  f.Block("GONE", 1, 3);
  TErDiagram d;
  d.Schema = kFileHr;
  TErTable* a = d.FindOrAddTable(kFileHr, QStringLiteral("A"));
  a->AddColumn(QStringLiteral("SCANNED"), 0, false);
  ASSERT_TRUE(a->FindSubsetDef(kEntireDiagram));
  // A colour of its own, so that the stored 0 can be seen not to replace it.
  a->FindSubsetDef(kEntireDiagram)->Color = 0x123456;
  TErTable* fresh = d.FindOrAddTable(kFileHr, QStringLiteral("NEW"));
  TSubsetTabs tabs = DefaultSubsetTabs();
  TSaveStream stream(f.Bytes());
  d.MergeFromStream(tabs, stream);
  const TSubsetTabs expected = {{kEntireDiagram, 70}, {QStringLiteral("Mine"), 50}, {kRemainingTables, 80}};
  EXPECT_EQ(tabs, expected);
  // GONE is in the file but not in the scan, and a merge does not bring it back.
  ASSERT_EQ(d.Count(), 2);
  EXPECT_FALSE(d.FindTable(kFileHr, QStringLiteral("GONE")));
  // The file lists no columns for A, yet the scanned one stays; the key count and the size, in
  // contrast, are taken from the file.
  EXPECT_EQ(a->ColumnCount(), 1);
  EXPECT_EQ(a->PkCount, 4);
  EXPECT_EQ(a->Shape.Width, 300);
  const TErTableSubsetDef* entire = a->FindSubsetDef(kEntireDiagram);
  ASSERT_TRUE(entire);
  // The stored right edge 0 counts as not set and leaves the 200 the definition had. The bottom
  // edge 66 is taken, so the edges are decided one by one.
  EXPECT_EQ(entire->Right, 200);
  EXPECT_EQ(entire->Bottom, 66);
  EXPECT_EQ(entire->Color, 0x123456u);
  EXPECT_TRUE(entire->Visible);
  EXPECT_FALSE(entire->PkOnly);
  const TErTableSubsetDef* mine = a->FindSubsetDef(QStringLiteral("Mine"));
  ASSERT_TRUE(mine);
  EXPECT_EQ(mine->Left, 7);
  EXPECT_EQ(mine->Color, 0xCDu);
  ASSERT_EQ(mine->LinePoints.size(), 1);
  EXPECT_EQ(UnpackPoint(mine->LinePoints[0].Packed), QPoint(9, 10));
  // A table the file does not know keeps the fresh definitions.
  const TErTableSubsetDef* freshMine = fresh->FindSubsetDef(QStringLiteral("Mine"));
  // The merge brought in the tab Mine, so NEW gets a definition for it too, with the default place
  // and hidden.
  ASSERT_TRUE(freshMine);
  EXPECT_EQ(freshMine->Left, 0);
  EXPECT_EQ(freshMine->Right, 200);
  EXPECT_FALSE(freshMine->Visible);
}

}  // namespace
