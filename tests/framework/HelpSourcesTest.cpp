// The installed help answers every help request of the programs' code: the pages and context
// numbers that windows name, and a page for every window and dialog class of the three programs,
// each reachable from the contents and listed in the index.
#include "framework/main/AnyMain.h"
#include "framework/help/HelpBook.h"
#include "platform/Exceptions.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <utility>

using namespace framework;

namespace {

struct TSourceFile {
  QString path;
  QString nameSpace;  // each folder's code lives in the namespace of the folder's name (scrivo/'s in editor)
  QString text;
};

// The C++ files of the programs and of the framework they share.
std::vector<TSourceFile> ProgramSources() {
  std::vector<TSourceFile> files;
  const std::pair<QString, QString> folders[] = {{QStringLiteral("framework"), QStringLiteral("framework")},
                                                 {QStringLiteral("editor"), QStringLiteral("editor")},
                                                 {QStringLiteral("scrivo"), QStringLiteral("editor")},
                                                 {QStringLiteral("debugger"), QStringLiteral("debugger")},
                                                 {QStringLiteral("erdiagram"), QStringLiteral("erdiagram")}};
  for (const auto& [folder, nameSpace] : folders) {
    QDirIterator it(testsupport::SourcePath(folder), {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
      QFile file(it.next());
      if (file.open(QIODevice::ReadOnly))
        files.push_back({file.fileName(), nameSpace, QString::fromUtf8(file.readAll())});
    }
  }
  return files;
}

THelpBook InstalledBook() {
  return THelpBook::Load(testsupport::ProgramPath(QString::fromLatin1(TfrmAnyMain::kHelpFile)));
}

void CollectPages(const std::vector<THelpTopic>& topics, QStringList& pages) {
  for (const THelpTopic& topic : topics) {
    pages << topic.page;
    CollectPages(topic.children, pages);
  }
}

}  // namespace

TEST(HelpSources, EveryPageAndContextTheCodeNamesIsInstalled) {
  const THelpBook book = InstalledBook();
  // A window's own page, a main window's contents page, a page shown by name; a context number.
  static const QRegularExpression named(QStringLiteral(
      R"re((?:kHelpTopicProperty,\s*|GetHelpTopic\(\)\s*\+\s*|ShowHelpPage\()QStringLiteral\("([^"]+)"\))re"));
  static const QRegularExpression context(QStringLiteral(R"re(kHelpContextProperty,\s*(\d+)\))re"));
  int requests = 0;
  for (const TSourceFile& file : ProgramSources()) {
    for (auto it = named.globalMatch(file.text); it.hasNext();) {
      const QString page = it.next().captured(1);
      ++requests;
      EXPECT_NO_THROW(book.TopicUrl(page)) << page.toStdString() << " named in " << file.path.toStdString();
    }
    for (auto it = context.globalMatch(file.text); it.hasNext();) {
      const int number = it.next().captured(1).toInt();
      ++requests;
      const QString page = book.PageOfContext(number);
      EXPECT_FALSE(page.isEmpty()) << "context " << number << " of " << file.path.toStdString();
      if (!page.isEmpty()) {
        EXPECT_NO_THROW(book.TopicUrl(page)) << page.toStdString();
      }
    }
  }
  // The scan found the requests the programs are known to make.
  EXPECT_GE(requests, 8);
}

TEST(HelpSources, EveryWindowAndDialogHasItsPage) {
  const THelpBook book = InstalledBook();
  // Classes of windows a person works in: dialogs, wizards, main and tool windows. The bases
  // below are never shown themselves.
  static const QRegularExpression windowClass(QStringLiteral(
      R"re(\bclass\s+(T\w+)\s*(?:final\s*)?:\s*public\s+(?:framework::)?(QDialog|QWizard|QMainWindow|TdlgAnyModal|TfrmAnyDockable|TfrmAnyMain|TfrmAnyEditMain)\b)re"));
  const QStringList bases = {QStringLiteral("TdlgAnyModal"), QStringLiteral("TfrmAnyDockable"),
                             QStringLiteral("TfrmAnyMain"), QStringLiteral("TfrmAnyEditMain")};
  int windows = 0;
  for (const TSourceFile& file : ProgramSources()) {
    for (auto it = windowClass.globalMatch(file.text); it.hasNext();) {
      const QRegularExpressionMatch match = it.next();
      const QString name = match.captured(1);
      if (bases.contains(name)) continue;
      ++windows;
      const QString qualified = file.nameSpace + QStringLiteral("::") + name;
      // The comparison window keeps a help file of its own, which the help viewer declines.
      if (qualified == QLatin1String("editor::TdlgDiffForm")) continue;
      // A class names its page itself, or the book names it for the class; F1 finds a class by
      // its meta-object, so such a class declares Q_OBJECT.
      const qsizetype body = file.text.indexOf(QLatin1Char('{'), match.capturedEnd());
      const QString start = file.text.mid(body, 600);
      if (start.contains(QLatin1String("kHelpTopicProperty"))) continue;
      const QString page = book.PageOfWindow(qualified);
      EXPECT_FALSE(page.isEmpty()) << qualified.toStdString() << " (" << file.path.toStdString()
                                   << ") has no help page";
      if (!page.isEmpty()) {
        EXPECT_NO_THROW(book.TopicUrl(page)) << page.toStdString();
      }
      EXPECT_TRUE(start.left(200).contains(QLatin1String("Q_OBJECT"))) << qualified.toStdString();
    }
  }
  EXPECT_GE(windows, 30);
}

TEST(HelpSources, EveryPageIsInTheContentsAndTheIndex) {
  const THelpBook book = InstalledBook();
  QStringList contents;
  CollectPages(book.Contents(), contents);
  QStringList indexed;
  for (const QStringList& pages : book.Index()) indexed << pages;
  const QDir folder(book.Folder());
  for (const QString& page : folder.entryList({QStringLiteral("*.htm")}, QDir::Files)) {
    EXPECT_TRUE(contents.contains(page)) << page.toStdString() << " is not in the contents";
    EXPECT_TRUE(indexed.contains(page)) << page.toStdString() << " names no index keyword";
  }
  for (const QString& page : contents) EXPECT_NO_THROW(book.TopicUrl(page)) << page.toStdString();
}
