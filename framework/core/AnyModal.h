#pragma once
// Base of the modal dialogs of all three programs: the OK and Cancel bar, a close with OK that
// waits for every event already queued, tab order by position on the first show, and panels
// that do not shrink below their contents.
#include <QDialog>

class QPushButton;

namespace framework {

class TdlgAnyModal : public QDialog {
  Q_OBJECT
public:
  explicit TdlgAnyModal(QWidget* parent = nullptr);
  ~TdlgAnyModal() override;

  // Orders the tab-stop children of `container` (and, first, of every nested container) row by
  // row from top to bottom and, within a row, from left to right.
  static void SetTabOrderByPosition(QWidget* container);

  // The area above the OK and Cancel bar where a dialog places its own controls.
  QWidget* ClientArea() const { return m_client; }

  QWidget* plOkCancelBar = nullptr;
  QWidget* plOkCancel = nullptr;
  QPushButton* btnOk = nullptr;
  QPushButton* btnCancel = nullptr;

protected:
  // A descendant runs this at the end of its constructor, once its controls exist.
  void FormCreate();
  // Runs on every show; a descendant overriding it calls this one first.
  virtual void FormShow();
  // A descendant overriding it does its work first and calls this one last; when its work
  // raises, the dialog stays open.
  virtual void btnOkClick();
  virtual void btnCancelClick();

  void showEvent(QShowEvent* event) override;
  bool event(QEvent* event) override;

private:
  void CloseWithOk();

  QWidget* m_client = nullptr;
  bool m_firstShow = true;
  bool m_closing = false;
};

}  // namespace framework
