// The schema scan against the built-in server's data dictionary.
#include "erdiagram/model/ER.h"
#include "erdiagram/scan/SchemaScan.h"
#include "tests/erdiagram/ErServerFixture.h"

using namespace erdiagram;

namespace {

// Runs one scan per test into a diagram that starts empty, since GoogleTest builds a new fixture
// object for each test, and then looks the result up by table or key name. The status texts of the
// scan pile up in the order they arrive, so a test can check both what was read and what was
// reported.
class SchemaScanTest : public ErServerTest {
protected:
  // The schema goes into the diagram as well as the request: tables of the diagram's own schema
  // are then named without owner, the others with it, as in ERX.D after a scan of HR. The status
  // hook has to be in place before the scan starts, or the first texts would be lost. It captures
  // the fixture, so it must not be called after the test has ended.
  void Scan(const QString& schema, bool includeForeign = true) {
    diagram.Schema = schema;
    TScanRequest request;
    request.Schema = schema;
    request.IncludeForeignSchemas = includeForeign;
    form->Scan().ShowStatus = [this](const QString& text) { statuses.append(text); };
    form->Scan().Scan(diagram, request);
  }
  // Sorted, so the expected lists don't depend on the order in which the dictionary returns the
  // tables.
  QStringList TableNames() const {
    QStringList names;
    for (int i = 0; i < diagram.Count(); ++i) names.append(diagram.Tables(i)->QualifiedName());
    names.sort();
    return names;
  }
  // Compares the key name alone, not the owner, and takes the first match. The nullptr for an
  // unknown name is also what tests look for when a key should have been left out.
  TErRelation* Relation(const QString& name) const {
    for (TErRelation* r : diagram.Relations())
      if (r->FkName == name) return r;
    return nullptr;
  }
  TErDiagram diagram;
  QStringList statuses;
};

TEST_F(SchemaScanTest, ReadsHrTablesRelationsColumnsAndKeys) {
  Scan(QStringLiteral("HR"));
  // ERX.D holds a foreign key into HR, so it comes in as another schema's table.
  EXPECT_EQ(TableNames(), (QStringList{"COUNTRIES", "DEPARTMENTS", "EMPLOYEES", "ERX.D", "JOBS", "JOB_HISTORY",
                                       "LOCATIONS", "REGIONS"}));
  QStringList relations;
  for (TErRelation* r : diagram.Relations()) relations.append(r->FkName);
  relations.sort();
  EXPECT_EQ(relations,
            (QStringList{"COUNTR_REG_FK", "DEPT_LOC_FK", "DEPT_MGR_FK", "D_REG_FK", "EMP_DEPT_FK", "EMP_JOB_FK",
                         "EMP_MANAGER_FK", "JHIST_DEPT_FK", "JHIST_EMP_FK", "JHIST_JOB_FK", "LOC_C_ID_FK"}));
  TErRelation* jhistEmp = Relation(QStringLiteral("JHIST_EMP_FK"));
  ASSERT_NE(jhistEmp, nullptr);
  // Parent is the table the key refers to, Child the one that holds the key; FkColumns are columns
  // of the child.
  EXPECT_EQ(jhistEmp->Parent->Name, QStringLiteral("EMPLOYEES"));
  EXPECT_EQ(jhistEmp->Child->Name, QStringLiteral("JOB_HISTORY"));
  EXPECT_EQ(jhistEmp->PkName, QStringLiteral("EMP_EMP_ID_PK"));
  EXPECT_EQ(jhistEmp->FkColumns, QStringList{"EMPLOYEE_ID"});
  // EMPLOYEE_ID is part of JOB_HISTORY's primary key and so can't be null, which makes the
  // relation mandatory. The department of an employee may be empty, hence the opposite result for
  // EMP_DEPT_FK.
  EXPECT_TRUE(jhistEmp->Mandatory);
  EXPECT_TRUE(jhistEmp->Enabled);
  EXPECT_FALSE(jhistEmp->Cascade);
  EXPECT_FALSE(Relation(QStringLiteral("EMP_DEPT_FK"))->Mandatory);
  // A self-referencing key must point twice to the same table object, not to two copies of
  // EMPLOYEES.
  EXPECT_EQ(Relation(QStringLiteral("EMP_MANAGER_FK"))->Parent, Relation(QStringLiteral("EMP_MANAGER_FK"))->Child);

  TErTable* emp = diagram.FindTable(QStringLiteral("HR"), QStringLiteral("EMPLOYEES"));
  ASSERT_EQ(emp->ColumnCount(), 11);
  EXPECT_EQ(emp->PkCount, 1);
  EXPECT_EQ(emp->Column(0).Name, QStringLiteral("EMPLOYEE_ID"));
  // The height follows from the column count: 11 rows of 20 plus a fixed 45 give 265.
  EXPECT_EQ(emp->Shape.Height, 11 * 20 + 45);
  // Dereferences the result of the lookup at once, so it may be used just for columns that exist.
  const auto column = [&](const char* name) -> TERColumn& { return *emp->FindColumn(QLatin1String(name)); };
  EXPECT_TRUE(column("EMAIL").IsAk);
  EXPECT_FALSE(column("EMAIL").Nullable);
  EXPECT_TRUE(column("PHONE_NUMBER").Nullable);
  EXPECT_TRUE(column("DEPARTMENT_ID").IsFk);
  EXPECT_TRUE(column("MANAGER_ID").IsFk);
  EXPECT_FALSE(column("SALARY").IsFk);
  // The image stands for the data type: 0 for the text column, 1 for the number, 2 for the date.
  EXPECT_EQ(column("FIRST_NAME").ImageIndex, 0);
  EXPECT_EQ(column("SALARY").ImageIndex, 1);
  EXPECT_EQ(column("HIRE_DATE").ImageIndex, 2);

  // The key columns come first, in key order, whatever their place in the table.
  TErTable* history = diagram.FindTable(QStringLiteral("HR"), QStringLiteral("JOB_HISTORY"));
  EXPECT_EQ(history->PkCount, 2);
  EXPECT_EQ(history->PkColumnText(), QStringLiteral("EMPLOYEE_ID, START_DATE"));
  // Looked up anywhere in the list, because its place depends on the order of the tables; the
  // opening text has a fixed place.
  EXPECT_TRUE(statuses.contains(QStringLiteral("Scanning primary keys of table JOB_HISTORY")));
  EXPECT_EQ(statuses.first(), QStringLiteral("Scanning tables and relations"));
}

TEST_F(SchemaScanTest, KeepsOutIgnoredAndExcludedTablesAndReadsKeyStates) {
  Scan(QStringLiteral("ERX"));
  // HR.REGIONS gets in as the parent of D_REG_FK, the mirror image of ERX.D in the scan of HR.
  EXPECT_EQ(TableNames(), (QStringList{"C", "D", "E", "HR.REGIONS", "LONE", "P"}));
  TErRelation* cascade = Relation(QStringLiteral("C_P_FK"));
  ASSERT_NE(cascade, nullptr);
  EXPECT_TRUE(cascade->Cascade);
  EXPECT_TRUE(cascade->Mandatory);
  TErRelation* disabled = Relation(QStringLiteral("E_P_FK"));
  ASSERT_NE(disabled, nullptr);
  // A disabled key still yields a relation; its state is kept in the flag.
  EXPECT_FALSE(disabled->Enabled);
  TErRelation* intoHr = Relation(QStringLiteral("D_REG_FK"));
  ASSERT_NE(intoHr, nullptr);
  EXPECT_EQ(intoHr->Parent->Owner, QStringLiteral("HR"));
  // A table that is kept out takes its foreign key with it, even though the parent P is in the
  // diagram.
  EXPECT_EQ(Relation(QStringLiteral("PLAN_P_FK")), nullptr);
  TErTable* p = diagram.FindTable(QStringLiteral("ERX"), QStringLiteral("P"));
  EXPECT_TRUE(p->FindColumn(QStringLiteral("CODE"))->IsAk);
  TErTable* lone = diagram.FindTable(QStringLiteral("ERX"), QStringLiteral("LONE"));
  EXPECT_EQ(lone->PkCount, 0);
  EXPECT_EQ(lone->FindColumn(QStringLiteral("RAW_VALUE"))->ImageIndex, 4);
}

TEST_F(SchemaScanTest, WithoutForeignSchemasKeysAcrossSchemasAreLeftOutButOwnTablesStay) {
  Scan(QStringLiteral("ERX"), false);
  // D stays although its key into HR is dropped; compared with the full scan, HR.REGIONS is the
  // one table missing.
  EXPECT_EQ(TableNames(), (QStringList{"C", "D", "E", "LONE", "P"}));
  EXPECT_EQ(Relation(QStringLiteral("D_REG_FK")), nullptr);
  EXPECT_NE(Relation(QStringLiteral("C_P_FK")), nullptr);
}

TEST_F(SchemaScanTest, SingleItemReadsForTheDialogs) {
  Scan(QStringLiteral("HR"));
  TErTable* regions = diagram.FindTable(QStringLiteral("HR"), QStringLiteral("REGIONS"));
  TERColumn& name = *regions->FindColumn(QStringLiteral("REGION_NAME"));
  // Both fields get wrong values first, so the checks below pass only if the refresh really writes
  // them.
  name.Nullable = false;
  name.ImageIndex = -1;
  form->Scan().RefreshColumn(*regions, name);
  EXPECT_TRUE(name.Nullable);
  EXPECT_EQ(name.ImageIndex, 0);
  // Starts empty, so the parent table checked below must have been brought in by the call itself.
  TErDiagram fresh;
  TErRelation* r = form->Scan().AddRelationFromDictionary(fresh, QStringLiteral("HR"), QStringLiteral("DEPT_MGR_FK"));
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->Parent->Name, QStringLiteral("EMPLOYEES"));
  EXPECT_EQ(r->FkColumns, QStringList{"MANAGER_ID"});
  // An unknown key is reported by nullptr, not by an exception.
  EXPECT_EQ(form->Scan().AddRelationFromDictionary(fresh, QStringLiteral("HR"), QStringLiteral("NO_SUCH_FK")), nullptr);
}

}  // namespace
