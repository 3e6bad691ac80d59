#include "components/ReportRenderer.h"

#include "platform/Exceptions.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QRegularExpression>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace components {

namespace {

// Texts wrap at word boundaries, and inside a word that is wider than its object.
QTextOption WrapOption(Qt::Alignment align) {
  QTextOption option(align | Qt::AlignTop);
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  return option;
}

QString LayoutText(QString text) { return text.replace(QLatin1Char('\n'), QChar::LineSeparator); }

[[noreturn]] void UnknownField(const QString& field) {
  throw platform::EErrorMessage(
      QStringLiteral("The report refers to the field \"%1\", which its data set lacks.").arg(field));
}

// `<DS."NAME">` or `DS."NAME"` of the report's data set: the field name; empty otherwise.
std::optional<QString> FieldReference(const QString& expression, const TReportDataSet& data) {
  QString text = expression.trimmed();
  if (text.startsWith(QLatin1Char('<')) && text.endsWith(QLatin1Char('>')))
    text = text.mid(1, text.size() - 2).trimmed();
  const QString prefix = data.userName + QStringLiteral(".\"");
  if (!text.startsWith(prefix, Qt::CaseInsensitive) || !text.endsWith(QLatin1Char('"')) || text.size() <= prefix.size())
    return std::nullopt;
  return text.mid(prefix.size(), text.size() - prefix.size() - 1);
}

class TReportPager {
public:
  TReportPager(const TReport& report, int totalPages) : m_report(report), m_totalPages(totalPages) {}

  std::vector<TPreparedPage> Run() {
    for (const TReportPage& page : m_report.pages) RunPage(page);
    return std::move(m_pages);
  }

private:
  void RunPage(const TReportPage& page) {
    const QMarginsF margins = page.MarginsPx();
    m_design = &page;
    m_left = margins.left();
    m_top = margins.top();
    m_pageFooter = nullptr;
    for (const TReportBand& band : page.bands)
      if (band.kind == TReportBandKind::PageFooter && !m_pageFooter) m_pageFooter = &band;
    m_bottom = page.HeightPx() - margins.bottom() - (m_pageFooter ? m_pageFooter->height : 0);
    const size_t first = m_pages.size();
    NewPage(page);

    for (const TReportBand* band : BandsOfKind(page, TReportBandKind::ReportTitle)) PlaceBand(*band, -1);
    m_header = nullptr;
    for (const TReportBand* band : BandsOfKind(page, TReportBandKind::Header)) m_header = band;
    if (m_header) PlaceBand(*m_header, -1);
    for (const TReportBand* master : BandsOfKind(page, TReportBandKind::MasterData)) {
      const std::vector<const TReportBand*> chain = Chain(page, *master);
      for (int row = 0; row < m_report.data.rowCount; ++row)
        for (const TReportBand* band : chain) PlaceBand(*band, row);
    }
    m_header = nullptr;  // the footer does not repeat the column header
    for (const TReportBand* band : BandsOfKind(page, TReportBandKind::Footer)) PlaceBand(*band, -1);
    for (const TReportCross& cross : page.crosses) PlaceCross(page, cross);

    if (m_pageFooter) {
      const double top = page.HeightPx() - margins.bottom() - m_pageFooter->height;
      for (size_t i = first; i < m_pages.size(); ++i) {
        m_pageNo = int(i) + 1;
        Place(m_pages[i], *m_pageFooter, -1, top, m_pageFooter->height);
      }
    }
  }

  static std::vector<const TReportBand*> BandsOfKind(const TReportPage& page, TReportBandKind kind) {
    std::vector<const TReportBand*> bands;
    for (const TReportBand& band : page.bands)
      if (band.kind == kind) bands.push_back(&band);
    std::stable_sort(bands.begin(), bands.end(), [](auto* a, auto* b) { return a->top < b->top; });
    return bands;
  }

  // A band and the child bands chained after it (a chain that loops ends where it returns).
  static std::vector<const TReportBand*> Chain(const TReportPage& page, const TReportBand& band) {
    std::vector<const TReportBand*> chain{&band};
    for (const TReportBand* next = page.Band(band.child); next; next = page.Band(next->child)) {
      if (std::find(chain.begin(), chain.end(), next) != chain.end()) break;
      chain.push_back(next);
    }
    return chain;
  }

  void NewPage(const TReportPage& page) {
    TPreparedPage prepared;
    prepared.sizePx = QSizeF(page.WidthPx(), page.HeightPx());
    m_pages.push_back(std::move(prepared));
    m_pageNo = int(m_pages.size());
    m_y = m_top;
    m_pageStart = m_y;
  }

  void BreakPage() {
    const TReportPage* design = m_design;
    NewPage(*design);
    if (m_header) {
      const TReportBand* header = m_header;
      const double height = BandHeight(*header, -1);
      Place(m_pages.back(), *header, -1, m_y, height);
      m_y += height;
    }
    m_pageStart = m_y;
  }

  // Starts a new page when `height` does not fit below the current position (unless the page
  // holds nothing yet, where a band taller than the page is cut at its foot).
  void MakeRoom(double height) {
    if (m_y + height > m_bottom + 0.01 && m_y > m_pageStart + 0.01) BreakPage();
  }

  void PlaceBand(const TReportBand& band, int row) {
    const double height = BandHeight(band, row);
    MakeRoom(height);
    Place(m_pages.back(), band, row, m_y, height);
    m_y += height;
  }

  double BandHeight(const TReportBand& band, int row) const {
    double height = band.height;
    if (!band.stretch) return height;
    for (const TReportText& text : band.texts)
      height = std::max(
          height, text.bounds.top() + std::max(text.bounds.height(),
                                               ReportTextHeight(text, Evaluate(text.memo, row, text.format, nullptr))));
    return height;
  }

  void Place(TPreparedPage& target, const TReportBand& band, int row, double top, double height) const {
    for (const TReportText& text : band.texts) {
      TPreparedText out;
      QVariant value;
      out.text = Evaluate(text.memo, row, text.format, &value);
      out.value = value.isValid() ? value : QVariant(out.text);
      double h = text.bounds.height();
      if (band.stretch) h = std::max(h, ReportTextHeight(text, out.text));
      if (text.stretchToMaxHeight) h = std::max(h, height - text.bounds.top());
      out.rect = QRectF(m_left + text.bounds.left(), top + text.bounds.top(), text.bounds.width(), h);
      out.font = text.font;
      out.color = text.color;
      out.fill = text.fill;
      out.frame = text.frame;
      out.gapX = text.gapX;
      out.gapY = text.gapY;
      out.hAlign = text.hAlign;
      target.texts.push_back(std::move(out));
    }
    for (const TReportLine& line : band.lines) {
      const QPointF from(m_left + line.from.x(), top + line.from.y());
      target.lines.push_back({QLineF(from, from + QPointF(line.length, 0)), line.color, line.style});
    }
  }

  // The memo with its expressions filled in; `single` receives the value when the memo is one
  // field or total expression and nothing else.
  QString Evaluate(const QString& memo, int row, const TReportFormat& format, QVariant* single) const {
    QString result;
    int expressions = 0;
    QVariant lastValue;
    bool onlyExpression = true;
    qsizetype i = 0;
    while (i < memo.size()) {
      if (memo[i] != QLatin1Char('[')) {
        result += memo[i++];
        onlyExpression = false;
        continue;
      }
      qsizetype end = i + 1;
      bool quoted = false;
      while (end < memo.size() && (quoted || memo[end] != QLatin1Char(']'))) {
        if (memo[end] == QLatin1Char('"')) quoted = !quoted;
        ++end;
      }
      if (end >= memo.size()) {  // no closing bracket: plain text
        result += memo.mid(i);
        onlyExpression = false;
        break;
      }
      const QString expression = memo.mid(i + 1, end - i - 1);
      QVariant value;
      bool pageNumber = false;
      if (Expression(expression, row, value, pageNumber)) {
        ++expressions;
        lastValue = value;
        result += pageNumber ? value.toString() : m_report.ValueText(value, format);
      } else {
        result += memo.mid(i, end - i + 1);
        onlyExpression = false;
      }
      i = end + 1;
    }
    if (single && onlyExpression && expressions == 1) *single = lastValue;
    return result;
  }

  // Field and total values take the text object's format; page numbers are plain.
  bool Expression(const QString& expression, int row, QVariant& value, bool& pageNumber) const {
    const QString text = expression.trimmed();
    pageNumber = true;
    if (text == QLatin1String("<Page#>") || text == QLatin1String("Page#")) {
      value = m_pageNo;
      return true;
    }
    if (text == QLatin1String("<TotalPages#>") || text == QLatin1String("TotalPages#")) {
      value = m_totalPages;
      return true;
    }
    pageNumber = false;
    static const QRegularExpression sum(QStringLiteral("^SUM\\((.*),\\s*(\\w+)\\s*\\)$"),
                                        QRegularExpression::CaseInsensitiveOption);
    if (const QRegularExpressionMatch m = sum.match(text); m.hasMatch()) {
      const std::optional<QString> field = FieldReference(m.captured(1), m_report.data);
      if (!field) return false;
      value = Sum(*field);
      return true;
    }
    const std::optional<QString> field = FieldReference(text, m_report.data);
    if (!field) return false;
    const int index = m_report.data.FieldIndex(*field);
    if (index < 0) UnknownField(*field);
    value = row >= 0 && m_report.data.value ? m_report.data.value(row, index) : QVariant();
    return true;
  }

  QVariant Sum(const QString& field) const {
    if (auto it = m_sums.constFind(field); it != m_sums.cend()) return *it;
    const int index = m_report.data.FieldIndex(field);
    if (index < 0) UnknownField(field);
    TReportTotal total;
    for (int row = 0; row < m_report.data.rowCount; ++row) total.Add(m_report.data.value(row, index));
    const QVariant result = total.Total().isNull() ? QVariant(qint64(0)) : total.Total();
    m_sums.insert(field, result);
    return result;
  }

  void PlaceCross(const TReportPage& page, const TReportCross& cross);

  const TReport& m_report;
  int m_totalPages;
  std::vector<TPreparedPage> m_pages;
  const TReportPage* m_design = nullptr;
  const TReportBand* m_header = nullptr;
  const TReportBand* m_pageFooter = nullptr;
  double m_left = 0, m_top = 0, m_bottom = 0, m_y = 0, m_pageStart = 0;
  int m_pageNo = 0;
  mutable QHash<QString, QVariant> m_sums;
};

void TReportPager::PlaceCross(const TReportPage& page, const TReportCross& cross) {
  const TCrossGrid grid = BuildCrossGrid(m_report.data, cross);
  TReportText cell;
  cell.frame = true;
  cell.gapX = 3;
  cell.gapY = 2;
  TReportText heading = cell;
  heading.font.setBold(true);
  heading.fill = QColor(0xE8, 0xE8, 0xE8);

  // Column 0 holds the row values under the row field's name.
  const int columnCount = int(grid.columns.size()) + 1;
  QList<QString> headings{cross.rowField};
  for (const QVariant& value : grid.columns) headings << m_report.ValueText(value, {});
  QList<QList<QString>> texts;
  for (int r = 0; r < grid.rows.size(); ++r) {
    QList<QString> line{m_report.ValueText(grid.rows[r], {})};
    for (const QVariant& value : grid.cells[r]) line << m_report.ValueText(value, {});
    texts << line;
  }
  const double left0 = m_left + cross.bounds.left();
  const double available = std::max(40.0, page.WidthPx() - page.MarginsPx().right() - left0);
  QList<double> widths(columnCount, 40);
  for (int c = 0; c < columnCount; ++c) {
    widths[c] = std::max(widths[c], ReportTextWidth(heading.font, headings[c]) + 2 * heading.gapX + 2);
    for (const QList<QString>& line : texts)
      widths[c] = std::max(widths[c], ReportTextWidth(cell.font, line[c]) + 2 * cell.gapX + 2);
    widths[c] = std::min(widths[c], available / (c == 0 ? 2 : 1));
  }
  const double rowHeight = std::max(20.0, ReportTextHeight(cell, QStringLiteral("X")));

  const auto placeRow = [&](const TReportText& style, const QList<QString>& line, const QList<int>& columns,
                            const QList<QVariant>& values) {
    double x = left0;
    for (int c : columns) {
      TPreparedText out;
      out.rect = QRectF(x, m_y, widths[c], rowHeight);
      out.text = line[c];
      out.value = c < values.size() && values[c].isValid() ? values[c] : QVariant(line[c]);
      out.font = style.font;
      out.fill = style.fill;
      out.frame = true;
      out.gapX = style.gapX;
      out.gapY = style.gapY;
      out.hAlign = &style != &heading && c > 0 && ReportNumber(values.value(c)) ? Qt::AlignRight : Qt::AlignLeft;
      m_pages.back().texts.push_back(std::move(out));
      x += widths[c];
    }
    m_y += rowHeight;
  };
  QList<QVariant> headingValues{QVariant(cross.rowField)};
  headingValues += grid.columns;

  int next = 1;
  bool firstChunk = true;
  do {
    // As many columns as fit beside the row values; at least one.
    QList<int> columns{0};
    double width = widths[0];
    while (next < columnCount && (columns.size() == 1 || width + widths[next] <= available))
      width += widths[next], columns << next++;
    if (firstChunk) {
      m_y = std::max(m_y, m_top + cross.bounds.top());
      if (m_y + 2 * rowHeight > m_bottom && m_y > m_pageStart + 0.01) NewPage(page);
    } else {
      NewPage(page);
    }
    firstChunk = false;
    placeRow(heading, headings, columns, headingValues);
    for (int r = 0; r < texts.size(); ++r) {
      if (m_y + rowHeight > m_bottom + 0.01) {
        NewPage(page);
        placeRow(heading, headings, columns, headingValues);
      }
      QList<QVariant> values{grid.rows[r]};
      values += grid.cells[r];
      placeRow(cell, texts[r], columns, values);
    }
  } while (next < columnCount);
}

}  // namespace

QFont ReportFont(const QFont& font) {
  QFont result = font;
  const double points = font.pointSizeF() > 0 ? font.pointSizeF() : 10;
  result.setPixelSize(std::max(1, int(std::lround(points * 96.0 / 72.0))));
  return result;
}

double ReportTextHeight(const TReportText& text, const QString& content) {
  const double width = std::max(1.0, text.bounds.width() - 2 * text.gapX);
  QTextLayout layout(LayoutText(content.isEmpty() ? QStringLiteral(" ") : content), ReportFont(text.font));
  layout.setTextOption(WrapOption(text.hAlign));
  double height = 0;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    height += line.height();
  }
  layout.endLayout();
  return std::ceil(height) + 2 * text.gapY;
}

double ReportTextWidth(const QFont& font, const QString& content) {
  return std::ceil(QFontMetricsF(ReportFont(font)).horizontalAdvance(content));
}

void PaintReportPage(QPainter& painter, const TPreparedPage& page) {
  painter.save();
  painter.fillRect(QRectF(QPointF(0, 0), page.sizePx), Qt::white);
  for (const TPreparedText& text : page.texts) {
    if (text.fill.isValid()) painter.fillRect(text.rect, text.fill);
    if (text.frame) {
      painter.setPen(QPen(Qt::black, 1));
      painter.setBrush(Qt::NoBrush);
      painter.drawRect(text.rect);
    }
    painter.save();
    painter.setClipRect(text.rect);
    painter.setFont(ReportFont(text.font));
    painter.setPen(text.color);
    painter.drawText(text.rect.adjusted(text.gapX, text.gapY, -text.gapX, -text.gapY), LayoutText(text.text),
                     WrapOption(text.hAlign));
    painter.restore();
  }
  for (const TPreparedLine& line : page.lines) {
    painter.setPen(QPen(line.color, 1, line.style));
    painter.drawLine(line.line);
  }
  painter.restore();
}

std::vector<TPreparedPage> PrepareReport(const TReport& report) {
  // The first pass counts the pages, the second fills the page total in.
  const int total = int(TReportPager(report, 0).Run().size());
  return TReportPager(report, total).Run();
}

}  // namespace components
