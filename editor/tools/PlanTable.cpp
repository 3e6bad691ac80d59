/*
 * Prepares Oracle's EXPLAIN PLAN for use and supplies the query that reads a plan back. A caller
 * clears the rows of a statement identifier with PreparePlanTable, then fills them with
 * ExplainStatement, then runs the text of PlanTableQueryLines under the same identifier. When the
 * clearing fails, the user is asked and the table is built from the column list below, which
 * serves both the CREATE TABLE and the column comments. Table names given by the caller pass
 * through PlanTableIdentifier before they enter a statement.
 */
#include "editor/tools/PlanTable.h"

#include "dataaccess/Query.h"
#include "dataaccess/Session.h"
#include "framework/main/AnyMain.h"
#include "framework/core/Application.h"
#include "framework/core/GenUtils.h"
#include "framework/oracle/QuoteIdentifier.h"
#include "framework/main/UtilsOracle.h"
#include "platform/Exceptions.h"

#include <iterator>

namespace editor {

namespace {

// Column, type and the comment the created plan table gives it.
struct TPlanColumn {
  const char* name;
  const char* type;
  // Null when the loop in CreatePlanTableStatements has to skip the column; OTHER is the one such
  // entry, and its comment is added there as a statement of its own.
  const char* comment;
};

// The order here is the column order of the created table. PlanTableQueryLines names STATEMENT_ID,
// OPERATION, OPTIONS, ID and PARENT_ID, so renaming one of these means changing that query too.
const TPlanColumn kPlanColumns[] = {
    {"statement_id", "varchar2(30)", "Identifier given in EXPLAIN PLAN SET STATEMENT_ID"},
    {"plan_id", "number", "Number of the explain the row belongs to"},
    {"timestamp", "date", "Date and time of the explain"},
    {"remarks", "varchar2(4000)", "Remarks on the step"},
    {"operation", "varchar2(30)", "Operation of the step"},
    {"options", "varchar2(255)", "Variant of the operation"},
    {"object_node", "varchar2(128)", "Database link of a remote object"},
    {"object_owner", "varchar2(30)", "Owner of the object the step reads"},
    {"object_name", "varchar2(30)", "Name of the object the step reads"},
    {"object_alias", "varchar2(65)", "Alias of the object in the statement"},
    {"object_instance", "numeric", "Position of the object in the statement"},
    {"object_type", "varchar2(30)", "Kind of the object"},
    {"optimizer", "varchar2(255)", "Optimizer mode"},
    {"search_columns", "number", "Number of index columns with start and stop keys"},
    {"id", "numeric", "Number of the step"},
    {"parent_id", "numeric", "Number of the step that takes this step's rows"},
    {"depth", "numeric", "Depth of the step in the tree"},
    {"position", "numeric", "Order among the steps of one parent"},
    {"cost", "numeric", "Estimated cost of the step"},
    {"cardinality", "numeric", "Estimated number of rows"},
    {"bytes", "numeric", "Estimated number of bytes"},
    {"other_tag", "varchar2(255)", "Kind of the OTHER text"},
    {"partition_start", "varchar2(255)", "First partition read"},
    {"partition_stop", "varchar2(255)", "Last partition read"},
    {"partition_id", "numeric", "Step that computed the partition range"},
    {"other", "long", nullptr},
    {"distribution", "varchar2(30)", "How rows go to parallel servers"},
    {"cpu_cost", "numeric", "Estimated processor cost"},
    {"io_cost", "numeric", "Estimated input and output cost"},
    {"temp_space", "numeric", "Estimated temporary space in bytes"},
    {"access_predicates", "varchar2(4000)", "Predicates that locate rows"},
    {"filter_predicates", "varchar2(4000)", "Predicates that filter rows"},
    {"projection", "varchar2(4000)", "Expressions the step produces"},
    {"time", "numeric", "Estimated elapsed seconds"},
    {"qblock_name", "varchar2(30)", "Name of the query block"},
    {"other_xml", "clob", "Additional information as XML"},
};

// Runs one statement on a query of its own; an error leaves as an exception and so ends the
// caller's sequence.
void Execute(dataaccess::Session& session, const QString& sql) {
  dataaccess::Query query(&session);
  query.setText(sql);
  query.execute();
}

// The statement identifier as a string literal.
QString Literal(const QString& text) { return framework::QuotedLiteral(text); }

// Expects `planTable` as PlanTableIdentifier returns it. Only the part after the last dot is kept,
// so a configured SCOTT.MY_PLAN is created as MY_PLAN in the session user's schema, whatever
// schema was configured.
void CreatePlanTable(dataaccess::Session& session, const QString& planTable) {
  const QString user = session.username().toUpper();
  framework::TfrmAnyMain* main = framework::TfrmAnyMain::Instance();
  // Without a main window the schema counts as the user's own, so the question below is not asked.
  const QString schema = main ? main->CurrentSchema().toUpper() : user;
  if (user != schema)
    framework::ConfirmOrAbort(QStringLiteral("The PLAN_TABLE will be created in the ") + user +
                              QStringLiteral(" schema."));
  // The table goes to the user's schema under the configured name.
  const QString table = framework::QuoteIdentifier(user) + QLatin1Char('.') + planTable.section(QLatin1Char('.'), -1);
  // Oracle commits DDL statement by statement, so when a COMMENT fails, the table created before
  // it stays.
  for (const QString& statement : CreatePlanTableStatements(table)) Execute(session, statement);
}

}  // namespace

// Splits at the dot and folds the unquoted parts: " scott.plan_table " yields the parts SCOTT and
// PLAN_TABLE, while a part within double quotes keeps its case. "a.b.c" has three parts and "a."
// has an empty one, so both raise the error.
QString PlanTableIdentifier(const QString& name) {
  const QStringList parts = name.trimmed().split(QLatin1Char('.'));
  if (name.trimmed().isEmpty() || parts.size() > 2)
    throw platform::EErrorMessage(QStringLiteral("\"%1\" is no valid plan table name.").arg(name));
  QStringList quoted;
  for (const QString& part : parts) {
    const QString trimmed = part.trimmed();
    if (trimmed.isEmpty())
      throw platform::EErrorMessage(QStringLiteral("\"%1\" is no valid plan table name.").arg(name));
    // The length test keeps a lone double quote, which both starts and ends with one, from
    // counting as a quoted name.
    const bool isQuoted =
        trimmed.size() > 1 && trimmed.startsWith(QLatin1Char('"')) && trimmed.endsWith(QLatin1Char('"'));
    quoted << framework::QuoteIdentifier(isQuoted ? trimmed : trimmed.toUpper());
  }
  return quoted.join(QLatin1Char('.'));
}

// The DELETE also serves as the test whether the table can be used: when it succeeds, nothing else
// is done. The name is checked before the try block, so an invalid name reaches the caller and
// does not lead to the offer to create a table.
void PreparePlanTable(dataaccess::Session& session, const QString& statementId, const QString& planTable) {
  const QString table = PlanTableIdentifier(planTable);
  try {
    dataaccess::Query query(&session);
    query.setText(QStringLiteral("DELETE FROM ") + table + QStringLiteral("\nWHERE STATEMENT_ID = :STATEMENT_ID"));
    query.paramByName(QStringLiteral("STATEMENT_ID")).setString(statementId);
    query.execute();
    return;
  } catch (const platform::EAbort&) {
    // This handler must stand before the general one, so that a cancellation passes through and is
    // not taken for a missing table.
    throw;
  } catch (const std::exception&) {
    // The caught error is thrown again inside the guard so that it is shown to the user there, and
    // the method can go on to its question afterwards.
    const std::exception_ptr error = std::current_exception();
    framework::RunGuarded([error] { std::rethrow_exception(error); });
  }
  framework::ConfirmOrAbort(QStringLiteral(
      "The Oracle Dictionary table PLAN_TABLE does not exist or is not accessable. You either may run the utlxplan.sql "
      "script from your ORACLE_HOME/admin directory or let Vireo create the table in the current schema. Do you want to "
      "proceed creating the table?"));
  // Reached only after the user agreed. The DELETE is not repeated, because a newly created table
  // has no rows of this identifier.
  CreatePlanTable(session, table);
}

// The statement identifier goes in as a literal, as the syntax of EXPLAIN PLAN asks for one. A
// text of just ";" is empty once the semicolon is cut and raises the error.
QString ExplainPlanText(const QString& statementId, const QString& planTable, const QString& sqlText) {
  QString sql = sqlText.trimmed();
  if (sql.endsWith(QLatin1Char(';'))) sql.chop(1);
  if (sql.trimmed().isEmpty()) throw platform::EErrorMessage(QStringLiteral("SQL statement is empty."));
  return QStringLiteral("EXPLAIN PLAN SET STATEMENT_ID = ") + Literal(statementId) + QStringLiteral("\nINTO ") +
         PlanTableIdentifier(planTable) + QStringLiteral(" FOR\n") + sql;
}

// Adds rows without removing older ones; PreparePlanTable has to run first, or the query would mix
// the steps of two plans under one identifier.
void ExplainStatement(dataaccess::Session& session, const QString& statementId, const QString& planTable,
                      const QString& sqlText) {
  Execute(session, ExplainPlanText(statementId, planTable, sqlText));
}

// The CREATE TABLE comes first because the comments need the table. The 36 columns give 37
// statements: the creation, 35 comments from the list and the one for OTHER.
QStringList CreatePlanTableStatements(const QString& table) {
  QStringList columns;
  for (const TPlanColumn& column : kPlanColumns)
    columns << QStringLiteral("  %1 %2").arg(QLatin1String(column.name), QLatin1String(column.type));
  QStringList statements{QStringLiteral("CREATE TABLE ") + table + QStringLiteral(" (\n") +
                         columns.join(QStringLiteral(",\n")) + QStringLiteral(")")};
  for (const TPlanColumn& column : kPlanColumns) {
    if (!column.comment) continue;
    statements << QStringLiteral("COMMENT ON COLUMN %1.%2 IS %3")
                      .arg(table, QString::fromLatin1(column.name).toUpper(), Literal(QLatin1String(column.comment)));
  }
  statements << QStringLiteral("COMMENT ON COLUMN ") + table +
                    QStringLiteral(".OTHER IS 'Additional information on this step'");
  return statements;
}

// IMAGE_INDEX comes from the operation and, for some, its option: INDEX with RANGE SCAN gives 6,
// INDEX with another option than the two listed gives 0, and so does an operation not listed.
// STATEMENT_ID is repeated in CONNECT BY and START WITH because Oracle walks the tree before it
// applies WHERE; without it the walk would enter the rows of other plans with equal IDs. The last
// line ends in a comment, so added text must start on a new line.
QStringList PlanTableQueryLines() {
  return {
      QStringLiteral("SELECT  p.*,"),
      QStringLiteral("  DECODE( OPERATION,"),
      QStringLiteral(
          "        'TABLE ACCESS', DECODE( OPTIONS, 'FULL', 1, 'BY ROWID', 2, 'BY INDEX ROWID', 2, 'CLUSTER', 3, 'HASH', 4, 0),"),
      QStringLiteral("        'INDEX',        DECODE( OPTIONS, 'UNIQUE SCAN', 5, 'RANGE SCAN', 6, 0),"),
      QStringLiteral("        'SORT',         DECODE( OPTIONS, 'UNIQUE', 7, 'ORDER BY', 8, 0),"),
      QStringLiteral("        'NESTED LOOPS', 9,"),
      QStringLiteral("        'SELECT STATEMENT', 10,"),
      QStringLiteral("        'INSERT STATEMENT', 11,"),
      QStringLiteral("        'UPDATE STATEMENT', 12,"),
      QStringLiteral("        'DELETE STATEMENT', 13, 0) IMAGE_INDEX"),
      QStringLiteral("FROM &plan_table p"),
      QStringLiteral("WHERE STATEMENT_ID = :STATEMENT_ID"),
      QStringLiteral("CONNECT BY PRIOR ID = PARENT_ID AND STATEMENT_ID = :STATEMENT_ID"),
      QStringLiteral("START WITH ID = 0 AND STATEMENT_ID = :STATEMENT_ID"),
      QStringLiteral("ORDER BY ID -- POSITION"),
  };
}

}  // namespace editor
