// TABLE(collection) in FROM: the rows of a collection a stored function returns, a constructor
// makes, or CAST names the type of, read through the table-valued function ldb_collection.
#include "localdb/engine/DbError.h"
#include "localdb/plsql/CollectionRows.h"
#include "localdb/plsql/SqlCallable.h"
#include "localdb/session/Session.h"
#include "localdb/translate/Translator.h"

namespace localdb::translate {

using namespace sqllang;

std::vector<std::string> Parts(const std::vector<Identifier>& name) {
  std::vector<std::string> parts;
  for (const Identifier& part : name) parts.push_back(part.name);
  return parts;
}

std::vector<std::string> Parts(const ObjectName& name) {
  std::vector<std::string> parts;
  if (name.schema) parts.push_back(name.schema->name);
  parts.push_back(name.name.name);
  return parts;
}

std::string Translator::CollectionSource(const CollectionTable& rows, const Scope& scope, ScopeItem& item) {
  const sqllang::Expr& collection = *rows.collection;
  const int at = static_cast<int>(collection.span.begin);
  std::optional<plsql::CollectionShape> shape;
  std::string value;
  const sqllang::Expr* made = &collection;
  if (const auto* cast = TryAs<CastExpr>(&collection)) {
    // CAST(x AS collection_type): the type is the one named; x is a collection value.
    if (!cast->type.userType) throw DbError(22907, at);
    shape = schemaTypes_.Rows(Parts(*cast->type.userType));
    if (!shape) throw DbError(22907, at);
    made = cast->operand.get();
  }
  // Inside TABLE() a stored function may give a collection.
  Setting<bool> collections(collectionResult_, true);
  if (const auto* call = TryAs<FunctionCallExpr>(made)) {
    const std::vector<std::string> name = Parts(call->name);
    if (auto function = plsql::ResolveStoredFunction(session_, name)) {
      std::optional<plsql::CollectionShape> result =
          schemaTypes_.FunctionResultRows(function->owner, function->returnType);
      if (!shape) shape = result;
      if (result) value = Expr(*call, scope).text;
    } else if (auto constructed = schemaTypes_.Rows(name)) {
      if (!shape) shape = constructed;
      // The constructor runs as PL/SQL does it, through the call of a stored unit.
      value = "ldb_call(" + SqlString(constructed->owner) + ", " + SqlString(constructed->name) + ", NULL, " +
              RightsArgument();
      for (const Argument& argument : call->args) {
        if (argument.name) throw DbError(907, static_cast<int>(call->span.begin));
        value += ", " + Expr(*argument.value, scope).text;
      }
      value += ")";
    }
  } else if (const auto* ref = TryAs<ColumnRefExpr>(made); ref && !shape) {
    // A function named without parentheses.
    if (auto function = plsql::ResolveStoredFunction(session_, Parts(ref->parts)))
      shape = schemaTypes_.FunctionResultRows(function->owner, function->returnType);
    if (shape) value = Expr(*made, scope).text;
  } else if (made != &collection) {
    value = Expr(*made, scope).text;
  }
  // Anything else has no collection type known when the statement is compiled.
  if (!shape || value.empty()) throw DbError(22905, at);
  item.qualifier = rows.alias ? rows.alias->name : std::string();
  item.sqlAlias = SqlName(NewAlias());
  item.collectionRows = true;
  for (size_t i = 0; i < shape->columns.size(); ++i) {
    CatalogColumn column;
    column.columnId = static_cast<int>(i + 1);
    column.name = shape->columns[i].name;
    column.type = shape->columns[i].type;
    item.columns.push_back(std::move(column));
  }
  return "ldb_collection(" + value + ") AS " + item.sqlAlias;
}

}  // namespace localdb::translate
