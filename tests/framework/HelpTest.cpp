// The help book, the help viewer with F1 on controls, and the installed help pages.
#include "framework/core/Application.h"
#include "framework/connect/Connect.h"
#include "framework/help/HTMLHelpViewer2005.h"
#include "framework/help/HelpBook.h"
#include "framework/help/HelpWindow.h"
#include "platform/Exceptions.h"
#include "tests/framework/AnyMainFixture.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QTest>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace framework;

namespace {

// ASSERT_TRUE leaves only this helper, so a caller goes on after a failed open. The file is closed
// when the function returns, so its text can be read straight afterwards.
void WriteFile(const QString& path, const QByteArray& text) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  file.write(text);
}

// Builds a minimal page whose keywords are separated by semicolons. Both arguments go into the
// HTML unescaped, so they must hold no markup or quotes.
QByteArray Page(const char* title, const char* keywords) {
  return QByteArray("<html><head><title>") + title + "</title><meta name=\"keywords\" content=\"" + keywords +
         "\"></head><body><h1>" + title + "</h1></body></html>";
}

// A small book: two pages, one keyword on both, a context number, and a page outside the folder.
class HelpBookTest : public ::testing::Test {
protected:
  // Builds the book afresh for each test. Old pages are removed first, so none left by an earlier
  // run can satisfy a lookup.
  void SetUp() override {
    folder = testsupport::TestRoot() + QStringLiteral("/help-book/help");
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    WriteFile(folder + QStringLiteral("/Book.xml"),
              R"(<help title="Test Help" default="index.htm"><contents>
                   <topic title="Start" page="index.htm"><topic title="Connecting" page="connect.htm"/></topic>
                 </contents><context id="13" page="connect.htm"/></help>)");
    WriteFile(folder + QStringLiteral("/index.htm"), Page("Start", "overview; Server"));
    WriteFile(folder + QStringLiteral("/connect.htm"), Page("Connecting", "server; password"));
    // This page really exists one level above the help folder, so a refusal shows that location
    // counts, not just a missing file.
    WriteFile(folder + QStringLiteral("/../outside.htm"), Page("Outside", "secret"));
    // Loading comes last because Book.xml holds no keywords: they stand only in the pages written
    // above.
    book = THelpBook::Load(folder + QStringLiteral("/Book.xml"));
  }
  // Turns a topic into a path relative to the help folder. Taking the local file drops any
  // fragment, and an exception from TopicUrl passes to the caller.
  QString PageOf(const QString& topic) const {
    return QDir(folder).relativeFilePath(book.TopicUrl(topic).toLocalFile());
  }
  QString folder;
  THelpBook book;
};

}  // namespace

TEST_F(HelpBookTest, TopicsNameThePagesOfTheFolder) {
  // A leading slash is ignored and an empty topic means the book's default page.
  const std::pair<const char*, const char*> cases[] = {
      {"index.htm", "index.htm"}, {"/index.htm", "index.htm"}, {"", "index.htm"}, {"connect.htm", "connect.htm"}};
  for (const auto& [topic, page] : cases)
    EXPECT_EQ(PageOf(QString::fromLatin1(topic)), QString::fromLatin1(page)) << topic;
  // The part after # is not taken as part of the file name but kept as the URL's fragment.
  EXPECT_EQ(book.TopicUrl(QStringLiteral("connect.htm#mode")).fragment(), QStringLiteral("mode"));
  for (const char* missing : {"nothere.htm", "../outside.htm", "/../outside.htm"}) {
    try {
      book.TopicUrl(QString::fromLatin1(missing));
      // ADD_FAILURE does not end the test, so the remaining names are still tried.
      ADD_FAILURE() << missing << " was accepted";
    } catch (const platform::EErrorMessage& e) {
      // The message repeats the name as it was asked for, leading slash and dots included.
      EXPECT_EQ(e.message(), QStringLiteral("The help page %1 is not installed.").arg(QString::fromLatin1(missing)));
    }
  }
}

TEST_F(HelpBookTest, IndexAndContextsComeFromTheBookAndItsPages) {
  EXPECT_EQ(book.Title(), QStringLiteral("Test Help"));
  ASSERT_EQ(book.Contents().size(), 1u);
  EXPECT_EQ(book.Contents()[0].children[0].page, QStringLiteral("connect.htm"));
  // "Server" and "server" are one keyword, whichever letter case is asked for.
  QStringList pages = book.PagesOfKeyword(QStringLiteral("SERVER"));
  // Sorting keeps the check free of the order in which the pages were indexed.
  pages.sort();
  EXPECT_EQ(pages, (QStringList{QStringLiteral("connect.htm"), QStringLiteral("index.htm")}));
  EXPECT_EQ(book.PagesOfKeyword(QStringLiteral("server")).size(), 2);
  // Blanks around the requested keyword do not count.
  EXPECT_EQ(book.PagesOfKeyword(QStringLiteral(" password ")), QStringList{QStringLiteral("connect.htm")});
  // "secret" stands only on the page outside the folder, so that page must not reach the index.
  EXPECT_TRUE(book.PagesOfKeyword(QStringLiteral("secret")).isEmpty());
  EXPECT_EQ(book.PageOfContext(13), QStringLiteral("connect.htm"));
  EXPECT_EQ(book.TitleOf(QStringLiteral("connect.htm")), QStringLiteral("Connecting"));
}

TEST_F(HelpBookTest, ViewerAnswersOnlyForAHelpBook) {
  THTMLHelpViewer viewer;
  // With a file that is no help book, every request is quietly declined: queries come back empty,
  // and display calls neither throw nor create a window.
  viewer.SetHelpFile(folder + QStringLiteral("/Program.hlp"));
  EXPECT_EQ(viewer.UnderstandsKeyword(QStringLiteral("server")), 0);
  EXPECT_TRUE(viewer.GetHelpStrings(QStringLiteral("server")).isEmpty());
  EXPECT_FALSE(viewer.CanShowTableOfContents());
  viewer.DisplayTopic(QStringLiteral("index.htm"));
  viewer.ShowHelp(QStringLiteral("server"));
  EXPECT_EQ(viewer.Window(), nullptr);

  viewer.SetHelpFile(folder + QStringLiteral("/Book.xml"));
  EXPECT_EQ(viewer.GetHelpStrings(QStringLiteral("server")), QStringList{QStringLiteral("server")});
  viewer.DisplayTopic(QStringLiteral("/connect.htm"));
  // The window comes into being with the first page shown, so Window() must be checked for null
  // before use.
  ASSERT_NE(viewer.Window(), nullptr);
  EXPECT_EQ(viewer.Window()->CurrentPage(), QStringLiteral("connect.htm"));
  EXPECT_EQ(viewer.Window()->Browser->documentTitle(), QStringLiteral("Connecting"));
  ASSERT_NE(viewer.Window()->tvContents->currentItem(), nullptr);
  // Showing a page also selects its topic in the contents tree, here one nested below "Start".
  EXPECT_EQ(viewer.Window()->tvContents->currentItem()->text(0), QStringLiteral("Connecting"));
  // A keyword of one page opens it; a keyword of none leaves the index open at the nearest one.
  viewer.DisplayTopic(QString());
  // The default page was shown just before, so finding connect.htm afterwards proves that the
  // keyword changed the page.
  viewer.ShowHelp(QStringLiteral("password"));
  EXPECT_EQ(viewer.Window()->CurrentPage(), QStringLiteral("connect.htm"));
  viewer.ShowHelp(QStringLiteral("pass"));
  // "pass" is no keyword, so the index stops at "password" instead of opening a page.
  EXPECT_EQ(viewer.Window()->lbIndex->currentItem()->text(), QStringLiteral("password"));
  viewer.DisplayHelpByContext(13, folder + QStringLiteral("/Book.xml"));
  EXPECT_EQ(viewer.Window()->CurrentPage(), QStringLiteral("connect.htm"));
  viewer.SoftShutDown();
  // SoftShutDown hides the window but keeps the object, which is why Window() can still be used
  // here.
  EXPECT_FALSE(viewer.Window()->isVisible());
}

TEST_F(HelpBookTest, F1OpensThePageOfTheControlOrOfItsDialog) {
  // This viewer belongs to the application and outlives the test, so the help file set here must
  // be cleared again at the end.
  THTMLHelpViewer& viewer = TApplication::Instance()->HelpViewer();
  viewer.SetHelpFile(folder + QStringLiteral("/Book.xml"));
  QDialog dialog;
  // The dialog names its page by context number, which the book maps to connect.htm. One of the
  // two edits names a topic of its own and the other names nothing.
  dialog.setProperty(THTMLHelpViewer::kHelpContextProperty, 13);
  auto* layout = new QVBoxLayout(&dialog);
  auto* plain = new QLineEdit(&dialog);
  auto* own = new QLineEdit(&dialog);
  own->setProperty(THTMLHelpViewer::kHelpTopicProperty, QStringLiteral("index.htm"));
  layout->addWidget(plain);
  layout->addWidget(own);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

  QTest::keyClick(own, Qt::Key_F1);
  ASSERT_NE(viewer.Window(), nullptr);
  EXPECT_EQ(viewer.Window()->CurrentPage(), QStringLiteral("index.htm"));
  // This edit has no help property, so the request climbs to the dialog and its context 13.
  QTest::keyClick(plain, Qt::Key_F1);
  EXPECT_EQ(viewer.Window()->CurrentPage(), QStringLiteral("connect.htm"));
  viewer.ShutDown();
  // Otherwise later tests would find the application's viewer still pointing at this small test
  // book.
  viewer.SetHelpFile({});
}

// Every page that the programs, the book and the pages name is installed beside the programs.
TEST(HelpPages, EveryTopicAndLinkIsInstalled) {
  const QString bookFile = testsupport::ProgramPath(QString::fromLatin1(TfrmAnyMain::kHelpFile));
  const THelpBook book = THelpBook::Load(bookFile);
  // These topics start the list; the contents tree and the links inside the pages are added below,
  // and all are resolved together at the end.
  QStringList topics = {book.DefaultPage(),
                        QStringLiteral("AboutBrenmoor.htm"),
                        QStringLiteral("standalone_SQL_editor.htm"),
                        QStringLiteral("About_PLSQL_Debugger.htm"),
                        QStringLiteral("About_ER_Diagrammer.htm"),
                        QStringLiteral("connect_dialog.htm"),
                        QStringLiteral("environment_information.htm"),
                        QStringLiteral("about_box.htm"),
                        QStringLiteral("output_window.htm"),
                        book.PageOfContext(13)};
  // Walks the topic tree with an explicit stack. It keeps pointers into the book's own topics, so
  // Contents() must return a reference and the book must not change meanwhile.
  std::vector<const THelpTopic*> open;
  for (const THelpTopic& topic : book.Contents()) open.push_back(&topic);
  while (!open.empty()) {
    const THelpTopic* topic = open.back();
    open.pop_back();
    topics << topic->page;
    for (const THelpTopic& child : topic->children) open.push_back(&child);
  }
  const QDir folder(book.Folder());
  static const QRegularExpression link(QStringLiteral(R"re(href="([^"]+)")re"));
  // Goes through the folder rather than the contents, so links on pages that no topic lists are
  // followed too.
  for (const QString& page : folder.entryList({QStringLiteral("*.htm")}, QDir::Files)) {
    QFile file(folder.filePath(page));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("<title>"))) << page.toStdString();
    for (auto it = link.globalMatch(text); it.hasNext();) {
      const QString target = it.next().captured(1);
      // A colon marks a target with a scheme, which lies outside the book, and style sheets are
      // not pages. Everything else must resolve as a topic.
      if (!target.contains(QLatin1Char(':')) && !target.endsWith(QLatin1String(".css"))) topics << target;
    }
  }
  for (const QString& topic : topics) {
    EXPECT_NO_THROW(book.TopicUrl(topic)) << topic.toStdString();
  }
  EXPECT_FALSE(book.Keywords().isEmpty());
}

// Help > Contents and F1 in the connection dialog open pages of the installed help.
TEST_F(AnyMainTest, ContentsAndF1InTheConnectionDialogOpenInstalledPages) {
  THTMLHelpViewer& viewer = TApplication::Instance()->HelpViewer();
  viewer.SetHelpFile(testsupport::ProgramPath(QString::fromLatin1(TfrmAnyMain::kHelpFile)));
  form->mnuHelpContents->trigger();
  ASSERT_NE(viewer.Window(), nullptr);
  EXPECT_EQ(viewer.Window()->CurrentPage(), QStringLiteral("AboutBrenmoor.htm"));

  TdlgConnect& dialog = form->dlgConnect();
  // The dialog is made modal by hand and opened with show(), because exec() would run its own
  // event loop and block the test here.
  dialog.setWindowModality(Qt::ApplicationModal);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  QTest::keyClick(dialog.edPassword, Qt::Key_F1);
  EXPECT_EQ(viewer.Window()->CurrentPage(), QStringLiteral("connect_dialog.htm"));
  EXPECT_EQ(viewer.Window()->Browser->documentTitle(), QStringLiteral("Connection dialog"));
  ASSERT_NE(viewer.Window()->tvContents->currentItem(), nullptr);
  EXPECT_EQ(viewer.Window()->tvContents->currentItem()->text(0), QStringLiteral("Connection dialog"));
  // A modal dialog blocks the other windows: the help window becomes the dialog's own.
  EXPECT_EQ(viewer.Window()->parentWidget(), &dialog);
  // Qt hides a widget when its parent changes, so the help window must be shown again after it
  // moves to the dialog.
  EXPECT_TRUE(viewer.Window()->isVisible());
  // A window that names no page of its own opens the book's page for its class.
  QTest::keyClick(viewer.Window()->Browser, Qt::Key_F1);
  EXPECT_EQ(viewer.Window()->CurrentPage(), QStringLiteral("using_help.htm"));
  dialog.hide();
  // The dialog belongs to the form, so its modality is put back. Hiding it first matters because
  // Qt does not apply a modality change to a visible window.
  dialog.setWindowModality(Qt::NonModal);
  // The help window is now the dialog's child, so the viewer gives it up while the dialog still
  // exists.
  viewer.ShutDown();
}
