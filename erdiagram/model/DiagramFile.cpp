// The diagram file: the schema, the drawing options, the subset tabs, and every table with its
// columns, foreign keys and its geometry in every subset, as tagged records.
#include "erdiagram/model/ER.h"
#include "erdiagram/model/SaveStreams.h"

#include <algorithm>

namespace erdiagram {

namespace {

// Smallest size in bytes of the records that counts announce, so that a count can be checked
// against what is left of the file before anything is made for it.
constexpr int kStringBytes = 6;
constexpr int kIntegerBytes = 5;
constexpr int kBooleanBytes = 2;
// Comes to 17 bytes: the name, three flags and the image index. These sizes are lower bounds, so a
// field dropped from the save methods must be dropped here too, or a valid short file would be
// refused.
constexpr int kColumnBytes = kStringBytes + 3 * kBooleanBytes + kIntegerBytes;
constexpr int kForeignKeyBytes = 3 * kStringBytes + 4 * kBooleanBytes;
constexpr int kPointBytes = kStringBytes + 2 * kIntegerBytes;
// Six integers are the four edges, the colour and the number of bend points; the points themselves
// are counted separately with kPointBytes.
constexpr int kDefinitionBytes = 6 * kIntegerBytes + 2 * kBooleanBytes;
constexpr int kBlockBytes = kStringBytes + 4 * kIntegerBytes;

// Positions and sizes far beyond any drawing: a value outside is damage, and keeps the sums of
// the geometry within integers.
constexpr qint32 kMaxCoordinate = 1 << 24;
// Every table has a definition per subset: more subsets than this are damage.
constexpr qint32 kMaxSubsets = 4096;
// Files larger than this are not diagrams.
constexpr qint64 kMaxFileBytes = qint64(256) << 20;

[[noreturn]] void Damaged(const QString& what) { throw EStreamReadError(QStringLiteral("Stream read error, ") + what); }

// Both bounds are inclusive. The check comes before the value is stored or used, so callers may
// compute with the result without testing it again.
qint32 ReadRanged(TSaveStream& stream, qint32 low, qint32 high, const char* what) {
  const qint32 n = stream.ReadInteger();
  if (n < low || n > high) Damaged(QLatin1String(what) + QStringLiteral(" out of range"));
  return n;
}

qint32 ReadCoordinate(TSaveStream& stream) { return ReadRanged(stream, -kMaxCoordinate, kMaxCoordinate, "coordinate"); }

// Used on saving to force values into the range that ReadRanged accepts on loading; the limits at
// both ends must stay the same, or a saved file could not be read back.
qint32 Clamped(int value, int low, int high) { return std::clamp(value, low, high); }

// The tab of subset definition i of a table: the first tab, then the last, then the user tabs.
int TabOfDefinition(int i, const TSubsetTabs& tabs) {
  // With four tabs, definitions 0, 1, 2, 3 belong to tabs 0, 3, 1, 2. The list must hold at least
  // two tabs, because definition 1 is always the last one.
  if (i == 0) return 0;
  if (i == 1) return int(tabs.size()) - 1;
  if (i > int(tabs.size()) - 1) Damaged(QStringLiteral("more subset definitions than subsets"));
  return i - 1;
}

// Versions from 3 up to FormatVersion are readable. Version 3 differs from later ones in having no
// zoom values, which ReadFile allows for.
void CheckVersion(qint32 version) {
  if (version > TErDiagram::FormatVersion)
    throw platform::EErrorMessage(QStringLiteral("Cannot read newer file format."));
  if (version < 3) throw platform::EErrorMessage(QStringLiteral("Cannot read stale file format."));
}

}  // namespace

// ---- columns ----

void TERColumn::SaveToStream(TSaveStream& stream) const {
  // The order of these writes is the file format: TERColumn::LoadFromStream reads the same five
  // values in the same order.
  stream.WriteString(Name);
  stream.WriteBoolean(Nullable);
  stream.WriteInteger(ImageIndex);
  stream.WriteBoolean(IsFk);
  stream.WriteBoolean(IsAk);
}

// Appends a new column to the table. AddColumn needs the first three values, so the last two flags
// are read straight into the column it returns.
void TERColumn::LoadFromStream(TSaveStream& stream, TErTable& table) {
  const QString name = stream.ReadString();
  const bool nullable = stream.ReadBoolean();
  const int imageIndex = stream.ReadInteger();
  TERColumn& column = table.AddColumn(name, imageIndex, nullable);
  column.IsFk = stream.ReadBoolean();
  column.IsAk = stream.ReadBoolean();
}

// ---- table blocks ----

void TErTable::SaveToStream(TSaveStream& stream, const TSubsetTabs& tabs) {
  // Not const, because a table that lacks a definition for one of the tabs gets one while it is
  // saved.
  stream.WriteInteger(Clamped(Shape.Width, 0, 65535));
  stream.WriteInteger(Clamped(Shape.Height, 0, 65535));
  stream.WriteInteger(PkCount);
  stream.WriteInteger(ColumnCount());
  for (const auto& column : m_columns) column->SaveToStream(stream);
  // Foreign keys are stored with the child table, and the parent is given by name. A relation is
  // therefore written once, although it stands in the lists of both tables.
  stream.WriteInteger(ParentRelationCount());
  for (const TErRelation* r : ParentRelations) {
    stream.WriteString(r->Parent->QualifiedName());
    stream.WriteBoolean(r->Mandatory);
    stream.WriteBoolean(r->Cascade);
    stream.WriteBoolean(r->Enabled);
    stream.WriteBoolean(r->Identifying);
    stream.WriteString(r->FkName);
    stream.WriteString(r->PkName);
  }
  // One definition per tab in tab order, so that a reader finds each under its own subset.
  stream.WriteInteger(int(tabs.size()));
  for (int i = 0; i < tabs.size(); ++i) {
    const QString& caption = tabs[TabOfDefinition(i, tabs)].Caption;
    TErTableSubsetDef* def = FindSubsetDef(caption);
    if (!def) def = &AddSubsetDef(caption);
    stream.WriteInteger(Clamped(def->Left, -kMaxCoordinate, kMaxCoordinate));
    stream.WriteInteger(Clamped(def->Top, -kMaxCoordinate, kMaxCoordinate));
    stream.WriteInteger(Clamped(def->Right, -kMaxCoordinate, kMaxCoordinate));
    stream.WriteInteger(Clamped(def->Bottom, -kMaxCoordinate, kMaxCoordinate));
    // The colour goes through a signed integer and comes back through quint32 on loading, which
    // keeps all its bits.
    stream.WriteInteger(qint32(def->Color));
    stream.WriteBoolean(def->PkOnly);
    stream.WriteBoolean(def->Visible);
    stream.WriteInteger(int(def->LinePoints.size()));
    for (const TErLinePoint& point : def->LinePoints) {
      // Points are kept packed in memory but written as separate x and y, so the file does not
      // depend on the packing.
      const QPoint p = UnpackPoint(point.Packed);
      stream.WriteString(point.FkName);
      stream.WriteInteger(p.x());
      stream.WriteInteger(p.y());
    }
  }
}

// Fills a newly made table, since columns and relations are appended to what is there. Returns the
// number of definitions in the file, which MergeFrom needs: the constructor makes two definitions
// of its own, and these can't be told from stored ones afterwards.
int TErTable::LoadFromStream(TSaveStream& stream, const TSubsetTabs& tabs) {
  Shape.Width = ReadRanged(stream, 0, 65535, "shape width");
  Shape.Height = ReadRanged(stream, 0, 65535, "shape height");
  PkCount = ReadRanged(stream, 0, 65535, "key column count");
  const int columns = stream.ReadCount(kColumnBytes);
  for (int i = 0; i < columns; ++i) TERColumn::LoadFromStream(stream, *this);
  const int keys = stream.ReadCount(kForeignKeyBytes);
  for (int i = 0; i < keys; ++i) {
    const QString parentName = stream.ReadString();
    TErRelationFlags flags;
    flags.Mandatory = stream.ReadBoolean();
    flags.Cascade = stream.ReadBoolean();
    flags.Enabled = stream.ReadBoolean();
    flags.Identifying = stream.ReadBoolean();
    const QString fkName = stream.ReadString();
    const QString pkName = stream.ReadString();
    // The parent is null when the options ignore its name. All records of the key have been read
    // by then, so the key is dropped and the stream still stands at the next one.
    if (TErTable* parent = Diagram->FindOrAddQualified(parentName)) parent->AddRelation(fkName, pkName, flags, this);
  }
  const int definitions = stream.ReadCount(kDefinitionBytes);
  for (int i = 0; i < definitions; ++i) {
    const QString& caption = tabs[TabOfDefinition(i, tabs)].Caption;
    // The definitions of the first and last tab exist since construction and are filled in place;
    // those of the user tabs are added here.
    TErTableSubsetDef* def = FindSubsetDef(caption);
    if (!def) def = &AddSubsetDef(caption);
    def->Left = ReadCoordinate(stream);
    def->Top = ReadCoordinate(stream);
    def->Right = ReadCoordinate(stream);
    def->Bottom = ReadCoordinate(stream);
    def->Color = TWinColor(quint32(stream.ReadInteger()));
    def->PkOnly = stream.ReadBoolean();
    def->Visible = stream.ReadBoolean();
    def->LinePoints.clear();
    const int points = stream.ReadCount(kPointBytes);
    for (int k = 0; k < points; ++k) {
      const QString fkName = stream.ReadString();
      // The range is the one PackPoint can hold. Its result is dereferenced below without a test,
      // so a wider range here would break that.
      const qint32 x = ReadRanged(stream, 0, 65535, "bend point");
      const qint32 y = ReadRanged(stream, 0, 65535, "bend point");
      def->LinePoints.append({fkName, *PackPoint(QPoint(x, y))});
    }
  }
  return definitions;
}

// Takes over size, key column count and subset geometry from the stored table, while the columns
// and relations of this table stay as they are. Only the first storedDefs definitions are copied.
void TErTable::MergeFrom(const TErTable& stored, int storedDefs, const TSubsetTabs& tabs) {
  Shape.Width = stored.Shape.Width;
  Shape.Height = stored.Shape.Height;
  PkCount = stored.PkCount;
  for (int i = 0; i < storedDefs; ++i) {
    const QString& caption = tabs[TabOfDefinition(i, tabs)].Caption;
    const TErTableSubsetDef* from = stored.FindSubsetDef(caption);
    TErTableSubsetDef* def = FindSubsetDef(caption);
    if (!from) continue;
    if (!def) def = &AddSubsetDef(caption);
    def->Left = from->Left;
    def->Top = from->Top;
    // A right or bottom edge of 0 counts as not set and becomes 200; a colour of 0 leaves the
    // present colour in place.
    def->Right = from->Right == 0 ? 200 : from->Right;
    def->Bottom = from->Bottom == 0 ? 200 : from->Bottom;
    if (from->Color != 0) def->Color = from->Color;
    // The first tab shows every table with all its columns, so its two flags are fixed whatever
    // the file says.
    const bool entire = TabOfDefinition(i, tabs) == 0;
    def->PkOnly = entire ? false : from->PkOnly;
    def->Visible = entire ? true : from->Visible;
    def->LinePoints.append(from->LinePoints);
  }
}

// ---- the whole file ----

void TErDiagram::SaveToStream(const TSubsetTabs& tabs, TSaveStream& stream) {
  // The rest of the method and TabOfDefinition rely on a first and a last tab, so a shorter list
  // is replaced by the default pair.
  const TSubsetTabs all = tabs.size() >= 2 ? tabs : DefaultSubsetTabs();
  stream.WriteInteger(FormatVersion);
  stream.WriteString(Schema);
  stream.WriteInteger(all.first().Zoom);
  stream.WriteInteger(all.last().Zoom);
  for (const bool flag :
       {ColoredRelations, ColoredShapes, GrayedShapes, ShowPkOnly, IgnoreVireoTemporary, IgnorePlanTable})
    stream.WriteBoolean(flag);
  // The count includes the first and last tab, but captions are written for the user tabs only.
  // Five tabs give the count 5 followed by three captions with their zoom.
  stream.WriteInteger(int(all.size()));
  for (int i = 1; i < all.size() - 1; ++i) {
    stream.WriteString(all[i].Caption);
    stream.WriteInteger(all[i].Zoom);
  }
  stream.WriteInteger(Count());
  // All names come before the first block, so a reader makes the tables in this order. Otherwise a
  // foreign key would create its parent early and change the order.
  for (const auto& table : m_tables) stream.WriteString(table->QualifiedName());
  stream.WriteInteger(Count());
  for (const auto& table : m_tables) {
    stream.WriteString(table->QualifiedName());
    table->SaveToStream(stream, all);
  }
}

// Reads into a diagram that the caller made for it, since an error can leave it half filled. For
// each table with a block, definitionsRead receives the number of definitions found.
void TErDiagram::ReadFile(TSubsetTabs& tabs, TSaveStream& stream, QHash<const TErTable*, int>& definitionsRead) {
  const qint32 version = stream.ReadInteger();
  CheckVersion(version);
  // Must be set before any table name is read, because names without an owner are looked up under
  // this schema.
  Schema = stream.ReadString();
  TSubsetTab first{kEntireDiagram, 100}, last{kRemainingTables, 100};
  if (version >= 4) {
    first.Zoom = stream.ReadInteger();
    last.Zoom = stream.ReadInteger();
  }
  // A file without the option flags has them derived from what it holds, else from the options
  // in force; reading goes on at the record where the flags stopped.
  bool* const flags[] = {&ColoredRelations, &ColoredShapes,        &GrayedShapes,
                         &ShowPkOnly,       &IgnoreVireoTemporary, &IgnorePlanTable};
  try {
    // Flags are stored one at a time, so those read before a failure keep the file's values. They
    // also have to be known before the table names, as two of them decide which names are ignored.
    for (bool* flag : flags) *flag = stream.ReadBoolean();
  } catch (const EStreamReadError&) {
    // The order of these assignments matters: ColoredShapes and GrayedShapes are used here before
    // they are overwritten below, and IgnorePlanTable takes the new value of ShowPkOnly.
    ShowPkOnly = ColoredShapes;
    IgnoreVireoTemporary = GrayedShapes;
    IgnorePlanTable = ShowPkOnly;
    ColoredRelations = !ColoredRelations;
    ColoredShapes = ColoredRelations;
    GrayedShapes = ColoredRelations;
  }
  const qint32 tabCount = stream.ReadInteger();
  if (tabCount < 2) Damaged(QStringLiteral("fewer than two subsets"));
  if (tabCount > kMaxSubsets) Damaged(QStringLiteral("too many subsets"));
  const int userTabBytes = kStringBytes + (version >= 4 ? kIntegerBytes : 0);
  // Done by hand because the count includes two tabs that have no record. Five tabs in version 4
  // need at least 3 * 11 = 33 bytes; the product is taken in 64 bits.
  if (qint64(tabCount - 2) * userTabBytes > stream.Remaining()) Damaged(QStringLiteral("end of stream exceeded"));
  tabs = {first};
  for (int i = 0; i < tabCount - 2; ++i) {
    TSubsetTab tab{stream.ReadString(), 0};
    if (version >= 4) tab.Zoom = stream.ReadInteger();
    tabs.append(tab);
  }
  tabs.append(last);
  const int names = stream.ReadCount(kStringBytes);
  for (int i = 0; i < names; ++i) FindOrAddQualified(stream.ReadString());
  // Each block belongs to the table it names; a block of a name the options ignore is read into
  // a scratch table and dropped.
  const int blocks = stream.ReadCount(kBlockBytes);
  for (int i = 0; i < blocks; ++i) {
    const QString name = stream.ReadString();
    if (TErTable* table = FindOrAddQualified(name)) {
      definitionsRead[table] = table->LoadFromStream(stream, tabs);
      continue;
    }
    // The scratch table is not in the diagram's list, but its foreign keys are linked to real
    // parents. Its destructor takes them out of the parents' lists again.
    TErTable scratch(Schema, this, QStringLiteral("DUMMY"));
    scratch.LoadFromStream(stream, tabs);
  }
}

// Everything is read into a separate diagram first, so a damaged file leaves this diagram and the
// caller's tabs unchanged. beforeChange runs once reading has succeeded and before the old tables
// are released.
void TErDiagram::LoadFromStream(TSubsetTabs& tabs, TSaveStream& stream, const std::function<void()>& beforeChange) {
  TErDiagram read;
  // Passes on the options in force, which ReadFile falls back on when the file has no flags.
  CopyOptionsTo(read);
  TSubsetTabs readTabs;
  QHash<const TErTable*, int> definitions;
  read.ReadFile(readTabs, stream, definitions);
  // The file keeps whether each key is identifying, not the shapes' corners that follow from it.
  read.MarkIndependentTables();
  read.InitialPlacement();
  if (beforeChange) beforeChange();
  TakeTablesFrom(read);
  Schema = read.Schema;
  read.CopyOptionsTo(*this);
  tabs = readTabs;
}

// Applies the drawing settings of a file to the tables already here. Tables found only in the file
// are not added, and as in loading, nothing changes until the file has been read completely.
void TErDiagram::MergeFromStream(TSubsetTabs& tabs, TSaveStream& stream) {
  TErDiagram read;
  CopyOptionsTo(read);
  TSubsetTabs readTabs;
  QHash<const TErTable*, int> definitions;
  read.ReadFile(readTabs, stream, definitions);
  Schema = read.Schema;
  read.CopyOptionsTo(*this);
  tabs = readTabs;
  for (int t = 1; t < tabs.size() - 1; ++t) {
    // Tables that the file does not know also need a definition for its user tabs; MergeFrom then
    // overwrites those of the tables it does know.
    for (const auto& table : m_tables) table->AddSubsetDef(tabs[t].Caption).PkOnly = ShowPkOnly;
  }
  for (int i = 0; i < read.Count(); ++i) {
    const TErTable* stored = read.Tables(i);
    // The count is 0 for a stored table that was named but had no block, and then no definitions
    // are copied.
    if (TErTable* table = FindTable(stored->Owner, stored->Name))
      table->MergeFrom(*stored, definitions.value(stored), tabs);
  }
  InitialPlacement();
}

void TErDiagram::SaveToFile(const TSubsetTabs& tabs, const QString& fileName) {
  // The whole file is built in memory before the name is used, so an error while building it does
  // not touch an existing file.
  TSaveStream stream;
  SaveToStream(tabs, stream);
  stream.SaveToFile(fileName);
}

namespace {

TSaveStream ReadWholeFile(const QString& fileName) {
  TSaveStream stream;
  stream.LoadFromFile(fileName, kMaxFileBytes);
  return stream;
}

}  // namespace

void TErDiagram::LoadFromFile(TSubsetTabs& tabs, const QString& fileName, const std::function<void()>& beforeChange) {
  // The diagram is not touched until the file has been read into memory.
  TSaveStream stream = ReadWholeFile(fileName);
  LoadFromStream(tabs, stream, beforeChange);
}

void TErDiagram::MergeFromFile(TSubsetTabs& tabs, const QString& fileName) {
  TSaveStream stream = ReadWholeFile(fileName);
  MergeFromStream(tabs, stream);
}

}  // namespace erdiagram
