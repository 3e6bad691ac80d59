// Printing and the print preview of the template's shared printer.
#include "tests/editor/EditorFixture.h"
#include "tests/support/DialogScript.h"

#include <Qsci/qsciprinter.h>

#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QRegularExpression>

using namespace editor;

namespace {

QString Lines(int count) {
  QStringList lines;
  for (int i = 0; i < count; ++i) lines << QStringLiteral("select %1 from dual;").arg(i);
  return lines.join('\n');
}

int PdfPages(const QByteArray& pdf) {
  static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?!s)"));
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
      print->printer()->setOutputFormat(QPrinter::PdfFormat);
      print->printer()->setOutputFileName(path);
      return int(QDialog::Accepted);
    });
    const int pages = Printer().Print(frame.get());
    if (reportedPages) *reportedPages = pages;
    EXPECT_EQ(script.Pending(), 0);
    return Read(path);
  }
};

TEST_F(PrintTest, PrinterIsSetUpForPortraitHalfInchMarginsAndItalicCourier) {
  const std::unique_ptr<QsciPrinter> printer = Printer().CreatePrinter();
  EXPECT_EQ(printer->pageLayout().orientation(), QPageLayout::Portrait);
  const QMarginsF margins = printer->pageLayout().margins(QPageLayout::Inch);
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
  EXPECT_EQ(reported, somePages);

  frame->SetText(Lines(800), QString(), QStringLiteral("SQL"));
  const int morePages = PdfPages(PrintToPdf(QStringLiteral("more.pdf")));
  EXPECT_GE(morePages, 2 * somePages - 1);
  EXPECT_LE(morePages, 2 * somePages + 1);
}

TEST_F(PrintTest, LongLinesAreWrappedOntoFurtherPages) {
  frame->SetText(QString(40000, QLatin1Char('x')).replace(QStringLiteral("xxxxxxxxx"), QStringLiteral("xxxxxxxx ")),
                 QString(), QStringLiteral("TXT"));
  EXPECT_GT(PdfPages(PrintToPdf(QStringLiteral("wrapped.pdf"))), 1);
}

TEST_F(PrintTest, CancelledPrintDialogPrintsNothingAndGutterIsRestoredAfterPrinting) {
  frame->SetText(Lines(20), QString(), QStringLiteral("SQL"));
  const int widthBefore = frame->SyntaxMemo->marginWidth(0);
  const long typeBefore = frame->SyntaxMemo->SendScintilla(QsciScintillaBase::SCI_GETMARGINTYPEN, 0UL);
  {
    testsupport::DialogScript script;
    script.Expect(QString(), QDialog::Rejected);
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
    jobName = static_cast<QPrintDialog&>(dialog).printer()->docName();
    return int(QDialog::Rejected);
  });
  frame->actFilePrintExecute();
  EXPECT_EQ(script.Pending(), 0);
  EXPECT_EQ(jobName, QStringLiteral("Print ") + file);
  EXPECT_EQ(Printer().Header, QStringLiteral("report.sql"));
  EXPECT_TRUE(Printer().Footer.contains(QString::number(QDate::currentDate().year() % 100)));
  EXPECT_EQ(Printer().Control(), frame->SyntaxMemo);
}

TEST_F(PrintTest, PreviewComesThroughTheSeamAndShowsThePages) {
  frame->SetText(Lines(400), QString(), QStringLiteral("SQL"));
  const int printed = PdfPages(PrintToPdf(QStringLiteral("preview.pdf")));
  int previewPages = -1;
  testsupport::DialogScript script;
  script.Expect(QString(), [&](QDialog& dialog) {
    EXPECT_NE(qobject_cast<QPrintPreviewDialog*>(&dialog), nullptr);
    if (auto* preview = dialog.findChild<QPrintPreviewWidget*>()) {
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
  Printer().SetControl(nullptr);
  EXPECT_THROW(Printer().Print(frame.get()), std::exception);
}
