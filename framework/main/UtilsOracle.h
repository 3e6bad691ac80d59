#pragma once
// Small pieces of SQL run on the program's main session (TfrmAnyMain::Instance()->OraSession):
// one-value queries, lists from a query, statement runners, session settings, key columns, a
// result as tab-separated text, and the server-version predicates. User-interface thread only.
#include "framework/oracle/ConstraintExplanation.h"
#include "framework/oracle/QuoteIdentifier.h"
#include "framework/oracle/ServerVersion.h"

#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

namespace dataaccess {
class DataSet;
class Query;
class Session;
}  // namespace dataaccess

namespace framework {

// `text` as an SQL string literal: between apostrophes, every apostrophe doubled.
QString QuotedLiteral(const QString& text);

// ---- one-value queries and lists (hourglass) ----
// First column of the first row of `sql` on the scratch query; `value`, when not empty, binds the
// first parameter. With `displayFormat`, a floating-point column is shown in it. Empty for no row.
QString SelectValue(const QString& sql, const QString& value = {}, const QString& displayFormat = {});
// Like SelectValue; parameter i takes values[i].
QString SelectValueParams(const QString& sql, const QStringList& values);
// Column 1 of every row of `sql`; an empty item first unless `noEmptyItem`.
void FillListFromQuery(QStringList& list, bool noEmptyItem, const QString& sql);
// The owners of the tables the user can read, plus PUBLIC and the user, sorted.
void FillSchemaList(QStringList& list);
// The session's user; without a user name, the server's USER.
QString GetSessionSchema();
// False when not connected; otherwise whether the session has an open transaction.
bool IsTransactionActive();
bool IsTransactionActive(dataaccess::Session& session, const TServerVersion& version);

// The open-transaction test of IsTransactionActive kept prepared for repeated use on one
// session: the after-statement hook runs it after every statement of a script.
class TTransactionProbe {
public:
  explicit TTransactionProbe(dataaccess::Session& session);
  ~TTransactionProbe();
  TTransactionProbe(const TTransactionProbe&) = delete;
  TTransactionProbe& operator=(const TTransactionProbe&) = delete;

  bool IsActive(const TServerVersion& version);

private:
  QString Value(const QString& sql);

  dataaccess::Session& m_session;
  std::unique_ptr<dataaccess::Query> m_query;
};
// Whether the dictionary statistics of SYS are younger than 31 days.
bool DictionaryStatsFresh();
QString GetNlsLengthSemantics();
// The instance parameter's value; an invalid QVariant for no row, NULL or a failed query.
QVariant GetInitParameter(const QString& name);

// ---- statement runners: each ends with the main window's UpdateTransactionState ----
// Line ends become LF; every other character is kept. ORA-24344 (compiled with errors) is dropped.
void ExecSql(const QString& sql);
// Like ExecSql, but every error propagates.
void ExecSqlQuiet(const QString& sql);
// The lines as one statement: trailing blanks and line breaks and a last "/" removed, CR LF as LF.
void ExecuteStatementLines(const QStringList& lines);
// The text ExecuteStatementLines runs.
QString StatementOfLines(const QStringList& lines);
// "ALTER SESSION SET name = value" unless the parameter already has that value (or `force`).
// Callers pass names and values of their own, never user text.
void AlterSessionSet(const QString& name, const QString& value, bool force = false);
// The session's module and action (servers 7.3 and later); a failure is shown, not raised.
void SetApplicationInfo(const QString& module, const QString& action);
// dbms_warning.add_warning_setting_cat for the session (servers 10 and later).
void AddWarningSettingCat(const QString& category, const QString& value);

// ---- names, keys and results ----
// The primary key's columns (else the first unique key's); without one, the updatable columns.
// `allMandatory` is true when a key was found and none of its columns is nullable.
void GetKeyColumns(const QString& owner, const QString& table, QStringList& columns, bool& allMandatory);
// The visible fields of `data` from its first row to its end as lines of tab-separated cells, the
// header line first; line breaks inside a cell become one blank. Returns the tab stops (one per
// field, in characters) that line the columns up.
std::vector<int> DataSetToTabText(dataaccess::DataSet& data, QStringList& lines);
// The "HINT" macro of `query`, when it has one: "/*+RULE*/" when the main window uses the rule
// hint, else empty.
void ApplyRuleHint(dataaccess::Query& query);

// ---- server version ----
// major "." minor "." sub.
QString VersionToText(const TServerVersion& version);
// Whether `version` lies between `min` and `max`, both included.
bool VersionInRange(const TServerVersion& version, const TServerVersion& min, const TServerVersion& max);
// The main session's version; a warning when it lies outside `min`..`max`.
TServerVersion CheckServerVersion(const TServerVersion& min, const TServerVersion& max);

// The predicates over a version, and over the main window's version of the last connect.
bool IsOracle73OrLater(const TServerVersion& v);
bool IsOracle8OrLater(const TServerVersion& v);
bool IsOracle81OrLater(const TServerVersion& v);
bool IsOracle817OrLater(const TServerVersion& v);
bool IsOracle9OrLater(const TServerVersion& v);
bool IsOracle92OrLater(const TServerVersion& v);
bool IsOracle10OrLater(const TServerVersion& v);
bool IsOracle102OrLater(const TServerVersion& v);
bool IsOracle11OrLater(const TServerVersion& v);
bool IsOracle73OrLater();
bool IsOracle8OrLater();
bool IsOracle81OrLater();
bool IsOracle817OrLater();
bool IsOracle9OrLater();
bool IsOracle92OrLater();
bool IsOracle10OrLater();
bool IsOracle102OrLater();
bool IsOracle11OrLater();

}  // namespace framework
