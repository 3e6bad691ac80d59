#pragma once
// The one seam through which every modal dialog and message box of the system is shown, so that
// tests can answer them and nothing ever waits for a person.
#include <functional>

class QDialog;

namespace platform {

class ModalSeam {
public:
  // Answers a dialog instead of showing it; returns the dialog's result code.
  using Answerer = std::function<int(QDialog& dialog)>;

  // Shows `dialog` modally and returns its result; with an answerer installed, the answerer
  // decides instead and the dialog's result is set to its answer.
  static int Exec(QDialog& dialog);

  // Installs an answerer for its lifetime; the most recent one answers.
  class Override {
  public:
    explicit Override(Answerer answerer);
    ~Override();
    Override(const Override&) = delete;
    Override& operator=(const Override&) = delete;

  private:
    Answerer m_previous;
  };

private:
  static Answerer& Current();
};

}  // namespace platform
