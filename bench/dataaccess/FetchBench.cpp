// Fetches 1,000,000 rows of five columns through a Query into memory, and the same rows through
// the client library's functions called directly into plain structs; prints the time ratio and
// the memory a cached row costs beyond its values.
#include "bench/BenchSession.h"
#include "dataaccess/OciCall.h"
#include "dataaccess/OciClient.h"
#include "dataaccess/Query.h"
#include "dataaccess/SqlStatement.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <string>

using namespace dataaccess;

namespace {

constexpr int Side = 1000;
constexpr int RowCount = Side * Side;
constexpr const char* Select = "SELECT id, name, amount, code, qty FROM bench_rows";
constexpr const char* SystemPassword = "Bench-1";

struct PlainRow {
  qint64 id;
  std::string name;
  double amount;
  std::string code;
  qint64 qty;
};

// The client library's own loop: array fetch of 1000 rows into define buffers, copied into structs.
double directFetch(Session& session, std::vector<PlainRow>& out) {
  QElapsedTimer timer;
  timer.start();
  SessionCall call(session);
  const OciFunctions& oci = call.api();
  OCIStmt* stmt = nullptr;
  const QByteArray text(Select);
  oci.OCIStmtPrepare2(call.service(), &stmt, call.error(), OciText(text), ub4(text.size()), nullptr, 0, OCI_NTV_SYNTAX,
                      OCI_DEFAULT);
  oci.OCIStmtExecute(call.service(), stmt, call.error(), 0, 0, nullptr, nullptr, OCI_DEFAULT);
  constexpr int N = 1000;
  std::vector<qint64> ids(N), qtys(N);
  std::vector<double> amounts(N);
  std::vector<char> names(N * 120), codes(N * 40);
  std::vector<ub2> nameLen(N), codeLen(N);
  std::vector<sb2> ind(5 * N);
  OCIDefine* d = nullptr;
  oci.OCIDefineByPos(stmt, &d, call.error(), 1, ids.data(), 8, SQLT_INT, &ind[0], nullptr, nullptr, OCI_DEFAULT);
  oci.OCIDefineByPos(stmt, &d, call.error(), 2, names.data(), 120, SQLT_CHR, &ind[N], nameLen.data(), nullptr,
                     OCI_DEFAULT);
  oci.OCIDefineByPos(stmt, &d, call.error(), 3, amounts.data(), 8, SQLT_FLT, &ind[2 * N], nullptr, nullptr,
                     OCI_DEFAULT);
  oci.OCIDefineByPos(stmt, &d, call.error(), 4, codes.data(), 40, SQLT_CHR, &ind[3 * N], codeLen.data(), nullptr,
                     OCI_DEFAULT);
  oci.OCIDefineByPos(stmt, &d, call.error(), 5, qtys.data(), 8, SQLT_INT, &ind[4 * N], nullptr, nullptr, OCI_DEFAULT);
  for (;;) {
    const sword rc = oci.OCIStmtFetch2(stmt, call.error(), N, OCI_FETCH_NEXT, 0, OCI_DEFAULT);
    ub4 fetched = 0;
    oci.OCIAttrGet(stmt, OCI_HTYPE_STMT, &fetched, nullptr, OCI_ATTR_ROWS_FETCHED, call.error());
    for (ub4 i = 0; i < fetched; ++i)
      out.push_back({ids[i], std::string(&names[i * 120], nameLen[i]), amounts[i],
                     std::string(&codes[i * 40], codeLen[i]), qtys[i]});
    if (rc != OCI_SUCCESS) break;
  }
  oci.OCIStmtRelease(stmt, call.error(), nullptr, 0, OCI_DEFAULT);
  return double(timer.nsecsElapsed()) / 1e9;
}

// 1000 seed rows inserted through binds, crossed with themselves into the benchmark's rows.
void fillTable(Session& session) {
  SqlStatement& command = session.command();
  command.setText(QStringLiteral("CREATE TABLE bench_seed (n NUMBER(4))"));
  command.execute();
  command.setText(
      QStringLiteral("CREATE TABLE bench_rows (id NUMBER(10), name VARCHAR2(30), amount NUMBER(12,2), "
                     "code VARCHAR2(10), qty NUMBER(9))"));
  command.execute();
  SqlStatement seed(&session);
  seed.setText(QStringLiteral("INSERT INTO bench_seed VALUES (:n)"));
  for (int n = 0; n < Side; ++n) {
    seed.paramByName(QStringLiteral("N")).setInt(n);
    seed.execute();
  }
  command.setText(
      QStringLiteral("INSERT INTO bench_rows SELECT a.n * 1000 + b.n + 1, 'customer ' || (a.n * 1000 + b.n + 1), "
                     "(a.n * 1000 + b.n + 1) * 1.25, 'C' || b.n, MOD(a.n * 1000 + b.n + 1, 97) "
                     "FROM bench_seed a, bench_seed b"));
  command.execute();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir folder;
  Session session;
  bench::ConnectToNewDatabase(session, QStringLiteral(LOCALDB_TOOL), QStringLiteral(LOCALDB_OCI), folder.path(),
                              SystemPassword);
  fillTable(session);
  session.commit();

  std::vector<PlainRow> plain;
  plain.reserve(RowCount);
  const double direct = directFetch(session, plain);
  qint64 dataBytes = 0;
  for (const PlainRow& row : plain) dataBytes += 3 * 8 + qint64(row.name.size() + row.code.size());
  plain.clear();
  plain.shrink_to_fit();

  Query query(&session);
  query.fetchRows = 1000;
  query.setText(QString::fromLatin1(Select));
  const long before = bench::ResidentBytes();
  QElapsedTimer timer;
  timer.start();
  query.open();
  query.fetchAll();
  const double layer = double(timer.nsecsElapsed()) / 1e9;
  const long after = bench::ResidentBytes();
  if (query.recordCount() != RowCount) {
    std::fprintf(stderr, "fetched %d rows, expected %d\n", query.recordCount(), RowCount);
    return 1;
  }
  const double perRow = double(after - before - dataBytes) / RowCount;
  std::printf("dataaccess_fetch_vs_oci: %.2f x\n", layer / direct);
  std::printf("dataaccess_bytes_per_row: %.0f bytes\n", perRow);
  query.close();
  session.disconnect();
  return 0;
}
