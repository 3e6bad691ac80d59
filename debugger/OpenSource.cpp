// The Open PL/SQL Source dialog.
#include "debugger/OpenSource.h"

#include "components/DataGrid.h"
#include "dataaccess/DataSetModel.h"
#include "dataaccess/DataSource.h"
#include "dataaccess/Field.h"
#include "dataaccess/Query.h"
#include "dataaccess/Session.h"
#include "debugger/ProgramInfo.h"
#include "framework/core/Application.h"
#include "framework/main/UtilsOracle.h"
#include "framework/main/UtilsOracleCursor.h"
#include "platform/Exceptions.h"
#include "platform/ModalSeam.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

namespace debugger {

namespace {

// The owner list is filled with every schema the first time it drops down holding one entry.
class TOwnerComboBox : public QComboBox {
public:
  using QComboBox::QComboBox;
  void showPopup() override {
    if (count() <= 1) {
      framework::RunGuarded([this] {
        QStringList schemas;
        framework::FillSchemaList(schemas);
        const QString current = currentText();
        const QSignalBlocker blocker(this);
        for (const QString& schema : schemas)
          if (findText(schema, Qt::MatchFixedString | Qt::MatchCaseSensitive) < 0) addItem(schema);
        model()->sort(0);
        setCurrentIndex(findText(current, Qt::MatchFixedString | Qt::MatchCaseSensitive));
      });
    }
    QComboBox::showPopup();
  }
};

constexpr int kOwnerColumn = 0;
constexpr int kNameColumn = 1;
constexpr int kTypeColumn = 2;

}  // namespace

TdlgOpenSource::TdlgOpenSource(dataaccess::Session& session, QWidget* parent)
    : TdlgAnyModal(parent), qyPlSqlObjects(std::make_unique<dataaccess::Query>()), m_session(session) {
  setObjectName(QStringLiteral("dlgOpenSource"));
  setWindowTitle(QStringLiteral("Open PL/SQL Source"));
  resize(460, 420);
  qyPlSqlObjects->setSession(&session);
  qyPlSqlObjects->setSql({"SELECT OWNER, OBJECT_NAME, OBJECT_TYPE", "FROM ALL_OBJECTS", "WHERE OWNER = :OWNER",
                          "AND OBJECT_TYPE IN ('PACKAGE', 'PACKAGE BODY', 'PROCEDURE', 'FUNCTION', 'TRIGGER')",
                          "ORDER BY 1,2,3"});
  qyPlSqlObjects->declareParam(QStringLiteral("OWNER"), dataaccess::ParamType::String, 30);
  qyPlSqlObjects->beforeOpen = [this](dataaccess::DataSet&) {
    qyPlSqlObjects->paramByName(QStringLiteral("OWNER")).setString(cmbOwner->currentText());
  };
  qyPlSqlObjects->afterOpen = [](dataaccess::DataSet& set) {
    if (set.fieldCount() <= kTypeColumn) return;
    set.field(kNameColumn).displayLabel = QStringLiteral("Object name");
    set.field(kTypeColumn).displayLabel = QStringLiteral("Type");
  };
  m_source = std::make_unique<dataaccess::DataSource>(qyPlSqlObjects.get());

  auto* column = new QVBoxLayout(ClientArea());
  auto* form = new QFormLayout;
  cmbOwner = new TOwnerComboBox(ClientArea());
  cmbOwner->setObjectName(QStringLiteral("cmbOwner"));
  cmbOwner->setEditable(false);
  form->addRow(QStringLiteral("Owner"), cmbOwner);
  column->addLayout(form);
  GridPlsqlObjects = new components::TDataGrid(ClientArea());
  GridPlsqlObjects->setObjectName(QStringLiteral("GridPlsqlObjects"));
  GridPlsqlObjects->SetGroupByBoxVisible(false);
  m_model = new dataaccess::DataSetModel(*m_source, this);
  GridPlsqlObjects->SetModel(m_model);
  QTableView* view = GridPlsqlObjects->View();
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  column->addWidget(GridPlsqlObjects, 1);
  connect(cmbOwner, &QComboBox::currentTextChanged, this,
          [this] { framework::RunGuarded([this] { cmbOwnerChange(); }); });
  connect(GridPlsqlObjects, &components::TDataGrid::CurrentSourceRowChanged, this, [this] { UpdateOkButton(); });
  FormCreate();
}

TdlgOpenSource::~TdlgOpenSource() {
  // The model listens to the source, which listens to the query: they go in that order.
  delete m_model;
  m_source.reset();
  qyPlSqlObjects.reset();
}

void TdlgOpenSource::cmbOwnerChange() {
  framework::THourglass hourglass;
  qyPlSqlObjects->close();
  qyPlSqlObjects->open();
  ShowObjects();
  UpdateOkButton();
}

void TdlgOpenSource::ShowObjects() {
  GridPlsqlObjects->View()->hideColumn(kOwnerColumn);
  GridPlsqlObjects->BestFit(500);
}

void TdlgOpenSource::UpdateOkButton() {
  QString owner, name, type;
  btnOk->setEnabled(CurrentUnit(owner, name, type));
}

bool TdlgOpenSource::CurrentUnit(QString& owner, QString& name, QString& type) const {
  const QModelIndex current = GridPlsqlObjects->View()->currentIndex();
  if (!current.isValid()) return false;
  const int row = GridPlsqlObjects->SourceRow(current.row());
  if (row < 0 || row >= m_model->rowCount()) return false;
  owner = m_model->index(row, kOwnerColumn).data().toString();
  name = m_model->index(row, kNameColumn).data().toString();
  type = m_model->index(row, kTypeColumn).data().toString();
  return !name.isEmpty();
}

void TdlgOpenSource::Execute(TProgramInfo& program) {
  const QString owner = program.Owner.isEmpty() ? m_session.username().toUpper() : program.Owner;
  {
    const QSignalBlocker blocker(cmbOwner);
    if (cmbOwner->findText(owner, Qt::MatchFixedString | Qt::MatchCaseSensitive) < 0) cmbOwner->addItem(owner);
    cmbOwner->setCurrentIndex(cmbOwner->findText(owner, Qt::MatchFixedString | Qt::MatchCaseSensitive));
  }
  struct TCloseQuery {
    dataaccess::Query& query;
    ~TCloseQuery() { query.close(); }
  } closeQuery{*qyPlSqlObjects};
  {
    framework::THourglass hourglass;
    qyPlSqlObjects->close();
    qyPlSqlObjects->open();
  }
  ShowObjects();
  if (m_model->rowCount() > 0) GridPlsqlObjects->SetCurrentSourceCell(0, kNameColumn);
  UpdateOkButton();
  if (platform::ModalSeam::Exec(*this) != QDialog::Accepted) platform::Abort();
  QString unitOwner, name, type;
  if (!CurrentUnit(unitOwner, name, type)) platform::Abort();
  program.Clear();
  program.Owner = unitOwner;
  program.Name = name;
  program.SetTypeName(type);
  program.StackDepth = 0;
  program.EntryPoint.clear();
  program.Line = 1;
  program.Namespace = type == QStringLiteral("TRIGGER") ? 3 : type == QStringLiteral("PACKAGE BODY") ? 2 : 1;
}

}  // namespace debugger
