// Saving the query builder's design to a definition file and rebuilding it from one.
#include "editor/querybuilder/QBContainer.h"
#include "editor/querybuilder/QueryBld.h"
#include "editor/querybuilder/QueryBldColumns.h"
#include "framework/main/UtilsOracleCursor.h"
#include "platform/ModalSeam.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>

namespace editor {

namespace {

// Shows a modal file dialog for saving or opening and hands back the chosen name. Callers need no
// check of their own, because a cancelled dialog ends in platform::Abort instead of an empty name.
QString AskFileName(QWidget* parent, bool save) {
  QFileDialog dialog(parent,
                     save ? QStringLiteral("Save Query Builder File") : QStringLiteral("Open Query Builder File"));
  // Set before the other properties, since they apply to Qt's own dialog, which this option
  // selects in place of the desktop's.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setObjectName(save ? QStringLiteral("SaveDialog") : QStringLiteral("OpenDialog"));
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // Saving may name a file that does not exist yet; opening accepts only one that does.
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  // Completes a name typed without an extension: "design" becomes "design.XML".
  dialog.setDefaultSuffix(QStringLiteral("XML"));
  dialog.setNameFilters({QStringLiteral("XML Files (*.XML *.xml)"), QStringLiteral("All Files (*)")});
  // Abort has to leave the function here, as constFirst on an empty list is invalid.
  if (platform::ModalSeam::Exec(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) platform::Abort();
  return dialog.selectedFiles().constFirst();
}

}  // namespace

// Takes a snapshot of the canvas, grid and options. It is not a pure read: each table form is
// renumbered through its Tag on the way.
TQBDefinition TdlgQueryBld::Definition() {
  TQBDefinition d;
  for (int i = 0; i < Container->TableFormCount(); ++i) {
    TQBTableForm* form = Container->GetTableForm(i);
    // The position becomes the table's id in the file. The join loop below reads these tags, so
    // all tables must be numbered before it starts.
    form->Tag = i;
    TQBFileTable table;
    table.Id = i;
    table.Owner = form->TableOwner;
    table.Name = form->TableName;
    table.Alias = form->Alias;
    table.Left = form->x();
    table.Top = form->y();
    table.Height = form->height();
    table.Width = form->width();
    for (int position = 0; position < form->ColumnCount(); ++position) {
      const TColumnInfo info = form->GetColumn(position);
      TQBFileColumn column;
      column.ColumnName = info.Name;
      column.DataType = info.DataType;
      column.Nullable = info.Nullable;
      column.ColumnId = info.ColumnId;
      column.Checked = form->IsColumnChecked(position);
      // A negative row means that the grid has none for this column; HasGridRow then stays false
      // and the settings stay blank.
      if (const int row = vtColumns->Find(form->Serial, info.Name); row >= 0) {
        const TQBGridRow& grid = vtColumns->Row(row);
        column.HasGridRow = true;
        column.ColumnAlias = grid.ColumnAlias;
        column.Aggregation = grid.Aggregation;
        column.Where = grid.Where;
        column.Sort = grid.Sort;
        column.Having = grid.Having;
      }
      table.Columns << column;
    }
    d.Tables << table;
  }
  for (int i = 0; i < Container->JoinCount(); ++i) {
    const TQBJoin* join = Container->GetJoin(i);
    // A join lacking either form has no table id to store and is left out.
    if (!join->MasterForm || !join->DetailForm) continue;
    TQBFileJoin line;
    line.Name = join->Name;
    // Filled by position: id, owner, name, column, nullable. Three neighbours are strings, so
    // reordering the fields of TQBFileJoinSide would still compile and mix them up.
    line.Master = {join->MasterForm->Tag, join->MasterForm->TableOwner, join->MasterForm->TableName, join->MasterColumn,
                   join->MasterNullable};
    line.Detail = {join->DetailForm->Tag, join->DetailForm->TableOwner, join->DetailForm->TableName, join->DetailColumn,
                   join->DetailNullable};
    d.Joins << line;
  }
  d.AutoTableAliasing = cbAutoAlias->isChecked();
  d.SelectDistinct = cbDistinct->isChecked();
  d.ExpandedSelectList = cbExpandSelectList->isChecked();
  d.StatementTypeIndex = cmbStatementType->currentIndex();
  return d;
}

// Replaces the current design. Tables come first, because the joins look up their forms by tag and
// check their columns.
void TdlgQueryBld::LoadDefinition(const TQBDefinition& d) {
  framework::THourglass hourglass;
  Container->Clear();
  for (const TQBFileTable& table : d.Tables) {
    TQBTableForm* form = Container->AddTable(table.Owner, table.Name, table.Left, table.Top);
    form->SetAlias(table.Alias);
    // A window never comes back smaller than 60 by 40 pixels; a stored width of 0 becomes 60.
    form->resize(std::max(table.Width, 60), std::max(table.Height, 40));
    form->Tag = table.Id;
    for (const TQBFileColumn& column : table.Columns) {
      // The box is set before the grid is searched; if there is still no row for the column
      // afterwards, its settings are skipped.
      form->CheckColumn(column.ColumnName, column.Checked);
      const int row = vtColumns->Find(form->Serial, column.ColumnName);
      if (row < 0) continue;
      vtColumns->SetField(row, TQBColumnsModel::colColumnAlias, column.ColumnAlias);
      vtColumns->SetField(row, TQBColumnsModel::colAggregation, column.Aggregation);
      vtColumns->SetField(row, TQBColumnsModel::colWhere, column.Where);
      vtColumns->SetField(row, TQBColumnsModel::colSort, column.Sort);
      vtColumns->SetField(row, TQBColumnsModel::colHaving, column.Having);
    }
  }
  // The canvas starts without joins here, whatever adding the tables did, so the file's joins are
  // not added on top of others.
  Container->RemoveAllJoins();
  // Finds the form that carries a file id. With a repeated id the first form wins; an unknown id
  // gives null.
  auto formWithTag = [this](int tag) -> TQBTableForm* {
    for (int i = 0; i < Container->TableFormCount(); ++i)
      if (Container->GetTableForm(i)->Tag == tag) return Container->GetTableForm(i);
    return nullptr;
  };
  for (const TQBFileJoin& line : d.Joins) {
    TQBTableForm* master = formWithTag(line.Master.Id);
    TQBTableForm* detail = formWithTag(line.Detail.Id);
    // The join is dropped quietly when a table id is unknown or a column is not in the rebuilt
    // form, and the rest still loads.
    if (!master || !detail || master->ColumnPosition(line.Master.ColumnName) < 0 ||
        detail->ColumnPosition(line.Detail.ColumnName) < 0)
      continue;
    auto join = std::make_unique<TQBJoin>(master, line.Master.ColumnName, detail, line.Detail.ColumnName, line.Name);
    // Both flags must be set before the move below, which leaves this pointer null.
    join->MasterNullable = line.Master.Nullable;
    join->DetailNullable = line.Detail.Nullable;
    Container->AddJoin(std::move(join), QStringLiteral("Name"));
  }
  cbAutoAlias->setChecked(d.AutoTableAliasing);
  // The container has its own field for this option, set here so that it agrees with the check
  // box.
  Container->AutoAlias = d.AutoTableAliasing;
  cbDistinct->setChecked(d.SelectDistinct);
  cbExpandSelectList->setChecked(d.ExpandedSelectList);
  cmbStatementType->setCurrentIndex(d.StatementTypeIndex);
}

void TdlgQueryBld::SaveToFile(const QString& fileName) { WriteQueryDefinitionFile(fileName, Definition()); }

void TdlgQueryBld::LoadFromFile(const QString& fileName) {
  // The whole file is read and checked first: a broken file leaves the current design as it is.
  LoadDefinition(ReadQueryDefinitionFile(fileName));
}

// The name is asked for first, so a cancelled dialog means that the design is neither collected
// nor written.
void TdlgQueryBld::btnSaveClick() { SaveToFile(AskFileName(this, true)); }

void TdlgQueryBld::btnLoadClick() { LoadFromFile(AskFileName(this, false)); }

}  // namespace editor
