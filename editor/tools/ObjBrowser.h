#pragma once
// The "DB Object Browser" tool window: the tables, views, procedures, functions or packages of
// one schema as a tree read from the data dictionary over the main session. A table or view
// expands to its columns, a procedure or function to its arguments, a package to its
// subprograms and those to their arguments. Names are dragged into the SQL editor.
#include "editor/objects/ObjectTypeImages.h"
#include "framework/AnyRollUp.h"

#include <functional>
#include <memory>

class QComboBox;
class QTreeWidget;
class QTreeWidgetItem;

namespace dataaccess {
class Query;
class Session;
}  // namespace dataaccess

namespace editor {

class TdlgObjBrowser : public framework::TdlgAnyRollup {
  Q_OBJECT
public:
  // Node images by index: table, view, procedure, function, package, character, numeric, DATE,
  // LONG, RAW, LONG RAW, MLSLABEL; -1 for none.
  static constexpr int kImageCount = oiImageCount;

  // The queries run on `session` (the main window's); `currentSchema` and `schemaList` give the
  // schema shown first and the schemas to choose from.
  TdlgObjBrowser(QWidget* owner, dataaccess::Session& session, std::function<QString()> currentSchema,
                 std::function<QStringList()> schemaList);
  ~TdlgObjBrowser() override;

  void ShowBrowser();
  void FormShow();
  void FillObjectTree();
  void TreeDbObjectsExpanding(QTreeWidgetItem* node);
  // A letter typed anywhere in the window but the type box's text: the first child of the
  // selected node that starts with it (in either case) becomes selected.
  bool FormKeyPress(QChar key);

  QComboBox* cmbUsers = nullptr;
  QComboBox* cmbObjectType = nullptr;
  QTreeWidget* TreeDbObjects = nullptr;
  std::unique_ptr<dataaccess::Query> qyObjects, qyColumns, qyArguments1, qyArguments2;

protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void cmbUsersPropertiesInitPopup();
  void AddChildren(QTreeWidgetItem* node, dataaccess::Query& query, const QString& nameField, bool expandable);
  void Refill();

  std::function<QString()> m_currentSchema;
  std::function<QStringList()> m_schemaList;
  bool m_suppressRefill = false;
};

// The program's object browser, made on first use and kept.
TdlgObjBrowser& EnsureObjBrowserDialog();

}  // namespace editor
