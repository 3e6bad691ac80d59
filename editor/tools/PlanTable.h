#pragma once
// The plan table side of Explain Plan: clearing a statement identifier's rows (creating the plan
// table in the user's schema when it is missing and the user agrees), explaining a statement
// into it, and the query that reads a plan back as a tree.
#include <QString>
#include <QStringList>

namespace dataaccess {
class Session;
}

namespace editor {

// The configured plan table as [schema.]table, each part as it can stand in a statement:
// unquoted parts fold to upper case as the server folds them. Raises EErrorMessage for anything
// else (an empty name, more than two parts, a part that cannot be quoted).
QString PlanTableIdentifier(const QString& name);

// Deletes the rows of `statementId` from the plan table. When that fails, the error is shown and
// the user may have the table created in the session user's schema (Cancel: silent abort);
// errors of the creation end the call.
void PreparePlanTable(dataaccess::Session& session, const QString& statementId, const QString& planTable);

// EXPLAIN PLAN of `sqlText` (trimmed, one trailing ";" dropped) into the plan table. An empty
// text raises "SQL statement is empty.".
void ExplainStatement(dataaccess::Session& session, const QString& statementId, const QString& planTable,
                      const QString& sqlText);
// The EXPLAIN PLAN statement ExplainStatement runs.
QString ExplainPlanText(const QString& statementId, const QString& planTable, const QString& sqlText);

// The statements that create the plan table `table` (qualified) with a comment on each column.
QStringList CreatePlanTableStatements(const QString& table);

// The plan query: every row of one statement identifier, as a tree from ID 0, with its picture.
// Macro plan_table, parameter STATEMENT_ID.
QStringList PlanTableQueryLines();

}  // namespace editor
