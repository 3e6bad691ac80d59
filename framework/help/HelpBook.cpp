/*
 * Load parses the book file into a THelpBook and then scans the HTML pages beside it for keywords,
 * so the lookup methods afterwards only read what one call has gathered. The contents become a
 * tree of THelpTopic, filled and searched by recursion, while context numbers, window classes and
 * keywords become maps to page names. Page names stay as written until TopicUrl turns one into a
 * file address and checks that the file lies directly in the help folder. Failures to load or to
 * find a page are raised as EErrorMessage.
 */
#include "framework/help/HelpBook.h"

#include "platform/Exceptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <algorithm>

namespace framework {

namespace {

using platform::EErrorMessage;

// Reads the <topic> elements below the current element into `topics`.
void ReadTopics(QXmlStreamReader& xml, std::vector<THelpTopic>& topics) {
  // The loop ends at the end tag of the element the caller stands on, so each call consumes just
  // its own subtree and the recursion for nested topics needs no depth count.
  while (xml.readNextStartElement()) {
    if (xml.name() != QLatin1String("topic")) {
      xml.skipCurrentElement();
      continue;
    }
    THelpTopic topic;
    // The attributes must be read before the recursion, which moves the reader on to other
    // elements.
    topic.title = xml.attributes().value(QLatin1String("title")).toString();
    topic.page = xml.attributes().value(QLatin1String("page")).toString();
    ReadTopics(xml, topic.children);
    topics.push_back(std::move(topic));
  }
}

// Depth-first search in document order, a topic before its children, so a page listed twice yields
// its first entry. The pointer refers into `topics` and holds only while that vector is unchanged.
const THelpTopic* FindTopic(const std::vector<THelpTopic>& topics, const QString& page) {
  for (const THelpTopic& topic : topics) {
    if (topic.page.compare(page, Qt::CaseInsensitive) == 0) return &topic;
    if (const THelpTopic* found = FindTopic(topic.children, page)) return found;
  }
  return nullptr;
}

// The keywords a page names in its <meta name="keywords" content="..."> (separated by ";").
QStringList PageKeywords(const QString& file) {
  QFile page(file);
  if (!page.open(QIODevice::ReadOnly)) return {};
  static const QRegularExpression meta(QStringLiteral(R"re(<meta\s+name\s*=\s*"keywords"\s+content\s*=\s*"([^"]*)")re"),
                                       QRegularExpression::CaseInsensitiveOption);
  // Reads at most the first 64 KB, so a keywords tag further down is not found.
  const QRegularExpressionMatch match = meta.match(QString::fromUtf8(page.read(64 * 1024)));
  QStringList keywords;
  if (!match.hasMatch()) return keywords;
  // For example "tables; ;Views " gives "tables" and "Views"; blank parts are dropped.
  for (const QString& keyword : match.captured(1).split(QLatin1Char(';'), Qt::SkipEmptyParts))
    if (!keyword.trimmed().isEmpty()) keywords << keyword.trimmed();
  return keywords;
}

}  // namespace

THelpBook THelpBook::Load(const QString& bookFile) {
  QFile file(bookFile);
  if (!file.open(QIODevice::ReadOnly))
    throw EErrorMessage(QStringLiteral("The help is not installed: %1 cannot be read.").arg(bookFile));
  THelpBook book;
  // Must be set before Folder() is used below, because the folder is derived from this path.
  book.m_bookFile = QFileInfo(bookFile).absoluteFilePath();
  QXmlStreamReader xml(&file);
  if (!xml.readNextStartElement() || xml.name() != QLatin1String("help"))
    throw EErrorMessage(QStringLiteral("%1 is not a help book.").arg(bookFile));
  book.m_title = xml.attributes().value(QLatin1String("title")).toString();
  book.m_defaultPage = xml.attributes().value(QLatin1String("default")).toString();
  while (xml.readNextStartElement()) {
    if (xml.name() == QLatin1String("contents")) {
      ReadTopics(xml, book.m_contents);
    } else if (xml.name() == QLatin1String("context")) {
      // An id that is not a number becomes 0, and a later entry with the same id replaces the
      // earlier one.
      book.m_contexts.insert(xml.attributes().value(QLatin1String("id")).toInt(),
                             xml.attributes().value(QLatin1String("page")).toString());
      // Moves to the end tag of this element; without it the next readNextStartElement would stop
      // there, return false and end the loop early.
      xml.skipCurrentElement();
    } else if (xml.name() == QLatin1String("window")) {
      book.m_windows.insert(xml.attributes().value(QLatin1String("class")).toString(),
                            xml.attributes().value(QLatin1String("page")).toString());
      xml.skipCurrentElement();
    } else {
      xml.skipCurrentElement();
    }
  }
  // Malformed XML also makes readNextStartElement return false, so the loop's end alone does not
  // show that the whole book was read.
  if (xml.hasError()) throw EErrorMessage(QStringLiteral("%1 is not a help book: %2").arg(bookFile, xml.errorString()));
  const QDir folder(book.Folder());
  for (const QString& page : folder.entryList({QStringLiteral("*.htm"), QStringLiteral("*.html")}, QDir::Files))
    for (const QString& keyword : PageKeywords(folder.filePath(page))) {
      // One entry per keyword whatever its letter case, under the first spelling met.
      const QStringList known = book.m_index.keys();
      const auto same = std::find_if(known.begin(), known.end(), [&keyword](const QString& k) {
        return k.compare(keyword, Qt::CaseInsensitive) == 0;
      });
      // If a.htm names "Tables" and b.htm names "tables", the single entry "Tables" lists both
      // pages.
      book.m_index[same == known.end() ? keyword : *same] << page;
    }
  return book;
}

QString THelpBook::Folder() const { return QFileInfo(m_bookFile).absolutePath(); }

QStringList THelpBook::Keywords() const {
  QStringList keywords = m_index.keys();
  // QMap orders its keys by character code, which puts "Zoom" before "alias"; the list needs them
  // the other way round.
  keywords.sort(Qt::CaseInsensitive);
  return keywords;
}

QStringList THelpBook::PagesOfKeyword(const QString& keyword) const {
  // Walks the entries because a QMap lookup would respect letter case.
  for (auto it = m_index.begin(); it != m_index.end(); ++it)
    if (it.key().compare(keyword.trimmed(), Qt::CaseInsensitive) == 0) return it.value();
  return {};
}

QString THelpBook::TitleOf(const QString& page) const {
  const THelpTopic* topic = FindTopic(m_contents, page);
  return topic ? topic->title : page;
}

QUrl THelpBook::TopicUrl(const QString& topic) const {
  QString page = topic.trimmed();
  if (page.startsWith(QLatin1Char('/'))) page.remove(0, 1);
  if (page.isEmpty()) page = m_defaultPage;
  QString anchor;
  if (const qsizetype hash = page.indexOf(QLatin1Char('#')); hash >= 0) {
    anchor = page.mid(hash + 1);
    page.truncate(hash);
  }
  // Both paths are made canonical, which resolves links and ".." and gives an empty string for a
  // missing file, so the comparison below is between real locations. "sub/a.htm" fails it, since
  // its parent is the subfolder.
  const QString folder = QDir(Folder()).canonicalPath();
  const QString file = QFileInfo(QDir(folder).filePath(page)).canonicalFilePath();
  // Only pages of the help folder itself are topics.
  if (page.isEmpty() || file.isEmpty() || QFileInfo(file).absolutePath() != folder || !QFileInfo(file).isFile())
    throw EErrorMessage(QStringLiteral("The help page %1 is not installed.").arg(topic.isEmpty() ? page : topic));
  QUrl url = QUrl::fromLocalFile(file);
  if (!anchor.isEmpty()) url.setFragment(anchor);
  return url;
}

}  // namespace framework
