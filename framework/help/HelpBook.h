#pragma once
// The programs' help book: the HTML pages of a help folder with their table of contents, keyword
// index, context numbers and window pages. The book file ("Brenmoor8.xml") lists the contents
// tree, the context numbers and the page of each window class; every page names its own keywords
// in <meta name="keywords" content="a; b">.
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <vector>

namespace framework {

struct THelpTopic {
  QString title;
  QString page;
  std::vector<THelpTopic> children;
};

class THelpBook {
public:
  // Reads the book file and the keywords of the pages beside it. Raises EErrorMessage when the
  // book file is missing or unreadable.
  static THelpBook Load(const QString& bookFile);

  QString BookFile() const { return m_bookFile; }
  QString Folder() const;
  QString Title() const { return m_title; }
  QString DefaultPage() const { return m_defaultPage; }
  const std::vector<THelpTopic>& Contents() const { return m_contents; }
  // Keyword (as the page writes it) to the pages that name it, sorted without regard to case.
  const QMap<QString, QStringList>& Index() const { return m_index; }
  // The keywords sorted for the index list.
  QStringList Keywords() const;
  // The pages of `keyword` (any letter case); empty when no page names it.
  QStringList PagesOfKeyword(const QString& keyword) const;
  // The page of a context number; empty when the book has none.
  QString PageOfContext(int context) const { return m_contexts.value(context); }
  // The page of a window or dialog class (its qualified name, "editor::TdlgHistory"); empty when
  // the book has none.
  QString PageOfWindow(const QString& className) const { return m_windows.value(className); }
  // The title of `page` as the contents name it, else the page's file name.
  QString TitleOf(const QString& page) const;

  // The address of a topic: the default page for an empty topic, the page named with or without
  // a leading "/", with its "#anchor" kept. Raises EErrorMessage "The help page X is not
  // installed." when the page is not a file of the folder (names leaving the folder included).
  QUrl TopicUrl(const QString& topic) const;

private:
  QString m_bookFile;
  QString m_title;
  QString m_defaultPage;
  std::vector<THelpTopic> m_contents;
  QMap<QString, QStringList> m_index;
  QMap<int, QString> m_contexts;
  QMap<QString, QString> m_windows;
};

}  // namespace framework
