/*
 * Selects the enabled triggers that one DML statement fires and runs them at its timing points.
 * The constructor reads and filters them once; FireStatement and FireRow then go through that
 * list, and both Fire and FireCompound run the code through Firing, which sets rights, nesting
 * depth and error text. Simple triggers get a new interpreter for each firing, while a compound
 * trigger keeps one for the life of the TableTriggers object. Row values travel as :OLD and :NEW
 * records, and :NEW is written back to the row after BEFORE triggers.
 */
#include "localdb/plsql/Triggers.h"

#include <algorithm>
#include <sstream>

#include "localdb/engine/DbError.h"
#include "localdb/engine/Sqlite.h"
#include "localdb/plsql/Interpreter.h"
#include "localdb/plsql/SessionUnits.h"
#include "localdb/plsql/StoredUnit.h"
#include "localdb/session/Session.h"

namespace localdb::plsql {

namespace {

// How deep triggers may fire triggers (Oracle's limit of recursive SQL levels).
constexpr int kMaxFiringDepth = 50;

const char* EventWord(DmlEvent event) {
  return event == DmlEvent::Insert ? "INSERT" : event == DmlEvent::Update ? "UPDATE" : "DELETE";
}

// "INSERT OR UPDATE OR DELETE" names event.
bool NamesEvent(const std::string& events, DmlEvent event) {
  // Whole words are compared, so the ORs between the events are simply words that match nothing.
  std::istringstream words(events);
  std::string word;
  while (words >> word)
    if (word == EventWord(event)) return true;
  return false;
}

// UPDATE OF c1,c2: fires when the statement sets one of them; no list fires for every UPDATE.
bool ColumnsMatch(const std::string& list, const std::vector<std::string>& set) {
  // Names are compared exactly, without trimming, so the list must have no blanks around its
  // commas.
  if (list.empty()) return true;
  std::istringstream names(list);
  std::string name;
  while (std::getline(names, name, ','))
    if (std::find(set.begin(), set.end(), name) != set.end()) return true;
  return false;
}

// Gives the :NEW and :OLD fields the limits of their columns. Types without a case of their own
// become Any, with no length or precision.
TypePtr FieldType(const ColumnType& column) {
  auto type = std::make_shared<TypeInfo>();
  switch (column.type) {
    case OraType::Varchar2:
    case OraType::NVarchar2:
      type->kind = TypeInfo::Kind::Varchar2;
      type->length = column.size;
      break;
    case OraType::Char:
    case OraType::NChar:
      type->kind = TypeInfo::Kind::Char;
      type->length = column.size;
      break;
    case OraType::Number:
      type->kind = TypeInfo::Kind::Number;
      type->precision = column.precision;
      // A scale of -127 is taken as no scale given: hasScale is false and scale is 0.
      type->hasScale = column.scale != -127;
      type->scale = type->hasScale ? column.scale : 0;
      break;
    case OraType::Raw:
      type->kind = TypeInfo::Kind::Raw;
      type->length = column.size;
      break;
    case OraType::Date: type->kind = TypeInfo::Kind::Date; break;
    case OraType::Timestamp: type->kind = TypeInfo::Kind::Timestamp; break;
    default: type->kind = TypeInfo::Kind::Any; break;
  }
  return type;
}

}  // namespace

TableTriggers::TableTriggers(Session& session, int64_t tableId, DmlEvent event, std::vector<std::string> setColumns,
                             const std::vector<TriggerColumn>& columns, bool insteadOf)
    : session_(session), event_(event), setColumns_(std::move(setColumns)) {
  // The ORDER BY fixes the firing order, since triggers_ is later walked from front to back.
  static const std::string sql = "SELECT o.object_id, o.owner, o.object_name, o.status, " + UnitVersionSql("o") +
                                 ", g.trigger_type, g.triggering_event, g.column_name FROM ldb_triggers g "
                                 "JOIN ldb_objects o ON o.object_id = g.object_id "
                                 "WHERE g.table_object_id = ?1 AND g.status = 'ENABLED' ORDER BY o.object_id";
  SqliteStmt find(session.Connection(), sql);
  find.Bind(1, tableId);
  while (find.Step()) {
    const std::string type = find.Text(5);
    // rfind with position 0 is a prefix test. A view's statement keeps only INSTEAD OF triggers, a
    // table's only the others.
    if ((type.rfind("INSTEAD OF", 0) == 0) != insteadOf || !NamesEvent(find.Text(6), event)) continue;
    // Uses the member, because the parameter setColumns was already moved from.
    if (event == DmlEvent::Update && !ColumnsMatch(find.Text(7), setColumns_)) continue;
    Trigger t;
    t.id = find.Integer(0);
    t.owner = find.Text(1);
    t.name = find.Text(2);
    t.valid = find.Text(3) == "VALID";
    t.version = find.Text(4);
    t.compound = type == "COMPOUND";
    // INSTEAD OF triggers count as BEFORE row triggers, so FireRow with before set runs them.
    t.before = insteadOf || type.rfind("BEFORE", 0) == 0;
    // Whether a compound trigger has a row section is known only once it is loaded, so it is
    // counted as a row trigger in advance. Its before flag is not used.
    t.row = t.compound || insteadOf || type.find("EACH ROW") != std::string::npos;
    triggers_.push_back(std::move(t));
  }
  auto type = std::make_shared<TypeInfo>();
  type->kind = TypeInfo::Kind::Record;
  for (const TriggerColumn& column : columns) {
    type->fields.emplace_back(column.name, FieldType(column.type));
    // Runs parallel to the record's fields; Record reads both by the same index.
    dateColumns_.push_back(column.type.type == OraType::Date || column.type.type == OraType::Timestamp);
  }
  rowType_ = std::move(type);
}

// A compound trigger's interpreter, which keeps the trigger's declarations between its timing points.
struct TableTriggers::CompoundRun {
  // Members are built in the order they are declared and destroyed in reverse. The interpreter
  // must stay last, as it works on the unit's text, the runner and the binds.
  CompoundRun(Session& session, std::shared_ptr<LoadedUnit> loaded)
      : unit(std::move(loaded)),
        runner(session),
        interpreter(session, runner, unit->text, binds, session.DebugHook()) {}
  std::shared_ptr<LoadedUnit> unit;
  SessionSqlRunner runner;
  BindValues binds;
  Interpreter interpreter;
};

// Defined here because CompoundRun is incomplete in the header, and destroying the map's
// unique_ptrs needs the full type.
TableTriggers::~TableTriggers() = default;

bool TableTriggers::HasRowTriggers() const {
  return std::any_of(triggers_.begin(), triggers_.end(), [](const Trigger& t) { return t.row; });
}

// Fields without a value stay NULL, so an empty list makes an all-NULL record, as for :OLD of an
// INSERT.
Datum TableTriggers::Record(const std::vector<Value>& values) const {
  plsql::Record record;
  record.type = rowType_;
  record.values.resize(rowType_->fields.size());
  for (size_t i = 0; i < values.size() && i < record.values.size(); ++i)
    record.values[i] = Datum::FromValue(values[i], dateColumns_[i]);
  return Datum::Of(std::move(record));
}

// The row pointers stay null, which is how the trigger code tells a statement firing from a row
// firing.
void TableTriggers::FireStatement(bool before) {
  TriggerFiring firing;
  firing.event = event_;
  firing.updatedColumns = &setColumns_;
  for (const Trigger& t : triggers_) {
    if (t.compound) FireCompound(t, firing, before, false);
    else if (!t.row && t.before == before) Fire(t, firing);
  }
}

void TableTriggers::FireRow(bool before, const std::vector<Value>* oldRow, std::vector<Value>* newRow) {
  Datum oldRecord = Record(oldRow ? *oldRow : std::vector<Value>{});
  // One record serves all triggers of this call, so a later trigger sees what an earlier one
  // assigned to :NEW.
  Datum newRecord = Record(newRow ? *newRow : std::vector<Value>{});
  TriggerFiring firing;
  firing.event = event_;
  firing.updatedColumns = &setColumns_;
  firing.oldRow = &oldRecord;
  firing.newRow = &newRecord;
  bool fired = false;
  for (const Trigger& t : triggers_) {
    if (t.compound) {
      // The call stands on the left on purpose: with fired first, || would skip this trigger once
      // another had fired.
      fired = FireCompound(t, firing, before, true) || fired;
      continue;
    }
    if (!t.row || t.before != before) continue;
    Fire(t, firing);
    fired = true;
  }
  // Only BEFORE triggers may change the row. If none fired, it is left alone instead of being
  // converted to Datum and back.
  if (!fired || !before || !newRow) return;
  const plsql::Record& changed = newRecord.AsRecord();
  newRow->resize(changed.values.size());
  for (size_t i = 0; i < changed.values.size(); ++i) (*newRow)[i] = changed.values[i].ToValue();
}

template <typename Run>
void TableTriggers::Firing(const Trigger& trigger, Run&& run) {
  const std::string qualified = trigger.owner + "." + trigger.name;
  SessionUnits& units = SessionUnits::Of(session_);
  // Checked before the increment and outside the try, so a refused firing leaves the counter as it
  // was and adds no ORA-04088 line of its own. Fifty nested firings pass and the next one throws.
  // The counter belongs to the session because each nested statement has its own TableTriggers.
  if (units.firingDepth >= kMaxFiringDepth) throw DbError(ora::kRecursionTooDeep, {std::to_string(kMaxFiringDepth)});
  ++units.firingDepth;
  // Lowers the counter on exceptions too; otherwise failed triggers would use up the limit for the
  // rest of the session.
  struct Leave {
    int& depth;
    ~Leave() { --depth; }
  } leave{units.firingDepth};
  try {
    Session::DefinerRights rights(session_, trigger.owner);
    Session::TriggerBody body(session_);
    run();
  } catch (const ServerError& e) {
    // The code stays that of the original error. With nested triggers each level adds its line,
    // the innermost first.
    throw DbError(e.Code(), e.Message() + "\n" + ora::ErrorText(4088, {qualified}));
  }
}

namespace {

// The trigger's unit, compiled again first when it is INVALID (a table or unit it uses changed).
std::shared_ptr<LoadedUnit> LoadTrigger(Session& session, int64_t id, const std::string& owner, const std::string& name,
                                        bool valid, const std::string& version) {
  // The reference below is marked valid because either the trigger was valid already or this
  // compilation succeeded; LoadStoredUnit refuses units that are not.
  if (!valid && !session.CompileUnit(id)) throw DbError(4098, {owner, name});
  return SessionUnits::Of(session).Load(session, StoredRef{id, owner, name, "TRIGGER", true, version});
}

}  // namespace

void TableTriggers::Fire(const Trigger& trigger, TriggerFiring& firing) {
  // Loading comes before Firing, so ORA-04098 carries no ORA-04088 line. The shared pointer keeps
  // the unit's text alive while the interpreter uses it.
  std::shared_ptr<LoadedUnit> unit =
      LoadTrigger(session_, trigger.id, trigger.owner, trigger.name, trigger.valid, trigger.version);
  Firing(trigger, [&] {
    SessionSqlRunner runner(session_);
    BindValues binds;
    // A trigger's body runs under the session's debugger like any other PL/SQL: a run that
    // steps into the statement stops in it, and breakpoints in what it calls are reached.
    Interpreter interpreter(session_, runner, unit->text, binds, session_.DebugHook());
    interpreter.RunTrigger(*unit, firing);
  });
}

bool TableTriggers::FireCompound(const Trigger& trigger, TriggerFiring& firing, bool before, bool row) {
  // Makes an empty slot on first use. If loading throws, the slot stays empty and the next timing
  // point tries again.
  std::unique_ptr<CompoundRun>& run = compound_[trigger.id];
  if (!run)
    run = std::make_unique<CompoundRun>(
        session_, LoadTrigger(session_, trigger.id, trigger.owner, trigger.name, trigger.valid, trigger.version));
  bool fired = false;
  Firing(trigger, [&] { fired = run->interpreter.RunTimingPoint(*run->unit, firing, before, row); });
  return fired;
}

}  // namespace localdb::plsql
