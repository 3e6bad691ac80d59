// The subset dialog: moving tables between the lists, subtrees by levels, the selection rules,
// and what OK does to the shapes and lines.
#include "erdiagram/model/ER.h"
#include "erdiagram/relmap/SubsetDialog.h"
#include "platform/Exceptions.h"
#include "platform/ModalSeam.h"

#include <QListWidget>
#include <QSpinBox>
#include <gtest/gtest.h>

using namespace erdiagram;

namespace {

// Owner of the sample tables and schema of the diagram at once, so the lists show these tables
// without owner and SCOTT.BONUS with it.
const QString kSubsetHr = QStringLiteral("HR");

// REGIONS <- COUNTRIES <- LOCATIONS <- DEPARTMENTS <-> EMPLOYEES (self-referencing), SCOTT.BONUS
// alone.
void FillSubsetDiagram(TErDiagram& d) {
  d.Schema = kSubsetHr;
  // Names the key after the child alone, so DEPARTMENTS_FK and EMPLOYEES_FK each stand for two
  // relations. The tables aren't added beforehand; the relations bring them in.
  auto fk = [&](const char* child, const char* parent) {
    d.AddRelation(QString::fromLatin1(child) + QStringLiteral("_FK"), QStringLiteral("PK"), {}, QLatin1String(child),
                  kSubsetHr, QLatin1String(parent), kSubsetHr);
  };
  fk("COUNTRIES", "REGIONS");
  fk("LOCATIONS", "COUNTRIES");
  fk("DEPARTMENTS", "LOCATIONS");
  fk("EMPLOYEES", "DEPARTMENTS");
  // Closes the cycle with the key above it; a walk that didn't remember visited tables would never
  // end here.
  fk("DEPARTMENTS", "EMPLOYEES");
  fk("EMPLOYEES", "EMPLOYEES");
  d.FindOrAddTable(QStringLiteral("SCOTT"), QStringLiteral("BONUS"));
}

QStringList ListLabels(const QListWidget& list) {
  QStringList labels;
  for (int i = 0; i < list.count(); ++i) labels.append(list.item(i)->text());
  return labels;
}

// Uses the bare name without owner and sorts, so the order of the walk doesn't matter.
QStringList TableNames(const QList<TErTable*>& tables) {
  QStringList names;
  for (const TErTable* t : tables) names.append(t->Name);
  names.sort();
  return names;
}

void SelectLabels(QListWidget& list, const QStringList& labels) {
  // Sets the state of each item, so an earlier selection is cleared as well. A label that isn't in
  // the list is passed over silently.
  for (int i = 0; i < list.count(); ++i) list.item(i)->setSelected(labels.contains(list.item(i)->text()));
}

TEST(ErSubsetDialog, SubtreesFollowLevelsAndEndInCycles) {
  TErDiagram d;
  FillSubsetDiagram(d);
  TErTable* emp = d.FindTable(kSubsetHr, QStringLiteral("EMPLOYEES"));
  // With no levels the result is empty; the starting table isn't part of it.
  EXPECT_TRUE(CollectAncestors(*emp, 0).isEmpty());
  EXPECT_EQ(TableNames(CollectAncestors(*emp, 1)), QStringList{QStringLiteral("DEPARTMENTS")});
  // 100 levels are far more than the chain has, so the walk ends by running out of new tables.
  // EMPLOYEES is missing from the result although it is reached again through DEPARTMENTS and
  // through its own key.
  EXPECT_EQ(TableNames(CollectAncestors(*emp, 100)),
            (QStringList{QStringLiteral("COUNTRIES"), QStringLiteral("DEPARTMENTS"), QStringLiteral("LOCATIONS"),
                         QStringLiteral("REGIONS")}));
  TErTable* regions = d.FindTable(kSubsetHr, QStringLiteral("REGIONS"));
  // Two steps down lead to COUNTRIES and LOCATIONS; DEPARTMENTS would be the third.
  EXPECT_EQ(TableNames(CollectDescendants(*regions, 2)),
            (QStringList{QStringLiteral("COUNTRIES"), QStringLiteral("LOCATIONS")}));
}

TEST(ErSubsetDialog, OkShowsExactlyTheChosenTablesAndDrawsTheirLines) {
  TErDiagram d;
  FillSubsetDiagram(d);
  // Hidden tables start in the unused list, which gives the dialog an empty used list to fill.
  for (int i = 0; i < d.Count(); ++i) d.Tables(i)->Shape.Visible = false;
  TdlgSubset dialog;
  // Stands in for the user and must exist before Execute is called, which runs it; its return
  // value becomes the dialog's result.
  platform::ModalSeam::Override answer([&](QDialog&) {
    // A foreign table is listed with its owner.
    EXPECT_TRUE(ListLabels(*dialog.lbUnused).contains(QStringLiteral("SCOTT.BONUS")));
    EXPECT_TRUE(dialog.lbUsed->count() == 0);
    // Adding with nothing selected is refused with a message.
    EXPECT_THROW(dialog.btnAddOneClick(), platform::EErrorMessage);
    SelectLabels(*dialog.lbUnused, {QStringLiteral("LOCATIONS")});
    // One level up from LOCATIONS adds COUNTRIES but not REGIONS, and zero levels down keeps
    // DEPARTMENTS out.
    dialog.edParentLevel->setValue(1);
    dialog.edChildLevel->setValue(0);
    dialog.btnAddLevelClick();
    EXPECT_EQ(ListLabels(*dialog.lbUsed), (QStringList{QStringLiteral("COUNTRIES"), QStringLiteral("LOCATIONS")}));
    EXPECT_FALSE(ListLabels(*dialog.lbUnused).contains(QStringLiteral("COUNTRIES")));
    SelectLabels(*dialog.lbUnused, {QStringLiteral("EMPLOYEES"), QStringLiteral("SCOTT.BONUS")});
    dialog.btnAddOneClick();
    // Added and taken back, so BONUS must stay hidden after OK.
    SelectLabels(*dialog.lbUsed, {QStringLiteral("SCOTT.BONUS")});
    dialog.btnRemoveOneClick();
    return int(QDialog::Accepted);
  });
  dialog.Execute(d);
  QStringList visible;
  for (int i = 0; i < d.Count(); ++i) {
    if (d.Tables(i)->Shape.Visible) visible.append(d.Tables(i)->Name);
  }
  visible.sort();
  EXPECT_EQ(visible,
            (QStringList{QStringLiteral("COUNTRIES"), QStringLiteral("EMPLOYEES"), QStringLiteral("LOCATIONS")}));
  QStringList drawn;
  for (const TErRelation* r : d.Relations()) {
    if (r->Line) drawn.append(r->FkName);
  }
  drawn.sort();
  // A line needs both ends visible. LOCATIONS_FK has them; COUNTRIES_FK lacks REGIONS.
  // EMPLOYEES_FK appears once, for the self-reference, because the relation of the same name to
  // DEPARTMENTS has a hidden end.
  EXPECT_EQ(drawn, (QStringList{QStringLiteral("EMPLOYEES_FK"), QStringLiteral("LOCATIONS_FK")}));
}

TEST(ErSubsetDialog, SelectionRulesPickByRelations) {
  TErDiagram d;
  FillSubsetDiagram(d);
  TdlgSubset dialog;
  platform::ModalSeam::Override answer([&](QDialog&) {
    // The shapes haven't been hidden here, so all six tables start in the used list.
    QListWidget& list = *dialog.lbUsed;
    struct Case {
      int rule;
      QStringList selected;
    };
    // The order matters, because srInvert works on what the case before it left: REGIONS alone was
    // selected, so the other five follow. Independent means having children but no parent, which
    // rules out BONUS; standalone means having no relation at all.
    const Case cases[] = {
        {TdlgSubset::srLinked,
         {QStringLiteral("COUNTRIES"), QStringLiteral("DEPARTMENTS"), QStringLiteral("EMPLOYEES"),
          QStringLiteral("LOCATIONS"), QStringLiteral("REGIONS")}},
        {TdlgSubset::srStandalone, {QStringLiteral("SCOTT.BONUS")}},
        {TdlgSubset::srIndependent, {QStringLiteral("REGIONS")}},
        {TdlgSubset::srInvert,
         {QStringLiteral("COUNTRIES"), QStringLiteral("DEPARTMENTS"), QStringLiteral("EMPLOYEES"),
          QStringLiteral("LOCATIONS"), QStringLiteral("SCOTT.BONUS")}},
        {TdlgSubset::srNone, {}},
    };
    for (const Case& c : cases) {
      TdlgSubset::SelectByRule(list, c.rule);
      QStringList selected;
      for (const QListWidgetItem* item : list.selectedItems()) selected.append(item->text());
      selected.sort();
      EXPECT_EQ(selected, c.selected) << c.rule;
    }
    return int(QDialog::Rejected);
  });
  // Cancelling leaves Execute by EAbort, so a caller doesn't go on as if OK had been pressed.
  EXPECT_THROW(dialog.Execute(d), platform::EAbort);
}

}  // namespace
