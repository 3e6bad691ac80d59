// The text comparison window as a user drives it: two files compared, the aligned display,
// the options, stepping, copying a block across with undo, saving a side and the report,
// whose differences must be GNU diff's on the same pair.
#include "editor/compare/CodeEditor.h"
#include "editor/compare/DiffForm.h"
#include "framework/main/AnyMain.h"
#include "framework/core/Application.h"
#include "framework/help/HTMLHelpViewer2005.h"
#include "framework/help/HelpWindow.h"
#include "framework/core/RegUtils.h"
#include "platform/Exceptions.h"
#include "tests/support/DialogScript.h"
#include "tests/support/TestEnvironment.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <map>
#include <set>

#include <gtest/gtest.h>

using editor::TCodeEdit;
using editor::TdlgDiffForm;
using editor::TLines;

namespace {

// The path is captured by value because the answer runs later, when the dialog opens. The cast is
// unchecked, so use this only where the expected dialog is a QFileDialog.
testsupport::DialogScript::Answer ChooseFile(const QString& path) {
  return [path](QDialog& dialog) {
    static_cast<QFileDialog&>(dialog).selectFile(path);
    return static_cast<int>(QDialog::Accepted);
  };
}

// A file that cannot be opened gives a null string and no test failure, so callers must check the
// content. The file is read without text mode, which keeps "\r\n" as it is; the report and save
// tests compare those line ends.
QString ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// What a difference listing says: the lines of file 1 that go (by number) and the lines that
// come in (in order), and where lines come in without any going.
struct Differences {
  // Keyed by the line's number in file 1, counted from 1. A modified line appears here with its
  // old text and in added with its new one.
  std::map<int, QString> deleted;
  QStringList added;
  // Holds the number of the file 1 line that the new text comes before. Text added at the end of a
  // 10-line file is recorded as 11.
  std::set<int> insertedBefore;
  bool operator==(const Differences&) const = default;
};

// GoogleTest prints both sides of a failed comparison with this. It gives line numbers and a count
// but no texts, so two values that differ only in their texts print alike.
std::ostream& operator<<(std::ostream& out, const Differences& d) {
  out << "deleted:";
  for (const auto& [line, text] : d.deleted) out << ' ' << line;
  out << " added: " << d.added.size() << " at:";
  for (int line : d.insertedBefore) out << ' ' << line;
  return out;
}

// GNU diff's normal output for the pair; fails when the program is missing.
Differences GnuDiff(const QString& one, const QString& two) {
  const QString program = QStandardPaths::findExecutable(QStringLiteral("diff"));
  // ASSERT needs a void function, so a function that returns a value has to use EXPECT and carries
  // on after a failure.
  EXPECT_FALSE(program.isEmpty()) << "GNU diff (package diffutils) is needed";
  QProcess process;
  process.start(program, {one, two});
  EXPECT_TRUE(process.waitForFinished(30000));
  // Matches headings such as "10a11,12", "5,7c5,6" and "4d3". Only the first file 1 number and the
  // letter are used; the ranges follow from the lines listed below the heading.
  static const QRegularExpression header(QStringLiteral("^(\\d+)(?:,(\\d+))?([acd])(\\d+)(?:,(\\d+))?$"));
  Differences d;
  int next = 0;
  for (const QString& line : QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'))) {
    const QRegularExpressionMatch m = header.match(line);
    if (m.hasMatch()) {
      next = m.captured(1).toInt();
      // For an addition diff names the line after which the text comes in, so one is added:
      // "10a11,12" gives 11, the number the report uses for the same place.
      if (m.captured(3) == QLatin1String("a")) d.insertedBefore.insert(next + 1);
    } else if (line.startsWith(QLatin1String("< "))) {
      // Each "< " line takes the next number from the heading on, so "5,6d4" fills 5 and 6. The
      // "---" between the halves of a change matches no branch and is skipped.
      d.deleted[next++] = line.mid(2);
    } else if (line.startsWith(QLatin1String("> "))) {
      d.added << line.mid(2);
    }
  }
  return d;
}

// Reads the form's report into the same shape as GnuDiff, so that the two can be compared
// directly. The first eight lines are the report's head and are skipped.
Differences FromReport(const QStringList& report) {
  static const QRegularExpression heading(QStringLiteral("^Lines (added|modified|deleted) at (\\d+)$"));
  Differences d;
  int next = 0;
  for (const QString& line : report.mid(8)) {
    const QRegularExpressionMatch m = heading.match(line);
    if (m.hasMatch()) {
      next = m.captured(2).toInt();
      if (m.captured(1) == QLatin1String("added") && !d.deleted.count(next - 1)) d.insertedBefore.insert(next);
    } else if (line.startsWith(QLatin1String("- "))) {
      // Numbers run on from the heading, as one heading can cover several lines.
      d.deleted[next++] = line.mid(2);
    } else if (line.startsWith(QLatin1String("+ "))) {
      d.added << line.mid(2);
    }
  }
  return d;
}

}  // namespace

// GoogleTest builds a new fixture for each test, so every test gets its own empty directory and a
// form with nothing loaded. The directory is declared before the form and is therefore removed
// after the form is gone.
class DiffFormTest : public ::testing::Test {
protected:
  // Ends every line with "\n", the last one included, whereas the form's own save writes "\r\n".
  QString Write(const QString& name, const QStringList& lines) {
    const QString path = m_dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    return path;
  }
  static QStringList Numbered(int count, const QString& prefix = QStringLiteral("line ")) {
    QStringList lines;
    for (int i = 1; i <= count; ++i) lines << prefix + QString::number(i);
    return lines;
  }
  // Loads both sides and runs the comparison without opening the window as a dialog. The ASSERT
  // ends only this helper, not the test that called it.
  void Compare(const QString& one, const QString& two) {
    form.LoadFile(one, true);
    form.LoadFile(two, false);
    form.mnuCompareClick();
    ASSERT_TRUE(form.Compared());
  }
  // The script must be in place before the click, because the dialog blocks until it is answered.
  // The report has the same name each time, so read one before saving the next.
  QString SaveReport() {
    const QString path = m_dir.filePath(QStringLiteral("report.txt"));
    testsupport::DialogScript script;
    script.Expect(QStringLiteral("Save Report"), ChooseFile(path));
    form.mnuSaveReportClick();
    return path;
  }
  // Lines of a pane with their tags and whether they are coloured.
  static std::vector<std::pair<QString, int>> Shown(const TCodeEdit& pane) {
    // Each pair is the text and the tag. The tag is the line's number in its own file, or 0 for a
    // filler that stands opposite a line the other side has alone.
    std::vector<std::pair<QString, int>> shown;
    for (int i = 0; i < pane.Lines()->Count(); ++i)
      shown.emplace_back(pane.Lines()->Strings(i), pane.Lines()->GetLineObj(i).tag);
    return shown;
  }
  // A widget can take the focus only in a shown and active window, so this order matters. Tests
  // that send keys or step between blocks call it first.
  void Focus(TCodeEdit* pane) {
    form.show();
    QApplication::setActiveWindow(&form);
    pane->setFocus();
    ASSERT_TRUE(pane->hasFocus());
  }

  QTemporaryDir m_dir;
  TdlgDiffForm form;
};

TEST_F(DiffFormTest, ReportDifferencesAreGnuDiffs) {
  const QString v1 = testsupport::SourcePath(QStringLiteral("tests/fixtures/hr/hr_create.sql"));
  const QString v2 = testsupport::SourcePath(QStringLiteral("tests/fixtures/hr/hr_create_v2.sql"));
  // A second pair: the populate script with a few hundred scattered edits.
  QStringList populate =
      ReadAll(testsupport::SourcePath(QStringLiteral("tests/fixtures/hr/hr_populate.sql"))).split(QLatin1Char('\n'));
  QStringList edited;
  // The fixed seed gives the same edits in every run, so a failure can be repeated.
  QRandomGenerator random(35);
  for (const QString& line : populate) {
    // Of the 40 values, 0 drops the line, 1 puts a new line before it and 2 changes it. About 3
    // lines in 40 are touched, which leaves equal stretches between the edits.
    const int dice = random.bounded(40);
    if (dice == 0) continue;
    if (dice == 1) edited << QStringLiteral("-- new line");
    edited << (dice == 2 ? line + QStringLiteral(" -- changed") : line);
  }
  const QString p1 = Write(QStringLiteral("p1.sql"), populate);
  const QString p2 = Write(QStringLiteral("p2.sql"), edited);
  for (const auto& [one, two] : {std::pair{v1, v2}, std::pair{p1, p2}}) {
    Compare(one, two);
    const QString report = ReadAll(SaveReport());
    // A "\r\n" at the very end shows that the last line was written whole, and the split below
    // relies on the same line ends.
    ASSERT_TRUE(report.endsWith(QLatin1String("\r\n")));
    const QStringList lines = report.split(QStringLiteral("\r\n"));
    EXPECT_TRUE(lines.at(0).startsWith(QLatin1String("Difference Report - ")));
    EXPECT_EQ(lines.at(1), QString(80, QLatin1Char('=')));
    EXPECT_EQ(lines.at(3), QStringLiteral("File 1: \"%1\"").arg(one));
    EXPECT_TRUE(lines.at(4).startsWith(QLatin1String("        Last modified on ")));
    EXPECT_EQ(lines.at(5), QStringLiteral("File 2: \"%1\"").arg(two));
    const Differences gnu = GnuDiff(one, two);
    // Guards the comparison below: two empty listings would be equal and prove nothing.
    EXPECT_FALSE(gnu.deleted.empty());
    EXPECT_EQ(FromReport(lines), gnu) << one.toStdString();
  }
}

TEST_F(DiffFormTest, IdenticalFilesShowNoChangeWithMatchingNumbers) {
  const QString one = Write(QStringLiteral("a.sql"), Numbered(5));
  Compare(one, Write(QStringLiteral("b.sql"), Numbered(5)));
  EXPECT_EQ(form.Message(), QStringLiteral("  Changes: 0 "));
  EXPECT_EQ(Shown(*form.LeftPane), Shown(*form.RightPane));
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(form.LeftPane->Lines()->GetLineObj(i).tag, i + 1);
    // An unchanged line has the pane's own background colour, not one of the difference colours.
    EXPECT_EQ(form.LeftPane->Lines()->GetLineObj(i).colour, form.LeftPane->Color());
  }
  EXPECT_TRUE(form.mnuNext->isEnabled());
  // Saving is offered only after an edit, while Next is enabled after a comparison even if there
  // is no change to go to.
  EXPECT_FALSE(form.SaveFile1->isEnabled());
}

TEST_F(DiffFormTest, AddedLinesGetFillersOppositeAndOneReportHeading) {
  Compare(Write(QStringLiteral("a.sql"), Numbered(10)), Write(QStringLiteral("b.sql"), Numbered(12)));
  const TLines& left = *form.LeftPane->Lines();
  const TLines& right = *form.RightPane->Lines();
  ASSERT_EQ(left.Count(), 12);
  for (int i : {10, 11}) {
    EXPECT_EQ(left.Strings(i), QString());
    EXPECT_EQ(left.GetLineObj(i).tag, 0);
    EXPECT_EQ(left.GetLineObj(i).colour, form.AddColor());
    EXPECT_EQ(right.GetLineObj(i).tag, i + 1);
  }
  EXPECT_EQ(form.Message(), QStringLiteral("  Changes: 1 "));
  const QStringList report = form.ReportLines(QDateTime::currentDateTime());
  // Two added lines in a row make one change and one heading, placed at the line after file 1's
  // last.
  EXPECT_EQ(report.filter(QStringLiteral("Lines ")), QStringList{QStringLiteral("Lines added at 11")});
  EXPECT_EQ(report.filter(QRegularExpression(QStringLiteral("^[+-] "))), (QStringList{"+ line 11", "+ line 12"}));
}

TEST_F(DiffFormTest, IgnoreOptionsMakeLinesEqualAndNameThemselves) {
  struct Case {
    bool ignoreCase, ignoreBlanks;
    QString right;
    QString message;
  } cases[] = {
      {false, false, "SELECT  *\tFROM dual", "  Changes: 1 "},
      {true, false, "SELECT * FROM DUAL", "  Changes: 0   (Case Ignored)"},
      {false, true, "select*from\t dual", "  Changes: 0   (Blanks Ignored)"},
      {true, true, "SELECT*FROM   DUAL ", "  Changes: 0   (Case Ignored, Blanks Ignored)"},
      {true, true, "SELECT*FROM   DUAL1", "  Changes: 1   (Case Ignored, Blanks Ignored)"},
  };
  for (const Case& c : cases) {
    // One form serves all the cases, so both options are set each time, and before Compare so that
    // the comparison runs with them.
    form.mnuIgnoreCase->setChecked(c.ignoreCase);
    form.mnuIgnoreBlanks->setChecked(c.ignoreBlanks);
    // Only the middle line differs, so the count is 0 or 1. Ignoring blanks drops them altogether,
    // tabs included: "select*from\t dual" equals "select * from dual". The final "1" in the last
    // case is a real difference under both options.
    Compare(Write(QStringLiteral("a.sql"), {"begin", "select * from dual", "end"}),
            Write(QStringLiteral("b.sql"), {"begin", c.right, "end"}));
    EXPECT_EQ(form.Message(), c.message) << c.right.toStdString();
  }
}

TEST_F(DiffFormTest, ShowDiffsOnlyRebuildsAndProtectsTheFiles) {
  QStringList changed = Numbered(20);
  changed[4] = QStringLiteral("five");
  changed.removeAt(14);
  Compare(Write(QStringLiteral("a.sql"), Numbered(20)), Write(QStringLiteral("b.sql"), changed));
  ASSERT_EQ(form.LeftPane->Lines()->Count(), 20);
  form.mnuShowDiffsOnly->trigger();
  EXPECT_EQ(Shown(*form.LeftPane), (std::vector<std::pair<QString, int>>{{"line 5", 5}, {"line 15", 15}}));
  EXPECT_EQ(Shown(*form.RightPane), (std::vector<std::pair<QString, int>>{{"five", 5}, {"", 0}}));
  // Only the changed lines are on display: a save would lose every other line of the file.
  EXPECT_TRUE(form.LeftPane->ReadOnly());
  // Puts the text in directly, past the editor's keyboard handling; even then the side must not
  // become ready to save.
  form.LeftPane->Lines()->Put(0, QStringLiteral("typed"));
  EXPECT_FALSE(form.SaveFile1->isEnabled());
  // No dialog is scripted here: the text put in above does not count as an edit, so the full
  // display comes back without a question.
  form.mnuShowDiffsOnly->trigger();
  EXPECT_EQ(form.LeftPane->Lines()->Count(), 20);
  EXPECT_FALSE(form.LeftPane->ReadOnly());
}

TEST_F(DiffFormTest, CompareAfterAnEditAsksFirst) {
  Compare(Write(QStringLiteral("a.sql"), Numbered(3)), Write(QStringLiteral("b.sql"), Numbered(4)));
  form.RightPane->SetCaretPos(QPoint(0, 0));
  form.RightPane->ProcessChar('X');
  EXPECT_TRUE(form.SaveFile2->isEnabled());
  {
    testsupport::DialogScript script;
    // Answering No leaves the pane as it is, with the typed X still in it.
    script.Expect(QStringLiteral("Changes will be lost if you proceed with this compare."), QMessageBox::No);
    form.mnuCompareClick();
  }
  EXPECT_EQ(form.RightPane->Lines()->Strings(0), QStringLiteral("Xline 1"));
  {
    testsupport::DialogScript script;
    script.Expect(QStringLiteral("Continue?"), QMessageBox::Yes);
    form.mnuCompareClick();
  }
  // Yes compares the loaded files again, so the pane shows their text without the X.
  EXPECT_EQ(form.RightPane->Lines()->Strings(0), QStringLiteral("line 1"));
  // The undo steps belong to the text that was replaced and must go with it.
  EXPECT_FALSE(form.RightPane->CanUndo());
}

TEST_F(DiffFormTest, ShowDiffsOnlyAfterAnEditAsksFirst) {
  Compare(Write(QStringLiteral("a.sql"), Numbered(3)), Write(QStringLiteral("b.sql"), Numbered(4)));
  form.RightPane->SetCaretPos(QPoint(0, 0));
  form.RightPane->ProcessChar('X');
  {
    testsupport::DialogScript script;
    script.Expect(QStringLiteral("Changes will be lost if you proceed with this display change."), QMessageBox::No);
    form.mnuShowDiffsOnly->trigger();
    EXPECT_EQ(script.Pending(), 0);
  }
  // Triggering a checkable action flips its mark before the handler runs, so a refusal has to put
  // the mark back as well as keep the display.
  EXPECT_FALSE(form.mnuShowDiffsOnly->isChecked());
  EXPECT_EQ(form.RightPane->Lines()->Strings(0), QStringLiteral("Xline 1"));
  EXPECT_TRUE(form.SaveFile2->isEnabled());
  {
    testsupport::DialogScript script;
    script.Expect(QStringLiteral("Continue?"), QMessageBox::Yes);
    form.mnuShowDiffsOnly->trigger();
  }
  EXPECT_TRUE(form.mnuShowDiffsOnly->isChecked());
  // The display was built again from the files: only the added line, the edit gone.
  EXPECT_EQ(Shown(*form.RightPane), (std::vector<std::pair<QString, int>>{{"line 4", 4}}));
}

// After the report, a side is saved under its own name and extension again.
TEST_F(DiffFormTest, SavingASideAfterTheReportOffersAllFiles) {
  Compare(Write(QStringLiteral("a.sql"), Numbered(2)), Write(QStringLiteral("b.sql"), Numbered(3)));
  // The report's dialog comes first so that any filter or extension it sets would show up in the
  // dialog for the side.
  SaveReport();
  form.LeftPane->SetCaretPos(QPoint(0, 0));
  form.LeftPane->ProcessChar('Y');
  const QString saved = m_dir.filePath(QStringLiteral("a2.sql"));
  QStringList filters;
  // A value that no dialog would give, so that an empty suffix read from the dialog differs from
  // an answer that never ran.
  QString suffix = QStringLiteral("unset");
  testsupport::DialogScript script;
  script.Expect(QStringLiteral("Save File1"), [&](QDialog& dialog) {
    auto& files = static_cast<QFileDialog&>(dialog);
    filters = files.nameFilters();
    suffix = files.defaultSuffix();
    files.selectFile(saved);
    return int(QDialog::Accepted);
  });
  form.SaveFile1->trigger();
  EXPECT_EQ(filters, QStringList{QStringLiteral("All Files (*)")});
  EXPECT_EQ(suffix, QString());
  EXPECT_TRUE(QFile::exists(saved));
}

// F1 and Help > Contents open the window's page of the installed help.
TEST_F(DiffFormTest, F1OpensTheComparisonPage) {
  framework::THTMLHelpViewer& viewer = framework::TApplication::Instance()->HelpViewer();
  viewer.SetHelpFile(testsupport::ProgramPath(QString::fromLatin1(framework::TfrmAnyMain::kHelpFile)));
  Focus(form.LeftPane);
  QTest::keyClick(form.LeftPane, Qt::Key_F1);
  ASSERT_NE(viewer.Window(), nullptr);
  EXPECT_EQ(viewer.Window()->CurrentPage(), QStringLiteral("text_comparison.htm"));
  // Shuts the viewer down so that the check after the menu command cannot pass on the window that
  // F1 opened.
  viewer.ShutDown();
  form.Contents1->trigger();
  ASSERT_NE(viewer.Window(), nullptr);
  EXPECT_EQ(viewer.Window()->CurrentPage(), QStringLiteral("text_comparison.htm"));
  viewer.ShutDown();
  // The viewer belongs to the application and outlives this test, so its help file is cleared for
  // the tests that follow.
  viewer.SetHelpFile({});
  form.hide();
}

TEST_F(DiffFormTest, SavingASideDropsUntouchedFillersAndReloads) {
  Compare(Write(QStringLiteral("a.sql"), Numbered(2)), Write(QStringLiteral("b.sql"), Numbered(4)));
  form.LeftPane->SetCaretPos(QPoint(0, 3));
  form.LeftPane->ProcessChar('Z');
  const QString saved = m_dir.filePath(QStringLiteral("saved.sql"));
  testsupport::DialogScript script;
  script.Expect(QStringLiteral("Save File1"), ChooseFile(saved));
  form.SaveFile1->trigger();
  EXPECT_EQ(ReadAll(saved), QStringLiteral("line 1\r\nline 2\r\nZ\r\n"));
  // After the save the side holds new file lines, so the old comparison no longer stands and has
  // to be run again.
  EXPECT_FALSE(form.Compared());
  EXPECT_EQ(form.File1Lines(), (QStringList{"line 1", "line 2", "Z"}));
}

TEST_F(DiffFormTest, NextAndPrevStepFromBlockToBlock) {
  QStringList changed = Numbered(30);
  // Rows 3 and 4 touch and make one block, so Next has two stops in all: rows 3 and 20.
  changed[3] = changed[4] = QStringLiteral("x");
  changed[20] = QStringLiteral("y");
  Compare(Write(QStringLiteral("a.sql"), Numbered(30)), Write(QStringLiteral("b.sql"), changed));
  Focus(form.LeftPane);
  form.LeftPane->SetCaretPos(QPoint(5, 0));
  std::vector<int> visited;
  for (int i = 0; i < 3; ++i) {
    form.mnuNext->trigger();
    visited.push_back(form.LeftPane->CaretPos().y());
  }
  // The third Next finds nothing after the last block and stays there.
  EXPECT_EQ(visited, (std::vector<int>{3, 20, 20}));
  form.mnuPrev->trigger();
  // From row 20 Prev goes to the first row of the earlier block, at column 0. The second Prev
  // finds no block above and stays.
  EXPECT_EQ(form.LeftPane->CaretPos(), QPoint(0, 3));
  form.mnuPrev->trigger();
  EXPECT_EQ(form.LeftPane->CaretPos(), QPoint(0, 3));
}

TEST_F(DiffFormTest, CtrlAltAndRightCopiesTheBlockAcrossAndUndoTakesItBack) {
  const QString v1 = testsupport::SourcePath(QStringLiteral("tests/fixtures/hr/hr_create.sql"));
  const QString v2 = testsupport::SourcePath(QStringLiteral("tests/fixtures/hr/hr_create_v2.sql"));
  Compare(v1, v2);
  const TLines& left = *form.LeftPane->Lines();
  const TLines& right = *form.RightPane->Lines();
  // Fillers can push a line below its place in the file, so the row is looked up by its tag, the
  // line's number in file 1.
  int line = 0;
  while (left.GetLineObj(line).tag != 132) ++line;  // the changed sequence
  Focus(form.LeftPane);
  form.LeftPane->SetCaretPos(QPoint(0, line));
  const QStringList before = right.ToStringList();
  // The keys are sent one by one as a user presses them: Ctrl and Alt together select the block at
  // the caret and enable the copy command, and the arrow then copies it.
  QTest::keyPress(form.LeftPane, Qt::Key_Control, Qt::ControlModifier);
  QTest::keyPress(form.LeftPane, Qt::Key_Alt, Qt::ControlModifier | Qt::AltModifier);
  EXPECT_EQ(form.LeftPane->GetSelText(), QStringLiteral(" INCREMENT BY   100\r\n MAXVALUE       9900"));
  EXPECT_TRUE(form.CopyBlockRight1->isEnabled());
  QTest::keyPress(form.LeftPane, Qt::Key_Right, Qt::ControlModifier | Qt::AltModifier);
  QTest::keyRelease(form.LeftPane, Qt::Key_Right, Qt::ControlModifier | Qt::AltModifier);
  // Letting go of the arrow ends the copy mode, even though the modifiers are still given as held.
  EXPECT_FALSE(form.CopyBlockRight1->isEnabled());
  EXPECT_EQ(right.Strings(line), QStringLiteral(" INCREMENT BY   100"));
  EXPECT_EQ(right.Strings(line + 1), QStringLiteral(" MAXVALUE       9900"));
  // The line after the block is still in place, so the copy replaced exactly two lines.
  EXPECT_EQ(right.Strings(line + 2), QStringLiteral(" CACHE 20"));
  EXPECT_TRUE(form.SaveFile2->isEnabled());
  // A single Undo must restore the whole pane; the copied block counts as one step, not one for
  // each line.
  EXPECT_TRUE(form.RightPane->Undo());
  EXPECT_EQ(right.ToStringList(), before);
}

TEST_F(DiffFormTest, ClosingTheWindowEndsTheOpeningCallSilently) {
  const QString one = Write(QStringLiteral("a.sql"), Numbered(3));
  const QString two = Write(QStringLiteral("b.sql"), Numbered(4));
  testsupport::DialogScript script;
  script.Expect(QStringLiteral("TextDiff"), QDialog::Rejected);
  // Closing the dialog makes OpenFiles throw EAbort, which ends the caller's work too. The
  // comparison was made before that and remains.
  EXPECT_THROW(form.OpenFiles(one, two), platform::EAbort);
  EXPECT_TRUE(form.Compared());
  EXPECT_EQ(script.Pending(), 0);
  // A name of a file that does not exist changes nothing.
  form.LoadFile(m_dir.filePath(QStringLiteral("missing.sql")), true);
  EXPECT_TRUE(form.Compared());
}

TEST_F(DiffFormTest, ColoursAndLayoutAreKeptBetweenRuns) {
  form.mnuSplitHorizontally->trigger();
  form.close();
  // Closing the form writes the colours even though none was changed; otherwise the empty default
  // would come back here.
  const QString kept = framework::ReadRegString(QStringLiteral("dlgDiffForm"), QStringLiteral("Options"),
                                                QStringLiteral("AddColor"), QString());
  EXPECT_EQ(kept, QStringLiteral("$00F0CCA8"));
  // The value is in the order blue, green, red, so "$00FF0000" is read as pure blue, which is
  // QColor(0, 0, 0xFF) below.
  framework::WriteRegString(QStringLiteral("dlgDiffForm"), QStringLiteral("Options"), QStringLiteral("ModColor"),
                            QStringLiteral("$00FF0000"));
  // A text that is not a colour makes the form fall back to its default instead of failing.
  framework::WriteRegString(QStringLiteral("dlgDiffForm"), QStringLiteral("Options"), QStringLiteral("DelColor"),
                            QStringLiteral("pink"));
  // The settings are read when a form is built, so it takes a second form to see what was stored.
  TdlgDiffForm again;
  EXPECT_TRUE(again.Horizontal());
  EXPECT_EQ(again.ModColor(), QColor(0, 0, 0xFF));
  EXPECT_EQ(again.DelColor(), TdlgDiffForm::DefaultDelColor());
}
