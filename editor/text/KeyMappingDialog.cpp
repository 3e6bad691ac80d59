/*
 * Lets the user edit the keys of an editor's commands in a table and then writes them to a memo.
 * The constructor fills one row per command from the memo it is given, and the key edits in the
 * cells hold the changes until ApplyTo reads them. Rows and commands are matched by position
 * alone, so the memo passed to ApplyTo must list its commands in the same order.
 */
#include "editor/text/KeyMappingDialog.h"

#include <QHeaderView>
#include <QKeySequenceEdit>
#include <QTableWidget>
#include <QVBoxLayout>
#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <Qsci/qsciscintilla.h>

namespace editor {

namespace {

// QScintilla keeps keys as a key code with Qt's modifier bits; QKeySequence uses the same form.
QKeySequence SequenceOf(int key) { return key ? QKeySequence(key) : QKeySequence(); }
// Only the first key combination counts: "Ctrl+K, Ctrl+C" yields the code of Ctrl+K. An empty
// sequence gives 0, which means no key.
int KeyOf(const QKeySequence& keys) { return keys.isEmpty() ? 0 : keys[0].toCombined(); }

}  // namespace

TdlgKeyMapping::TdlgKeyMapping(QsciScintilla& memo, QWidget* parent) : TdlgAnyModal(parent) {
  setObjectName(QStringLiteral("dlgKeyMapping"));
  setWindowTitle(QStringLiteral("Key Mapping"));
  auto* column = new QVBoxLayout(ClientArea());
  const QList<QsciCommand*>& commands = memo.standardCommands()->commands();
  tvCommands = new QTableWidget(int(commands.size()), 3, this);
  tvCommands->setObjectName(QStringLiteral("tvCommands"));
  tvCommands->setHorizontalHeaderLabels(
      {QStringLiteral("Command"), QStringLiteral("Key"), QStringLiteral("Alternate key")});
  tvCommands->verticalHeader()->hide();
  tvCommands->horizontalHeader()->setStretchLastSection(true);
  for (int row = 0; row < tvCommands->rowCount(); ++row) {
    const QsciCommand* command = commands[row];
    auto* name = new QTableWidgetItem(command->description());
    // The description is read-only; the other two columns hold key edits instead of items.
    name->setFlags(name->flags() & ~Qt::ItemIsEditable);
    name->setData(Qt::UserRole, int(command->command()));
    tvCommands->setItem(row, 0, name);
    for (int col = 1; col <= 2; ++col) {
      // The table takes ownership of the edit, which is also where SetKey and ApplyTo find the
      // current key.
      auto* edit = new QKeySequenceEdit(SequenceOf(col == 1 ? command->key() : command->alternateKey()), tvCommands);
      tvCommands->setCellWidget(row, col, edit);
    }
  }
  tvCommands->resizeColumnToContents(0);
  tvCommands->setMinimumSize(640, 420);
  column->addWidget(tvCommands);
  FormCreate();
}

void TdlgKeyMapping::SetKey(int row, int column, const QKeySequence& keys) {
  // A row out of range or a column without a key edit, such as 0, gives a null cast and the call
  // does nothing.
  if (auto* edit = qobject_cast<QKeySequenceEdit*>(tvCommands->cellWidget(row, column))) edit->setKeySequence(keys);
}

void TdlgKeyMapping::ApplyTo(QsciScintilla& memo) const {
  QList<QsciCommand*>& commands = memo.standardCommands()->commands();
  // Keys taken by a row are first released everywhere, so that moving a key to another command works.
  for (QsciCommand* command : commands) {
    command->setKey(0);
    command->setAlternateKey(0);
  }
  // The second bound keeps the index valid when the memo has fewer commands than the table has
  // rows.
  for (int row = 0; row < tvCommands->rowCount() && row < commands.size(); ++row) {
    const auto* key = qobject_cast<QKeySequenceEdit*>(tvCommands->cellWidget(row, 1));
    const auto* alternate = qobject_cast<QKeySequenceEdit*>(tvCommands->cellWidget(row, 2));
    const int main = key ? KeyOf(key->keySequence()) : 0;
    const int other = alternate ? KeyOf(alternate->keySequence()) : 0;
    // All keys were cleared above, so an empty key or one that validKey rejects leaves the command
    // without a main key rather than with its old one.
    if (main && QsciCommand::validKey(main)) commands[row]->setKey(main);
    if (other && QsciCommand::validKey(other)) commands[row]->setAlternateKey(other);
  }
}

}  // namespace editor
