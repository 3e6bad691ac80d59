#pragma once
// The programs' help window: the table of contents and the keyword index of a help book beside
// the page shown, with back, forward and home.
#include "framework/help/HelpBook.h"

#include <QWidget>

class QLineEdit;
class QListWidget;
class QTabWidget;
class QTextBrowser;
class QTreeWidget;
class QTreeWidgetItem;
class QToolBar;

namespace framework {

class THelpWindow : public QWidget {
  Q_OBJECT
public:
  explicit THelpWindow(QWidget* parent = nullptr);
  ~THelpWindow() override;

  // Shows `book` (reloaded when it is another book than the one shown).
  void SetBook(const THelpBook& book);
  const THelpBook& Book() const { return m_book; }

  // Shows a topic of the book (see THelpBook::TopicUrl) and brings the window to the front.
  void ShowTopic(const QString& topic);
  // Shows the contents tab.
  void ShowContents();
  // Shows the index at `keyword`; a keyword that names one page opens it, else the index waits
  // for the user's choice.
  void ShowKeyword(const QString& keyword);

  // The page shown, relative to the help folder.
  QString CurrentPage() const;

  QTabWidget* tabs = nullptr;
  QTreeWidget* tvContents = nullptr;
  QLineEdit* edKeyword = nullptr;
  QListWidget* lbIndex = nullptr;
  QTextBrowser* Browser = nullptr;

private:
  void FillContents();
  void FillIndex();
  void AddTopics(QTreeWidgetItem* parent, const std::vector<THelpTopic>& topics);
  void OpenIndexEntry(const QString& keyword);
  void FilterIndex(const QString& text);
  void AnchorClicked(const QUrl& url);
  void SelectContentsEntry();
  void Present();

  THelpBook m_book;
};

}  // namespace framework
