#pragma once
// The printer every editor shares: prints the whole text of the memo bound to it on portrait
// pages with half-inch margins, wrapping long lines, with line numbers on the left, the caret's
// line and the selected block highlighted, and a header and footer in Courier New 13 italic.
// Printing, the page set-up and the print preview go through the modal seam.
#include <QFont>
#include <QMarginsF>
#include <QPageLayout>
#include <Qsci/qsciscintilla.h>

#include <QPointer>
#include <QPrinter>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QPainter;
class QsciPrinter;
class QWidget;

namespace editor {

class TSyntPrinter {
public:
  TSyntPrinter();

  void SetControl(QsciScintilla* memo) { m_memo = memo; }
  QsciScintilla* Control() const { return m_memo; }

  QString Header;
  QString Footer;
  QString Title;  // the print job's name
  QFont HeaderFont;
  QFont FooterFont;
  QMarginsF Margins{0.5, 0.5, 0.5, 0.5};  // inches
  QPageLayout::Orientation Orientation = QPageLayout::Portrait;
  bool WordWrap = true;
  bool LineNumbers = true;
  bool LineHighlight = true;   // the caret's line on the lexer's "Current Line" background
  bool BlockHighlight = true;  // the selection on the lexer's "Marked block" background

  // A printer with this printer's page layout, job name, header and footer (as they are now).
  std::unique_ptr<QsciPrinter> CreatePrinter(QPrinter::PrinterMode mode = QPrinter::HighResolution) const;
  // Prints the whole text onto `printer` (made by CreatePrinter); the number of pages printed.
  // Raises when there is no memo or the printer cannot print.
  int PrintTo(QsciPrinter& printer) const;
  // The same, drawn with `painter` (on any paint device) in the page layout of `printer`.
  int PrintTo(QsciPrinter& printer, QPainter& painter) const;
  // The system print dialog through the modal seam; prints when it is accepted. The number of
  // pages printed, 0 when cancelled.
  int Print(QWidget* parent) const;
  // The print preview through the modal seam; its print button prints as Print does.
  void PrintPreview(QWidget* parent) const;
  // The page set-up dialog through the modal seam; paper, orientation and margins it confirms
  // are kept for the following prints. False when cancelled.
  bool PageSetup(QWidget* parent);

private:
  QsciScintilla& Memo() const;
  int Print(QsciPrinter& printer, const std::function<bool(QsciScintilla&)>& print) const;

  std::optional<QPageSize> m_pageSize;  // the printer's default until the page set-up chose one

  QPointer<QsciScintilla> m_memo;
};

}  // namespace editor
