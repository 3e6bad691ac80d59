#pragma once
// INSERT, UPDATE, DELETE and MERGE on a table with triggers. Statement triggers fire before and
// after the change; with row triggers the statement first reads the rows it changes (or inserts),
// then changes them one by one between their BEFORE and AFTER row triggers, writing the :NEW values
// BEFORE triggers left (and RETURNING returns the rows as written). Without enabled triggers it
// runs as the plain statement. A MERGE is made of parts, one per event its clauses name: the
// BEFORE statement triggers of all of them fire first (INSERT, UPDATE, DELETE), then each part
// changes its rows in turn (update, insert, then the DELETE WHERE among the rows updated), then
// the AFTER statement triggers fire in the same event order.
#include <memory>
#include <string>
#include <vector>

#include "localdb/engine/Statement.h"
#include "localdb/translate/DmlReturning.h"
#include "localdb/plsql/Triggers.h"

struct sqlite3;

namespace localdb::translate {

// One part of a statement, the rows of one event. SQL texts use the statement's placeholders
// ?1..?n (n = its bind names), extra ones after them.
struct TriggeredDmlPlan {
  plsql::DmlEvent event = plsql::DmlEvent::Insert;
  int64_t tableId = 0;
  std::string tableName;  // OWNER.NAME
  // INSERT ... VALUES: the one row's triggers may read and change its table.
  bool singleRow = false;
  std::vector<plsql::TriggerColumn> columns;  // all columns of the table, in order
  std::vector<std::string> setColumns;        // UPDATE: the columns SET names
  // INSERT: each row to insert, all columns. UPDATE and DELETE: rowid and all columns of each
  // row the statement changes. Read when the part starts, after the parts before it.
  std::string rowsSql;
  // UPDATE: all columns' new values for the row whose rowid is ?(n+1).
  std::string newSql;
  // UPDATE: newSql also takes the row's number among the rows of rowsSql (1, 2, ...) in ?(n+2).
  bool numbered = false;
  // INSERT: insert all columns ?1..?m. UPDATE: set all columns ?1..?m of row ?(m+1). DELETE:
  // delete row ?1.
  std::string writeSql;
  // All columns of row ?1 as stored.
  std::string readSql;
  // RETURNING: its values for the row whose rowid is ?(n+1), read after the row is written (before
  // it goes, for DELETE), so that they show what BEFORE row triggers did to :NEW. Empty without.
  std::string returningSql;
  // MERGE's DELETE WHERE: rowsSql keeps to the rows the statement's UPDATE part changed, whose
  // rowids it takes in ?(n+1) as RowidArray gives them. Its rows were counted as updated.
  bool ofUpdated = false;
};

// rowids as the JSON array a statement's SQL reads with json_each.
std::string RowidArray(const std::vector<int64_t>& rowids);

// plain: the statement without triggers; parts: its parts in the order they change rows;
// bindNames: the statement's placeholders in order; returning: the RETURNING ... INTO that plain
// shares (null without one), which takes the rows returned as written.
std::unique_ptr<PreparedStatement> WithTriggers(std::unique_ptr<PreparedStatement> plain,
                                                std::vector<TriggeredDmlPlan> parts, std::vector<std::string> bindNames,
                                                std::shared_ptr<DmlReturning> returning);

}  // namespace localdb::translate
