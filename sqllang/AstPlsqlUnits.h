#pragma once
// PL/SQL compilation units as parsed from an anonymous block or a CREATE [OR REPLACE] text,
// and the compile errors the parser reports the way ALL_ERRORS lists them.
#include "sqllang/AstPlsqlCode.h"

namespace sqllang::plsql {

// One row of ALL_ERRORS (ATTRIBUTE 'ERROR'): LINE and POSITION in the unit's numbering.
struct CompileError {
  std::uint32_t line = 1;
  std::uint32_t position = 1;  // 1-based column in bytes
  std::uint32_t offset = 0;    // byte offset in the parsed text
  int number = 103;            // MESSAGE_NUMBER: the PLS code
  std::string text;            // "PLS-00103: Encountered the symbol ..."
};

struct Unit : Node {
  explicit Unit(PlsqlKind k) : kind(k) {}
  virtual ~Unit() = default;
  Unit(const Unit&) = delete;
  Unit& operator=(const Unit&) = delete;
  const PlsqlKind kind;
  std::optional<ObjectName> name;  // absent for anonymous blocks
};
using UnitPtr = std::unique_ptr<Unit>;

template <typename T>
const T& As(const Unit& u) {
  assert(T::Accepts(u.kind));
  return static_cast<const T&>(u);
}

struct AnonymousBlockUnit : Unit {
  static bool Accepts(PlsqlKind k) { return k == PlsqlKind::AnonymousBlock; }
  AnonymousBlockUnit() : Unit(PlsqlKind::AnonymousBlock) {}
  Block block;
};

// CREATE PROCEDURE / FUNCTION: heading (with AUTHID, DETERMINISTIC, PIPELINED) and body.
struct SubprogramUnit : Unit {
  static bool Accepts(PlsqlKind k) { return k == PlsqlKind::Procedure || k == PlsqlKind::Function; }
  explicit SubprogramUnit(PlsqlKind k) : Unit(k) {}
  SubprogramDecl subprogram;
};

// CREATE PACKAGE: public variables, constants, types, cursors, exceptions, pragmas, subprogram specs.
struct PackageUnit : Unit {
  static bool Accepts(PlsqlKind k) { return k == PlsqlKind::Package; }
  PackageUnit() : Unit(PlsqlKind::Package) {}
  std::optional<AuthId> authId;
  DeclList declarations;
  std::optional<Identifier> endName;
};

// CREATE PACKAGE BODY: the block's declarations are the private state and subprogram bodies,
// its statements the initialisation section.
struct PackageBodyUnit : Unit {
  static bool Accepts(PlsqlKind k) { return k == PlsqlKind::PackageBody; }
  PackageBodyUnit() : Unit(PlsqlKind::PackageBody) {}
  Block body;
};

enum class TriggerTiming : std::uint8_t { Before, After, InsteadOf, Compound };

struct TriggerEvent : Node {
  enum class Kind : std::uint8_t { Insert, Update, Delete };
  Kind event = Kind::Insert;
  std::vector<Identifier> columns;  // UPDATE OF c1, c2
};

struct TriggerUnit : Unit {
  static bool Accepts(PlsqlKind k) { return k == PlsqlKind::Trigger; }
  TriggerUnit() : Unit(PlsqlKind::Trigger) {}
  TriggerTiming timing = TriggerTiming::Before;
  std::vector<TriggerEvent> events;  // INSERT OR UPDATE OF a OR DELETE
  ObjectName table;                  // ON [schema.]table (or view for INSTEAD OF)
  Identifier oldName, newName;       // REFERENCING OLD AS o NEW AS n (default OLD and NEW)
  bool forEachRow = false;
  ExprPtr when;                 // WHEN (condition): NEW/OLD written without colons
  std::optional<bool> enabled;  // ENABLE / DISABLE clause
  Block body;                   // from DECLARE or BEGIN; a compound trigger's shared declarations
  std::uint32_t bodyBegin = 0;  // byte offset of the body (ALL_TRIGGERS.TRIGGER_BODY starts here)
  std::uint32_t bodyLine = 1;   // its line in the unit's numbering
  // COMPOUND TRIGGER: its timing-point sections, in the order written.
  struct TimingPoint : Node {
    bool before = true;
    bool row = false;
    Block body;
  };
  std::vector<TimingPoint> points;
};

enum class TypeSpecKind : std::uint8_t { Object, NestedTable, Varray, Incomplete };

// CREATE TYPE: object type specification (attributes and method specs), or a collection type.
struct TypeUnit : Unit {
  static bool Accepts(PlsqlKind k) { return k == PlsqlKind::Type; }
  TypeUnit() : Unit(PlsqlKind::Type) {}
  TypeSpecKind spec = TypeSpecKind::Object;
  std::optional<AuthId> authId;
  std::optional<ObjectName> under;         // subtype: UNDER supertype
  std::vector<RecordField> attributes;     // Object
  std::vector<SubprogramHeading> methods;  // Object: MEMBER/STATIC/CONSTRUCTOR/MAP/ORDER specs
  std::optional<TypeRef> element;          // NestedTable / Varray
  bool elementNotNull = false;
  std::string limit;  // Varray limit as written
  bool isFinal = true;
  bool instantiable = true;
};

// CREATE TYPE BODY: method bodies (SubprogramDecl with heading.methodKind set).
struct TypeBodyUnit : Unit {
  static bool Accepts(PlsqlKind k) { return k == PlsqlKind::TypeBody; }
  TypeBodyUnit() : Unit(PlsqlKind::TypeBody) {}
  DeclList members;
  std::optional<Identifier> endName;
};

}  // namespace sqllang::plsql
