// Key columns of a table and a result as tab-separated text.
#include "dataaccess/Query.h"
#include "framework/main/UtilsOracle.h"
#include "framework/main/UtilsOracleCursor.h"

namespace framework {

namespace {

// Closes the query when it goes out of scope.
class TCloseAtEnd {
public:
  explicit TCloseAtEnd(dataaccess::Query& query) : m_query(query) {}
  // Runs on an early return and on an exception too, so the shared scratch query is left closed
  // for its next user.
  ~TCloseAtEnd() { m_query.close(); }
  TCloseAtEnd(const TCloseAtEnd&) = delete;
  TCloseAtEnd& operator=(const TCloseAtEnd&) = delete;

private:
  dataaccess::Query& m_query;
};

// Enables the data set's controls again when it goes out of scope.
class TControlsDisabled {
public:
  // Attached controls would otherwise follow each move of the row cursor.
  explicit TControlsDisabled(dataaccess::DataSet& data) : m_data(data) { m_data.disableControls(); }
  ~TControlsDisabled() { m_data.enableControls(); }
  TControlsDisabled(const TControlsDisabled&) = delete;
  TControlsDisabled& operator=(const TControlsDisabled&) = delete;

private:
  dataaccess::DataSet& m_data;
};

void OpenLines(dataaccess::Query& query, const QStringList& lines) {
  query.close();
  query.macrosEnabled = false;
  query.setSql(lines);
  query.open();
}

// ALL_TAB_COLS has the VIRTUAL_COLUMN and HIDDEN_COLUMN fields that the `v11` conditions test and
// ALL_TAB_COLUMNS does not, so the view and the two extra conditions must change together. The
// large types are left out because a WHERE clause cannot compare them with "=".
QStringList UpdatableColumnsSql(const QString& owner, const QString& table, bool v11) {
  QStringList lines{QStringLiteral("SELECT u.COLUMN_NAME"),
                    v11 ? QStringLiteral("FROM ALL_UPDATABLE_COLUMNS U, ALL_TAB_COLS t")
                        : QStringLiteral("FROM ALL_UPDATABLE_COLUMNS U, ALL_TAB_COLUMNS t"),
                    QStringLiteral("WHERE t.OWNER = ") + QuotedLiteral(owner),
                    QStringLiteral("AND u.OWNER = ") + QuotedLiteral(owner),
                    QStringLiteral("AND t.TABLE_NAME = ") + QuotedLiteral(table),
                    QStringLiteral("AND u.TABLE_NAME = ") + QuotedLiteral(table),
                    QStringLiteral("AND t.DATA_TYPE NOT IN ('CLOB', 'BLOB', 'LONG', 'LONG RAW')"),
                    QStringLiteral("AND t.COLUMN_NAME = u.COLUMN_NAME"),
                    QStringLiteral("AND u.UPDATABLE = 'YES'")};
  if (v11) lines << QStringLiteral("AND t.VIRTUAL_COLUMN = 'NO'") << QStringLiteral("AND t.HIDDEN_COLUMN = 'NO'");
  lines << QStringLiteral("ORDER BY COLUMN_ID");
  return lines;
}

// The cell text of a field: line breaks become one blank, trailing blanks go.
QString CellText(const dataaccess::Field& field) {
  QString text = field.text();
  // The pair goes first: replaced one character at a time, CR LF would leave two blanks instead of
  // one.
  text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  text.replace(QLatin1Char('\r'), QLatin1Char(' '));
  text.replace(QLatin1Char('\n'), QLatin1Char(' '));
  qsizetype end = text.size();
  while (end > 0 && text[end - 1] == QLatin1Char(' ')) --end;
  text.truncate(end);
  return text;
}

}  // namespace

// Two queries run in turn on qyTemp: the first looks for a key, the second reads its columns, or
// the updatable columns when there is no key. The results are written as the rows arrive, so an
// exception can leave `columns` empty or partly filled.
void GetKeyColumns(const QString& owner, const QString& table, QStringList& columns, bool& allMandatory) {
  columns.clear();
  allMandatory = false;
  TfrmAnyMain& form = MainForm();
  dataaccess::Query& query = form.qyTemp;
  const TCloseAtEnd closer(query);
  // 'P' sorts before 'U', so the first row is the primary key when there is one. Disabled
  // constraints do not count.
  OpenLines(query, {QStringLiteral("SELECT CONSTRAINT_NAME, CONSTRAINT_TYPE"), QStringLiteral("FROM ALL_CONSTRAINTS"),
                    QStringLiteral("WHERE OWNER = ") + QuotedLiteral(owner),
                    QStringLiteral("AND TABLE_NAME = ") + QuotedLiteral(table),
                    QStringLiteral("AND CONSTRAINT_TYPE IN ('P','U')"), QStringLiteral("AND STATUS IN ('ENABLED')"),
                    QStringLiteral("ORDER BY 2")});
  if (query.isEmpty()) {
    OpenLines(query, UpdatableColumnsSql(owner, table, IsOracle11OrLater(form.ServerVersion())));
    for (query.first(); !query.eof(); query.next()) columns << query.field(0).text();
    return;
  }
  // The name is copied out before OpenLines closes the result it comes from.
  const QString constraint = query.field(0).text();
  OpenLines(query, {QStringLiteral("SELECT SUBSTR(cc.COLUMN_NAME,1,30) COLUMN_NAME, NULLABLE"),
                    QStringLiteral("FROM ALL_CONS_COLUMNS cc, ALL_TAB_COLUMNS TC"),
                    QStringLiteral("WHERE cc.OWNER = ") + QuotedLiteral(owner),
                    QStringLiteral("AND cc.CONSTRAINT_NAME = ") + QuotedLiteral(constraint),
                    QStringLiteral("AND tc.OWNER = ") + QuotedLiteral(owner),
                    QStringLiteral("AND tc.TABLE_NAME = cc.TABLE_NAME"),
                    QStringLiteral("AND tc.COLUMN_NAME = cc.COLUMN_NAME"), QStringLiteral("ORDER BY POSITION")});
  // Starts true only when the key has rows, then one nullable column clears it: a unique key on A
  // (NOT NULL) and B (nullable) gives false.
  allMandatory = !query.isEmpty();
  for (query.first(); !query.eof(); query.next()) {
    columns << query.field(0).text();
    if (query.field(1).text() == QLatin1String("Y")) allMandatory = false;
  }
}

std::vector<int> DataSetToTabText(dataaccess::DataSet& data, QStringList& lines) {
  const TControlsDisabled disabled(data);
  // The loop below leaves the data set at its end; the row it stood on before is not restored.
  data.first();
  const int count = data.fieldCount();
  // Indexed by field number, hidden fields included; a hidden field keeps width 0.
  std::vector<int> widths(std::size_t(count), 0);
  QStringList header;
  for (int i = 0; i < count; ++i) {
    const dataaccess::Field& field = data.field(i);
    if (!field.visible) continue;
    header << field.fieldName();
    widths[std::size_t(i)] = int(field.fieldName().size());
  }
  QStringList result{header.join(QLatin1Char('\t'))};
  for (; !data.eof(); data.next()) {
    QStringList cells;
    for (int i = 0; i < count; ++i) {
      if (!data.field(i).visible) continue;
      cells << CellText(data.field(i));
      widths[std::size_t(i)] = std::max(widths[std::size_t(i)], int(cells.last().size()));
    }
    result << cells.join(QLatin1Char('\t'));
  }
  // Each visible field's stop lies one character past its widest cell, counted from the previous
  // stop. Widths 5, hidden and 8 give stops 6, 6 and 15: the hidden field repeats the stop before
  // it.
  std::vector<int> stops(std::size_t(count), 0);
  for (int i = 0; i < count; ++i) {
    const std::size_t k = std::size_t(i);
    if (i == 0) stops[k] = widths[k] + 1;
    else stops[k] = data.field(i).visible ? stops[k - 1] + widths[k] + 1 : stops[k - 1];
  }
  // Assigned last, so `lines` is unchanged when reading a row throws.
  lines = std::move(result);
  return stops;
}

}  // namespace framework
