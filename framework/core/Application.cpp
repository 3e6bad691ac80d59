#include "framework/core/Application.h"

#include "framework/help/HTMLHelpViewer2005.h"
#include "platform/Exceptions.h"
#include "platform/ModalSeam.h"

#include <QMessageBox>
#include <cstdio>

namespace framework {

TApplication::TApplication(int& argc, char** argv)
    : QApplication(argc, argv), m_handler(&DefaultHandler), m_helpViewer(new THTMLHelpViewer(this)) {}

// The help viewer and its window go before the application object they need.
TApplication::~TApplication() { delete m_helpViewer; }

TApplication* TApplication::Instance() { return qobject_cast<TApplication*>(QCoreApplication::instance()); }

// Not the display name: the desktop would add it to every window's title, after a main window's
// caption that names the program already.
void TApplication::SetTitle(const QString& title) { m_title = title; }

void TApplication::SetExceptionHandler(ExceptionHandler handler) {
  m_handler = handler ? std::move(handler) : ExceptionHandler(&DefaultHandler);
}

void TApplication::HandleException(std::exception_ptr error) noexcept {
  try {
    m_handler(error);
  } catch (const std::exception& e) {
    // The handler itself failed; there is nobody left to tell but the terminal.
    std::fprintf(stderr, "error while reporting an error: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "error while reporting an error\n");
  }
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    HandleException(std::current_exception());
    return false;
  }
}

void TApplication::DefaultHandler(std::exception_ptr error) {
  QString text;
  try {
    std::rethrow_exception(error);
  } catch (const platform::EAbort&) {
    return;  // the user cancelled: nothing to show
  } catch (const platform::Exception& e) {
    text = e.message();
  } catch (const std::exception& e) {
    text = QString::fromUtf8(e.what());
  } catch (...) {
    text = QStringLiteral("Unknown error");
  }
  QMessageBox box(QMessageBox::Critical, applicationDisplayName(), text, QMessageBox::Ok);
  platform::ModalSeam::Exec(box);
}

void RunGuarded(const std::function<void()>& action) noexcept {
  try {
    action();
  } catch (...) {
    if (TApplication* app = TApplication::Instance()) app->HandleException(std::current_exception());
    else std::fprintf(stderr, "unhandled error outside the application\n");
  }
}

}  // namespace framework
