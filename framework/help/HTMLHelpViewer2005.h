#pragma once
// The program's help viewer: answers context, keyword, topic and contents requests (F1 on a
// control included) with pages of the help book that the application names as its help file,
// shown in the program's help window. F1 opens the page that the focused control or the nearest
// parent names, or the book's page for the class of that window or dialog. It answers only while that help file is a help book
// (extension ".xml"); with any other help file it declines every request.
#include "framework/help/HelpWindow.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace framework {

class THTMLHelpViewer : public QObject {
  Q_OBJECT
public:
  explicit THTMLHelpViewer(QObject* parent = nullptr);
  ~THTMLHelpViewer() override;

  // Widget properties that F1 looks for, from the focused control up to its window: a page of
  // the book, or a context number of the book.
  static constexpr const char* kHelpTopicProperty = "HelpTopic";
  static constexpr const char* kHelpContextProperty = "HelpContext";

  // The help file the requests go to; empty, or another kind of file, declines them.
  void SetHelpFile(const QString& file) { m_helpFile = file; }
  QString HelpFile() const { return m_helpFile; }

  // ---- the viewer interface ----
  QString GetViewerName() const { return QStringLiteral("HTMLHelp Viewer"); }
  void NotifyID(int id) { FViewerID = id; }
  int UnderstandsKeyword(const QString& keyword) const;
  QStringList GetHelpStrings(const QString& keyword) const;
  bool CanShowTableOfContents() const { return IsHelpBook(); }
  bool UnderstandsTopic(const QString& topic) const;
  bool UnderstandsContext(int context, const QString& file) const;
  // Keyword lookup; the index shows when no page names the keyword.
  void ShowHelp(const QString& keyword);
  void ShowTableOfContents();
  // An empty topic shows the book's default page; "page" and "/page" show the same page.
  void DisplayTopic(const QString& topic);
  void DisplayHelpByContext(int context, const QString& file);
  // Closes the help window.
  void SoftShutDown();
  void ShutDown();

  // The help window, when it was opened.
  THelpWindow* Window() const { return m_window; }

  int FViewerID = 0;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  bool IsHelpBook() const;
  // The help window on the book of `file`, loaded on first use or when the file changed.
  THelpWindow& WindowFor(const QString& file);
  // The book of `file`, read on first use and again when the file changed.
  const THelpBook& BookFor(const QString& file);
  // F1 on `widget`: the topic or context of it or the nearest parent that names one, or whose
  // class has its page in the book.
  bool HelpRequestOf(QWidget* widget, QString& topic, int& context);

  QString m_helpFile;
  std::optional<THelpBook> m_book;
  QPointer<THelpWindow> m_window;
};

}  // namespace framework
