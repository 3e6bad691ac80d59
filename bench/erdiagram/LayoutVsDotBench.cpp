// The automatic layout of a 500-table, 700-relation diagram against Graphviz's dot laying out the
// same graph with the same shape sizes and spaces. Prints both times (best of three) and the
// layout's time as a percentage of dot's.
#include "erdiagram/model/ER.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QFile>
#include <cstdio>

using namespace erdiagram;

namespace {

constexpr int TableCount = 500;
constexpr int RowHeight = 16;

QString TableName(int i) { return QStringLiteral("T%1").arg(i, 3, 10, QLatin1Char('0')); }

// Table i (1-based) references table i ÷ 2 (499 keys) and, from table 300 on, table i − 250 too
// (201 keys); each has three to twelve columns.
void Fill(TErDiagram& d) {
  d.Schema = QStringLiteral("ERBENCH");
  for (int i = 1; i <= TableCount; ++i) {
    TErTable* t = d.FindOrAddTable(d.Schema, TableName(i));
    for (int c = 0; c < 3 + i % 10; ++c) t->AddColumn(QStringLiteral("C%1").arg(c), 0, c > 0);
    t->PkCount = 1;
  }
  for (int i = 2; i <= TableCount; ++i) {
    d.AddRelation(TableName(i) + QStringLiteral("_UP_FK"), QStringLiteral("PK"), {}, TableName(i), d.Schema,
                  TableName(i / 2), d.Schema);
    if (i >= 300)
      d.AddRelation(TableName(i) + QStringLiteral("_FAR_FK"), QStringLiteral("PK"), {}, TableName(i), d.Schema,
                    TableName(i - 250), d.Schema);
  }
}

double LayoutMilliseconds() {
  TErDiagram d;
  Fill(d);
  QElapsedTimer timer;
  timer.start();
  d.ComputeWeights();
  d.SortByWeight();
  d.InitialPlacement();
  d.AutoLayout(RowHeight);
  const double milliseconds = timer.nsecsElapsed() / 1e6;
  // A layout that stacks shapes on each other would be no result.
  for (int i = 0; i < d.Count(); ++i) {
    for (int j = i + 1; j < d.Count(); ++j) {
      if (d.Tables(i)->Shape.Rect().intersects(d.Tables(j)->Shape.Rect())) return -1;
    }
  }
  return milliseconds;
}

// The same graph for dot: left to right, boxes of the layout's sizes, its spaces between ranks
// and nodes (points at 72 per inch, one chart unit a point).
QByteArray DotText() {
  TErDiagram d;
  Fill(d);
  QByteArray text;
  QTextStream out(&text);
  out << "digraph erbench {\n  rankdir=LR;\n  ranksep=" << d.HorizontalSpace / 72.0
      << ";\n  nodesep=" << d.VerticalSpace / 72.0 << ";\n  node [shape=box, fixedsize=true];\n";
  for (int i = 0; i < d.Count(); ++i) {
    const TErTable* t = d.Tables(i);
    const int height = std::min((t->ColumnCount() + 2) * RowHeight + 50, d.MaxShapeHeight);
    out << "  " << t->Name << " [width=" << d.ShapeWidth / 72.0 << ", height=" << height / 72.0 << "];\n";
  }
  for (const TErRelation* r : d.Relations()) out << "  " << r->Parent->Name << " -> " << r->Child->Name << ";\n";
  out << "}\n";
  out.flush();
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QString dot = QStandardPaths::findExecutable(QStringLiteral("dot"));
  if (dot.isEmpty()) {
    std::fprintf(stderr, "Graphviz's dot is not installed (scripts/install-deps.sh installs it)\n");
    return 1;
  }
  QTemporaryDir folder;
  const QString graph = folder.filePath(QStringLiteral("erbench.dot"));
  QFile file(graph);
  if (!file.open(QIODevice::WriteOnly) || file.write(DotText()) < 0) return 1;
  file.close();

  double ours = 1e18, theirs = 1e18;
  for (int run = 0; run < 3; ++run) {
    const double layout = LayoutMilliseconds();
    if (layout < 0) {
      std::fprintf(stderr, "the layout made shapes overlap\n");
      return 1;
    }
    ours = std::min(ours, layout);
    QProcess process;
    QElapsedTimer timer;
    timer.start();
    process.start(dot,
                  {QStringLiteral("-Tplain"), graph, QStringLiteral("-o"), folder.filePath(QStringLiteral("out.txt"))});
    if (!process.waitForFinished(600000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
      std::fprintf(stderr, "dot failed: %s\n", process.readAllStandardError().constData());
      return 1;
    }
    theirs = std::min(theirs, timer.nsecsElapsed() / 1e6);
  }
  std::printf("relmap_layout_500_ms: %.1f ms\n", ours);
  std::printf("dot_layout_500_ms: %.1f ms\n", theirs);
  std::printf("relmap_layout_vs_dot: %.1f %%\n", 100.0 * ours / theirs);
  return 0;
}
