#pragma once
// Stored triggers fired by DML: the enabled triggers of a table for one statement, their WHEN
// conditions, the :NEW and :OLD rows their bodies read (and BEFORE row triggers assign), and the
// error stack a failing trigger leaves (ORA-06512 lines, then ORA-04088 naming the trigger).
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "localdb/engine/Statement.h"
#include "localdb/plsql/Datum.h"

namespace localdb {
class Session;
}

namespace localdb::plsql {

struct LoadedUnit;

enum class DmlEvent : std::uint8_t { Insert, Update, Delete };

// One firing of a trigger as its body sees it.
struct TriggerFiring {
  DmlEvent event = DmlEvent::Insert;
  const std::vector<std::string>* updatedColumns = nullptr;  // UPDATE: the columns SET names
  Datum* newRow = nullptr;  // row triggers: the :NEW and :OLD records, null for statement triggers
  Datum* oldRow = nullptr;
};

// A column of the triggering table: its name and type, as :NEW and :OLD fields have them.
struct TriggerColumn {
  std::string name;
  ColumnType type;
};

// The triggers one DML statement fires on its table, read when the statement starts.
class TableTriggers {
public:
  // setColumns: the columns an UPDATE sets (an UPDATE OF trigger fires when it names one of them).
  // insteadOf: the INSTEAD OF triggers of a view, which fire as BEFORE row triggers do (and no
  // others), else the BEFORE and AFTER triggers of a table.
  TableTriggers(Session& session, int64_t tableId, DmlEvent event, std::vector<std::string> setColumns,
                const std::vector<TriggerColumn>& columns, bool insteadOf = false);
  ~TableTriggers();
  TableTriggers(const TableTriggers&) = delete;
  TableTriggers& operator=(const TableTriggers&) = delete;

  DmlEvent Event() const { return event_; }
  bool Empty() const { return triggers_.empty(); }
  bool HasRowTriggers() const;

  void FireStatement(bool before);
  // Row triggers of the timing for one row; oldRow/newRow are null where the event has no such
  // row. BEFORE triggers may change *newRow.
  void FireRow(bool before, const std::vector<Value>* oldRow, std::vector<Value>* newRow);

private:
  struct Trigger {
    std::string owner, name, version;
    int64_t id = 0;
    bool valid = true;
    bool before = true;
    bool row = false;
    bool compound = false;  // fires at each timing point it has a section for
  };
  struct CompoundRun;
  void Fire(const Trigger& trigger, TriggerFiring& firing);
  // A compound trigger's section for the timing point, if it has one.
  bool FireCompound(const Trigger& trigger, TriggerFiring& firing, bool before, bool row);
  // Runs what fires trigger, within the limit of nested firings and with the trigger's error stack.
  template <typename Run>
  void Firing(const Trigger& trigger, Run&& run);
  Datum Record(const std::vector<Value>& values) const;

  Session& session_;
  DmlEvent event_;
  std::vector<std::string> setColumns_;
  std::vector<Trigger> triggers_;
  TypePtr rowType_;
  std::vector<bool> dateColumns_;
  // The compound triggers that fired so far, by object id: their state lasts as long as the statement.
  std::map<int64_t, std::unique_ptr<CompoundRun>> compound_;
};

}  // namespace localdb::plsql
