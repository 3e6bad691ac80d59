#include "scrivo/Splash.h"

#include <QApplication>
#include <QLabel>

namespace editor {

TfrmSplash::TfrmSplash(QWidget* parent) : TfrmAnySplash(parent) {
  setObjectName(QStringLiteral("frmSplash"));
  Label2->setText(QStringLiteral("SQL Editor"));
  SetPicture(DefaultPicture(QApplication::windowIcon(), QColor(0x2e, 0x6b, 0x3a)));
}

}  // namespace editor
