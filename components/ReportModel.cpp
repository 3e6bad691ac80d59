#include "components/ReportModel.h"

#include <QDateTime>
#include <QLocale>

namespace components {

double TReportPage::WidthPx() const {
  const double mm = orientation == QPageLayout::Landscape ? paperMm.height() : paperMm.width();
  return MmToReportPx(mm);
}

double TReportPage::HeightPx() const {
  const double mm = orientation == QPageLayout::Landscape ? paperMm.width() : paperMm.height();
  return MmToReportPx(mm);
}

QMarginsF TReportPage::MarginsPx() const {
  return {MmToReportPx(marginsMm.left()), MmToReportPx(marginsMm.top()), MmToReportPx(marginsMm.right()),
          MmToReportPx(marginsMm.bottom())};
}

TReportBand* TReportPage::Band(const QString& name) {
  for (TReportBand& band : bands)
    if (band.name == name) return &band;
  return nullptr;
}

const TReportBand* TReportPage::Band(const QString& name) const { return const_cast<TReportPage*>(this)->Band(name); }

TReportBand& TReportPage::AddBand(TReportBandKind kind, const QString& name, double top, double height) {
  TReportBand band;
  band.kind = kind;
  band.name = name;
  band.top = top;
  band.height = height;
  bands.push_back(std::move(band));
  return bands.back();
}

std::optional<double> ReportNumber(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Double:
    case QMetaType::Float: return value.toDouble();
    case QMetaType::QString: {
      bool ok = false;
      const double number = value.toString().toDouble(&ok);
      if (ok) return number;
      return std::nullopt;
    }
    default: return std::nullopt;
  }
}

void TReportTotal::Add(const QVariant& value) {
  if (value.isNull() || !value.isValid()) return;
  m_any = true;
  const QString text = value.toString();
  if (!m_texts.contains(text)) m_texts << text;
  const std::optional<double> number = ReportNumber(value);
  if (!number) {
    m_numeric = false;
    return;
  }
  m_sum += *number;
  const int type = value.typeId();
  const bool whole = type != QMetaType::Double && type != QMetaType::Float && type != QMetaType::QString;
  if (!m_whole || !whole || __builtin_add_overflow(m_integer, value.toLongLong(), &m_integer)) m_whole = false;
}

QVariant TReportTotal::Total() const {
  if (!m_any) return {};
  if (!m_numeric) return m_texts.join(QStringLiteral(", "));
  return m_whole ? QVariant(m_integer) : QVariant(m_sum);
}

void TReport::Clear() { pages.clear(); }

TReportPage& TReport::AddPage() {
  pages.emplace_back();
  return pages.back();
}

QString TReport::ValueText(const QVariant& value, const TReportFormat& format) const {
  if (!value.isValid() || value.isNull()) return {};
  if (formatValue) return formatValue(value, format);
  switch (value.typeId()) {
    case QMetaType::QDateTime: return QLocale().toString(value.toDateTime(), QLocale::ShortFormat);
    case QMetaType::QDate: return QLocale().toString(value.toDate(), QLocale::ShortFormat);
    case QMetaType::Double: return QLocale().toString(value.toDouble(), 'g', 15);
    default: return value.toString();
  }
}

QString TReport::FieldExpression(const QString& field) const {
  return QStringLiteral("[%1.\"%2\"]").arg(data.userName, field);
}

}  // namespace components
