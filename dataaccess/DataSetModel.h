#pragma once
// A table model over a data set for the grids. Rows come from the data set's cache and are fetched
// in steps as the view asks for more (`fetchMore`) or as it shows rows near the end
// (`requestRowsAround`, answered through the event loop). Every reopen or reset starts a new
// generation; an answer asked for by an older generation is dropped.
#include "dataaccess/DataSource.h"

#include <QAbstractTableModel>

namespace dataaccess {

class DataSetModel : public QAbstractTableModel, private DataSourceListener {
  Q_OBJECT
public:
  explicit DataSetModel(DataSource& source, QObject* parent = nullptr);
  ~DataSetModel() override;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;

  // Rows fetched per step (the grid's buffer).
  int fetchStep = 50;
  // Whether rowCount() is every row of the result, or only those fetched so far.
  bool recordCountKnown() const;
  quint64 generation() const { return m_generation; }
  // Asks, without blocking the caller, for the rows up to `row` plus one step; the answer arrives
  // through the event loop and is dropped when the data set was reopened in between.
  void requestRowsAround(int row);

private:
  void sourceDataChanged(Field* field) override;
  void sourceStateChanged() override;
  void sourceReset() override;
  DataSet* dataSet() const { return m_source.dataSet(); }
  void syncRows();
  void resetAll();
  void fetchRowsFor(int row, quint64 generation);

  DataSource& m_source;
  int m_rows = 0;
  int m_columns = 0;
  quint64 m_rowsVersion = 0;
  quint64 m_generation = 0;
  bool m_wasActive = false;
  bool m_changing = false;
};

}  // namespace dataaccess
