// The foreign key dialog's lists: owners, tables, keys and their columns on the referenced side;
// available and key columns on the detail side, and the columns added to match a referenced key.
#include "erdiagram/ddl/CreateFK.h"

#include "erdiagram/ddl/CreateTable.h"
#include "erdiagram/ddl/DdlQueries.h"
#include "erdiagram/ddl/DdlWidgets.h"
#include "framework/oracle/QuoteIdentifier.h"
#include "framework/main/UtilsOracle.h"
#include "framework/main/UtilsOracleCursor.h"
#include "platform/ModalSeam.h"

#include <QComboBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>

namespace erdiagram {

// ---- referenced side ----

void TdlgCreateFk::cmbRefOwnerDropDown() {
  // The DUAL branch lists the user's own schema even when no grant names it. UNION drops
  // duplicates, so an owner found in both privilege views appears once.
  const QString schema = framework::MainForm().GetCurrentUser();
  SetListItems(
      cmbRefOwner,
      QueryColumn(QStringLiteral("SELECT :SCHEMA OWNER FROM DUAL\n"
                                 "UNION SELECT TABLE_SCHEMA FROM ALL_TAB_PRIVS WHERE GRANTEE IN ('PUBLIC', :SCHEMA2)\n"
                                 "UNION SELECT TABLE_SCHEMA FROM ALL_COL_PRIVS WHERE GRANTEE IN ('PUBLIC', :SCHEMA3)\n"
                                 "ORDER BY 1"),
                  {schema, schema, schema}));
}

void TdlgCreateFk::cmbRefTableDropDown() {
  const QString owner = cmbRefOwner->currentText();
  if (owner.isEmpty()) {
    cmbRefTable->clear();
    return;
  }
  SetListItems(cmbRefTable, QueryColumn(QStringLiteral("SELECT TABLE_NAME FROM ALL_TABLES WHERE OWNER = :OWNER "
                                                       "ORDER BY TABLE_NAME"),
                                        {owner}));
}

void TdlgCreateFk::cmbRefKeyDropDown() {
  // Ordering by type puts the primary key ('P') before unique keys ('U'); cmbRefTableChange relies
  // on this when it selects entry 0.
  SetListItems(cmbRefKey, QueryColumn(QStringLiteral("SELECT CONSTRAINT_NAME FROM ALL_CONSTRAINTS WHERE OWNER = :OWNER "
                                                     "AND TABLE_NAME = :TABLE_NAME AND CONSTRAINT_TYPE IN ('P', 'U') "
                                                     "ORDER BY CONSTRAINT_TYPE"),
                                      {cmbRefOwner->currentText(), cmbRefTable->currentText()}));
}

// Empties what depends on the owner, so no table or key of the previous owner stays on offer;
// cmbRefTableDropDown reads the new owner's tables.
void TdlgCreateFk::cmbRefOwnerChange() {
  lbRefColumns->clear();
  cmbRefTable->clear();
  cmbRefKey->clear();
}

void TdlgCreateFk::cmbRefTableChange() {
  lbRefColumns->clear();
  cmbRefKey->clear();
  cmbRefKeyDropDown();
  // Without a key the index is -1, and cmbRefKeyChange below then leaves the column list empty.
  cmbRefKey->setCurrentIndex(cmbRefKey->count() > 0 ? 0 : -1);
  // Only a new key gets a proposed name. 27 characters plus _FK make 30, the identifier limit of
  // older Oracle servers: ORDER_ITEMS and CUSTOMER_ADDRESSES give ORDER_ITEMS_CUSTOMER_ADDRES_FK.
  if (m_oldName.isEmpty()) {
    edConstraintName->setText((m_table + QLatin1Char('_') + cmbRefTable->currentText()).left(27) +
                              QStringLiteral("_FK"));
  }
  cmbRefKeyChange();
  edConstraintName->setFocus();
  edConstraintName->selectAll();
}

void TdlgCreateFk::cmbRefKeyChange() {
  lbRefColumns->clear();
  if (cmbRefKey->currentText().isEmpty()) return;
  lbRefColumns->addItems(
      ConstraintColumns(cmbRefOwner->currentText(), cmbRefTable->currentText(), cmbRefKey->currentText()));
}

void TdlgCreateFk::cmbDeleteRuleChange() {
  if (cmbDeleteRule->currentIndex() == 2 && !framework::IsOracle81OrLater(framework::MainForm().ServerVersion())) {
    // Going back to entry 0 before the throw keeps the refused rule from staying selected.
    cmbDeleteRule->setCurrentIndex(0);
    throw platform::EErrorMessage(QStringLiteral("This Delete Rule requires Oracle 8i or higher"));
  }
}

// ---- detail side ----

void TdlgCreateFk::MoveToKey() {
  QListWidgetItem* item = lbColumns->currentItem();
  if (!item) return;
  // takeItem releases the item and addItem gives it to the other list, so the same object moves,
  // along with the number under Qt::UserRole that SortLogically reads.
  lbFkColumns->addItem(lbColumns->takeItem(lbColumns->row(item)));
}

void TdlgCreateFk::MoveFromKey() {
  QListWidgetItem* item = lbFkColumns->currentItem();
  if (!item) return;
  lbColumns->addItem(lbFkColumns->takeItem(lbFkColumns->row(item)));
}

void TdlgCreateFk::MoveKeyColumn(int step) {
  const int row = lbFkColumns->currentRow();
  const int target = row + step;
  if (row < 0 || target < 0 || target >= lbFkColumns->count()) return;
  // The item is taken out before insertItem runs, so the target counts in the shortened list,
  // which fits both directions: moving A in A, B, C by 1 leaves B, C and inserts at 1, giving B,
  // A, C.
  lbFkColumns->insertItem(target, lbFkColumns->takeItem(row));
  lbFkColumns->setCurrentRow(target);
}

void TdlgCreateFk::SortAlphabetically() {
  // Sorting stays on after this call, so columns moved back from the key land in alphabetical
  // order until SortLogically turns it off.
  lbColumns->setSortingEnabled(true);
  lbColumns->sortItems(Qt::AscendingOrder);
}

void TdlgCreateFk::SortLogically() {
  // Sorting must be off first, or the items added back would be ordered by text again.
  lbColumns->setSortingEnabled(false);
  QList<QListWidgetItem*> items;
  while (lbColumns->count() > 0) items.append(lbColumns->takeItem(0));
  std::stable_sort(items.begin(), items.end(), [](const QListWidgetItem* a, const QListWidgetItem* b) {
    return a->data(Qt::UserRole).toInt() < b->data(Qt::UserRole).toInt();
  });
  for (QListWidgetItem* item : items) lbColumns->addItem(item);
}

void TdlgCreateFk::btnAddMatchingColumnsClick() {
  while (lbFkColumns->count() > 0) lbColumns->addItem(lbFkColumns->takeItem(0));
  const QString refTable = cmbRefTable->currentText();
  const QList<QStringList> rows = QueryRows(
      QStringLiteral("SELECT COLUMN_NAME, DATA_TYPE, DATA_PRECISION, DATA_SCALE, DATA_LENGTH, CHAR_LENGTH, NULLABLE\n"
                     "FROM ALL_TAB_COLUMNS\nWHERE OWNER = :OWNER\nAND TABLE_NAME = :TABLE_NAME\nORDER BY COLUMN_ID"),
      {cmbRefOwner->currentText(), refTable});
  if (rows.isEmpty())
    throw platform::EErrorMessage(
        QStringLiteral("No referencable columns found. Please select master table constraint."));
  const QStringList keyColumns = [this] {
    QStringList names;
    for (int i = 0; i < lbRefColumns->count(); ++i) names.append(lbRefColumns->item(i)->text());
    return names;
  }();
  // The new columns come in key order, as the referenced key lists them.
  for (const QString& keyColumn : keyColumns) {
    const auto row =
        std::find_if(rows.begin(), rows.end(), [&](const QStringList& r) { return r.value(0) == keyColumn; });
    if (row == rows.end()) continue;
    // Table DEPT with key column ID proposes DEPT_ID, while DEPT_NO already begins with the table
    // name and stays as it is.
    const QString proposed = keyColumn.startsWith(refTable) ? keyColumn : refTable + QLatin1Char('_') + keyColumn;
    QInputDialog box(this);
    box.setWindowTitle(QStringLiteral("This adds immediately a new column to the referencing table."));
    box.setLabelText(refTable + QLatin1Char('.'));
    box.setTextValue(proposed);
    // Cancel skips this column only; the loop goes on with the next.
    if (platform::ModalSeam::Exec(box) != QDialog::Accepted) continue;
    const QString name = box.textValue().trimmed();
    const QString type = NewFkColumnType(row->value(1), row->value(2), row->value(3), row->value(4), row->value(5));
    // Oracle commits DDL at once, so the column stays even if the dialog is cancelled afterwards.
    // The flag is set after each statement that succeeds, so a failure on the second column still
    // leaves the first one reported.
    framework::ExecSql(QStringLiteral("ALTER TABLE ") + MainDdlContext().Qualified(m_owner, m_table) +
                       QStringLiteral(" ADD ") + framework::QuoteIdentifier(name) + QLatin1Char(' ') + type);
    m_databaseChanged = true;
    lbFkColumns->addItem(name);
  }
}

}  // namespace erdiagram
