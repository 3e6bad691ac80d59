#pragma once
// The link between a data set and what shows or follows it: grids (through DataSetModel), the
// program's change handlers and detail data sets. Detaching (`setEnabled(false)`) silences it;
// attaching again reports one change without a field.
#include <functional>
#include <vector>

namespace dataaccess {

class DataSet;
class Field;

// What a model or a detail data set hears from its source.
class DataSourceListener {
public:
  virtual ~DataSourceListener() = default;
  // A value changed (with its field) or the cursor moved (no field).
  virtual void sourceDataChanged(Field* field) = 0;
  virtual void sourceStateChanged() = 0;
  // Rows may have changed wholesale (enableControls, re-attached source).
  virtual void sourceReset() = 0;
};

class DataSource {
public:
  DataSource() = default;
  explicit DataSource(DataSet* dataSet) { setDataSet(dataSet); }
  ~DataSource();
  DataSource(const DataSource&) = delete;
  DataSource& operator=(const DataSource&) = delete;

  DataSet* dataSet() const { return m_dataSet; }
  void setDataSet(DataSet* dataSet);
  bool enabled() const { return m_enabled; }
  void setEnabled(bool enabled);

  std::function<void(DataSource&, Field*)> onDataChange;
  std::function<void(DataSource&)> onStateChange;

  void addListener(DataSourceListener* listener);
  void removeListener(DataSourceListener* listener);

  // Called by the data set.
  void notifyDataChange(Field* field);
  void notifyStateChange();
  void notifyReset();
  void dataSetDestroyed() { m_dataSet = nullptr; }

private:
  template <typename Call>
  void toListeners(Call call);

  DataSet* m_dataSet = nullptr;
  bool m_enabled = true;
  std::vector<DataSourceListener*> m_listeners;
};

}  // namespace dataaccess
