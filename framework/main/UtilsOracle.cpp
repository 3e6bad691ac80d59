/*
 * Runs small queries against the main window's session. The single-value lookups go through
 * SelectFirstValue on the window's shared scratch query qyTemp, while FillListFromQuery and
 * TTransactionProbe create a Query of their own and leave qyTemp alone. FillSchemaList uses both
 * ways: one lookup picks the view, then a list query reads the owners. Code that reaches the
 * window through MainForm() needs it to exist, since MainForm() throws otherwise; a probe needs
 * only its session.
 */
#include "framework/main/UtilsOracle.h"

#include "dataaccess/Query.h"
#include "framework/oracle/OneValueQuery.h"
#include "framework/main/UtilsOracleCursor.h"

#include <memory>

namespace framework {

QString QuotedLiteral(const QString& text) {
  QString doubled = text;
  doubled.replace(QLatin1Char('\''), QStringLiteral("''"));
  return QLatin1Char('\'') + doubled + QLatin1Char('\'');
}

QString SelectValue(const QString& sql, const QString& value, const QString& displayFormat) {
  const THourglass hourglass;
  // An empty `value` gives an empty list, so an empty string cannot be bound here;
  // SelectValueParams hands its list on unchanged.
  const QStringList values = value.isEmpty() ? QStringList() : QStringList{value};
  const QString result = SelectFirstValue(MainForm().qyTemp, sql, values, displayFormat);
  return result.isNull() ? QString(QLatin1String("")) : result;
}

QString SelectValueParams(const QString& sql, const QStringList& values) {
  const THourglass hourglass;
  const QString result = SelectFirstValue(MainForm().qyTemp, sql, values);
  return result.isNull() ? QString(QLatin1String("")) : result;
}

void FillListFromQuery(QStringList& list, bool noEmptyItem, const QString& sql) {
  const THourglass hourglass;
  // Rows are gathered in a local list, so `list` keeps its old content when the query throws.
  QStringList items;
  if (!noEmptyItem) items << QString();
  auto query = std::make_unique<dataaccess::Query>(&MainForm().OraSession);
  query->macrosEnabled = false;
  query->setText(sql);
  query->open();
  for (query->first(); !query->eof(); query->next()) items << query->field(0).text();
  list = std::move(items);
}

void FillSchemaList(QStringList& list) {
  const QString count =
      SelectValue(QStringLiteral("SELECT Count(*) CNT FROM SESSION_PRIVS WHERE PRIVILEGE = 'SELECT ANY TABLE'"));
  // Any count but 0 selects ALL_TABLES; without the privilege the owners come from the grants
  // received. The UNION below drops duplicates, so a user who also owns tables is listed once.
  const QString view =
      count != QLatin1String("0") ? QStringLiteral("ALL_TABLES") : QStringLiteral("ALL_TAB_PRIVS_RECD");
  const QString user = MainForm().OraSession.username();
  FillListFromQuery(list, true,
                    QStringLiteral("SELECT /*+ALL_ROWS*/ DISTINCT OWNER FROM ") + view +
                        QStringLiteral(" UNION SELECT 'PUBLIC' FROM DUAL UNION SELECT ") + QuotedLiteral(user) +
                        QStringLiteral(" FROM DUAL ORDER BY 1"));
}

QString GetSessionSchema() {
  const QString user = MainForm().OraSession.username();
  return user.isEmpty() ? SelectValue(QStringLiteral("SELECT USER FROM DUAL")) : user;
}

// The probe keeps a reference to `session`, which must outlive it.
TTransactionProbe::TTransactionProbe(dataaccess::Session& session)
    : m_session(session), m_query(std::make_unique<dataaccess::Query>(&session)) {
  m_query->macrosEnabled = false;
  // One row: the cursor ends with the first fetch, so the statement stays prepared for the next test.
  m_query->fetchRows = 2;
}

TTransactionProbe::~TTransactionProbe() = default;

// The first column of the first row of `sql`; empty for no row. The statement is prepared again
// only when its text changes.
QString TTransactionProbe::Value(const QString& sql) {
  if (m_query->text() != sql) m_query->setText(sql);
  m_query->open();
  const QString value = m_query->eof() || m_query->fieldCount() == 0 ? QString() : m_query->field(0).asString();
  m_query->close();
  return value;
}

// Version 8.1.7 asks Dbms_transaction, whose LOCAL_TRANSACTION_ID is null outside a transaction;
// 8.1.6 looks for a transaction address in the session's own row of v_$session.
bool TTransactionProbe::IsActive(const TServerVersion& version) {
  if (!m_session.connected()) return false;
  // A version not read yet counts as a current server.
  if (version.Number() == 0 || IsOracle817OrLater(version))
    return !Value(QStringLiteral("select Dbms_transaction.LOCAL_TRANSACTION_ID  from dual")).isEmpty();
  try {
    return !Value(QStringLiteral("select taddr from sys.v_$session where audsid = userenv('SESSIONID')")).isEmpty();
  } catch (const std::exception&) {
    // When the session view cannot be read, a transaction is assumed, so the caller is not told
    // that nothing is pending.
    return true;
  }
}

bool IsTransactionActive(dataaccess::Session& session, const TServerVersion& version) {
  TTransactionProbe probe(session);
  return probe.IsActive(version);
}

bool IsTransactionActive() {
  TfrmAnyMain& form = MainForm();
  return IsTransactionActive(form.OraSession, form.ServerVersion());
}

bool DictionaryStatsFresh() {
  const QString days = SelectValue(
      QStringLiteral("select to_char(trunc(sysdate-max(last_analyzed))) from all_tables where owner = 'SYS' and "
                     "table_name like '%$'"));
  bool ok = false;
  // An age of 30.9 days is truncated to 30 and passes, 31 does not. With no analyzed table the
  // maximum is NULL, the text does not parse and `ok` is false.
  const double value = days.toDouble(&ok);
  return ok && value < 31;
}

QString GetNlsLengthSemantics() {
  return SelectFirstValue(MainForm().qyTemp, QStringLiteral("select value from nls_session_parameters where "
                                                            "parameter = 'NLS_LENGTH_SEMANTICS'"));
}

QVariant GetInitParameter(const QString& name) {
  try {
    // The name is compared as a literal, so its case must match the view's.
    const QString value = SelectFirstValue(
        MainForm().qyTemp, QStringLiteral("SELECT VALUE FROM SYS.V_$PARAMETER WHERE NAME = ") + QuotedLiteral(name));
    return value.isNull() ? QVariant() : QVariant(value);
  } catch (const std::exception&) {
    // AlterSessionSet takes the invalid value as unknown and sends its statement anyway.
    return {};
  }
}

void ApplyRuleHint(dataaccess::Query& query) {
  if (dataaccess::Macro* hint = query.findMacro(QStringLiteral("HINT")))
    hint->setValue(MainForm().UseRuleHint() ? QStringLiteral("/*+RULE*/") : QString());
}

}  // namespace framework
