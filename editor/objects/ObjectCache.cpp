/*
 * Collects the database objects offered by completion through one large union query and serves
 * them by name prefix. Load runs the query built by ObjectCacheSql, drops unusable names and sorts
 * the rest; GetCompletionItems then filters that list without going back to the database. Display
 * lines are made by way of TCompletionItem, so they share the format of the other completion
 * entries.
 */
#include "editor/objects/ObjectCache.h"

#include "editor/objects/CompletionModel.h"

#include <algorithm>

namespace editor {

namespace {

const char* const kExceptionNames[] = {"ACCESS_INTO_NULL",
                                       "COLLECTION_IS_NULL",
                                       "CURSOR_ALREADY_OPEN",
                                       "DUP_VAL_ON_INDEX",
                                       "INVALID_CURSOR",
                                       "INVALID_NUMBER",
                                       "LOGIN_DENIED",
                                       "NO_DATA_FOUND",
                                       "NOT_LOGGED_ON",
                                       "OTHERS",
                                       "PROGRAM_ERROR",
                                       "STORAGE_ERROR",
                                       "SUBSCRIPT_BEYOND_COUNT",
                                       "SUBSCRIPT_OUTSIDE_LIMIT",
                                       "TIMEOUT_ON_RESOURCE",
                                       "TOO_MANY_ROWS",
                                       "VALUE_ERROR",
                                       "ZERO_DIVIDE"};
const char* const kTypeNames[] = {"BINARY_INTEGER", "BLOB",    "BOOLEAN",  "CHAR",   "CLOB",        "DATE", "DECIMAL",
                                  "FLOAT",          "INTEGER", "LONG",     "NUMBER", "PLS_INTEGER", "RAW",  "REAL",
                                  "SMALLINT",       "VARCHAR", "VARCHAR2", "TYPE",   "ROWTYPE"};

const QString kTypeCondition = QStringLiteral(
    " and o.OBJECT_TYPE IN ('TABLE', 'VIEW', 'PACKAGE', 'PROCEDURE', 'FUNCTION', 'SEQUENCE', 'SYNONYM', 'TYPE')");

// Each part begins with a space and the separator is " union", so the text can follow directly on
// the " union" that ends the query before it. The owner column is null, which later makes these
// entries count as the schema's own and show no owner.
QString FixedList() {
  QStringList parts;
  for (const char* name : kExceptionNames)
    parts << QStringLiteral(" select 'EXCEPTION', '%1', null from dual").arg(QLatin1String(name));
  for (const char* name : kTypeNames)
    parts << QStringLiteral(" select 'TYPE', '%1', null from dual").arg(QLatin1String(name));
  return parts.join(QStringLiteral(" union"));
}

}  // namespace

TCompletionItem TAutoCompletionObj::CompletionItem(const QString& schema) const {
  const TCompletionScope scope =
      Owner.isEmpty() || Owner == schema ? TCompletionScope::Schema : TCompletionScope::Other;
  return {ObjectType.toLower(),
          ObjectName,
          ObjectName,
          Owner.isEmpty() ? QString() : Owner,
          CompletionStyleMarker(ObjectType),
          scope};
}

// The scope does not appear in the display text, so an empty schema serves here.
QString TAutoCompletionObj::GetDisplayText() const { return CompletionDisplayText(CompletionItem(QString())); }

// O'X becomes 'O''X'. The copy is needed because replace() changes the string it is called on.
QString SqlStringLiteral(const QString& text) {
  return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// The first branch lists the routines of SYS.STANDARD. Position 0 in ALL_ARGUMENTS is a function's
// return value, so a lowest position of 0 means FUNCTION, a higher one PROCEDURE, and null leaves
// the type null. The synonym branch returns the type and owner of the object behind the synonym,
// not those of the synonym.
QString ObjectCacheSql(const QString& schema) {
  const QString literal = SqlStringLiteral(schema);
  return QStringLiteral(
             "select decode( min(position), null, null, 0, 'FUNCTION', 'PROCEDURE') OBJECT_TYPE, a.OBJECT_NAME, 'SYS' OWNER"
             " from sys.ALL_ARGUMENTS a where a.OWNER = 'SYS' AND a.PACKAGE_NAME = 'STANDARD' AND a.DATA_LEVEL = 0"
             " group by a.OBJECT_NAME") +
         QStringLiteral(" union ") +
         QStringLiteral(
             "select o.OBJECT_TYPE, o.OBJECT_NAME, o.OWNER from all_synonyms s, all_objects o"
             " where s.OWNER IN ('PUBLIC', ") +
         literal + QStringLiteral(")") + QStringLiteral(" and s.DB_LINK is null") +
         QStringLiteral(" and o.OWNER = s.TABLE_OWNER") + QStringLiteral(" and o.OBJECT_NAME = s.SYNONYM_NAME") +
         kTypeCondition + QStringLiteral(" union") + QStringLiteral(" select o.OBJECT_TYPE, o.OBJECT_NAME, o.OWNER") +
         QStringLiteral(" from all_objects o") + QStringLiteral(" where o.OWNER = ") + literal + kTypeCondition +
         QStringLiteral(" union") + FixedList();
}

void TObjectCache::Load(const QString& schema, const TObjectCacheQuery& query) {
  // A query that throws or returns no usable rows leaves the cache empty, so the next call tries
  // again. After a successful load a different schema has no effect until Clear() is called.
  if (!m_entries.empty() || !query) return;
  for (const auto& row : query(ObjectCacheSql(schema))) {
    const QString name = row[1].trimmed();
    if (row[1].startsWith(QLatin1Char('_')) || name.isEmpty()) continue;
    m_entries.emplace_back(row[0], name, row[2]);
  }
  // Sorting ignores case, and the stable sort keeps objects of the same name, such as those of
  // different owners, in the order the query gave them.
  std::stable_sort(m_entries.begin(), m_entries.end(), [](const TAutoCompletionObj& a, const TAutoCompletionObj& b) {
    return a.ObjectName.compare(b.ObjectName, Qt::CaseInsensitive) < 0;
  });
}

// Matches are appended to both lists in step and the lists are not cleared first. An empty prefix
// matches every entry.
void TObjectCache::GetCompletionItems(const QString& prefix, QStringList& items, QStringList& display) const {
  for (const TAutoCompletionObj& entry : m_entries) {
    if (!entry.ObjectName.startsWith(prefix, Qt::CaseSensitive)) continue;
    items << entry.ObjectName;
    display << entry.GetDisplayText();
  }
}

}  // namespace editor
