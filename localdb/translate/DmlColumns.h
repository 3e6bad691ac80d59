#pragma once
// The table an INSERT, UPDATE, DELETE or MERGE changes and how its columns take values: the
// conversions and checks of a stored value, NOT NULL, defaults, and the parts row triggers need.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "localdb/translate/TriggeredDml.h"
#include "localdb/translate/Translator.h"

namespace localdb::translate {

// How a column fits a value before storing it: NUMBER(p,s) rounds to s and fails beyond p digits,
// character columns refuse longer texts naming the column and CHAR blank-pads.
struct ColumnFit {
  enum class Kind { None, Number, Text, Raw } kind = Kind::None;
  int precision = 0, scale = 0;  // Number
  int maximum = 0;               // Text: bytes, or characters when inCharacters; Raw: bytes
  bool inCharacters = false, pad = false;
};

struct Target {
  CatalogObject object;
  ScopeItem item;
  std::set<std::string> notNull;  // inserts only: the columns that must not be NULL
  // Changed through a simple view: the view's condition on the table's rows (null: none), read in
  // the view owner's name space over viewItem (all the table's columns), and the view's parse tree
  // that holds it.
  std::shared_ptr<const sqllang::Statement> view;
  const sqllang::Expr* viewCondition = nullptr;
  ScopeItem viewItem;
  std::string viewOwner;
};

// The columns an INSERT names and the values it gives them, and each column's value as stored
// (by column id, before its NOT NULL check) for row triggers.
struct InsertColumns {
  std::string names, values;
  std::vector<std::string> inserted;
  std::map<int, std::string> stored;
};

// The table a statement changes, with the privileges the statement needs on it. throughView: the
// caller adds the view's condition (ViewCondition), so a simple view (one table's columns as
// they are named, no DISTINCT, grouping or hierarchy) stands for its table; other views, and
// every view without throughView, are ORA-01732.
Target ResolveTarget(Translator& t, const sqllang::TableRef& ref, const std::vector<std::string_view>& privileges,
                     bool throughView = false);
// The view's condition on the rows a statement through it changes, as SQLite text (empty: none).
std::string ViewCondition(Translator& t, const Target& target);
const CatalogColumn& FindColumn(const Target& target, const sqllang::Identifier& name);
// The table an INSERT adds rows to, with its NOT NULL columns.
Target InsertTarget(Translator& t, const sqllang::TableRef& ref, bool throughView = false);
// The columns an INSERT names, in order; all of the table's when it names none (ORA-00904 for a
// name the table does not have).
std::vector<const CatalogColumn*> InsertedColumns(const Target& target, const std::vector<sqllang::Identifier>& named);
// The values an INSERT gives against its columns: ORA-00947 at tooFewAt when fewer, ORA-00913 at
// tooManyAt when more.
void CheckValueCount(size_t values, size_t columns, int tooFewAt, int tooManyAt);
// A column as ORA-01400 and ORA-12899 name it: "OWNER"."TABLE"."COLUMN".
std::string ColumnName(const Target& target, const CatalogColumn& column);
ColumnFit FitOf(const CatalogColumn& column);
// value converted for column and checked against its length, precision and scale, as a stored value is.
std::string Stored(const std::string& value, const CatalogColumn& column, const Target& target);
std::string Stored(const Sql& value, const CatalogColumn& column, const Target& target);
// An inserted value as stored, refused with ORA-01400 when the column must not be NULL.
std::string Inserted(const std::string& stored, const CatalogColumn& column, const Target& target);
// Names column in row and keeps value as stored for it (what row triggers see); the stored text.
std::string AddStored(InsertColumns& row, const CatalogColumn& column, const Target& target, const Sql& value);
// Names column in row with value as inserted: stored, then refused with ORA-01400 when NOT NULL.
void AddInserted(InsertColumns& row, const CatalogColumn& column, const Target& target, const Sql& value);
// The NOT NULL columns an insert leaves to their defaults while they have none (or DEFAULT NULL):
// each is inserted as a NULL that fails with ORA-01400 when the statement runs.
void AddMissingNotNull(const Target& target, const std::vector<std::string>& inserted, std::string& names,
                       std::string& values);
// Under row triggers the returned values are read from each row as written.
void PlanReturning(Translator& t, const Target& target, const std::string& values, TriggeredDmlPlan& plan);
// All columns of the table, a prefix before each.
std::string AllColumns(const Target& target, const std::string& prefix = "");
// The pieces of a DML statement that row triggers take apart: the affected table and its rows.
void StartPlan(const Target& target, plsql::DmlEvent event, TriggeredDmlPlan& plan);
// INSERT under row triggers: each row to insert with all columns (head, the columns, then tail),
// and its insert as the BEFORE row triggers leave it.
void PlanInsert(Session& session, Translator& t, const Target& target, const InsertColumns& row,
                const std::string& head, const std::string& tail, const std::string& returned, TriggeredDmlPlan& plan);

}  // namespace localdb::translate
