// The chart's key commands: keys and indexes of a table, foreign keys added and changed. The
// diagram reads back from the dictionary whatever a dialog changed, also when it ended in an error.
#include "erdiagram/ddl/CreateFK.h"
#include "erdiagram/ddl/CreateIndex.h"
#include "erdiagram/canvas/ErChart.h"
#include "erdiagram/relmap/Main.h"
#include "erdiagram/scan/SchemaScan.h"
#include "framework/core/Application.h"
#include "platform/Exceptions.h"

namespace erdiagram {

void TfrmMain::PlaceTablesFrom(int firstNew) {
  for (int i = firstNew; i < m_diagram->Count(); ++i) PlaceNewTable(*m_diagram->Tables(i));
}

void TfrmMain::ReadRelation(const QString& owner, const QString& constraintName) {
  // A table the key brings into the diagram gets its place before the line is drawn to it.
  const int tables = m_diagram->Count();
  TErRelation* relation = m_scan->AddRelationFromDictionary(*m_diagram, owner, constraintName);
  PlaceTablesFrom(tables);
  ShowNewRelation(relation);
}

void TfrmMain::AddMissingColumns(TErTable& table) {
  TErTable fresh(table.Owner, nullptr, table.Name);
  m_scan->ScanColumns(fresh);
  for (int i = 0; i < fresh.ColumnCount(); ++i) {
    const TERColumn& column = fresh.Column(i);
    if (!table.FindColumn(column.Name)) table.AddColumn(column.Name, column.ImageIndex, column.Nullable);
  }
}

void TfrmMain::mnuCreatePKUniqueIndexClick() {
  TErTable* table = SelectedTable();
  if (!table) return;
  EnsureConnected();
  dlgCreateIndex().Execute(table->Owner, table->Name, QStringLiteral("TABLE"), QString(), QString(), false);
  m_scan->ScanFkColumns(*table);
  m_scan->ScanPrimaryKeys(*table);
  RefreshChart();
}

void TfrmMain::mnuAddForeignKeyClick() {
  TErTable* table = SelectedTable();
  if (!table) return;
  EnsureConnected();
  TdlgCreateFk& dialog = dlgCreateFk();
  QString name, refOwner, refTable;
  try {
    dialog.ExecuteForTable(table->Owner, table->Name, name, refOwner, refTable);
  } catch (...) {
    // Columns added on the spot stay, whatever became of the key.
    if (dialog.DatabaseChanged()) {
      framework::RunGuarded([&] { AddMissingColumns(*table); });
      RefreshChart();
    }
    throw;
  }
  AddMissingColumns(*table);
  ReadRelation(table->Owner, name);
  m_scan->ScanFkColumns(*table);
  RefreshChart();
}

void TfrmMain::mnuModifyForeignKeyClick() {
  TErRelation* relation = SelectedRelation;
  if (!relation) throw platform::EErrorMessage(QStringLiteral("Please select relation to be modified."));
  EnsureConnected();
  TErTable* child = relation->Child;
  const TErTable* parent = relation->Parent;
  QString name = relation->FkName;
  TdlgCreateFk& dialog = dlgCreateFk();
  // The relation is read again under the name the key has now: the new one, the old one when the
  // change was refused and the old key restored, or none when even the restore failed.
  auto readBack = [&] {
    AddMissingColumns(*child);
    dxFlowChart->ClearSelection();
    RemoveRelation(relation);
    ReadRelation(child->Owner, name);
    RefreshChart();
  };
  try {
    dialog.ExecuteModify(child->Owner, child->Name, QStringLiteral("TABLE"), parent->Owner, parent->Name,
                         relation->PkName, name);
  } catch (...) {
    if (dialog.DatabaseChanged()) framework::RunGuarded(readBack);
    throw;
  }
  readBack();
}

TdlgCreateFk& TfrmMain::dlgCreateFk() {
  if (!m_dlgCreateFk) m_dlgCreateFk = std::make_unique<TdlgCreateFk>(this);
  return *m_dlgCreateFk;
}

TdlgCreateIndex& TfrmMain::dlgCreateIndex() {
  if (!m_dlgCreateIndex) m_dlgCreateIndex = std::make_unique<TdlgCreateIndex>(this);
  return *m_dlgCreateIndex;
}

}  // namespace erdiagram
