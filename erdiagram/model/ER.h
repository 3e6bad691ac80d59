#pragma once
// The diagram model: the tables of one schema with their columns and keys, the foreign keys
// between them, each table's geometry per subset, and the drawing and layout options.
//
// The model knows no picture. A table keeps the live geometry of its shape in the subset on
// screen (`Shape`), and a drawn relation keeps its line (`Line`: ends, bend points, caption, pen);
// the chart's items are made from these and write back what the user drags.
#include <QHash>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace erdiagram {

class TErDiagram;
class TErTable;
class TErRelation;
class TSaveStream;

// A colour as the diagram stores it: 0x00BBGGRR.
using TWinColor = quint32;
constexpr TWinColor clWhite = 0xFFFFFF;
constexpr TWinColor clSilver = 0xC0C0C0;
constexpr TWinColor clRed = 0x0000FF;
constexpr TWinColor clBlack = 0x000000;

// The subset captions every table has.
inline const QString kEntireDiagram = QStringLiteral("Entire Diagram");
inline const QString kRemainingTables = QStringLiteral("Remaining Tables");

// A subset tab: its caption and the zoom stored with it. The tab list of a diagram has
// "Entire Diagram" first, "Remaining Tables" last and the user subsets between them.
struct TSubsetTab {
  QString Caption;
  int Zoom = 100;
  bool operator==(const TSubsetTab&) const = default;
};
using TSubsetTabs = QList<TSubsetTab>;
TSubsetTabs DefaultSubsetTabs();

// The eight fill colours of the groups around the most connected tables; the first group takes
// the last colour.
inline constexpr TWinColor HubPalette[8] = {0x00FFFF99, 0x0088FFFF, 0x00FFCCFF, 0x0099FF99,
                                            0x00FFCCCC, 0x00AAAAFF, 0x00C0E0EE, 0x00D0D0AA};

// The four flags of a foreign key, named, so that no call can swap two of them.
struct TErRelationFlags {
  bool Enabled = true;
  bool Identifying = true;
  bool Mandatory = false;
  bool Cascade = false;
};

// The geometry of a table's shape in the subset on screen, in chart units at zoom 100.
struct TErShapeGeometry {
  int Left = 0;
  int Top = 0;
  int Width = 200;
  int Height = 150;
  TWinColor Color = clWhite;
  bool Visible = true;
  QRect Rect() const { return QRect(Left, Top, Width, Height); }
};

// Link point `index` (0..15) of a shape's rectangle: 0 to 7 down the right edge, 8 to 15 down the
// left edge, eight rows spaced by a ninth of the height.
QPoint ErLinkPoint(const QRect& rect, int index);

// A relation's line on the chart: from link point `SourcePoint` of the child's shape through the
// bend points to link point `DestPoint` of the parent's shape.
struct TErLine {
  int SourcePoint = 14;
  int DestPoint = 6;
  QList<QPoint> Points;
  QString Text;
  TWinColor PenColor = clBlack;
  bool Dashed = false;
  bool Curved = false;
};

// One column of a table as the diagram shows it.
class TERColumn {
public:
  TERColumn(QString name, int imageIndex, bool nullable);
  QString Name;
  bool Nullable;
  // Data-type picture: 0 VARCHAR2/CHAR, 1 NUMBER/FLOAT, 2 DATE, 3 LONG, 4 RAW, 5 LONG RAW,
  // 6 MLSLABEL, -1 any other type.
  int ImageIndex;
  bool IsFk = false;
  bool IsAk = false;

  void SaveToStream(TSaveStream& stream) const;
  // Appends the column of the next record to `table`.
  static void LoadFromStream(TSaveStream& stream, TErTable& table);
};

// A bend point of a relation line stored in a subset definition.
struct TErLinePoint {
  QString FkName;
  quint32 Packed;
};
// X × 65536 + Y; none when a coordinate lies outside 0..65535.
std::optional<quint32> PackPoint(const QPoint& point);
QPoint UnpackPoint(quint32 packed);

// The geometry of one table in one subset.
class TErTableSubsetDef {
public:
  explicit TErTableSubsetDef(QString caption);
  int Left = 0;
  int Top = 0;
  int Right = 200;
  int Bottom = 200;
  TWinColor Color = clWhite;
  bool Visible = false;
  bool PkOnly = false;
  QString Caption;
  QList<TErLinePoint> LinePoints;
};

// One foreign key: the child table references the parent table.
class TErRelation {
public:
  TErRelation(TErTable* parent, const TErRelationFlags& flags, TErTable* child);
  TErTable* Parent;
  TErTable* Child;
  bool Mandatory;
  bool Cascade;
  bool Enabled;
  bool Identifying;
  QStringList FkColumns;
  QString FkName;
  QString PkName;
  // The line while the relation is drawn in the subset on screen.
  std::optional<TErLine> Line;

  // The line's caption: the foreign key's name, or a single blank.
  void ShowCaption(bool show);
};

class TErTable {
public:
  TErTable(QString owner, TErDiagram* diagram, QString name);
  ~TErTable();
  TErTable(const TErTable&) = delete;
  TErTable& operator=(const TErTable&) = delete;

  TErDiagram* Diagram;
  QString Owner;
  QString Name;
  QList<TErRelation*> ParentRelations;  // its own foreign keys
  QList<TErRelation*> ChildRelations;   // the foreign keys that reference it
  TErShapeGeometry Shape;
  int DescendantWeight = 0;
  int AncestorWeight = 0;
  int Layer = 0;
  int PkCount = 0;
  bool PkOnly = false;
  bool Independent = true;

  // ---- columns, key columns first ----
  int ColumnCount() const { return int(m_columns.size()); }
  TERColumn& Column(int index) const { return *m_columns[size_t(index)]; }
  int IndexOfColumn(const QString& name) const;
  TERColumn* FindColumn(const QString& name) const;
  TERColumn& AddColumn(const QString& name, int imageIndex, bool nullable);
  void ExchangeColumns(int i, int k);
  void ClearColumns() { m_columns.clear(); }

  // ---- subset definitions; 0 is "Entire Diagram", 1 "Remaining Tables" ----
  int SubsetDefCount() const { return int(m_subsetDefs.size()); }
  TErTableSubsetDef& SubsetDef(int index) const { return *m_subsetDefs[size_t(index)]; }
  TErTableSubsetDef* FindSubsetDef(const QString& caption) const;
  TErTableSubsetDef& AddSubsetDef(const QString& caption);
  void RemoveSubsetDef(const QString& caption);

  TErRelation* AddRelation(const QString& fkName, const QString& pkName, const TErRelationFlags& flags,
                           TErTable* child);
  int ParentRelationCount() const { return int(ParentRelations.size()); }
  int ChildRelationCount() const { return int(ChildRelations.size()); }
  int DistinctParentTableCount() const;
  int DistinctChildTableCount() const;
  TErRelation* ParentRelation(int i) const { return ParentRelations.value(i); }
  TErRelation* ChildRelation(int i) const { return ChildRelations.value(i); }
  TErTable* ParentTable(int i) const;
  TErTable* ChildTable(int i) const;
  QPoint LinkPoint(int i) const { return ErLinkPoint(Shape.Rect(), i); }
  // Owner "." name for another schema's table, the name alone for the diagram's own.
  QString QualifiedName() const;
  QString PkColumnText() const;
  void ComputeDescendantWeight(int depth);
  void ComputeAncestorWeight(int depth);
  void SortChildRelations();
  void RemoveParentRelation(TErRelation* relation) { ParentRelations.removeAll(relation); }
  void RemoveChildRelation(TErRelation* relation) { ChildRelations.removeAll(relation); }
  void SetLayer(int n) { Layer = n; }

  // Lines for the child relations whose two shapes are visible.
  void ConnectVisible();
  void ShowLineCaptions(bool show);
  // Routes the lines at this table over distinct link points with short horizontal stubs.
  void TidyUpConnections();
  // Places each child's shape right of this one and draws the relation's line; true when the
  // table has any child relation.
  bool PlaceChildren(int x, int y);
  // Gives this table and, further on, its children a layer of at least `layer`; a name already
  // visited ends the walk.
  void AssignLayer(int layer, QStringList* visited = nullptr);

  // The table's block of a diagram file; the subset definitions follow the tabs in tab order.
  void SaveToStream(TSaveStream& stream, const TSubsetTabs& tabs);
  // Reads a block into this table; returns how many subset definitions it held.
  int LoadFromStream(TSaveStream& stream, const TSubsetTabs& tabs);
  // Takes the sizes, key count and subset geometry of `stored`, a table read from a file whose
  // first `storedDefs` definitions came from the file, and keeps its own columns and keys.
  void MergeFrom(const TErTable& stored, int storedDefs, const TSubsetTabs& tabs);

private:
  std::vector<std::unique_ptr<TERColumn>> m_columns;
  std::vector<std::unique_ptr<TErTableSubsetDef>> m_subsetDefs;
};

class TErDiagram {
public:
  TErDiagram();
  ~TErDiagram();
  TErDiagram(const TErDiagram&) = delete;
  TErDiagram& operator=(const TErDiagram&) = delete;

  QString Schema;
  bool ColoredRelations = true;
  bool ColoredShapes = true;
  bool GrayedShapes = true;
  bool ShowPkOnly = false;
  bool ShowFkNames = true;
  int HorizontalSpace = 300;
  int VerticalSpace = 100;
  int ShapeWidth = 350;
  int MaxShapeHeight = 1500;
  int ExtentLeft = 0;
  int ExtentRight = 0;
  int ExtentTop = 0;
  int ExtentBottom = 0;
  bool IgnoreVireoTemporary = true;
  bool IgnorePlanTable = true;
  bool ShowBitmap = true;

  // Reads the options from the settings (scope "frmMain", section "Options").
  void ReadOptions();
  // Copies the layout and drawing options to `other`.
  void CopyOptionsTo(TErDiagram& other) const;

  // Null for an ignored name; otherwise the table of owner "." name, made when missing.
  TErTable* FindOrAddTable(const QString& owner, const QString& name);
  TErTable* FindTable(const QString& owner, const QString& name) const;
  TErRelation* AddRelation(const QString& fkName, const QString& pkName, const TErRelationFlags& flags,
                           const QString& childName, const QString& childOwner, const QString& parentName,
                           const QString& parentOwner);
  void Clear();
  int Count() const { return int(m_tables.size()); }
  TErTable* Tables(int i) const;
  // Every relation of the diagram, each once, by its parent's table order.
  QList<TErRelation*> Relations() const;

  void ComputeWeights();
  void SortByWeight();
  int MaxLayer() const;
  int LayerHeight(int layer) const;
  int LayerTableCount(int layer) const;
  void ComputeExtent();
  void StoreSubsetGeometry(const QString& caption);

  // ---- placement and lines ----
  // Gives every relation a line and places the tables readably: columns by parent depth, parents
  // to the left of their children, the columns wrapped to a landscape page.
  void InitialPlacement();
  void TidyUpAll();
  void UpdateLineCaptions(int chartFontSize, int zoom);
  // Moves the visible shapes so that the extent starts at (5, 5).
  void NormalizeForPrint();
  // Resets every relation's line.
  void ResetLines();

  // ---- automatic layout ----
  // Lays the visible tables out in layers from left to right, parents before children (a layer too
  // tall for a landscape drawing in several columns), colours
  // the groups, marks identifying relations, stacks unconnected tables in extra columns and
  // routes the lines. `textHeight` is the height of a text row on the chart at zoom 100.
  void AutoLayout(int textHeight);
  // Moves hidden shapes to (0, 0) and computes the extent of the drawing.
  void SetChartSize();

  // ---- files ----
  static constexpr int FormatVersion = 4;
  void SaveToStream(const TSubsetTabs& tabs, TSaveStream& stream);
  // Reads a whole file into a new model first: a file that cannot be read changes nothing. Once
  // it is read, `beforeChange` runs (the chart lets go of the old tables), and the model and
  // `tabs` take what the file holds.
  void LoadFromStream(TSubsetTabs& tabs, TSaveStream& stream, const std::function<void()>& beforeChange = {});
  // Brings the sizes, geometry, colours and subsets of a file over a model a scan has just
  // filled; a file that cannot be read changes nothing.
  void MergeFromStream(TSubsetTabs& tabs, TSaveStream& stream);
  void SaveToFile(const TSubsetTabs& tabs, const QString& fileName);
  void LoadFromFile(TSubsetTabs& tabs, const QString& fileName, const std::function<void()>& beforeChange = {});
  void MergeFromFile(TSubsetTabs& tabs, const QString& fileName);

  // The table of a name as files store it: owner "." name, or a name of the diagram's schema.
  TErTable* FindOrAddQualified(const QString& qualifiedName);
  TErTable* FindQualified(const QString& qualifiedName) const;
  // Takes the tables of `other`, which is left empty; the diagram's own tables are freed.
  void TakeTablesFrom(TErDiagram& other);

private:
  static QString Key(const QString& owner, const QString& name);
  void CompactLayers(const std::vector<std::vector<int>>& positions, int fullHeight);
  // Sets each layer of a drawing far taller than wide in as many columns as a landscape page needs.
  void WrapTallLayers();
  void ColourHubs();
  void MarkIdentifyingRelations();
  // A table is independent (drawn as a plain rectangle) unless a foreign key of it is identifying.
  void MarkIndependentTables();
  void PlaceUnconnected();
  void ReadFile(TSubsetTabs& tabs, TSaveStream& stream, QHash<const TErTable*, int>& definitionsRead);
  std::vector<std::unique_ptr<TErTable>> m_tables;
  QHash<QString, TErTable*> m_index;
};

// The line of `relation` from the child's shape to the parent's, coloured by the relation's state
// when the diagram colours relations.
void CreateRelationLine(TErTable& child, TErTable& parent, TErRelation& relation);

}  // namespace erdiagram
