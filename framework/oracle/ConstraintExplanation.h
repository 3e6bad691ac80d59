#pragma once
// The line that explains a violated constraint (errors 2290 to 2292): the check condition, the
// parent table or the child table, read from the data dictionary.
#include <QString>

namespace dataaccess {
class Query;
}

namespace framework {

// "OWNER.NAME" between the first "(" and the first ")" of `message`, split at the first ".";
// false when the message holds no such text.
bool ConstraintOfMessage(const QString& message, QString& owner, QString& name);

// "CHECK (condition)", "(Parent table: T)" or "(Child table: T)" for codes 2290, 2291 and 2292;
// empty for other codes, a message without a constraint, or no dictionary row. Raises the query's
// errors.
QString ExplainConstraintError(dataaccess::Query& query, int code, const QString& message);

}  // namespace framework
