// The snippet file's tree, the snippet window and what its drags put into the editor.
#include "editor/tools/CodeSnip.h"
#include "editor/tools/CodeSnipFile.h"
#include "editor/frame/EditorDrop.h"
#include "tests/editor/EditorFixture.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTreeWidget>

namespace {

using editor::TSnippetNode;

// The tree as "depth caption" lines in tree order; a node with a snippet adds "=" and its text.
QStringList Outline(const std::vector<TSnippetNode>& nodes, int depth = 0) {
  QStringList lines;
  for (const TSnippetNode& node : nodes) {
    QString line = QString::number(depth) + QLatin1Char(' ') + editor::SnippetCaption(node.line);
    // A heading gives just its caption. A snippet of several lines stays in one entry with its
    // line breaks, so an expected value such as "1 Count=select count(*)\nfrom t" is a single
    // string.
    if (editor::HasSnippet(node.line)) line += QLatin1Char('=') + editor::SnippetText(node.line);
    lines << line;
    // Children follow their parent at once. The number is the depth in the parsed tree, not the
    // indentation in the file, so a wrongly attached node shows up as a wrong number.
    lines << Outline(node.children, depth + 1);
  }
  return lines;
}

struct FileCase {
  const char* name;
  const char* content;
  QStringList outline;
};

class SnippetFile : public ::testing::TestWithParam<FileCase> {};

TEST_P(SnippetFile, GivesTheTree) {
  EXPECT_EQ(Outline(editor::ParseCodeSnippets(QString::fromUtf8(GetParam().content))), GetParam().outline);
}

// The first line is always level 0, and later lines are placed by their own indentation. In
// "\tA\n\tB" B has one tab, one level below A, and becomes its child. In "\t\tA\n\t\tB" B has two,
// which is too deep below level 0, so reading ends with A alone. Where reading ends early the
// lines behind are lost too: D is missing although its own level would fit.
INSTANTIATE_TEST_SUITE_P(
    Cases, SnippetFile,
    ::testing::Values(
        FileCase{"a two-line snippet",
                 "Queries\n\tCount\tselect count(*)\tfrom t\n",
                 {"0 Queries", "1 Count=select count(*)\nfrom t"}},
        FileCase{"blanks indent like tabs", "A\n B\n  C\n D\r\nE\r", {"0 A", "1 B", "2 C", "1 D", "0 E"}},
        FileCase{"a line three levels deeper ends the reading", "A\n\tB\n\t\t\t\tC\n\tD\n", {"0 A", "1 B"}},
        FileCase{"the first line is a top node whatever its indentation", "\tA\n\tB\n", {"0 A", "1 B"}},
        FileCase{"two tabs on both first lines", "\t\tA\n\t\tB\n", {"0 A"}},
        FileCase{"only the first tab separates caption and text", "X\tone\t\ttwo", {"0 X=one\n\ntwo"}},
        FileCase{"back to an ancestor's level", "A\n\tB\n\t\tC\n\tD\nE\n", {"0 A", "1 B", "2 C", "1 D", "0 E"}}));

class CodeSnipTest : public EditorTest {
protected:
  void SetUp() override {
    EditorTest::SetUp();
    window = std::make_unique<editor::TdlgCodeSnip>();
  }
  void TearDown() override {
    // The window goes before the base fixture is torn down, the reverse of the order in SetUp.
    window.reset();
    EditorTest::TearDown();
  }
  QTreeWidgetItem* Find(const QString& caption) {
    // Snippets sit below headings, so the search has to be recursive. Of several equal captions
    // the first is returned, and null when there is none.
    const QList<QTreeWidgetItem*> found =
        window->TreeCodeSnip->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
  }
  std::unique_ptr<editor::TdlgCodeSnip> window;
};

TEST_F(CodeSnipTest, AClickShowsTheSnippetAndDragsInsertCaptionOrSnippet) {
  // The tabs behind the first one become line breaks, while the two blanks before NULL belong to
  // the text and must survive.
  window->LoadSnippets(Write(QStringLiteral("CodeSnip.txt"), "PL/SQL\n\tLoop\tFOR r IN c LOOP\t  NULL;\tEND LOOP;\n"));
  QTreeWidgetItem* loop = Find(QStringLiteral("Loop"));
  ASSERT_TRUE(loop);
  window->TreeCodeSnip->setCurrentItem(loop);
  // No mouse event is sent: the item is made current first because the handler is called directly
  // and gets no item passed.
  window->TreeCodeSnipClick();
  EXPECT_EQ(window->MemoCodeSnip->toPlainText(), QStringLiteral("FOR r IN c LOOP\n  NULL;\nEND LOOP;"));
  EXPECT_EQ(editor::DroppedText(window->TreeCodeSnip->viewport()), QStringLiteral("Loop"));
  EXPECT_EQ(editor::DroppedText(window->MemoCodeSnip->viewport()),
            QStringLiteral("FOR r IN c LOOP\n  NULL;\nEND LOOP;"));
  // A heading has no snippet.
  window->TreeCodeSnip->setCurrentItem(Find(QStringLiteral("PL/SQL")));
  window->TreeCodeSnipClick();
  EXPECT_TRUE(window->MemoCodeSnip->toPlainText().isEmpty());
}

// The snippets a new user finds in the templates folder beside the programs, where the settings
// look by default: every line of the file is a node, under headings, each with its text.
TEST_F(CodeSnipTest, TheShippedSnippetsAreBesideThePrograms) {
  const QString file = testsupport::ProgramPath(QStringLiteral("Templates/CodeSnip.txt"));
  ASSERT_TRUE(QFileInfo::exists(file)) << file.toStdString();
  QFile text(file);
  ASSERT_TRUE(text.open(QIODevice::ReadOnly));
  // Blank lines are left out of the count. If the parser stopped early at a line indented too
  // deeply, the tree would have fewer nodes than this.
  const int lines = int(QString::fromUtf8(text.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts).size());
  window->LoadSnippets(file);
  QTreeWidget* tree = window->TreeCodeSnip;
  ASSERT_GE(tree->topLevelItemCount(), 4);
  int nodes = 0;
  for (int i = 0; i < tree->topLevelItemCount(); ++i) {
    QTreeWidgetItem* heading = tree->topLevelItem(i);
    ++nodes;
    EXPECT_GT(heading->childCount(), 0) << heading->text(0).toStdString();
    // Only headings and their direct children are counted, so a third level in the file would also
    // make the total fall short of the number of lines.
    for (int j = 0; j < heading->childCount(); ++j, ++nodes) {
      tree->setCurrentItem(heading->child(j));
      window->TreeCodeSnipClick();
      EXPECT_FALSE(window->MemoCodeSnip->toPlainText().trimmed().isEmpty()) << heading->child(j)->text(0).toStdString();
    }
  }
  EXPECT_EQ(nodes, lines);
}

TEST_F(CodeSnipTest, AMissingFileEmptiesTheTree) {
  const QString file = Write(QStringLiteral("CodeSnip.txt"), "A\tselect 1 from dual\n");
  window->LoadSnippets(file);
  // Shows that the tree was filled, so that the zero below means it was emptied by the second
  // load.
  ASSERT_EQ(window->TreeCodeSnip->topLevelItemCount(), 1);
  QFile::remove(file);
  window->LoadSnippets(file);
  EXPECT_EQ(window->TreeCodeSnip->topLevelItemCount(), 0);
}

}  // namespace
