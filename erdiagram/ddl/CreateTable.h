#pragma once
// The create table dialog: columns with types, defaults, keys, comments and nested tables;
// storage, index organisation and partitions; temporary tables. OK builds the CREATE TABLE and
// COMMENT statements and runs them on the main session. Also the data-type list the other DDL
// dialogs share.
#include "erdiagram/ddl/SqlGen.h"
#include "framework/core/AnyModal.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QTabWidget;
class QTableWidget;

namespace erdiagram {

// The data types a column can be given on the main session's server, the user's own types
// included; the types whose collection kind is TABLE are also listed as nested-table types.
struct TDataTypeList {
  QStringList Names;
  QStringList NestedTableTypes;
};
TDataTypeList FillDataTypeList();
// The built-in types of a server version; `userTypes` follow the 8i types.
QStringList DataTypeNames(const framework::TServerVersion& version, const QStringList& userTypes);

// The context of the DDL texts on the main session: its server version.
TDdlContext MainDdlContext();

// Runs the COMMENT statements that follow a change the server has already made (`done` says
// which, as a sentence without its full stop). A comment the server refuses leaves that change in
// place: a warning says what was done and which comment failed, and the caller goes on as after
// success, so that OK never tries the change twice.
void RunFollowingComments(const QStringList& statements, const QString& done);

class TdlgCreateTable : public framework::TdlgAnyModal {
  Q_OBJECT
public:
  explicit TdlgCreateTable(QWidget* parent = nullptr);

  // The fields of the grids, by column.
  enum TColumnField {
    cfPKey,
    cfColumnName,
    cfDataType,
    cfDataLength,
    cfNullable,
    cfDataDefault,
    cfComments,
    cfNestedTableName,
    cfIsNestedTable,
    cfColumnFieldCount
  };
  enum TPartitionField { pfPartition, pfTablespace, pfHighValue, pfLogging, pfPartitionFieldCount };
  enum TSubPartitionField { sfSubPartition, sfTablespace, sfSubPartitionFieldCount };

  // ---- header ----
  QLineEdit* edTableName = nullptr;
  QLineEdit* edConstraintName = nullptr;
  QComboBox* cmbGlobalTemporary = nullptr;
  QPlainTextEdit* MemoTableComment = nullptr;
  QTabWidget* pcPages = nullptr;
  // ---- columns ----
  QTableWidget* grdColumns = nullptr;
  // ---- storage and partitions ----
  QComboBox* cmbTablespace = nullptr;
  QSpinBox* edPctFree = nullptr;
  QComboBox* cmbPartitionType = nullptr;
  QLabel* lblKeyColumns = nullptr;
  QLineEdit* edPartKeyColumns = nullptr;
  QComboBox* cmbSubPartitionType = nullptr;
  QLineEdit* edSubPartKeyColumns = nullptr;
  QCheckBox* cbIOT = nullptr;
  QComboBox* cmbIndexTablespace = nullptr;
  QTableWidget* grdPartitions = nullptr;
  QTableWidget* grdSubPartitions = nullptr;
  QWidget* plPartitions = nullptr;
  QWidget* plSubPartitions = nullptr;
  // ---- bottom bar ----
  QLabel* lblLengthUnit1 = nullptr;
  QLineEdit* edNlsLengthSemantics = nullptr;
  QLabel* lblLengthUnit2 = nullptr;

  // Lets the user design a table of `schema`, creates it and returns its name; Cancel raises the
  // silent abort.
  QString Execute(const QString& schema);

  // ---- grid commands ----
  void InsertColumn();
  void AppendColumn();
  void DeleteColumn();
  void AddStamps();
  void InsertPartition();
  void AppendPartition();
  void DeletePartition();
  void InsertSubPartition();
  void AppendSubPartition();
  void DeleteSubPartition();
  // Applies the partition rules after a change of either partition type.
  void ApplyPartitionRules();
  // Leaving the table name proposes the key's index name.
  void edTableNameExit();

  // What the dialog's controls define.
  TCreateTableDef Definition() const;

  // Builds and runs the statements; the dialog closes with OK once the table exists.
  void btnOkClick() override;

protected:
  void FormShow() override;

private:
  void CreateHeader(QWidget* parent);
  QWidget* CreateColumnsPage();
  QWidget* CreateStoragePage();
  void SetColumnRow(int row, const TColumnRow& column);
  TColumnRow ColumnRowAt(int row) const;
  void InsertColumnRow(int row, const TColumnRow& column);
  void InsertPartitionRow(int row);
  void InsertSubPartitionRow(int row);
  // Shows the subpartitions of the current partition only.
  void FilterSubPartitions();
  QString CurrentPartition() const;
  void SelectDefaultTablespaces();
  void FillTablespaceLists();

  QString m_schema;
  QString m_tableName;
  QStringList m_tablespaces;
  TDataTypeList m_dataTypes;
  int m_nextPartitionId = 1;
};

}  // namespace erdiagram
