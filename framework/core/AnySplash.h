#pragma once
// The splash form every program shows while it creates its forms: a picture with the product's
// name, its version and the copyright line at fixed places. A program's own splash derives from
// it and sets its product text and picture.
#include <QWidget>

class QLabel;

namespace framework {

class TfrmAnySplash : public QWidget {
  Q_OBJECT
public:
  explicit TfrmAnySplash(QWidget* parent = nullptr);
  ~TfrmAnySplash() override;

  // Shows the form centred on the screen and paints it at once, before any event loop runs.
  void ShowAndPaint();

  QLabel* Image1 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* lblVersion = nullptr;
  QLabel* lblCopyRight = nullptr;

protected:
  // The picture of the form: a plain band with `icon`'s picture on its left.
  void SetPicture(const QPixmap& picture);
  static QPixmap DefaultPicture(const QIcon& icon, const QColor& colour);
};

}  // namespace framework
