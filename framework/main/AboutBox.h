#pragma once
// The About box of every program: the logo, the product and its version, the maker's web and
// mail addresses (opened through the desktop) and the postal address.
#include <QDialog>

class QLabel;
class QPlainTextEdit;

namespace framework {

class TdlgAboutBox : public QDialog {
  Q_OBJECT
public:
  explicit TdlgAboutBox(QWidget* parent = nullptr);
  ~TdlgAboutBox() override;

  // Shows the box modally with `description` and `versionText`.
  void Execute(const QString& description, const QString& versionText);

  QLabel* lblProduct = nullptr;
  QLabel* lblVersion = nullptr;
  QLabel* lblHttp1 = nullptr;
  QLabel* lblHttp2 = nullptr;
  QLabel* lblEmail = nullptr;
  QPlainTextEdit* memoAddress = nullptr;

  // Opens the clicked label's web address; opens "mailto:" with the e-mail label's address.
  void LabelHttpClick(QLabel* label);
  void Label2Click(QLabel* label);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

// The program's About box, made on first use and reused; owned by `owner`.
TdlgAboutBox& EnsureAboutBox(QWidget* owner);

}  // namespace framework
