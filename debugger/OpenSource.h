#pragma once
// The Open PL/SQL Source dialog: picks a stored package, package body, procedure, function or
// trigger of an owner, to be shown in the debugger's editor.
#include "framework/core/AnyModal.h"

#include <memory>

class QComboBox;

namespace components {
class TDataGrid;
}
namespace dataaccess {
class DataSetModel;
class DataSource;
class Query;
class Session;
}  // namespace dataaccess

namespace debugger {

class TProgramInfo;

class TdlgOpenSource : public framework::TdlgAnyModal {
  Q_OBJECT
public:
  TdlgOpenSource(dataaccess::Session& session, QWidget* parent = nullptr);
  ~TdlgOpenSource() override;

  QComboBox* cmbOwner = nullptr;
  components::TDataGrid* GridPlsqlObjects = nullptr;
  std::unique_ptr<dataaccess::Query> qyPlSqlObjects;

  // Starts on the program's owner (the session's user when it has none); on OK writes the chosen
  // unit into `program`, at line 1. Cancel raises the silent abort.
  void Execute(TProgramInfo& program);

  // The unit of the grid's current row; false when no row is current.
  bool CurrentUnit(QString& owner, QString& name, QString& type) const;

private:
  void cmbOwnerChange();
  // The grid shows name and type, as wide as they need.
  void ShowObjects();
  void UpdateOkButton();

  dataaccess::Session& m_session;
  std::unique_ptr<dataaccess::DataSource> m_source;
  dataaccess::DataSetModel* m_model = nullptr;
};

}  // namespace debugger
