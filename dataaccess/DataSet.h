#pragma once
// Rows and fields with a cursor: the base of queries and in-memory tables. Rows fetched stay
// cached while the data set is open; navigation fetches more as it needs them.
#include "dataaccess/DataSource.h"
#include "dataaccess/Field.h"
#include "dataaccess/OciStatement.h"
#include "dataaccess/SessionBound.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace dataaccess {

class FilterExpression;

enum class DataSetState { Inactive, Browse, Edit, Insert, Executing };

class DataSet : public SessionBound {
public:
  ~DataSet();

  // ---- fields ----
  int fieldCount() const { return int(m_fields.size()); }
  Field& field(int index) const;
  Field& fieldByName(const QString& name) const;  // raises "Field '<name>' not found"
  Field* findField(const QString& name) const;
  bool showHiddenFields = false;
  bool trimFixedChar = true;

  // ---- state ----
  void open();
  void close() noexcept;
  bool isActive() const { return m_state != DataSetState::Inactive; }
  DataSetState state() const { return m_state; }

  // ---- navigation (over the cached rows, fetching more as needed) ----
  void first();
  void prior();
  void next();
  void last();
  int moveBy(int distance);
  bool bof() const { return m_bof; }
  bool eof() const { return m_eof; }
  bool isEmpty();
  int recNo() const { return visibleCount() == 0 || m_state == DataSetState::Insert ? 0 : m_position + 1; }
  // Rows fetched so far that the filter lets through.
  int recordCount() const { return visibleCount(); }
  void fetchAll();
  // Positions on the first row whose fields' texts equal the values; false leaves the position.
  bool locate(const QString& fieldNames, const QVariantList& values);

  // ---- local sort: ";"-separated field names, each optionally followed by " DESC" ----
  // Sorts the cached rows after fetching all (nulls first); an empty list stops sorting.
  QString indexFieldNames() const { return m_indexFieldNames; }
  void setIndexFieldNames(const QString& names);

  // ---- local filter (DataSetFilter.cpp; the language is in FilterExpression.h) ----
  // While `filtered` is on and the text is not blank, navigation, recNo, recordCount, locate and
  // models see only the matching cached rows. A text that does not parse raises DataAccessError
  // and leaves the filter as it was; so does a field name the open data set lacks.
  QString filter() const { return m_filterText; }
  void setFilter(const QString& text);
  bool filtered() const { return m_filtered; }
  void setFiltered(bool on);
  bool filterCaseInsensitive() const { return m_filterCaseInsensitive; }
  void setFilterCaseInsensitive(bool on);

  // ---- editing ----
  void edit();
  void insert();
  void append();
  void post();
  void cancel();
  void remove();
  bool isModified() const { return m_modified; }
  virtual bool canModify() const { return !readOnly; }
  bool readOnly = false;
  bool requiredCheck = true;

  // ---- events (direct calls; exceptions pass through) ----
  std::function<void(DataSet&)> beforeOpen;
  std::function<void(DataSet&)> afterOpen;
  std::function<void(DataSet&)> afterFetch;
  std::function<void(DataSet&)> onNewRecord;
  std::function<void(DataSet&)> beforePost;
  // A value changed (with its field) or the cursor moved (no field).
  std::function<void(DataSet&, Field*)> onDataChange;
  std::function<void(DataSet&)> onStateChange;

  // ---- sources, update batching, master/detail ----
  void attachSource(DataSource* source);
  void detachSource(DataSource* source);
  // While disabled (nested), sources hear nothing; the last enable reports one reset.
  void disableControls() { ++m_controlsDisabled; }
  void enableControls();
  bool controlsDisabled() const { return m_controlsDisabled > 0; }
  // A detail follows the master's current row: parameters named like master fields (or only
  // those in `masterFields`, ";"-separated) take its values. The detail reopens when next used.
  void setMasterSource(DataSource* master);
  DataSource* masterSource() const { return m_master; }
  QString masterFields;
  // Reopens a detail whose master moved since; called by every access to rows.
  void followMaster();
  bool allFetched() const { return m_fetchedAll; }
  // Fetches until `count` rows are cached or the source has no more; true when rows came.
  bool fetchUpTo(int count);
  // Bumped when rows are inserted or removed other than by fetching at the end.
  quint64 rowsVersion() const { return m_rowsVersion; }

  // ---- for fields and models ----
  QVariant currentValue(int fieldIndex);
  // `force` also writes read-only fields (programmatic XML edits).
  void setCurrentValue(int fieldIndex, const QVariant& value, bool force = false);
  QVariant valueAt(int row, int fieldIndex) const;
  virtual QByteArray readLob(const LobRef& lob, qint64 offset, qint64 count) const;
  virtual qint64 lobLength(const LobRef& lob) const;

protected:
  DataSet() = default;
  // Opens the source: creates fields when none exist and reads the first rows.
  virtual void doOpen() = 0;
  virtual void doClose() noexcept {}
  // Appends one round trip of rows; false when the source has no more.
  virtual bool fetchStep() { return false; }
  // Sends an edited or inserted row; `old` is null for an insert.
  virtual void postRow(const Row* old, RowValues& row) = 0;
  virtual void deleteRow(const Row& row) = 0;
  void releaseServerState() noexcept override { close(); }
  // Takes the master row's values for a reopen; the default has nothing to take them.
  virtual void applyMasterValues(const DataSet& master) { (void)master; }
  // A source still executing in the background: wait for it (every access to rows comes here).
  virtual void awaitExecution() {}
  // The last step of open(), after afterOpen: raises a background failure known by then.
  virtual void openEnded() {}
  // Rows of a background open have arrived: the data set browses them from the first.
  void rowsArrived();
  // Drops every cached row (and a pending edit); the data set stays open, on no row.
  void discardRows();

  void setFields(const std::vector<FieldDef>& defs);
  void clearFields() { m_fields.clear(); }
  std::vector<Row>& rows() { return m_rows; }
  void setState(DataSetState state);
  void changed(Field* field);
  bool m_explicitFields = false;
  bool m_fetchedAll = false;

private:
  bool fetchMoreRows();
  void ensureBrowsable() const;
  void postPending();
  void applyLocalSort();  // DataSetSort.cpp
  // The filter's view of the rows (DataSetFilter.cpp): positions count visible rows only.
  bool filtering() const;
  int visibleCount() const { return filtering() ? int(m_visible.size()) : int(m_rows.size()); }
  size_t rowIndex(int position) const { return filtering() ? size_t(m_visible[size_t(position)]) : size_t(position); }
  void syncVisible();
  void rebuildVisible();
  // After the rows were rearranged or the filter changed: the view restarts at its first row.
  void restartView();
  void arrangeRows();
  void positionOnRow(size_t rowIndex);
  void changeFilter(std::shared_ptr<const FilterExpression> expression, bool on, bool caseInsensitive);
  void moveTo(int position);
  void notifyState();
  // Hears the master's source (DataSetLinks.cpp).
  class MasterLink : public DataSourceListener {
  public:
    explicit MasterLink(DataSet& detail) : m_detail(detail) {}
    void sourceDataChanged(Field* field) override;
    void sourceStateChanged() override { masterMoved(); }
    void sourceReset() override { masterMoved(); }

  private:
    void masterMoved();
    DataSet& m_detail;
    int m_row = -1;
    quint64 m_version = 0;
  };

  std::vector<DataSource*> m_sources;
  int m_controlsDisabled = 0;
  DataSource* m_master = nullptr;
  std::unique_ptr<MasterLink> m_masterLink;
  bool m_masterPending = false;
  quint64 m_rowsVersion = 0;

  std::vector<std::unique_ptr<Field>> m_fields;
  std::vector<Row> m_rows;
  int m_position = 0;
  bool m_bof = true;
  bool m_eof = true;
  DataSetState m_state = DataSetState::Inactive;
  RowValues m_editRow;
  bool m_modified = false;
  int m_insertAt = 0;
  QString m_indexFieldNames;
  QString m_filterText;
  bool m_filtered = false;
  bool m_filterCaseInsensitive = false;
  std::shared_ptr<const FilterExpression> m_filterExpression;
  std::vector<const Field*> m_filterFields;
  std::vector<int> m_visible;  // indexes of the matching rows, in row order
  size_t m_scanned = 0;        // rows tested so far
  bool m_filterBound = false;  // m_filterFields belong to the open fields
};

}  // namespace dataaccess
