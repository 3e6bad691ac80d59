#pragma once
// The transaction-end prompt ("Complete Transaction"): after a statement that left a transaction
// open, asks whether to commit it, roll it back or keep it active, and can be told not to ask
// again. Made on first use and kept, so the last choice stays selected.
#include "framework/AnyModal.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;

namespace dataaccess {
class Session;
}

namespace editor {

class TdlgTransEnde : public framework::TdlgAnyModal {
  Q_OBJECT
public:
  enum TChoice { tcCommit = 0, tcRollback = 1, tcKeep = 2 };

  explicit TdlgTransEnde(QWidget* parent = nullptr);
  ~TdlgTransEnde() override;

  // Shows `message` and asks, when `session` has an open transaction; otherwise does nothing.
  void Execute(const QString& message, dataaccess::Session& session);

  TChoice Choice() const;
  void SetChoice(TChoice choice);

  QLabel* plTopMessage = nullptr;
  QGroupBox* rgTransaction = nullptr;
  QButtonGroup* rgTransactionButtons = nullptr;
  QCheckBox* cbDontPrompt = nullptr;

protected:
  void FormShow() override;
  void btnOkClick() override;

private:
  dataaccess::Session* m_session = nullptr;
};

// The program's transaction-end prompt, made on first use.
TdlgTransEnde& EnsureTransEndeDialog();

// Whether statements should be followed by the prompt: the settings dialog's "Show
// Commit/Rollback-Dialog" box; false in a program without the settings dialog.
bool TransEndePromptWanted();

}  // namespace editor
