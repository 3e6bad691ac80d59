/*
 * Writes prepared report pages as PDF, HTML, plain text, images or an Excel workbook, and prints
 * them to a paged device. ExportReport refuses an empty report, hands the pages to the writer for
 * the format and returns the paths written. PDF and images are painted through PaintReportPage,
 * while the other formats are built from the positioned texts of each page, HTML adding its lines.
 * PDF, HTML and text go through a QSaveFile, so a failed export leaves an existing file as it was.
 */
#include "components/ReportExport.h"

#include "components/Xlsx.h"
#include "platform/Exceptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QMap>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <cmath>

namespace components {

namespace {

constexpr double kImageScale = 2.0;     // images at 192 dots per inch
constexpr double kTextCharWidth = 7.0;  // report pixels per character of the text export

// Both texts go into one arg call, so a "%2" within the path is not taken for a placeholder.
[[noreturn]] void CannotWrite(const QString& path, const QString& reason) {
  throw platform::EErrorMessage(QStringLiteral("The report cannot be written to %1: %2").arg(path, reason));
}

void RequirePages(const std::vector<TPreparedPage>& pages) {
  if (pages.empty()) throw platform::EErrorMessage(QStringLiteral("The report has no pages."));
}

void WriteWhole(const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) CannotWrite(path, file.errorString());
  // The result needs no check here: QSaveFile remembers a failed write, and commit then returns
  // false.
  file.write(bytes);
  if (!file.commit()) CannotWrite(path, file.errorString());
}

void ExportPdf(const std::vector<TPreparedPage>& pages, const QString& path, const QString& title) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) CannotWrite(path, file.errorString());
  {
    // The writer lives in its own block, so it is done with the file before commit puts that in
    // place. If printing throws, commit is not reached and the unfinished file is discarded.
    QPdfWriter writer(&file);
    writer.setResolution(300);
    writer.setTitle(title);
    // The first page sets the paper size for the whole document. front() relies on the check for
    // empty pages in ExportReport.
    writer.setPageLayout(ReportPageLayout(pages.front()));
    PrintReportPages(writer, pages);
  }
  if (!file.commit()) CannotWrite(path, file.errorString());
}

// The first page keeps the chosen name and later ones get their number, counted from 1: for
// "sales.png", page index 1 gives "sales-2.png". The path must have a suffix, which ExportImages
// sees to.
QString PageFileName(const QString& path, int page) {
  if (page == 0) return path;
  const QFileInfo info(path);
  return info.dir().filePath(QStringLiteral("%1-%2.%3").arg(info.completeBaseName()).arg(page + 1).arg(info.suffix()));
}

QStringList ExportImages(const std::vector<TPreparedPage>& pages, QString path) {
  // QImageWriter picks the image format by the suffix, so a name without one becomes a PNG file.
  if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".png");
  QStringList written;
  for (size_t i = 0; i < pages.size(); ++i) {
    const TPreparedPage& page = pages[i];
    // Rounded up so that a page of fractional size keeps its last pixels: a width of 793.7 gives
    // 1587.4 and so 1588 pixels.
    QImage image(
        QSize(int(std::ceil(page.sizePx.width() * kImageScale)), int(std::ceil(page.sizePx.height() * kImageScale))),
        QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so the paper has to be filled in first.
    image.fill(Qt::white);
    {
      QPainter painter(&image);
      painter.setRenderHint(QPainter::Antialiasing);
      painter.scale(kImageScale, kImageScale);
      PaintReportPage(painter, page);
    }
    const QString name = PageFileName(path, int(i));
    QImageWriter writer(name);
    // A failure on a later page leaves the images of the pages before it on disk.
    if (!writer.write(image)) CannotWrite(name, writer.errorString());
    written << name;
  }
  return written;
}

// The #rrggbb form drops the alpha part, so a translucent colour comes out solid.
QString CssColor(const QColor& color) { return color.name(QColor::HexRgb); }

QString HtmlOf(const std::vector<TPreparedPage>& pages, const QString& title) {
  QString html =
      QStringLiteral(
          "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>%1</title><style>\n"
          "body{background:#d8d8d8}\n"
          ".page{position:relative;background:#fff;margin:12px auto;box-shadow:0 0 4px #888;overflow:hidden}\n"
          ".t{position:absolute;overflow:hidden;box-sizing:border-box;white-space:pre-wrap;overflow-wrap:break-word}\n"
          ".l{position:absolute;height:0}\n"
          "</style></head><body>\n")
          .arg(title.toHtmlEscaped());
  for (const TPreparedPage& page : pages) {
    html += QStringLiteral("<div class=\"page\" style=\"width:%1px;height:%2px\">\n")
                .arg(std::lround(page.sizePx.width()))
                .arg(std::lround(page.sizePx.height()));
    for (const TPreparedText& text : page.texts) {
      const QFont font = ReportFont(text.font);
      // CSS takes the vertical padding first, hence gapY before gapX. Positions count from the
      // corner of the page's div, which is position:relative.
      QString style =
          QStringLiteral("left:%1px;top:%2px;width:%3px;height:%4px;padding:%5px %6px;font:%7%8px '%9';color:%10")
              .arg(text.rect.left())
              .arg(text.rect.top())
              .arg(text.rect.width())
              .arg(text.rect.height())
              .arg(text.gapY)
              .arg(text.gapX)
              .arg(font.bold() ? QStringLiteral("bold ") : QString())
              .arg(font.pixelSize())
              .arg(font.family().toHtmlEscaped(), CssColor(text.color));
      if (text.fill.isValid()) style += QStringLiteral(";background:") + CssColor(text.fill);
      // With box-sizing:border-box the border lies inside the width and height given above, so a
      // framed text keeps its size.
      if (text.frame) style += QStringLiteral(";border:1px solid #000");
      if (text.hAlign & Qt::AlignRight) style += QStringLiteral(";text-align:right");
      else if (text.hAlign & Qt::AlignHCenter) style += QStringLiteral(";text-align:center");
      // One arg call fills both places, so a "%1" in the report's own text stays as it is.
      html += QStringLiteral("<div class=\"t\" style=\"%1\">%2</div>\n").arg(style, text.text.toHtmlEscaped());
    }
    for (const TPreparedLine& line : page.lines) {
      // Pen styles other than dotted and dashed come out solid.
      const QString kind = line.style == Qt::DotLine    ? QStringLiteral("dotted")
                           : line.style == Qt::DashLine ? QStringLiteral("dashed")
                                                        : QStringLiteral("solid");
      html += QStringLiteral("<div class=\"l\" style=\"left:%1px;top:%2px;width:%3px;border-top:1px %4 %5\"></div>\n")
                  .arg(line.line.x1())
                  .arg(line.line.y1())
                  .arg(line.line.length())
                  .arg(kind, CssColor(line.color));
    }
    html += QStringLiteral("</div>\n");
  }
  return html + QStringLiteral("</body></html>\n");
}

// Places `text` into `line` from character `column` on, over `width` characters.
void PutText(QString& line, int column, int width, const QString& text, bool right) {
  const QString cut = text.left(width);
  // Right-aligned text ends where its width ends: at column 10 with width 8, "12.5" starts at 14.
  const int start = column + (right ? width - int(cut.size()) : 0);
  // Padded with spaces first, so that the replacement below lies wholly within the line. It
  // overwrites what stands there, so of two overlapping texts the later one wins.
  if (line.size() < start + cut.size()) line = line.leftJustified(start + cut.size(), QLatin1Char(' '));
  line.replace(start, cut.size(), cut);
}

// Each page as lines of characters: the texts that share a top form one line (more where a
// text has line breaks), each at the character column of its left edge.
QString TextOf(const std::vector<TPreparedPage>& pages) {
  QStringList out;
  for (size_t p = 0; p < pages.size(); ++p) {
    const TPreparedPage& page = pages[p];
    // The leftmost text of the page becomes column 0, which drops the left margin and keeps
    // columns from being negative. With `left` at 40, a text at 110 starts at column 10.
    double left = page.sizePx.width();
    for (const TPreparedText& text : page.texts) left = std::min(left, text.rect.left());
    // The map is sorted by key, so the groups come out from top to bottom whatever the order of
    // the texts. Tops are rounded to whole pixels: 99.6 and 100.4 share a line.
    QMap<long, QList<const TPreparedText*>> byTop;
    for (const TPreparedText& text : page.texts) byTop[std::lround(text.rect.top())] << &text;
    if (p > 0) out << QStringLiteral("\f");
    for (const QList<const TPreparedText*>& group : byTop) {
      QStringList lines;
      for (const TPreparedText* text : group) {
        const int column = int(std::lround((text->rect.left() - left) / kTextCharWidth));
        // One character less than the box holds, so that adjoining columns stay apart: 70 pixels
        // give 9 characters, and the next box starts at the tenth column after this one's start.
        const int width = std::max(1, int(std::lround(text->rect.width() / kTextCharWidth)) - 1);
        const QStringList parts = text->text.split(QLatin1Char('\n'));
        while (lines.size() < parts.size()) lines << QString();
        for (int i = 0; i < parts.size(); ++i)
          PutText(lines[i], column, width, parts[i], text->hAlign & Qt::AlignRight);
      }
      for (QString& line : lines) {
        while (line.endsWith(QLatin1Char(' '))) line.chop(1);
        out << line;
      }
    }
  }
  return out.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// One sheet: a column per distinct left edge of all pages, a row per distinct top, the pages one
// below the other.
void ExportXlsx(const std::vector<TPreparedPage>& pages, const QString& path) {
  QMap<long, double> columnWidths;  // left edge -> widest text there
  // All pages are gone through before any cell is written, since they share one set of columns.
  for (const TPreparedPage& page : pages)
    for (const TPreparedText& text : page.texts) {
      double& width = columnWidths[std::lround(text.rect.left())];
      width = std::max(width, text.rect.width());
    }
  // The keys are ascending, so the place of a left edge in this list is its sheet column.
  const QList<long> lefts = columnWidths.keys();
  TXlsxWriter book(path);
  book.AddSheet(QStringLiteral("Report"));
  // A width of 210 pixels gives 30 characters; 700 pixels would give 100 and is held to 80.
  for (int c = 0; c < lefts.size(); ++c)
    book.SetColumnWidth(c, std::clamp(columnWidths[lefts[c]] / kTextCharWidth, 4.0, 80.0));
  int row = 0;
  for (const TPreparedPage& page : pages) {
    QMap<long, QList<const TPreparedText*>> byTop;
    for (const TPreparedText& text : page.texts) byTop[std::lround(text.rect.top())] << &text;
    for (const QList<const TPreparedText*>& group : byTop) {
      for (const TPreparedText* text : group) {
        // Rounded just as when the columns were collected, so the edge is always found.
        const int column = int(lefts.indexOf(std::lround(text->rect.left())));
        // Strings and texts without a value are written as displayed, and empty ones leave the
        // cell out. Numbers and dates go in as values instead, without their displayed form.
        if (text->value.typeId() == QMetaType::QString || !text->value.isValid()) {
          if (!text->text.isEmpty()) book.WriteText(row, column, text->text, text->font.bold());
        } else if (ReportNumber(text->value) || text->value.typeId() == QMetaType::QDateTime) {
          book.WriteValue(row, column, text->value);
        } else {
          book.WriteText(row, column, text->text, text->font.bold());
        }
      }
      // The row count runs on across pages, which puts each page below the one before.
      ++row;
    }
  }
  book.Save();
}

}  // namespace

QPageLayout ReportPageLayout(const TPreparedPage& page) {
  const QSizeF mm = page.sizePx / kReportPxPerMm;
  // The size already has the page's real width and height, so a wide page also stays Portrait;
  // Landscape would swap them. ExactMatch keeps Qt from taking a nearby standard size, and zero
  // margins put the origin at the paper's corner.
  return QPageLayout(QPageSize(mm, QPageSize::Millimeter, QString(), QPageSize::ExactMatch), QPageLayout::Portrait,
                     QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

void PrintReportPages(QPagedPaintDevice& device, const std::vector<TPreparedPage>& pages) {
  RequirePages(pages);
  QPainter painter;
  if (!painter.begin(&device))
    throw platform::EErrorMessage(QStringLiteral("The report cannot be printed: the printer did not start."));
  for (size_t i = 0; i < pages.size(); ++i) {
    // Starting the painter has already opened the first page, so only later pages ask for a new
    // one.
    if (i > 0 && !device.newPage())
      throw platform::EErrorMessage(QStringLiteral("The report cannot be printed: no new page."));
    // Without the reset the scale would build up from page to page.
    painter.resetTransform();
    // Report pixels are 1/96 inch. At the 300 dots per inch of ExportPdf the factor is 3.125, so
    // 96 pixels become 300 dots.
    painter.scale(device.logicalDpiX() / 96.0, device.logicalDpiY() / 96.0);
    PaintReportPage(painter, pages[i]);
  }
  painter.end();
}

QString ReportExportFilter(TReportExportFormat format) {
  switch (format) {
    case TReportExportFormat::Pdf: return QStringLiteral("PDF file (*.pdf)");
    case TReportExportFormat::Html: return QStringLiteral("HTML file (*.html *.htm)");
    case TReportExportFormat::Text: return QStringLiteral("Text file (*.txt)");
    case TReportExportFormat::Image: return QStringLiteral("Image files (*.png *.jpg *.bmp *.tif)");
    case TReportExportFormat::Xlsx: return QStringLiteral("Excel workbook (*.xlsx)");
  }
  return {};
}

QStringList ExportReport(TReportExportFormat format, const std::vector<TPreparedPage>& pages, const QString& path,
                         const QString& title) {
  // Checked before any writer runs, so an empty report touches no file.
  RequirePages(pages);
  switch (format) {
    case TReportExportFormat::Pdf: ExportPdf(pages, path, title); break;
    case TReportExportFormat::Html: WriteWhole(path, HtmlOf(pages, title).toUtf8()); break;
    case TReportExportFormat::Text: WriteWhole(path, TextOf(pages).toUtf8()); break;
    // Images return their own list, as there is one file per page and the names may differ from
    // `path` by an added suffix or a page number.
    case TReportExportFormat::Image: return ExportImages(pages, path);
    case TReportExportFormat::Xlsx: ExportXlsx(pages, path); break;
  }
  return {path};
}

}  // namespace components
