// Printing and the print preview of the template's shared printer.
#include "editor/text/SyntPrintHighlight.h"
#include "tests/editor/EditorFixture.h"
#include "tests/support/DialogScript.h"

#include <Qsci/qsciprinter.h>

#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>

using namespace editor;

namespace {

// Prints editor text through the template's shared TSyntPrinter and measures the outcome. Page
// counts come from PDF files that a scripted print dialog directs into the test folder, colors
// from a page painted on an image, and layout from the printer CreatePrinter returns. The
// highlight tests build on the same fixture with a fixed script, and check first the computed
// ranges, then the printed pixels, then that the memo is left as it was. Because the printer is
// shared, the test that switches its highlight flags off sets them back.
QString Lines(int count) {
  QStringList lines;
  for (int i = 0; i < count; ++i) lines << QStringLiteral("select %1 from dual;").arg(i);
  return lines.join('\n');
}

// Pixels of exactly `color` on the first page of a print of the bound memo, drawn on an image.
int PixelsOnFirstPage(editor::TSyntPrinter& printer, const QColor& color) {
  // Screen resolution keeps the image small; a printer's resolution would give a far larger page
  // to scan.
  const std::unique_ptr<QsciPrinter> device = printer.CreatePrinter(QPrinter::ScreenResolution);
  // An image holds a single page, so the print is limited to page 1.
  device->setFromTo(1, 1);
  // The image is sized to the full sheet, margins included, at the device's own resolution, so the
  // page fits it pixel for pixel.
  QImage page(device->pageLayout().fullRectPixels(device->resolution()).size(), QImage::Format_RGB32);
  page.fill(Qt::white);
  {
    // The inner block ends the painter before the pixels are read.
    QPainter painter(&page);
    printer.PrintTo(*device, painter);
  }
  int count = 0;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x) count += page.pixel(x, y) == color.rgb();
  // The comparison is exact, so blended pixels at the edges of letters do not count. RGB32 pixels
  // read as opaque, as does color.rgb().
  return count;
}

// Counts the page objects in the raw file. The lookahead skips the page tree node: one "/Type
// /Pages" with three "/Type /Page" gives 3.
int PdfPages(const QByteArray& pdf) {
  static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?!s)"));
  // Latin-1 maps every byte to one character, so binary streams in the file do not upset the
  // search.
  return static_cast<int>(QString::fromLatin1(pdf).count(page));
}

}  // namespace

class PrintTest : public EditorTest {
protected:
  TSyntPrinter& Printer() { return TfrmEditorTemplate::Instance()->ecSyntPrinter1; }

  // Prints the frame's text through the print dialog, answered with a PDF file; the file's bytes.
  QByteArray PrintToPdf(const QString& name, int* reportedPages = nullptr) {
    const QString path = Path(name);
    testsupport::DialogScript script;
    script.Expect(QString(), [&](QDialog& dialog) {
      auto* print = qobject_cast<QPrintDialog*>(&dialog);
      EXPECT_NE(print, nullptr);
      if (!print) return int(QDialog::Rejected);
      // The answerer changes the dialog's own printer, as a user's choice would, so no real
      // printer is needed.
      print->printer()->setOutputFormat(QPrinter::PdfFormat);
      print->printer()->setOutputFileName(path);
      return int(QDialog::Accepted);
    });
    const int pages = Printer().Print(frame.get());
    if (reportedPages) *reportedPages = pages;
    EXPECT_EQ(script.Pending(), 0);
    // The file is read after Print has returned, when the PDF is complete.
    return Read(path);
  }
};

TEST_F(PrintTest, PrinterIsSetUpForPortraitHalfInchMarginsAndItalicCourier) {
  const std::unique_ptr<QsciPrinter> printer = Printer().CreatePrinter();
  EXPECT_EQ(printer->pageLayout().orientation(), QPageLayout::Portrait);
  const QMarginsF margins = printer->pageLayout().margins(QPageLayout::Inch);
  // The tolerance covers rounding when margins are converted between units.
  EXPECT_NEAR(margins.left(), 0.5, 0.01);
  EXPECT_NEAR(margins.top(), 0.5, 0.01);
  EXPECT_NEAR(margins.right(), 0.5, 0.01);
  EXPECT_NEAR(margins.bottom(), 0.5, 0.01);
  EXPECT_EQ(printer->wrapMode(), QsciScintilla::WrapWord);
  EXPECT_EQ(Printer().HeaderFont.family(), QStringLiteral("Courier New"));
  EXPECT_EQ(Printer().HeaderFont.pixelSize(), 13);
  EXPECT_TRUE(Printer().HeaderFont.italic());
  EXPECT_TRUE(Printer().FooterFont.italic());
}

TEST_F(PrintTest, PrintingToPdfGivesOnePageForShortTextAndPagesInProportionForLong) {
  frame->SetText(QStringLiteral("select * from dual;"), QString(), QStringLiteral("SQL"));
  int reported = 0;
  const QByteArray one = PrintToPdf(QStringLiteral("one.pdf"), &reported);
  ASSERT_FALSE(one.isEmpty());
  EXPECT_TRUE(one.startsWith("%PDF"));
  EXPECT_EQ(PdfPages(one), 1);
  EXPECT_EQ(reported, 1);

  frame->SetText(Lines(400), QString(), QStringLiteral("SQL"));
  const QByteArray some = PrintToPdf(QStringLiteral("some.pdf"), &reported);
  const int somePages = PdfPages(some);
  EXPECT_GT(somePages, 1);
  // The count Print returns has to agree with the pages found in the file.
  EXPECT_EQ(reported, somePages);

  frame->SetText(Lines(800), QString(), QStringLiteral("SQL"));
  const int morePages = PdfPages(PrintToPdf(QStringLiteral("more.pdf")));
  // A partly filled last page allows a difference of one. If 400 lines take 7 pages, 800 lines may
  // take 13 to 15.
  EXPECT_GE(morePages, 2 * somePages - 1);
  EXPECT_LE(morePages, 2 * somePages + 1);
}

TEST_F(PrintTest, LongLinesAreWrappedOntoFurtherPages) {
  // Builds one line of 40000 characters with a blank after every eight x. The printer wraps at
  // words, so the blanks give it places to break; without wrapping the single line would stay on
  // one page.
  frame->SetText(QString(40000, QLatin1Char('x')).replace(QStringLiteral("xxxxxxxxx"), QStringLiteral("xxxxxxxx ")),
                 QString(), QStringLiteral("TXT"));
  EXPECT_GT(PdfPages(PrintToPdf(QStringLiteral("wrapped.pdf"))), 1);
}

TEST_F(PrintTest, CancelledPrintDialogPrintsNothingAndGutterIsRestoredAfterPrinting) {
  frame->SetText(Lines(20), QString(), QStringLiteral("SQL"));
  // Width and type of margin 0 are noted first, since printing may change the gutter for its own
  // use.
  const int widthBefore = frame->SyntaxMemo->marginWidth(0);
  const long typeBefore = frame->SyntaxMemo->SendScintilla(QsciScintillaBase::SCI_GETMARGINTYPEN, 0UL);
  {
    // The block ends this script before PrintToPdf sets up its own.
    testsupport::DialogScript script;
    script.Expect(QString(), QDialog::Rejected);
    // A cancelled dialog counts as 0 pages.
    EXPECT_EQ(Printer().Print(frame.get()), 0);
  }
  EXPECT_FALSE(PrintToPdf(QStringLiteral("gutter.pdf")).isEmpty());
  EXPECT_EQ(frame->SyntaxMemo->marginWidth(0), widthBefore);
  EXPECT_EQ(frame->SyntaxMemo->SendScintilla(QsciScintillaBase::SCI_GETMARGINTYPEN, 0UL), typeBefore);
}

TEST_F(PrintTest, FramePrintSetsHeaderFooterAndTitleAndKeepsTheBinding) {
  const QString file = Write(QStringLiteral("report.sql"), "select 1 from dual;\n");
  frame->LoadFromFile(file);
  testsupport::DialogScript script;
  QString jobName;
  script.Expect(QString(), [&](QDialog& dialog) {
    // The job name is read inside the dialog, so it has to be set before the dialog opens.
    // Rejecting afterwards saves an actual print.
    jobName = static_cast<QPrintDialog&>(dialog).printer()->docName();
    return int(QDialog::Rejected);
  });
  frame->actFilePrintExecute();
  EXPECT_EQ(script.Pending(), 0);
  // The job name carries the full path, while the header shows the bare file name.
  EXPECT_EQ(jobName, QStringLiteral("Print ") + file);
  EXPECT_EQ(Printer().Header, QStringLiteral("report.sql"));
  // The footer holds the date, and the last two digits of the year suit both short and long year
  // formats: 2031 is looked up as 31.
  EXPECT_TRUE(Printer().Footer.contains(QString::number(QDate::currentDate().year() % 100)));
  EXPECT_EQ(Printer().Control(), frame->SyntaxMemo);
}

TEST_F(PrintTest, PreviewComesThroughTheSeamAndShowsThePages) {
  frame->SetText(Lines(400), QString(), QStringLiteral("SQL"));
  const int printed = PdfPages(PrintToPdf(QStringLiteral("preview.pdf")));
  // Starts at a value no print can give, so a dialog without a preview widget fails the comparison
  // at the end.
  int previewPages = -1;
  testsupport::DialogScript script;
  script.Expect(QString(), [&](QDialog& dialog) {
    EXPECT_NE(qobject_cast<QPrintPreviewDialog*>(&dialog), nullptr);
    if (auto* preview = dialog.findChild<QPrintPreviewWidget*>()) {
      // The dialog is answered without being used on screen, so the pages are generated explicitly
      // before they are counted.
      preview->updatePreview();
      previewPages = preview->pageCount();
    }
    return int(QDialog::Rejected);
  });
  Printer().PrintPreview(frame.get());
  EXPECT_EQ(script.Pending(), 0);
  EXPECT_EQ(previewPages, printed);
}

TEST_F(PrintTest, PrintingWithoutAnEditorRaises) {
  // No answer is scripted, since the call has to fail before any dialog opens.
  Printer().SetControl(nullptr);
  EXPECT_THROW(Printer().Print(frame.get()), std::exception);
}

// A script of three statements; the caret's line and the selected block are highlighted.
class PrintHighlightTest : public PrintTest {
protected:
  void SetUp() override {
    PrintTest::SetUp();
    frame->SetText(QStringLiteral("select 1 from dual;\n\nupdate t set a = 'ä';\nselect 2 from dual;\n"), QString(),
                   QStringLiteral("SQL"));
  }
  QsciScintilla& Memo() { return *frame->SyntaxMemo; }
  long Pos(int line, int index) { return Memo().positionFromLineIndex(line, index); }
  static const QColor kMarkedBlock;
  static const QColor kCurrentLine;
};
// The "Marked block" and "Current Line" backgrounds of the PL/SQL lexer.
const QColor PrintHighlightTest::kMarkedBlock(0xC0, 0xD8, 0xF0);
const QColor PrintHighlightTest::kCurrentLine(0xF0, 0xF0, 0xFF);

TEST_F(PrintHighlightTest, CaretLineAndSelectedBlocksAreTheHighlights) {
  Memo().setSelection(2, 0, 2, 6);  // "update"; the caret ends on line 2
  // The first flag asks for the caret's line, the second for the selected blocks.
  std::vector<TPrintHighlight> found = PrintHighlights(Memo(), true, true);
  ASSERT_EQ(found.size(), 2u);
  // The line comes before the block in the list, and the checks below rely on that order.
  EXPECT_EQ(found[0].kind, TPrintHighlight::Line);
  EXPECT_EQ(found[0].from, Pos(2, 0));
  // The range stops at the end of the line's text and leaves out the line break.
  EXPECT_EQ(found[0].to, Memo().SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, 2UL));
  EXPECT_EQ(found[0].color, kCurrentLine);
  EXPECT_EQ(found[1].kind, TPrintHighlight::Block);
  EXPECT_EQ(found[1].from, Pos(2, 0));
  EXPECT_EQ(found[1].to, Pos(2, 6));
  EXPECT_EQ(found[1].color, kMarkedBlock);

  EXPECT_TRUE(PrintHighlights(Memo(), false, false).empty());
  Memo().setCursorPosition(1, 0);  // an empty line and no selection: nothing to lay on the text
  EXPECT_TRUE(PrintHighlights(Memo(), true, true).empty());

  // A block selection is highlighted line by line.
  Memo().SendScintilla(QsciScintillaBase::SCI_SETRECTANGULARSELECTIONANCHOR, Pos(0, 0));
  Memo().SendScintilla(QsciScintillaBase::SCI_SETRECTANGULARSELECTIONCARET, Pos(3, 6));
  found = PrintHighlights(Memo(), false, true);
  ASSERT_EQ(found.size(), 3u);  // the empty line has nothing to highlight
  EXPECT_EQ(found[2].from, Pos(3, 0));
  EXPECT_EQ(found[2].to, Pos(3, 6));
}

TEST_F(PrintHighlightTest, PrintedPageShowsTheHighlightsOnlyWhenTheyAreOn) {
  Memo().setSelection(2, 0, 3, 6);
  EXPECT_GT(PixelsOnFirstPage(Printer(), kMarkedBlock), 0);
  EXPECT_GT(PixelsOnFirstPage(Printer(), kCurrentLine), 0);

  Printer().BlockHighlight = false;
  EXPECT_EQ(PixelsOnFirstPage(Printer(), kMarkedBlock), 0);
  // Switching the block highlight off has to leave the line highlight in place.
  EXPECT_GT(PixelsOnFirstPage(Printer(), kCurrentLine), 0);
  Printer().LineHighlight = false;
  EXPECT_EQ(PixelsOnFirstPage(Printer(), kCurrentLine), 0);
  Printer().LineHighlight = Printer().BlockHighlight = true;
}

TEST_F(PrintHighlightTest, StatementMarksPrintAndTheHighlightsLeaveNoTrace) {
  const QColor execErr(0xFF, 0xEB, 0xEB);
  // Cleared here so that the check at the end notices any change that printing makes to the
  // document.
  frame->SetModified(false);
  // The color is absent before the statement is marked, so the pixels found later come from the
  // mark.
  EXPECT_EQ(PixelsOnFirstPage(Printer(), execErr), 0);
  frame->MarkStatement(TStatementMark::ExecErr, static_cast<int>(Pos(2, 0)), static_cast<int>(Pos(3, 0) - Pos(2, 0)));
  Memo().setSelection(0, 0, 0, 6);
  EXPECT_GT(PixelsOnFirstPage(Printer(), execErr), 0);

  for (TPrintHighlight::Kind kind : {TPrintHighlight::Line, TPrintHighlight::Block})
    EXPECT_EQ(Memo().SendScintilla(QsciScintillaBase::SCI_INDICATORVALUEAT,
                                   static_cast<unsigned long>(TPrintHighlightsOn::Indicator(kind)), Pos(0, 2)),
              0);
  EXPECT_FALSE(frame->GetModified());
  EXPECT_EQ(frame->GetSelText(), QStringLiteral("select"));
}

TEST_F(PrintTest, PageSetupKeepsTheChosenLayoutForTheNextPrints) {
  testsupport::DialogScript script;
  script.Expect(QString(), [](QDialog& dialog) {
    auto* setup = qobject_cast<QPageSetupDialog*>(&dialog);
    EXPECT_NE(setup, nullptr);
    if (!setup) return int(QDialog::Rejected);
    setup->printer()->setPageOrientation(QPageLayout::Landscape);
    setup->printer()->setPageMargins(QMarginsF(1, 1, 1, 1), QPageLayout::Inch);
    setup->printer()->setPageSize(QPageSize(QPageSize::A5));
    return int(QDialog::Accepted);
  });
  // Answers are used in order: the first page setup is accepted, the second cancelled.
  script.Expect(QString(), QDialog::Rejected);
  EXPECT_TRUE(Printer().PageSetup(frame.get()));
  // The printer is newly created, so the chosen layout has to come from what TSyntPrinter kept.
  const std::unique_ptr<QsciPrinter> printer = Printer().CreatePrinter();
  EXPECT_EQ(printer->pageLayout().orientation(), QPageLayout::Landscape);
  EXPECT_EQ(printer->pageLayout().pageSize().id(), QPageSize::A5);
  EXPECT_NEAR(printer->pageLayout().margins(QPageLayout::Inch).left(), 1.0, 0.01);
  // A cancelled setup returns false, and the earlier landscape choice stays in force.
  EXPECT_FALSE(Printer().PageSetup(frame.get()));
  EXPECT_EQ(Printer().CreatePrinter()->pageLayout().orientation(), QPageLayout::Landscape);
}
