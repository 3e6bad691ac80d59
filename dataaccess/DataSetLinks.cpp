// A data set's sources (change reports, update batching) and its link to a master data set.
#include "dataaccess/DataSet.h"

#include <algorithm>

namespace dataaccess {

// A move or a reopen of the master closes the detail and marks it to reopen when next used; a
// closed master closes it for good.
void DataSet::MasterLink::sourceDataChanged(Field* field) {
  if (!field) masterMoved();
}

void DataSet::MasterLink::masterMoved() {
  DataSet* master = m_detail.m_master ? m_detail.m_master->dataSet() : nullptr;
  const bool browsing = master && master->state() == DataSetState::Browse;
  if (browsing && master->recNo() == m_row && master->rowsVersion() == m_version &&
      (m_detail.m_masterPending || m_detail.isActive()))
    return;  // the same row as before: nothing to follow
  m_detail.close();
  m_detail.m_masterPending = browsing;
  m_row = browsing ? master->recNo() : -1;
  m_version = browsing ? master->rowsVersion() : 0;
}

DataSet::~DataSet() {
  setMasterSource(nullptr);
  for (DataSource* source : std::vector<DataSource*>(m_sources)) source->dataSetDestroyed();
}

void DataSet::attachSource(DataSource* source) {
  if (std::find(m_sources.begin(), m_sources.end(), source) == m_sources.end()) m_sources.push_back(source);
}

void DataSet::detachSource(DataSource* source) {
  m_sources.erase(std::remove(m_sources.begin(), m_sources.end(), source), m_sources.end());
}

void DataSet::enableControls() {
  if (m_controlsDisabled == 0 || --m_controlsDisabled > 0) return;
  for (DataSource* source : std::vector<DataSource*>(m_sources)) source->notifyReset();
}

void DataSet::changed(Field* field) {
  if (onDataChange) onDataChange(*this, field);
  if (m_controlsDisabled > 0) return;
  for (DataSource* source : std::vector<DataSource*>(m_sources)) source->notifyDataChange(field);
}

void DataSet::notifyState() {
  if (onStateChange) onStateChange(*this);
  if (m_controlsDisabled > 0) return;
  for (DataSource* source : std::vector<DataSource*>(m_sources)) source->notifyStateChange();
}

void DataSet::setMasterSource(DataSource* master) {
  if (m_master && m_masterLink) m_master->removeListener(m_masterLink.get());
  m_master = master;
  m_masterPending = false;
  if (!master) {
    m_masterLink.reset();
    return;
  }
  m_masterLink = std::make_unique<MasterLink>(*this);
  master->addListener(m_masterLink.get());
  m_masterLink->sourceReset();
}

void DataSet::followMaster() {
  awaitExecution();
  if (!m_masterPending) return;
  m_masterPending = false;
  DataSet* master = m_master ? m_master->dataSet() : nullptr;
  if (!master || master->state() != DataSetState::Browse) return;
  applyMasterValues(*master);
  open();
}

}  // namespace dataaccess
