// The object browser on the built-in server: objects of a schema by type, columns and arguments
// on expansion, the names a drag inserts and the letter keys.
#include "dataaccess/Query.h"
#include "editor/frame/Editor.h"
#include "editor/frame/EditorDrop.h"
#include "editor/tools/ObjBrowser.h"
#include "tests/editor/ScrivoLocalDbFixture.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QTreeWidget>

namespace {

using editor::TdlgObjBrowser;

// Runs the object browser dialog against real schema objects and compares what its tree shows.
// SetUp creates tables, a view, a function, a procedure and a package through the form's session,
// then builds the browser on that session and shows it. A test picks an object type with ShowType,
// finds a node with Top, opens it with Expand and reads the texts with Names. The objects are
// created before FormShow, because the first test reads the table list without any refresh.
class ObjBrowserTest : public ScrivoLocalDbTest {
protected:
  void SetUp() override {
    ScrivoLocalDbTest::SetUp();
    // The column order differs from the alphabetical one, so a sorted column list would fail the
    // test. Unquoted names are stored in upper case, which is why the tests look for B_EMP.
    Run("CREATE TABLE b_emp (id NUMBER, name VARCHAR2(20), hired DATE, notes CLOB, code CHAR(2))");
    Run("CREATE TABLE a_dept (id NUMBER)");
    Run("CREATE VIEW v_emp AS SELECT id, name FROM b_emp");
    Run("CREATE FUNCTION f_tax (p_amount NUMBER, p_rate NUMBER) RETURN NUMBER IS BEGIN RETURN p_amount * p_rate; END;");
    Run("CREATE PROCEDURE p_hire (p_name VARCHAR2, p_day DATE) IS BEGIN NULL; END;");
    // PUT is overloaded and declared before GET, so the package test can tell a merged, sorted
    // list from one in declaration order.
    Run("CREATE PACKAGE pk AS PROCEDURE put (a NUMBER); PROCEDURE put (b VARCHAR2, c DATE); "
        "FUNCTION get (k NUMBER) RETURN VARCHAR2; END;");
    // The first callback gives the schema to start with, the second the full list. That list has
    // two names so that filling it shows as a count going from 1 to 2.
    browser = std::make_unique<TdlgObjBrowser>(
        nullptr, form->OraSession, [] { return QStringLiteral("SYSTEM"); },
        [] {
          return QStringList{QStringLiteral("HR"), QStringLiteral("SYSTEM")};
        });
    browser->FormShow();
  }
  void TearDown() override {
    // The browser was built on the form's session, so it goes before the base class tears its part
    // down.
    browser.reset();
    ScrivoLocalDbTest::TearDown();
  }
  void Run(const char* sql) {
    dataaccess::Query query(&form->OraSession);
    query.setText(QString::fromUtf8(sql));
    query.execute();
  }
  // A null parent means the top level of the tree. A failed lookup passed on from Expand therefore
  // lists the top-level names instead of crashing.
  QStringList Names(QTreeWidgetItem* parent = nullptr) const {
    QStringList names;
    const int count = parent ? parent->childCount() : browser->TreeDbObjects->topLevelItemCount();
    for (int i = 0; i < count; ++i)
      names << (parent ? parent->child(i) : browser->TreeDbObjects->topLevelItem(i))->text(0);
    return names;
  }
  QTreeWidgetItem* Top(const QString& name) const {
    const auto found = browser->TreeDbObjects->findItems(name, Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.first();
  }
  // The check for null does not stop the test, so a caller that dereferences the result needs its
  // own ASSERT.
  QTreeWidgetItem* Expand(QTreeWidgetItem* node) {
    EXPECT_TRUE(node);
    if (node) browser->TreeDbObjects->expandItem(node);
    return node;
  }
  void ShowType(const QString& type) { browser->cmbObjectType->setCurrentText(type); }

  std::unique_ptr<TdlgObjBrowser> browser;
};

TEST_F(ObjBrowserTest, EveryShowStartsAtTheCurrentSchemasTables) {
  EXPECT_EQ(browser->cmbUsers->currentText(), QStringLiteral("SYSTEM"));
  EXPECT_EQ(browser->cmbObjectType->currentText(), QStringLiteral("Table"));
  EXPECT_TRUE(Names().contains(QStringLiteral("A_DEPT")));
  EXPECT_TRUE(Names().contains(QStringLiteral("B_EMP")));
  EXPECT_FALSE(Names().contains(QStringLiteral("V_EMP")));
  ShowType(QStringLiteral("View"));
  // The whole list is compared, so the schema may hold no other view. The table checks above use
  // contains and tolerate further tables.
  EXPECT_EQ(Names(), QStringList{QStringLiteral("V_EMP")});
  // An unknown type gives nothing to expand.
  ShowType(QStringLiteral("Sequence"));
  EXPECT_TRUE(Names().isEmpty());
}

TEST_F(ObjBrowserTest, ATablesColumnsInColumnOrderWithImagesByType) {
  QTreeWidgetItem* table = Expand(Top(QStringLiteral("B_EMP")));
  ASSERT_TRUE(table);
  EXPECT_EQ(Names(table), QStringList({"ID", "NAME", "HIRED", "NOTES", "CODE"}));
  EXPECT_FALSE(table->child(0)->icon(0).isNull());
  EXPECT_TRUE(table->child(3)->icon(0).isNull());  // CLOB has no image
  // Collapsing and expanding again reads nothing new.
  browser->TreeDbObjects->collapseItem(table);
  Expand(table);
  // A second load that appended its rows would give 10 children here.
  EXPECT_EQ(table->childCount(), 5);
}

TEST_F(ObjBrowserTest, AFunctionsResultComesFirstAndPackagesListTheirSubprogramsOnce) {
  ShowType(QStringLiteral("Function"));
  EXPECT_EQ(Names(Expand(Top(QStringLiteral("F_TAX")))), QStringList({"RESULT", "P_AMOUNT", "P_RATE"}));
  ShowType(QStringLiteral("Procedure"));
  EXPECT_EQ(Names(Expand(Top(QStringLiteral("P_HIRE")))), QStringList({"P_NAME", "P_DAY"}));
  ShowType(QStringLiteral("Package"));
  QTreeWidgetItem* package = Expand(Top(QStringLiteral("PK")));
  // The order matters below: child 0 is GET and child 1 is PUT.
  EXPECT_EQ(Names(package), QStringList({"GET", "PUT"}));
  // The overloads of PUT: their arguments together, in SEQUENCE order.
  EXPECT_EQ(Names(Expand(package->child(1))), QStringList({"A", "B", "C"}));
  EXPECT_EQ(Names(Expand(package->child(0))), QStringList({"RESULT", "K"}));
}

TEST_F(ObjBrowserTest, DragsInsertSelectedNamesOrAnExpandedNodeWithItsChildren) {
  QTreeWidget* tree = browser->TreeDbObjects;
  tree->setCurrentItem(Top(QStringLiteral("A_DEPT")));
  // setCurrentItem has already selected A_DEPT, and this adds B_EMP to the selection.
  Top(QStringLiteral("B_EMP"))->setSelected(true);
  EXPECT_EQ(editor::DroppedText(tree->viewport()), QStringLiteral("A_DEPT\r\nB_EMP"));
  // Asking for the text also clears the selection, so the next step has to select its node anew.
  EXPECT_TRUE(tree->selectedItems().isEmpty());
  QTreeWidgetItem* table = Expand(Top(QStringLiteral("B_EMP")));
  tree->setCurrentItem(table);
  EXPECT_EQ(editor::DroppedText(tree->viewport()), QStringLiteral("B_EMP(ID, NAME, HIRED, NOTES, CODE)"));
}

TEST_F(ObjBrowserTest, ALetterSelectsTheFirstMatchingChildInEitherCase) {
  QTreeWidgetItem* table = Expand(Top(QStringLiteral("B_EMP")));
  browser->TreeDbObjects->setCurrentItem(table);
  QKeyEvent key(QEvent::KeyPress, Qt::Key_H, Qt::NoModifier, QStringLiteral("h"));
  QCoreApplication::sendEvent(browser->TreeDbObjects, &key);
  ASSERT_TRUE(browser->TreeDbObjects->currentItem());
  EXPECT_EQ(browser->TreeDbObjects->currentItem()->text(0), QStringLiteral("HIRED"));
  EXPECT_FALSE(browser->FormKeyPress(QLatin1Char('1')));
}

TEST_F(ObjBrowserTest, TheSchemaListIsFilledWhenItFirstDropsDown) {
  // Until the list drops down it holds just the current schema.
  EXPECT_EQ(browser->cmbUsers->count(), 1);
  browser->cmbUsers->showPopup();
  browser->cmbUsers->hidePopup();
  EXPECT_EQ(browser->cmbUsers->count(), 2);
  EXPECT_EQ(browser->cmbUsers->currentText(), QStringLiteral("SYSTEM"));
}

}  // namespace
