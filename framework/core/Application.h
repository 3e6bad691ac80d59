#pragma once
// The application object: catches every exception an event handler throws and hands it to the
// application-wide handler, so that no exception ever crosses Qt's event loop.
#include <QApplication>
#include <exception>
#include <functional>

namespace framework {

class THTMLHelpViewer;

class TApplication : public QApplication {
  Q_OBJECT
public:
  using ExceptionHandler = std::function<void(std::exception_ptr)>;

  TApplication(int& argc, char** argv);
  ~TApplication() override;

  static TApplication* Instance();

  // Sets the application title (the task-bar text) and the name used for settings.
  void SetTitle(const QString& title);
  QString Title() const { return m_title; }

  // Replaces the application-wide handler; the base main window installs its own.
  void SetExceptionHandler(ExceptionHandler handler);
  // Hands an exception to the application-wide handler; never throws.
  void HandleException(std::exception_ptr error) noexcept;

  bool notify(QObject* receiver, QEvent* event) override;

  // The program's help viewer, made with the application object, before any form exists.
  THTMLHelpViewer& HelpViewer() const { return *m_helpViewer; }

private:
  static void DefaultHandler(std::exception_ptr error);

  QString m_title;
  ExceptionHandler m_handler;
  THTMLHelpViewer* m_helpViewer = nullptr;  // owned as a child
};

// Runs `action`, handing any exception to the application-wide handler; for callers outside
// an event handler (start-up code, timers driven by hand).
void RunGuarded(const std::function<void()>& action) noexcept;

}  // namespace framework
