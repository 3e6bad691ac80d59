/*
 * Prints the bound editor's text with a header and footer on each page, either straight to a
 * printer, through a dialog or into a preview. Every route makes its printer with CreatePrinter
 * and ends in the private Print, which dresses the editor with line numbers and highlights, runs
 * the given print function and counts the pages. The dressing is held by two scoped objects, so
 * the editor gets its look back even when printing raises. PageSetup feeds the layout chosen by
 * the user into the settings that later printers are made from.
 */
#include "editor/text/SyntPrinter.h"

#include "editor/text/SyntPrintHighlight.h"
#include "platform/Exceptions.h"
#include "platform/ModalSeam.h"

#include <Qsci/qsciprinter.h>
#include <Qsci/qsciscintilla.h>

#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <cstdio>

namespace editor {

namespace {

using Sci = QsciScintillaBase;

// Draws the header above and the footer below the text of every page.
class TPagePrinter : public QsciPrinter {
public:
  // Copies the texts and fonts, so changing the settings afterwards does not affect a printer
  // already made.
  TPagePrinter(PrinterMode mode, const TSyntPrinter& settings)
      : QsciPrinter(mode),
        m_header(settings.Header),
        m_footer(settings.Footer),
        m_headerFont(settings.HeaderFont),
        m_footerFont(settings.FooterFont) {}

  // QScintilla also calls this just to measure a page, with drawing false. Only drawn pages are
  // counted, but the bands are taken off the area in both cases, so that measuring and drawing
  // break the pages at the same places.
  void formatPage(QPainter& painter, bool drawing, QRect& area, int /*pagenr*/) override {
    if (drawing) ++m_pagesDrawn;
    if (!m_header.isEmpty()) DrawBand(painter, drawing, area, m_header, m_headerFont, true);
    if (!m_footer.isEmpty()) DrawBand(painter, drawing, area, m_footer, m_footerFont, false);
  }

  // Pages drawn since the last reset.
  int PagesDrawn() const { return m_pagesDrawn; }
  void ResetPageCount() { m_pagesDrawn = 0; }

private:
  static void DrawBand(QPainter& painter, bool drawing, QRect& area, const QString& text, const QFont& font, bool top) {
    // The font is resolved for the paint device, so the height below is in the same units as the
    // area.
    const QFont fontOnDevice(font, painter.device());
    // One and a half line heights leave a gap to the text: a height of 20 gives a band of 30.
    const int height = QFontMetrics(fontOnDevice).height() * 3 / 2;
    // QRect edges are inclusive, hence the plus and minus one. With a band of 30 and a bottom edge
    // at 999, the footer covers 970 to 999 and the text area then ends at 969.
    const QRect band(area.left(), top ? area.top() : area.bottom() - height + 1, area.width(), height);
    if (drawing) {
      painter.save();
      painter.setFont(fontOnDevice);
      painter.drawText(band, Qt::AlignLeft | (top ? Qt::AlignTop : Qt::AlignBottom), text);
      painter.restore();
    }
    if (top) area.setTop(band.bottom() + 1);
    else area.setBottom(band.top() - 1);
  }

  QString m_header;
  QString m_footer;
  QFont m_headerFont;
  QFont m_footerFont;
  int m_pagesDrawn = 0;
};

// Shows line numbers in the first margin while the text is printed.
class TLineNumbersForPrinting {
public:
  // Type and width are read in the initializer list, before the body changes the margin, so the
  // destructor can put back what was there.
  TLineNumbersForPrinting(QsciScintilla& memo, bool on)
      : m_memo(memo),
        m_on(on),
        m_type(static_cast<int>(memo.SendScintilla(Sci::SCI_GETMARGINTYPEN, 0UL))),
        m_width(memo.marginWidth(0)) {
    if (!m_on) return;
    memo.setMarginType(0, QsciScintilla::NumberMargin);
    // Wide enough for the largest line number plus one digit: 250 lines measure the text "0000".
    memo.setMarginWidth(0, QString(QString::number(memo.lines()).size() + 1, QLatin1Char('0')));
  }
  ~TLineNumbersForPrinting() {
    if (!m_on) return;
    m_memo.SendScintilla(Sci::SCI_SETMARGINTYPEN, 0UL, static_cast<long>(m_type));
    m_memo.setMarginWidth(0, m_width);
  }
  TLineNumbersForPrinting(const TLineNumbersForPrinting&) = delete;
  TLineNumbersForPrinting& operator=(const TLineNumbersForPrinting&) = delete;

private:
  QsciScintilla& m_memo;
  bool m_on;
  int m_type;
  int m_width;
};

}  // namespace

TSyntPrinter::TSyntPrinter() {
  HeaderFont = QFont(QStringLiteral("Courier New"));
  HeaderFont.setPixelSize(13);
  HeaderFont.setItalic(true);
  FooterFont = HeaderFont;
}

// The pointer is a QPointer, so this also raises when the editor was destroyed after it was bound.
QsciScintilla& TSyntPrinter::Memo() const {
  if (!m_memo) throw platform::EErrorMessage(QStringLiteral("There is no editor to print."));
  return *m_memo;
}

std::unique_ptr<QsciPrinter> TSyntPrinter::CreatePrinter(QPrinter::PrinterMode mode) const {
  auto printer = std::make_unique<TPagePrinter>(mode, *this);
  // Until a page set-up was confirmed, the printer keeps its own default paper.
  if (m_pageSize) printer->setPageSize(*m_pageSize);
  printer->setPageOrientation(Orientation);
  printer->setPageMargins(Margins, QPageLayout::Inch);
  printer->setDocName(Title);
  printer->setWrapMode(WordWrap ? QsciScintilla::WrapWord : QsciScintilla::WrapNone);
  return printer;
}

int TSyntPrinter::Print(QsciPrinter& printer, const std::function<bool(QsciScintilla&)>& print) const {
  QsciScintilla& memo = Memo();
  const TLineNumbersForPrinting numbers(memo, LineNumbers);
  // The locals are destroyed in reverse order, highlights first and then the margin, whether print
  // returns or raises.
  const TPrintHighlightsOn highlights(memo, PrintHighlights(memo, LineHighlight, BlockHighlight));
  auto* pages = dynamic_cast<TPagePrinter*>(&printer);
  // One printer can run several times, as in the preview, and each run reports only its own pages.
  if (pages) pages->ResetPageCount();
  if (!print(memo)) throw platform::EErrorMessage(QStringLiteral("Printing failed."));
  // A printer of another class cannot count its pages, so a successful print reports 1.
  return pages ? pages->PagesDrawn() : 1;
}

int TSyntPrinter::PrintTo(QsciPrinter& printer) const {
  return Print(printer, [&printer](QsciScintilla& memo) { return printer.printRange(&memo); });
}

int TSyntPrinter::PrintTo(QsciPrinter& printer, QPainter& painter) const {
  return Print(printer, [&](QsciScintilla& memo) { return printer.printRange(&memo, painter); });
}

int TSyntPrinter::Print(QWidget* parent) const {
  // Called only for its check: without an editor this raises before a dialog opens.
  Memo();
  const std::unique_ptr<QsciPrinter> printer = CreatePrinter();
  QPrintDialog dialog(printer.get(), parent);
  if (platform::ModalSeam::Exec(dialog) != QDialog::Accepted) return 0;
  return PrintTo(*printer);
}

bool TSyntPrinter::PageSetup(QWidget* parent) {
  const std::unique_ptr<QsciPrinter> printer = CreatePrinter();
  QPageSetupDialog dialog(printer.get(), parent);
  if (platform::ModalSeam::Exec(dialog) != QDialog::Accepted) return false;
  // Reached only after acceptance, so a cancelled dialog leaves the settings as they were. Margins
  // are read back in inches, the unit CreatePrinter passes on.
  const QPageLayout layout = printer->pageLayout();
  m_pageSize = layout.pageSize();
  Orientation = layout.orientation();
  Margins = layout.margins(QPageLayout::Inch);
  return true;
}

void TSyntPrinter::PrintPreview(QWidget* parent) const {
  Memo();
  const std::unique_ptr<QsciPrinter> printer = CreatePrinter();
  QPrintPreviewDialog dialog(printer.get(), parent);
  dialog.setWindowTitle(Title.isEmpty() ? QStringLiteral("Print Preview") : Title);
  // The dialog asks for a repaint whenever it needs the pages, and each one prints the text anew.
  // The captured references stay valid because Exec does not return before the dialog is done.
  QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [this, &printer](QPrinter*) {
    try {
      // The editor may disappear while the preview is open; then nothing is drawn.
      if (m_memo) PrintTo(*printer);
    } catch (const std::exception& e) {
      // An exception must not pass through Qt's signal delivery, so it ends here as a message.
      std::fprintf(stderr, "print preview: %s\n", e.what());
    }
  });
  platform::ModalSeam::Exec(dialog);
}

}  // namespace editor
