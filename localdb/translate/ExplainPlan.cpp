/*
 * Turns a compiled statement into plan rows shaped like the server's and stores them in a plan
 * table. Compilation refuses what cannot be explained, compiles the inner statement and resolves
 * the table at once; the plan is read and written only when the returned action runs. At that
 * point SQLite is asked for its query plan of each translated statement, engine names are resolved
 * back to catalog names, and the steps are hung under a root that names the kind of statement. The
 * finished tree is then written depth first, so a parent's row and id exist before those of its
 * children.
 */
#include "localdb/translate/ExplainPlan.h"

#include <map>
#include <regex>

#include "localdb/engine/ActionStatement.h"
#include "localdb/engine/DbError.h"
#include "localdb/engine/Sqlite.h"
#include "localdb/session/Session.h"
#include "localdb/storage/Clock.h"
#include "localdb/translate/PlanTree.h"
#include "localdb/translate/Translator.h"

namespace localdb::translate {

namespace {

// Resolves the names of SQLite's plan: aliases of the translated text, storage names of tables
// and views, "I<id>" of indexes.
class PlanObjects {
public:
  // Aliases are gathered from all the translated statements before any plan row is read, because
  // SQLite names a table in its plan by alias. A text holding "T7" AS "E" maps E to T7; an alias
  // used again later replaces the earlier entry.
  PlanObjects(sqlite3* db, const std::vector<std::string>& engineSql) : db_(db) {
    static const std::regex alias(R"re("((?:[^"]|"")+)" AS "([^"]+)")re");
    for (const std::string& sql : engineSql)
      for (std::sregex_iterator it(sql.begin(), sql.end(), alias), end; it != end; ++it)
        aliases_[(*it)[2].str()] = (*it)[1].str();
  }

  // An alias is replaced by the name behind it first, then the index pattern is tried, then the
  // storage names. I42 goes to Index(42) without a look at storage names. A name that matches
  // nothing gives no object rather than an error.
  std::optional<PlanObject> Resolve(std::string_view engineName) const {
    auto alias = aliases_.find(std::string(engineName));
    const std::string name = alias == aliases_.end() ? std::string(engineName) : alias->second;
    static const std::regex index("I([0-9]+)");
    std::smatch id;
    if (std::regex_match(name, id, index)) return Index(std::stoll(id[1].str()));
    SqliteStmt query(db_, "SELECT owner, object_name, object_type FROM ldb_objects WHERE storage_name = ?1");
    query.Bind(1, name);
    if (!query.Step()) return std::nullopt;
    return PlanObject{query.Text(0), query.Text(1), query.Text(2) == "VIEW" ? "VIEW" : "TABLE"};
  }

private:
  // The column count comes from a subquery and not a join, so the index stays one row however many
  // columns it has. Nothing is returned when the id has no index row.
  std::optional<PlanObject> Index(int64_t id) const {
    SqliteStmt query(db_,
                     "SELECT o.owner, o.object_name, i.uniqueness, "
                     "(SELECT count(*) FROM ldb_ind_columns c WHERE c.index_object_id = o.object_id) "
                     "FROM ldb_objects o JOIN ldb_indexes i ON i.object_id = o.object_id WHERE o.object_id = ?1");
    query.Bind(1, id);
    if (!query.Step()) return std::nullopt;
    return PlanObject{query.Text(0), query.Text(1), "INDEX", query.Text(2) == "UNIQUE",
                      static_cast<int>(query.Integer(3))};
  }

  sqlite3* db_;
  std::map<std::string, std::string> aliases_;
};

// EXPLAIN QUERY PLAN describes sql without running it, so explaining DML changes none of its
// target's rows. Result columns 0, 1 and 3 are the step's id, its parent's id and the text
// BuildPlan reads; column 2 is unused by SQLite.
std::vector<EngineStep> EngineQueryPlan(sqlite3* db, const std::string& sql) {
  SqliteStmt plan(db, "EXPLAIN QUERY PLAN " + sql);
  std::vector<EngineStep> rows;
  while (plan.Step())
    rows.push_back({static_cast<int>(plan.Integer(0)), static_cast<int>(plan.Integer(1)), plan.Text(3)});
  return rows;
}

// The statement's own step below the root: what DML does to its target table.
std::optional<PlanStep> TargetStep(StatementKind kind, const std::vector<std::string>& engineSql,
                                   const PlanObjects& objects) {
  static const std::regex target(R"re(^(?:UPDATE|DELETE FROM|INSERT INTO) "((?:[^"]|"")+)")re");
  std::smatch match;
  // Only the first translated statement is consulted, and it must begin with the verb and a quoted
  // name. When it does not, no target step exists and StatementPlan hangs the query steps directly
  // on the root.
  if (kind == StatementKind::Select || engineSql.empty() || !std::regex_search(engineSql.front(), match, target))
    return std::nullopt;
  PlanStep step;
  step.operation = kind == StatementKind::Insert   ? "LOAD TABLE CONVENTIONAL"
                   : kind == StatementKind::Update ? "UPDATE"
                   : kind == StatementKind::Delete ? "DELETE"
                                                   : "MERGE";
  // A target the catalog does not know still gets its step, just without owner and name.
  if (std::optional<PlanObject> object = objects.Resolve(match[1].str())) {
    step.objectOwner = object->owner;
    step.objectName = object->name;
  }
  return step;
}

// The whole plan: the statement's root, its target step for DML, the query steps below.
PlanStep StatementPlan(sqlite3* db, StatementKind kind, const std::vector<std::string>& engineSql) {
  const PlanObjects objects(db, engineSql);
  // The resolver holds a reference to objects, so it may be used only while this function runs.
  const PlanObjectResolver resolve = [&](std::string_view name) { return objects.Resolve(name); };
  PlanStep root;
  root.operation = kind == StatementKind::Select   ? "SELECT STATEMENT"
                   : kind == StatementKind::Insert ? "INSERT STATEMENT"
                   : kind == StatementKind::Update ? "UPDATE STATEMENT"
                   : kind == StatementKind::Delete ? "DELETE STATEMENT"
                                                   : "MERGE STATEMENT";
  std::optional<PlanStep> target = TargetStep(kind, engineSql, objects);
  // The query steps go below the target step when there is one, else below the root. The reference
  // points into target, so target is moved into the root only after the loop has filled its
  // children.
  PlanStep& parent = target ? *target : root;
  for (const std::string& sql : engineSql)
    if (std::optional<PlanStep> step = BuildPlan(EngineQueryPlan(db, sql), resolve))
      parent.children.push_back(std::move(*step));
  if (target) root.children.push_back(std::move(*target));
  return root;
}

// Writes plan rows into the plan table, the columns it has.
class PlanWriter {
public:
  // The INSERT is built once from the table's real columns and reused for each row. A table with
  // just ID and OPERATION gives two names and VALUES (?1, ?2).
  PlanWriter(Session& session, SchemaCatalog& catalog, const CatalogObject& table, const std::string& statementId)
      : db_(session.Connection()), statementId_(statementId) {
    std::string names, values;
    for (const CatalogColumn& column : catalog.Columns(table.id)) {
      columns_.push_back(column.name);
      names += (names.empty() ? "" : ", ") + SqlName(column.name);
      // The column was appended just before, so the placeholder number equals its one-based place
      // in columns_. Write binds by that same order.
      values += (values.empty() ? "?" : ", ?") + std::to_string(columns_.size());
    }
    insert_ = "INSERT INTO " + SqlName(table.storage) + " (" + names + ") VALUES (" + values + ")";
    // One id serves all rows of this plan: one above the largest stored, or 1 for an empty table,
    // where max gives NULL. Without the column the default stays and is not written.
    if (Has("PLAN_ID")) {
      SqliteStmt next(db_, "SELECT coalesce(max(\"PLAN_ID\"), 0) + 1 FROM " + SqlName(table.storage));
      next.Step();
      planId_ = next.Integer(0);
    }
    timestamp_ = StoredTime(session.Now());
    const auto mode = session.Parameters().find("optimizer_mode");
    if (mode != session.Parameters().end()) optimizer_ = mode->second;
  }

  // Ids are handed out in the order of the visit, starting at 0. An INSERT root with a target step
  // and one scan below it gets ids 0, 1, 2, parents NULL, 0, 1 and depths 0, 1, 2.
  void Write(const PlanStep& step, std::optional<int64_t> parent, int64_t depth, int64_t position) {
    const int64_t id = nextId_++;
    std::map<std::string, Value> row = {
        {"STATEMENT_ID", Value::Text(statementId_)},
        {"PLAN_ID", Value::Integer(planId_)},
        {"TIMESTAMP", Value::Text(timestamp_)},
        {"OPERATION", Value::Text(step.operation)},
        {"OPTIONS", Value::Text(step.options)},
        {"OBJECT_OWNER", Value::Text(step.objectOwner)},
        {"OBJECT_NAME", Value::Text(step.objectName)},
        {"OBJECT_TYPE", Value::Text(step.objectType)},
        {"OPTIMIZER", parent ? Value::Null() : Value::Text(optimizer_)},
        {"ID", Value::Integer(id)},
        {"PARENT_ID", parent ? Value::Integer(*parent) : Value::Null()},
        {"DEPTH", Value::Integer(depth)},
        // The root's position is the plan's cost on the server, which the engine does not know.
        {"POSITION", parent ? Value::Integer(position) : Value::Null()},
    };
    SqliteStmt insert(db_, insert_);
    for (size_t i = 0; i < columns_.size(); ++i) {
      // The table's columns lead, not the map: a value without a column is dropped, and a column
      // this writer has no value for is set to NULL.
      auto value = row.find(columns_[i]);
      insert.Bind(static_cast<int>(i + 1), value == row.end() ? Value::Null() : value->second);
    }
    insert.Run();
    // Positions count from 1 among the children of one parent, while nextId_ runs on across the
    // whole tree.
    int64_t childPosition = 0;
    for (const PlanStep& child : step.children) Write(child, id, depth + 1, ++childPosition);
  }

private:
  bool Has(std::string_view column) const {
    for (const std::string& name : columns_)
      if (name == column) return true;
    return false;
  }

  sqlite3* db_;
  std::string statementId_;
  std::vector<std::string> columns_;
  std::string insert_;
  int64_t planId_ = 1;
  int64_t nextId_ = 0;
  std::string timestamp_;
  std::string optimizer_;
};

// The plan table: INTO's table, else PLAN_TABLE (the public synonym of SYS.PLAN_TABLE$).
CatalogObject PlanTable(const Session& session, const SchemaCatalog& catalog,
                        const sqllang::ExplainPlanStatement& statement) {
  if (statement.into) return catalog.ResolveRelation(session, *statement.into);
  sqllang::ObjectName name;
  name.name.name = "PLAN_TABLE";
  return catalog.ResolveRelation(session, name);
}

}  // namespace

std::unique_ptr<PreparedStatement> CompileExplainPlan(Session& session, StatementCompiler& compiler,
                                                      SchemaCatalog& catalog,
                                                      const sqllang::ExplainPlanStatement& statement,
                                                      std::string_view text) {
  const int begin = static_cast<int>(statement.statementSpan.begin);
  // A missing inner statement is treated as a Commit, which the switch refuses, so it raises the
  // same ORA-00900 as an unsupported kind and the null pointer is not followed.
  switch (statement.statement ? statement.statement->type : sqllang::StatementType::Commit) {
    case sqllang::StatementType::Select:
    case sqllang::StatementType::Insert:
    case sqllang::StatementType::Update:
    case sqllang::StatementType::Delete:
    case sqllang::StatementType::Merge: break;
    default: throw DbError(900, begin);
  }
  std::shared_ptr<PreparedStatement> explained;
  try {
    // The compiler sees only the inner text, so its offsets count from there. In EXPLAIN PLAN FOR
    // SELECT x FROM t the inner text begins at 17, and an error at its offset 7 is raised again at
    // 24.
    explained = compiler.Compile(session, text.substr(begin, statement.statementSpan.end - begin));
  } catch (const DbError& e) {
    throw DbError(e.Code(), e.Message(), e.Offset() + begin);
  }
  const CatalogObject table = PlanTable(session, catalog, statement);
  if (table.storage.empty() || table.type != "TABLE") throw DbError(942);
  const std::string statementId = statement.statementId.value_or("");
  // Explaining writes the plan table and so, as on the server, opens a transaction; the explained
  // statement's binds need no values.
  return std::make_unique<ActionStatement>(
      StatementKind::Other, TransactionRole::Dml, [explained, table, statementId](Session& s) {
        // The closure shares ownership of the compiled statement and holds its own copies of the
        // table and the id. It needs nothing from the compile call's references; session and
        // catalog are taken afresh from the session that runs it. The tree is complete before the
        // first plan row is written.
        const PlanStep plan = StatementPlan(s.Connection(), explained->Kind(), explained->EngineSql());
        SchemaCatalog catalog(s.Connection());
        PlanWriter(s, catalog, table, statementId).Write(plan, std::nullopt, 0, 1);
      });
}

}  // namespace localdb::translate
