#pragma once
// The statement execution seam. A StatementCompiler (one per session) turns a statement text into
// a PreparedStatement; the session runs it with bind values under Oracle's transaction rules, and
// the OCI layer and the administration tool only ever see this interface.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "localdb/engine/Value.h"

namespace localdb {

class Session;

// Statement kinds as OCI reports them (OCI_ATTR_STMT_TYPE), from the first keyword of the text.
enum class StatementKind { Select, Insert, Update, Delete, Merge, Create, Drop, Alter, Begin, Declare, Call, Other };

// What the session does around an execution.
enum class TransactionRole {
  None,     // queries, ALTER SESSION: no transaction starts
  Dml,      // starts a transaction; the statement alone is rolled back when it fails
  Ddl,      // commits before and after itself
  Control,  // COMMIT, ROLLBACK, SAVEPOINT: the statement drives the transaction itself
};

// The Oracle type of a column or an expression, as the dictionary and OCI describe it.
struct ColumnType {
  OraType type = OraType::Varchar2;
  int size = 0;           // bytes (DATA_LENGTH)
  int precision = 0;      // NUMBER precision, 0 when unconstrained
  int scale = -127;       // NUMBER scale; -127 when unconstrained (OCI's convention for NUMBER)
  int charLength = 0;     // characters for character types
  bool charUsed = false;  // length given in characters (CHAR semantics)

  friend bool operator==(const ColumnType&, const ColumnType&) = default;
};

struct ColumnDescription {
  std::string name;
  ColumnType type;
  bool nullable = true;
  std::string typeName;    // named types only (XMLTYPE ...)
  std::string schemaName;  // named types only
};

// Bind values by placeholder name as NormalizeBindName gives it.
using BindValues = std::map<std::string, Value>;

// A host array bound as a PL/SQL index-by table: element i is the table's index i + 1.
struct BindArray {
  std::vector<Value> elements;
  size_t capacity = 0;  // the host array's length; a table that outgrows it raises ORA-06513

  friend bool operator==(const BindArray&, const BindArray&) = default;
};
// Host arrays by placeholder name; each name is also in the BindValues (as NULL).
using BindArrays = std::map<std::string, BindArray>;

// The rows of a query, produced one at a time.
class RowCursor {
public:
  virtual ~RowCursor() = default;
  // Fills row with the next row's values; false at the end.
  virtual bool Next(std::vector<Value>& row) = 0;
};

// A query's rows handed out of the statement that opened them: a cursor variable a PL/SQL block
// opened for a host bind (OPEN :name FOR ...). keep holds what the rows read from.
struct OpenedCursor {
  std::vector<ColumnDescription> columns;
  std::unique_ptr<RowCursor> rows;
  std::shared_ptr<void> keep;
};
// Opened cursors by bind name.
using OpenedCursors = std::map<std::string, std::shared_ptr<OpenedCursor>>;

struct ExecuteResult {
  int64_t rowsAffected = 0;
  std::unique_ptr<RowCursor> cursor;  // queries only
};

// What a DML statement's RETURNING ... INTO gave back in its last Execute: the INTO bind names by
// position (empty for a target that is no bind, such as a PL/SQL collection of BULK COLLECT), the
// types of the returned expressions, and one row of values per changed row.
struct ReturnedRows {
  std::vector<std::string> binds;
  std::vector<ColumnType> types;
  std::vector<std::vector<Value>> rows;
};

class PreparedStatement {
public:
  virtual ~PreparedStatement() = default;
  virtual StatementKind Kind() const = 0;
  virtual TransactionRole Role() const = 0;
  // Distinct placeholder names (normalised) the statement needs, in order of first use.
  virtual const std::vector<std::string>& BindNames() const = 0;
  // The select list of a query (empty for other statements), known without executing.
  virtual const std::vector<ColumnDescription>& Columns() const = 0;
  // ORA-01008 when a name of BindNames() has no value in binds. The session calls it before it
  // applies its transaction rules, then Execute with the same binds.
  virtual void CheckBinds(const BindValues& binds) const;
  // Tells the statement that binds, which outlives it and whose entries are only ever added, is
  // the map most of its runs are given: it may keep where it found each value there.
  virtual void KeepBinds(const BindValues* binds) { (void)binds; }
  // Runs the statement. The session has already applied its transaction rules and called
  // CheckBinds.
  virtual ExecuteResult Execute(Session& session, const BindValues& binds) = 0;
  // Values the last Execute assigned to host binds (PL/SQL blocks); null for statements that
  // assign none.
  virtual const BindValues* OutBinds() const { return nullptr; }
  // The host arrays of the next Execute. PL/SQL blocks take them, and DML for its RETURNING ...
  // INTO binds; other statements refuse any (ORA-01484).
  virtual void SetBindArrays(BindArrays arrays);
  // The cursors the last Execute opened for host binds, by bind name, handed to the caller (who
  // reads them on the session that ran the statement); empty for statements that open none.
  virtual OpenedCursors TakeCursors() { return {}; }
  // The tables as the last Execute left them; null for statements that take none.
  virtual const BindArrays* OutBindArrays() const { return nullptr; }
  // DML with RETURNING ... INTO: the rows the last Execute returned; null for other statements.
  virtual const ReturnedRows* Returned() const { return nullptr; }
  // True for a DML statement that either completes or changes nothing on its own (one SQLite
  // statement writing one row, such as INSERT ... VALUES): the session then runs it without a
  // statement savepoint. A statement that runs further work around its own (fired triggers,
  // PL/SQL called from SQL) or may fail after writing (RETURNING ... INTO refusing more rows than
  // its targets take) must answer false.
  virtual bool AtomicByItself() const { return false; }
  // The SQLite statements an execution runs, in order (what EXPLAIN PLAN reads the plan of);
  // empty for statements that run none of their own.
  virtual std::vector<std::string> EngineSql() const { return {}; }

  // The tables (object ids) the statement's SQL reads or changes; when it runs, the session
  // refuses it while one of them is changing row by row (ORA-04091).
  const std::vector<int64_t>& Tables() const { return tables_; }
  void SetTables(std::vector<int64_t> tables) { tables_ = std::move(tables); }

private:
  std::vector<int64_t> tables_;
};

class StatementCompiler {
public:
  virtual ~StatementCompiler() = default;
  // Parses, resolves and describes text. Throws DbError for errors of the text (with offsets).
  virtual std::unique_ptr<PreparedStatement> Compile(Session& session, std::string_view text) = 0;
  // The session's transaction ended in a COMMIT; or a rollback (of a transaction, to a savepoint, or
  // of a failed statement) undid work, with the transaction still open when whole is false.
  virtual void AfterCommit(Session&) {}
  // Before the session's transaction commits: throws what must fail the COMMIT (a deferred
  // constraint still violated); the session then rolls the transaction back.
  virtual void BeforeCommit(Session&) {}
  virtual void AfterRollback(Session&, bool whole) { (void)whole; }
  // Compiles the stored PL/SQL unit objectId again from its source (a call or a compile found it
  // INVALID); true when it is VALID afterwards.
  virtual bool CompileUnit(Session&, int64_t objectId) {
    (void)objectId;
    return false;
  }
};

// The name under which a placeholder's value is bound: without the ":", upper-cased unless it is
// written in double quotes (then the text inside them).
std::string NormalizeBindName(std::string_view placeholder);

// The kind of a statement from its first keyword ("(" and WITH count as SELECT).
StatementKind StatementKindOf(std::string_view text);

}  // namespace localdb
