#pragma once
// Syntax tree basics: source spans, names and the statement base. Children are owned
// (std::unique_ptr / std::vector); every node knows the byte range of its source text.
#include <cassert>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sqllang {

// Byte offsets [begin, end) into the statement text.
struct SourceSpan {
  std::uint32_t begin = 0;
  std::uint32_t end = 0;
};

struct Node {
  SourceSpan span;
};

// A name: folded to upper case unless it was written in double quotes.
struct Identifier : Node {
  std::string name;
  bool quoted = false;
};

// [schema.]name
struct ObjectName : Node {
  std::optional<Identifier> schema;
  Identifier name;
};

// Which statement a node is. SQL statements come first; PL/SQL kinds are added after them.
enum class StatementType : std::uint8_t {
  Select,
  Insert,
  Update,
  Delete,
  Merge,
  CreateTable,
  AlterTable,
  CreateIndex,
  CreateView,
  CreateSequence,
  AlterSequence,
  CreateSynonym,
  Drop,
  Truncate,
  Rename,
  Comment,
  AlterObject,
  CreateUser,
  AlterUser,
  CreateRole,
  Grant,
  Revoke,
  CreateProfile,
  AlterProfile,
  DropProfile,
  AlterSession,
  Commit,
  Rollback,
  Savepoint,
  SetTransaction,
  ExplainPlan,
  LockTable,
  SetConstraints,
  PlsqlUnit,
};

struct Statement : Node {
  explicit Statement(StatementType t) : type(t) {}
  virtual ~Statement() = default;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  const StatementType type;
};

// The node of one statement type among several that share their fields (CREATE and ALTER USER, GRANT
// and REVOKE, ...): Fields is constructed with the type.
template <typename Fields, StatementType Type>
struct StatementOf : Fields {
  static constexpr StatementType kType = Type;
  StatementOf() : Fields(Type) {}
};

// Checked downcast: every concrete node declares `static constexpr ... kType` (or kKind).
template <typename T>
const T& As(const Statement& s) {
  assert(s.type == T::kType);
  return static_cast<const T&>(s);
}

}  // namespace sqllang
