// Trigger bodies: the WHEN condition, :NEW and :OLD, INSERTING/UPDATING/DELETING, and line numbers
// counted from the body as Oracle's error stacks count them for triggers.
#include <algorithm>

#include "localdb/engine/DbError.h"
#include "localdb/plsql/Interpreter.h"

namespace localdb::plsql {

using namespace sqllang;
using namespace sqllang::plsql;

namespace {

// Leaves the trigger's frame however its run ends.
struct TriggerFrame {
  CallStack& stack;
  // The stack's size before the trigger's frame was pushed; resizing to it also drops frames left
  // above that one.
  size_t depth;
  ~TriggerFrame() { stack.resize(depth); }
};

// Folds the backtrace into the message, one line per entry, because the statement that fired the
// trigger gets a DbError with just a code and a text.
[[noreturn]] void Rethrow(PlsqlError& e) {
  std::string message = e.Message();
  for (const std::string& line : e.backtrace) message += "\n" + line;
  throw DbError(e.Code(), message);
}

}  // namespace

bool Interpreter::WhenHolds(const TriggerUnit& unit, TriggerFiring& firing) {
  if (!unit.when) return true;
  // The condition names the rows without colons.
  Scope rows;
  // Names other than the two rows are looked up in the scope that was current before.
  rows.parent = stack_.back().scope;
  if (firing.newRow) rows.Add(unit.newName.name, firing.newRow->AsRecord().type).value = *firing.newRow;
  if (firing.oldRow) rows.Add(unit.oldName.name, firing.oldRow->AsRecord().type).value = *firing.oldRow;
  // rows is a local, so the frame must not keep pointing at it. restore is declared after rows and
  // is therefore destroyed first, also when the condition throws.
  Scope* saved = stack_.back().scope;
  stack_.back().scope = &rows;
  ScopeRestore restore{stack_, stack_.size() - 1, saved};
  return EvalCondition(*unit.when);
}

template <typename Body>
void Interpreter::InTriggerFrame(const LoadedUnit& trigger, TriggerFiring& firing, uint32_t line, Body&& body) {
  // TriggerRecord, TriggerPredicate and LineInUnit read these members. They are set on each run
  // because a compound trigger's interpreter is reused with a new firing at every timing point.
  firing_ = &firing;
  trigger_ = &As<TriggerUnit>(*trigger.unit);
  triggerName_ = trigger.qualified;
  TriggerFrame frame{stack_, stack_.size()};
  stack_.push_back(Frame{trigger.qualified, line, nullptr, &trigger});
  // A trigger is a run of its own, nested in the statement's: its frames follow the caller's.
  HookedRun run(hook_, *this);
  try {
    body();
    // Locals are destroyed in reverse order, so without this line run would end while the
    // trigger's frame was still on the stack.
    stack_.resize(frame.depth);
  } catch (PlsqlError& e) {
    Rethrow(e);
  }
}

// The condition is evaluated inside the trigger's frame, so an error in it is reported as the
// trigger's.
void Interpreter::RunTrigger(const LoadedUnit& trigger, TriggerFiring& firing) {
  const auto& unit = As<TriggerUnit>(*trigger.unit);
  InTriggerFrame(trigger, firing, unit.body.line, [&] {
    if (WhenHolds(unit, firing)) RunBlock(unit.body);
  });
}

// The two flags select the section: before true with row false is BEFORE STATEMENT. Without such a
// section it returns false and no frame is entered.
bool Interpreter::RunTimingPoint(const LoadedUnit& trigger, TriggerFiring& firing, bool before, bool row) {
  const auto& unit = As<TriggerUnit>(*trigger.unit);
  const auto point = std::find_if(unit.points.begin(), unit.points.end(), [&](const TriggerUnit::TimingPoint& p) {
    return p.before == before && p.row == row;
  });
  if (point == unit.points.end()) return false;
  InTriggerFrame(trigger, firing, point->line, [&] {
    // The sections share the declarations, made at the first one that runs.
    if (!compoundScope_) {
      // The scope is handed to compoundScope_ only after Declare has succeeded, so a failure there
      // leaves no half-filled scope for later sections.
      auto shared = std::make_unique<Scope>();
      shared->serial = ++scopes_;
      stack_.back().scope = shared.get();
      Declare(unit.body.declarations, *shared);
      compoundScope_ = std::move(shared);
    }
    // Each section gets a new frame with no scope, so this is needed at later sections too.
    stack_.back().scope = compoundScope_.get();
    if (!row || WhenHolds(unit, firing)) RunBlock(point->body);
  });
  return true;
}

// The pointer leads to the record held by the code that fires the trigger, so an assignment to
// :NEW through it is seen there. It is null outside a trigger and in statement triggers.
Datum* Interpreter::TriggerRecord(const std::string& bindName) const {
  if (!firing_) return nullptr;
  if (bindName == trigger_->newName.name) return firing_->newRow;
  if (bindName == trigger_->oldName.name) return firing_->oldRow;
  return nullptr;
}

// False means the name is no predicate here, and result is untouched.
bool Interpreter::TriggerPredicate(const std::vector<Identifier>& name, const std::vector<Argument>& args,
                                   Datum& result) {
  if (!firing_ || name.size() != 1) return false;
  const std::string& word = name[0].name;
  DmlEvent event;
  if (word == "INSERTING") event = DmlEvent::Insert;
  else if (word == "UPDATING") event = DmlEvent::Update;
  else if (word == "DELETING") event = DmlEvent::Delete;
  else return false;
  bool on = firing_->event == event;
  if (on && event == DmlEvent::Update && !args.empty()) {
    // UPDATING('column'): the statement sets that column.
    std::string column = ToText(Eval(*args[0].value));
    std::transform(column.begin(), column.end(), column.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    const auto& set = *firing_->updatedColumns;
    on = std::find(set.begin(), set.end(), column) != set.end();
  }
  result = Datum::Bool(on);
  return true;
}

uint32_t Interpreter::LineInUnit(uint32_t line) const {
  if (trigger_ && stack_.back().unit == triggerName_ && line >= trigger_->bodyLine)
    return line - trigger_->bodyLine + 1;
  return line;
}

}  // namespace localdb::plsql
