/*
 * Routes help requests to one help window and one cached book. Requests pass IsHelpBook or a check
 * of the given file name first, then WindowFor, which gets the book from BookFor and creates or
 * reparents the window. F1 arrives through an event filter on the application: HelpRequestOf finds
 * the topic or context, and the Display methods show it.
 */
#include "framework/help/HTMLHelpViewer2005.h"

#include "framework/help/HelpWindow.h"

#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QWidget>

namespace framework {

THTMLHelpViewer::THTMLHelpViewer(QObject* parent) : QObject(parent) {
  // The application object has to exist already; without one no filter is installed and F1 is not
  // seen.
  if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
}

THTMLHelpViewer::~THTMLHelpViewer() { ShutDown(); }

bool THTMLHelpViewer::IsHelpBook() const { return m_helpFile.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive); }

int THTMLHelpViewer::UnderstandsKeyword(const QString&) const { return IsHelpBook() ? 1 : 0; }

QStringList THTMLHelpViewer::GetHelpStrings(const QString& keyword) const {
  return IsHelpBook() ? QStringList{keyword} : QStringList{};
}

bool THTMLHelpViewer::UnderstandsTopic(const QString&) const { return IsHelpBook(); }

bool THTMLHelpViewer::UnderstandsContext(int, const QString&) const { return IsHelpBook(); }

const THelpBook& THTMLHelpViewer::BookFor(const QString& file) {
  // Only the path is compared, so a book already loaded is not read again when its contents change
  // under the same name.
  if (!m_book || m_book->BookFile() != QFileInfo(file).absoluteFilePath()) m_book = THelpBook::Load(file);
  return *m_book;
}

THelpWindow& THTMLHelpViewer::WindowFor(const QString& file) {
  const THelpBook& book = BookFor(file);
  QWidget* modal = QApplication::activeModalWidget();
  if (!m_window) m_window = new THelpWindow(modal);
  if (m_window->Book().BookFile() != book.BookFile()) m_window->SetBook(book);
  // A modal dialog blocks every window but its own: while one runs, the help window is its.
  if (modal && m_window->parentWidget() != modal && m_window != modal) {
    // Qt::Window keeps it a separate window instead of a part of the dialog. The dialog now owns
    // it and deletes it with itself; m_window then turns null and the next request creates a new
    // one.
    m_window->setParent(modal, Qt::Window);
  }
  return *m_window;
}

void THTMLHelpViewer::ShowHelp(const QString& keyword) {
  if (IsHelpBook()) WindowFor(m_helpFile).ShowKeyword(keyword);
}

void THTMLHelpViewer::ShowTableOfContents() {
  if (IsHelpBook()) WindowFor(m_helpFile).ShowContents();
}

void THTMLHelpViewer::DisplayTopic(const QString& topic) {
  if (IsHelpBook()) WindowFor(m_helpFile).ShowTopic(topic);
}

void THTMLHelpViewer::DisplayHelpByContext(int context, const QString& file) {
  if (!file.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive)) return;
  THelpWindow& window = WindowFor(file);
  window.ShowTopic(window.Book().PageOfContext(context));
}

void THTMLHelpViewer::SoftShutDown() {
  if (m_window) m_window->close();
}

void THTMLHelpViewer::ShutDown() {
  SoftShutDown();
  // Deleting clears the QPointer, so a second call finds null and does nothing.
  delete m_window.data();
}

// The nearest widget wins. On each level the topic property comes before the page of the class,
// and context 0 counts as none. The search ends at the first window, so a dialog's parent is not
// asked.
bool THTMLHelpViewer::HelpRequestOf(QWidget* widget, QString& topic, int& context) {
  for (QWidget* w = widget; w; w = w->parentWidget()) {
    topic = w->property(kHelpTopicProperty).toString();
    // className includes the namespace, and a class without Q_OBJECT reports its nearest base that
    // has it.
    if (topic.isEmpty()) topic = BookFor(m_helpFile).PageOfWindow(QString::fromLatin1(w->metaObject()->className()));
    context = w->property(kHelpContextProperty).toInt();
    if (!topic.isEmpty() || context != 0) return true;
    if (w->isWindow()) break;
  }
  return false;
}

bool THTMLHelpViewer::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if ((type != QEvent::ShortcutOverride && type != QEvent::KeyPress) || !watched->isWidgetType() || !IsHelpBook())
    return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier) return false;
  QString topic;
  int context = 0;
  if (!HelpRequestOf(static_cast<QWidget*>(watched), topic, context)) return false;
  // The control's own help comes before the window's F1 shortcut.
  event->accept();
  // Qt sends ShortcutOverride first; accepting it makes F1 arrive as a normal KeyPress instead of
  // firing a shortcut. Help opens only on that KeyPress, so one press does not open it twice.
  if (type == QEvent::KeyPress) {
    if (!topic.isEmpty()) DisplayTopic(topic);
    else DisplayHelpByContext(context, m_helpFile);
  }
  return true;
}

}  // namespace framework
