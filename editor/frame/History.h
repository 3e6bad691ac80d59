#pragma once
// The command history ("recall sql statement from command history"): the statements run through
// the result window during this program run, newest first, at most 1001 of them; the user picks
// one, may edit it in the detail view, and takes it back to the editor. Nothing of it is stored.
#include "framework/AnyModal.h"

class QTableWidget;

namespace editor {

class TfraEditor;

class TdlgHistory : public framework::TdlgAnyModal {
  Q_OBJECT
public:
  static constexpr int kMaxRows = 1001;

  explicit TdlgHistory(QWidget* parent = nullptr);
  ~TdlgHistory() override;

  // Records `text` as the newest statement; the same text as the newest one adds nothing.
  void AddStatement(const QString& text);
  // Shows the history with the newest statement selected; after OK `lines` receives the detail
  // view's text line by line. Anything but OK raises the silent abort.
  void Recall(QStringList& lines);

  // The statement of grid row `row` (0 is the newest).
  QString Statement(int row) const;
  int RowCount() const;

  QTableWidget* grdSql = nullptr;
  TfraEditor* fraEditor = nullptr;

  // A click on a row: its statement goes to the detail view.
  void grdSqlClick();

protected:
  void FormShow() override;
};

// The program's history dialog, made on first use (or at start-up) and kept.
TdlgHistory& EnsureHistoryDialog();

}  // namespace editor
