#pragma once
// A report link: prints the rows of one grid or tree list as pages with the report title, the
// column captions on every page and the page number in the footer.
#include <QFont>
#include <QMarginsF>
#include <QPageLayout>
#include <QPointer>
#include <QString>

class QAbstractItemView;
class QPainter;
class QPrinter;

namespace framework {

class TReportLink {
public:
  enum class TKind { Grid, TreeList };

  TReportLink(QString name, TKind kind);

  const QString& Name() const { return m_name; }
  TKind Kind() const { return m_kind; }

  QAbstractItemView* Component() const;
  void SetComponent(QAbstractItemView* component);

  QString ReportTitle;
  QFont TitleFont;
  // Landscape letter with 12.7 mm margins until changed.
  QPageLayout PageLayout;
  // Heights of the page header and footer bands in millimetres.
  double HeaderMm = 2.54;
  double FooterMm = 5.08;

  // Every row of the component as the printed report shows it: for a tree list the first cell
  // is indented by the row's depth (all nodes, expanded or not). Hidden columns are left out.
  QList<QStringList> Rows() const;
  QStringList Captions() const;

  // Paints the report on `printer`'s pages; returns the number of pages. Without a component
  // nothing is painted and 0 is returned.
  int Print(QPrinter& printer) const;

private:
  QList<int> VisibleColumns() const;
  QList<int> ColumnWidths(const QList<int>& columns, int pageWidth) const;

  QString m_name;
  TKind m_kind;
  QPointer<QAbstractItemView> m_component;
};

}  // namespace framework
