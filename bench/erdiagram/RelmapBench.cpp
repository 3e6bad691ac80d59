// Scans a schema of 500 tables with 700 foreign keys into the diagram (with the automatic layout and
// the routing of the lines), then paints the whole drawing at zoom 100 as a saved picture and as
// the screen shows it; prints the times.
#include "components/FlowChart.h"
#include "dataaccess/OciClient.h"
#include "dataaccess/Query.h"
#include "dataaccess/Session.h"
#include "erdiagram/model/ER.h"
#include "erdiagram/canvas/ErChart.h"
#include "erdiagram/scan/SchemaScan.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

using namespace erdiagram;

namespace {

constexpr int TableCount = 500;
constexpr const char* SystemPassword = "Bench-1";
constexpr const char* OwnerPassword = "Erbench-1";

void Execute(dataaccess::Session& session, const QString& sql) {
  dataaccess::Query query(&session);
  query.setText(sql);
  query.execute();
}

// Table i (1-based) references table i ÷ 2 (499 keys) and, from table 300 on, table i − 250 too
// (201 keys): 700 foreign keys in all.
void CreateSchema(const QString& folder) {
  QProcess tool;
  tool.start(QStringLiteral(LOCALDB_TOOL),
             {QStringLiteral("create"), QStringLiteral("BENCH"), QStringLiteral("--dir"), folder});
  tool.write(QByteArray("Sys-bench-1\n") + SystemPassword + '\n');
  tool.closeWriteChannel();
  tool.waitForFinished(60000);
  dataaccess::Session system;
  system.setServer(QStringLiteral("BENCH"));
  system.setUsername(QStringLiteral("SYSTEM"));
  system.setPassword(QString::fromLatin1(SystemPassword));
  system.connect();
  Execute(system, QStringLiteral("CREATE USER erbench IDENTIFIED BY \"%1\"").arg(QLatin1String(OwnerPassword)));
  Execute(system, QStringLiteral("GRANT CONNECT, RESOURCE TO erbench"));
  system.disconnect();
}

QString TableName(int i) { return QStringLiteral("T%1").arg(i, 3, 10, QLatin1Char('0')); }

void FillSchema(dataaccess::Session& session) {
  int keys = 0;
  for (int i = 1; i <= TableCount; ++i) {
    QString sql = QStringLiteral(
                      "CREATE TABLE %1 (id NUMBER CONSTRAINT %1_pk PRIMARY KEY, name VARCHAR2(30) NOT NULL, "
                      "created DATE")
                      .arg(TableName(i));
    if (i > 1) {
      sql += QStringLiteral(", up_id NUMBER CONSTRAINT %1_up_fk REFERENCES %2").arg(TableName(i), TableName(i / 2));
      ++keys;
    }
    if (i >= 300) {
      sql += QStringLiteral(", far_id NUMBER CONSTRAINT %1_far_fk REFERENCES %2").arg(TableName(i), TableName(i - 250));
      ++keys;
    }
    Execute(session, sql + QLatin1Char(')'));
  }
  if (keys != 700) std::fprintf(stderr, "made %d foreign keys instead of 700\n", keys);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QTemporaryDir folder;
  qputenv("LOCALDB_HOME", QFile::encodeName(folder.path()));
  dataaccess::OciClient::instance().switchLibrary(QStringLiteral(LOCALDB_OCI));
  CreateSchema(folder.path());
  dataaccess::Session session;
  session.setServer(QStringLiteral("BENCH"));
  session.setUsername(QStringLiteral("ERBENCH"));
  session.setPassword(QString::fromLatin1(OwnerPassword));
  session.connect();
  FillSchema(session);

  TErDiagram diagram;
  diagram.Schema = QStringLiteral("ERBENCH");
  TSchemaScan scan(&session);
  QElapsedTimer timer;
  timer.start();
  TScanRequest request;
  request.Schema = diagram.Schema;
  scan.Scan(diagram, request);
  diagram.ComputeWeights();
  diagram.SortByWeight();
  diagram.InitialPlacement();
  diagram.AutoLayout(TableRowHeight());
  const double scanSeconds = timer.nsecsElapsed() / 1e9;
  if (diagram.Count() != TableCount || diagram.Relations().size() != 700) {
    std::fprintf(stderr, "scanned %d tables and %d relations\n", diagram.Count(), int(diagram.Relations().size()));
    return 1;
  }
  std::printf("relmap_scan_500_s: %.3f s\n", scanSeconds);

  components::TFlowChart chart;
  chart.resize(1280, 900);
  TErChart er(chart, diagram);
  er.Sync();
  const QRectF drawing = chart.DrawingRect();
  // The drawing at zoom 100 is far larger than a screen: it is painted tile by tile into one image.
  constexpr int Tile = 2048;
  QImage image(Tile, Tile, QImage::Format_ARGB32_Premultiplied);
  // Best of five paints of every tile; `hints` as the painter's (pictures are saved without
  // antialiasing, the screen has it).
  const auto paintAll = [&](QPainter::RenderHints hints) {
    double best = 1e9;
    for (int run = 0; run < 5; ++run) {
      timer.restart();
      for (double y = drawing.top(); y < drawing.bottom(); y += Tile) {
        for (double x = drawing.left(); x < drawing.right(); x += Tile) {
          // The last tiles of a row or column hold only what is left of the drawing.
          const QSizeF size(std::min<double>(Tile, drawing.right() - x), std::min<double>(Tile, drawing.bottom() - y));
          QPainter painter(&image);
          painter.setRenderHints(hints);
          chart.Render(painter, QRectF(QPointF(0, 0), size), QRectF(QPointF(x, y), size));
        }
      }
      best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
  };
  std::printf("relmap_paint_ms: %.1f ms\n", paintAll({}));
  std::printf("relmap_paint_screen_ms: %.1f ms\n", paintAll(chart.renderHints()));
  return 0;
}
