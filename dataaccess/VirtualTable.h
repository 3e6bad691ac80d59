#pragma once
// A data set held in memory only: fields defined by code, rows appended, inserted, edited and
// removed without any server. Data sources, models, the local filter and sort, locate and
// master/detail links treat it like any other data set.
#include "dataaccess/DataSet.h"

#include <vector>

namespace dataaccess {

class VirtualTable : public DataSet {
public:
  VirtualTable() = default;
  ~VirtualTable();

  // ---- field definitions (only while closed) ----
  // Adds a field. `size` limits String and FixedString values in characters (0: unbounded) and
  // VarBytes values in bytes. LOB and XML kinds are not held in memory: use Memo or Blob.
  void addFieldDef(const QString& name, FieldKind kind, int size = 0, bool required = false);
  void clearFieldDefs();
  const std::vector<FieldDef>& fieldDefs() const { return m_defs; }

  // Makes this table a copy of the rows `source` shows (its filter applies; everything is
  // fetched), with fields like the source's. LOB contents are read into Memo and Blob fields.
  // The table is open afterwards, on its first row.
  void copyFrom(DataSet& source);
  // Removes every row; the table stays open.
  void clear();

protected:
  void doOpen() override;
  // Stores the row once its values have their fields' types; no SQL.
  void postRow(const Row* old, RowValues& row) override;
  void deleteRow(const Row&) override {}
  // A memory table holds nothing on a server.
  void releaseServerState() noexcept override {}

private:
  std::vector<FieldDef> m_defs;
};

}  // namespace dataaccess
