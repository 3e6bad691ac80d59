#include "framework/core/AnySplash.h"

#include "framework/core/BasicUtils.h"

#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

namespace framework {

namespace {

constexpr int kWidth = 460;
constexpr int kHeight = 260;

QLabel* MakeLabel(QWidget* parent, const char* name, const QRect& place, int pointSize, bool bold) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setGeometry(place);
  QFont font(QStringLiteral("DejaVu Sans"), pointSize);
  font.setBold(bold);
  label->setFont(font);
  label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
  return label;
}

}  // namespace

TfrmAnySplash::TfrmAnySplash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("frmAnySplash"));
  setFixedSize(kWidth, kHeight);
  // Made first because later siblings are stacked above earlier ones; otherwise the picture would
  // cover the texts.
  Image1 = new QLabel(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setGeometry(0, 0, kWidth, kHeight);
  Label2 = MakeLabel(this, "Label2", QRect(170, 70, 280, 40), 20, true);
  Label2->setText(QStringLiteral("Product"));
  lblVersion = MakeLabel(this, "lblVersion", QRect(170, 120, 280, 24), 11, false);
  lblCopyRight = MakeLabel(this, "lblCopyRight", QRect(20, 226, 420, 20), 8, false);
  SetPicture(DefaultPicture(QApplication::windowIcon(), QColor(0x1f, 0x4e, 0x79)));

  // FormCreate
  lblVersion->setText(QStringLiteral("Version ") + GetProgramFileVersion());
  lblCopyRight->setText(QStringLiteral("Copyright \u00a9 Brenmoor Software. All rights reserved."));
}

TfrmAnySplash::~TfrmAnySplash() = default;

void TfrmAnySplash::SetPicture(const QPixmap& picture) { Image1->setPixmap(picture); }

QPixmap TfrmAnySplash::DefaultPicture(const QIcon& icon, const QColor& colour) {
  QPixmap picture(kWidth, kHeight);
  QPainter painter(&picture);
  QLinearGradient gradient(0, 0, kWidth, kHeight);
  gradient.setColorAt(0, colour.lighter(130));
  gradient.setColorAt(1, colour.darker(160));
  // A new pixmap has undefined contents, so the gradient has to cover all of it before anything
  // else is drawn.
  painter.fillRect(picture.rect(), gradient);
  painter.setPen(QPen(QColor(255, 255, 255, 90), 1));
  painter.drawLine(20, 214, kWidth - 20, 214);
  // The icon ends at x 142 at most (30 + 112), left of the texts that start at 170. Without an
  // icon that space stays plain.
  if (!icon.isNull()) painter.drawPixmap(30, 50, icon.pixmap(112, 112));
  return picture;
}

void TfrmAnySplash::ShowAndPaint() {
  // Subtracting the form's own centre gives its top left corner: on a free area of 1920 by 1080 at
  // the origin, (959, 539) less (229, 129) is (730, 410).
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  show();
  repaint();
  // Lets the window system's pending events through, while clicks and keys wait for a later event
  // loop.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace framework
