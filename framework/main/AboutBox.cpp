/*
 * The constructor builds the whole dialog once, and Execute fills in the product and version texts
 * before each modal run. The three link labels have no click signal of their own, so the dialog
 * filters their events and turns a left button release into a call to UrlOpener. A label's text
 * doubles as the address to open. EnsureAboutBox keeps one box per owner, so a caller can request
 * it again for each showing.
 */
#include "framework/main/AboutBox.h"
#include "framework/help/HTMLHelpViewer2005.h"

#include "framework/help/UrlOpener.h"
#include "platform/ModalSeam.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>

namespace framework {

namespace {

// Gives a plain label the look of a link; the constructor must also install the event filter on it
// before it reacts to clicks.
QLabel* MakeLinkLabel(QWidget* parent, const char* name, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setCursor(Qt::PointingHandCursor);
  label->setStyleSheet(QStringLiteral("color: #0645ad; text-decoration: underline;"));
  return label;
}

}  // namespace

TdlgAboutBox::TdlgAboutBox(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("dlgAboutBox"));
  setWindowTitle(QStringLiteral("About Vireo"));
  setProperty(framework::THTMLHelpViewer::kHelpTopicProperty, QStringLiteral("about_box.htm"));
  // Replaces the default flags, asking for just a title and a close button.
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

  auto* layout = new QVBoxLayout(this);
  auto* panel = new QWidget(this);
  panel->setObjectName(QStringLiteral("Panel1"));
  // A plain child widget does not paint its palette's background unless this is set, so the white
  // below would not show.
  panel->setAutoFillBackground(true);
  QPalette white = panel->palette();
  white.setColor(QPalette::Window, Qt::white);
  // Fixed along with the white background, so the text stays readable under a dark desktop theme.
  white.setColor(QPalette::WindowText, Qt::black);
  panel->setPalette(white);
  layout->addWidget(panel);

  auto* grid = new QGridLayout(panel);
  auto* logo = new QLabel(panel);
  logo->setObjectName(QStringLiteral("imgLogo"));
  logo->setPixmap(QApplication::windowIcon().pixmap(64, 64));
  grid->addWidget(logo, 0, 0, 4, 1, Qt::AlignTop);
  auto* tagLine = new QLabel(QStringLiteral("Tools for Oracle Databases"), panel);
  QFont big = tagLine->font();
  // A 9-point dialog font gives a 12-point tag line.
  big.setPointSize(big.pointSize() + 3);
  big.setBold(true);
  tagLine->setFont(big);
  grid->addWidget(tagLine, 0, 1, 1, 2);
  lblProduct = new QLabel(panel);
  lblProduct->setObjectName(QStringLiteral("lblProduct"));
  grid->addWidget(lblProduct, 1, 1, 1, 2);
  lblVersion = new QLabel(panel);
  lblVersion->setObjectName(QStringLiteral("lblVersion"));
  grid->addWidget(lblVersion, 2, 1, 1, 2);
  // The text must be a full address with its scheme, because LabelHttpClick passes it unchanged to
  // UrlOpener, which raises an error without one.
  lblHttp1 = MakeLinkLabel(panel, "lblHttp1", QStringLiteral("https://www.brenmoor.example/"));
  grid->addWidget(lblHttp1, 3, 1, 1, 2);
  lblHttp2 = MakeLinkLabel(panel, "lblHttp2", QStringLiteral("https://support.brenmoor.example/"));
  grid->addWidget(lblHttp2, 4, 1, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("E-Mail:"), panel), 5, 1);
  lblEmail = MakeLinkLabel(panel, "lblEmail", QStringLiteral("support@brenmoor.example"));
  grid->addWidget(lblEmail, 5, 2);
  memoAddress = new QPlainTextEdit(panel);
  memoAddress->setObjectName(QStringLiteral("memoAddress"));
  memoAddress->setReadOnly(true);
  memoAddress->setPlainText(QStringLiteral("Brenmoor Software\n12 Harbour Lane\nBrenmoor BM1 4AA"));
  memoAddress->setFixedHeight(70);
  grid->addWidget(memoAddress, 6, 1, 1, 2);
  for (QLabel* link : {lblHttp1, lblHttp2, lblEmail}) link->installEventFilter(this);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
  ok->setObjectName(QStringLiteral("btnOk"));
  ok->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(buttons);
}

TdlgAboutBox::~TdlgAboutBox() = default;

// Returning true ends the handling of a left button release on a link; other events go on to
// QDialog and the label as usual.
bool TdlgAboutBox::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    // The e-mail label is tested first, since it is a QLabel too and the cast below would also
    // accept it, sending its bare address down the web path.
    if (watched == lblEmail) Label2Click(lblEmail);
    else if (auto* label = qobject_cast<QLabel*>(watched)) LabelHttpClick(label);
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void TdlgAboutBox::LabelHttpClick(QLabel* label) { UrlOpener::OpenUrl(QUrl(label->text())); }

// The label holds the bare address, so the mailto scheme is added here.
void TdlgAboutBox::Label2Click(QLabel* label) {
  QUrl mail;
  mail.setScheme(QStringLiteral("mailto"));
  mail.setPath(label->text());
  UrlOpener::OpenUrl(mail);
}

void TdlgAboutBox::Execute(const QString& description, const QString& versionText) {
  lblProduct->setText(description);
  lblVersion->setText(versionText);
  // The size must follow the new texts before the box is centred, because the move below uses half
  // of it. On a free area of 1920 by 1040 at the origin, a 400 by 300 box goes to 760, 370.
  adjustSize();
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  platform::ModalSeam::Exec(*this);
}

// `owner` must not be null. Only its direct children are searched, so a box belonging to a nested
// window is not picked up. The new box becomes a child of `owner`, is found by the next call and
// is deleted with its parent.
TdlgAboutBox& EnsureAboutBox(QWidget* owner) {
  auto* box = owner->findChild<TdlgAboutBox*>(QString(), Qt::FindDirectChildrenOnly);
  if (!box) box = new TdlgAboutBox(owner);
  return *box;
}

}  // namespace framework
