// A 1,000,000-row query of ten columns shown in the data grid. Prints how long after the server's
// first answer (open() returning with the first rows) the grid has painted its first rows in grid
// mode, how far the grid gets to the last row in grid mode, and, with every row fetched (in-memory
// mode), the memory a row costs and its ratio to the row's own data.
#include "bench/BenchSession.h"
#include "components/DataGrid.h"
#include "dataaccess/DataSetModel.h"
#include "dataaccess/DataSource.h"
#include "dataaccess/OciClient.h"
#include "dataaccess/Query.h"
#include "dataaccess/SqlStatement.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>

using namespace dataaccess;

namespace {

constexpr int Side = 1000;
constexpr int RowCount = Side * Side;
constexpr const char* SystemPassword = "Bench-1";
constexpr const char* Select = "SELECT id, name, amount, code, qty, city, price, flag, note, ref FROM grid_rows";

void fillTable(Session& session) {
  SqlStatement& command = session.command();
  command.setText(QStringLiteral("CREATE TABLE grid_seed (n NUMBER(4))"));
  command.execute();
  command.setText(QStringLiteral(
      "CREATE TABLE grid_rows (id NUMBER(10), name VARCHAR2(30), amount NUMBER(12,2), code VARCHAR2(10), qty NUMBER(9), "
      "city VARCHAR2(20), price NUMBER(10,2), flag CHAR(1), note VARCHAR2(40), ref NUMBER(10))"));
  command.execute();
  SqlStatement seed(&session);
  seed.setText(QStringLiteral("INSERT INTO grid_seed VALUES (:n)"));
  for (int n = 0; n < Side; ++n) {
    seed.paramByName(QStringLiteral("N")).setInt(n);
    seed.execute();
  }
  command.setText(QStringLiteral(
      "INSERT INTO grid_rows SELECT a.n * 1000 + b.n + 1, 'customer ' || (a.n * 1000 + b.n + 1), (a.n * 1000 + b.n) * 1.25, "
      "'C' || b.n, MOD(a.n * 1000 + b.n, 97), 'city ' || a.n, b.n * 0.5, DECODE(MOD(b.n, 2), 0, 'Y', 'N'), "
      "DECODE(MOD(b.n, 10), 0, NULL, 'note ' || b.n), a.n FROM grid_seed a, grid_seed b"));
  command.execute();
}

// The bytes of a row's values themselves: 8 per number, the characters of each text.
qint64 dataBytesOf(DataSet& data) {
  qint64 bytes = 0;
  for (int row = 0; row < data.recordCount(); ++row) {
    for (int column = 0; column < data.fieldCount(); ++column) {
      const QVariant value = data.valueAt(row, column);
      if (value.isNull()) continue;
      bytes += value.typeId() == QMetaType::QString ? value.toString().toUtf8().size() : 8;
    }
  }
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM",
          qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  QTemporaryDir folder;
  Session session;
  bench::ConnectToNewDatabase(session, QStringLiteral(LOCALDB_TOOL), QStringLiteral(LOCALDB_OCI), folder.path(),
                              SystemPassword);
  fillTable(session);
  session.commit();

  // Grid mode: the result window's fetch size, the grid's buffer of 50 rows.
  Query query(&session);
  query.fetchRows = 70;
  query.setText(QString::fromLatin1(Select));
  DataSource source(&query);
  DataSetModel model(source);
  components::TDataGrid grid;
  grid.resize(1000, 600);
  grid.SetModel(&model);
  grid.show();
  QApplication::processEvents();
  query.open();  // the server's first answer is in
  QElapsedTimer paint;
  paint.start();
  grid.View()->viewport()->repaint();
  QApplication::processEvents();
  const double firstRows = double(paint.nsecsElapsed()) / 1e6;
  if (model.rowCount() == 0) {
    std::fprintf(stderr, "the grid shows no rows\n");
    return 1;
  }
  std::printf("grid_first_rows_ms: %.1f ms\n", firstRows);

  // In-memory mode: every row fetched and kept.
  const long before = bench::ResidentBytes();
  query.fetchAll();
  model.showFetchedRows();
  const long after = bench::ResidentBytes();
  if (query.recordCount() != RowCount || model.rowCount() != RowCount) {
    std::fprintf(stderr, "fetched %d rows, expected %d\n", query.recordCount(), RowCount);
    return 1;
  }
  QElapsedTimer last;
  last.start();
  grid.View()->scrollToBottom();
  grid.View()->viewport()->repaint();
  QApplication::processEvents();
  const double lastRow = double(last.nsecsElapsed()) / 1e6;
  const double perRow = double(after - before) / RowCount;
  const double dataPerRow = double(dataBytesOf(query)) / RowCount;
  std::printf("grid_bytes_per_row: %.0f bytes\n", perRow);
  std::printf("grid_memory_vs_data: %.2f x\n", perRow / dataPerRow);
  std::printf("grid_last_row_ms: %.1f ms\n", lastRow);
  query.close();

  // Break: a cross join that runs for minutes, broken after 300 ms; the time until it has ended.
  Query slow(&session);
  slow.nonBlocking = true;
  slow.setText(QStringLiteral("SELECT COUNT(*) FROM grid_seed a, grid_seed b, grid_seed c, grid_seed d"));
  double breakMs = -1;
  slow.afterOpen = [&](DataSet&) {
    QThread::msleep(300);
    QElapsedTimer broken;
    broken.start();
    slow.breakExec();
    breakMs = double(broken.nsecsElapsed()) / 1e6;
  };
  try {
    slow.open();
  } catch (const std::exception&) {
    // ORA-01013, as expected
  }
  std::printf("query_break_ms: %.1f ms\n", breakMs);
  session.disconnect();
  return 0;
}
