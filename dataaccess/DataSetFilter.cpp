// DataSet: the local filter's view of the cached rows.
#include "dataaccess/DataSet.h"
#include "dataaccess/Errors.h"
#include "dataaccess/FilterExpression.h"

#include <algorithm>

namespace dataaccess {

bool DataSet::filtering() const { return m_filtered && m_filterExpression != nullptr; }

void DataSet::setFilter(const QString& text) {
  changeFilter(FilterExpression::parse(text), m_filtered, m_filterCaseInsensitive);
  m_filterText = text;
}

void DataSet::setFiltered(bool on) { changeFilter(m_filterExpression, on, m_filterCaseInsensitive); }

void DataSet::setFilterCaseInsensitive(bool on) { changeFilter(m_filterExpression, m_filtered, on); }

// Checks the new filter against the open fields before anything changes, then shows its view.
void DataSet::changeFilter(std::shared_ptr<const FilterExpression> expression, bool on, bool caseInsensitive) {
  const bool active = isActive() && m_state != DataSetState::Executing;
  if (active && on && expression) expression->bind(*this);
  if (active) postPending();
  m_filterExpression = std::move(expression);
  m_filtered = on;
  m_filterCaseInsensitive = caseInsensitive;
  if (m_state == DataSetState::Browse) restartView();
}

void DataSet::syncVisible() {
  if (!filtering() || !m_filterBound) return;
  for (; m_scanned < m_rows.size(); ++m_scanned)
    if (m_filterExpression->matches(m_filterFields, m_rows[m_scanned], m_filterCaseInsensitive))
      m_visible.push_back(int(m_scanned));
}

void DataSet::rebuildVisible() {
  m_visible.clear();
  m_scanned = 0;
  m_filterBound = false;
  m_filterFields.clear();
  if (!filtering()) return;
  m_filterFields = m_filterExpression->bind(*this);
  m_filterBound = true;
  syncVisible();
}

void DataSet::restartView() {
  rebuildVisible();
  if (visibleCount() == 0) fetchMoreRows();
  ++m_rowsVersion;
  m_position = 0;
  m_bof = true;
  m_eof = visibleCount() == 0;
  changed(nullptr);
}

void DataSet::arrangeRows() {
  if (!m_indexFieldNames.trimmed().isEmpty()) applyLocalSort();  // restarts the view itself
  else if (filtering()) restartView();
}

// Positions on the given cached row, or on the visible row after it when the filter hides it.
void DataSet::positionOnRow(size_t rowIndex) {
  int position = int(rowIndex);
  if (filtering()) {
    const auto at = std::lower_bound(m_visible.begin(), m_visible.end(), int(rowIndex));
    position = int(at - m_visible.begin());
  }
  m_position = std::clamp(position, 0, std::max(0, visibleCount() - 1));
}

}  // namespace dataaccess
