#include "dataaccess/DataSource.h"

#include "dataaccess/DataSet.h"

#include <algorithm>

namespace dataaccess {

DataSource::~DataSource() {
  // A source going away tells its listeners, but fires no events at its owner, which may be
  // half destroyed already.
  onDataChange = nullptr;
  onStateChange = nullptr;
  setDataSet(nullptr);
}

void DataSource::setDataSet(DataSet* dataSet) {
  if (dataSet == m_dataSet) return;
  if (m_dataSet) m_dataSet->detachSource(this);
  m_dataSet = dataSet;
  if (m_dataSet) m_dataSet->attachSource(this);
  notifyReset();
}

void DataSource::setEnabled(bool enabled) {
  if (enabled == m_enabled) return;
  m_enabled = enabled;
  if (enabled) notifyReset();
}

void DataSource::addListener(DataSourceListener* listener) {
  if (std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end()) m_listeners.push_back(listener);
}

void DataSource::removeListener(DataSourceListener* listener) {
  m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
}

template <typename Call>
void DataSource::toListeners(Call call) {
  // A listener may detach itself while it is told; work on a copy.
  const std::vector<DataSourceListener*> listeners = m_listeners;
  for (DataSourceListener* listener : listeners)
    if (std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end()) call(*listener);
}

void DataSource::notifyDataChange(Field* field) {
  if (!m_enabled) return;
  toListeners([field](DataSourceListener& l) { l.sourceDataChanged(field); });
  if (onDataChange) onDataChange(*this, field);
}

void DataSource::notifyStateChange() {
  if (!m_enabled) return;
  toListeners([](DataSourceListener& l) { l.sourceStateChanged(); });
  if (onStateChange) onStateChange(*this);
}

void DataSource::notifyReset() {
  if (!m_enabled) return;
  toListeners([](DataSourceListener& l) { l.sourceReset(); });
  if (onDataChange) onDataChange(*this, nullptr);
}

}  // namespace dataaccess
