// The main window's diagram files and subsets as a person uses them on HR: subsets made, switched
// and removed, the diagram saved and opened again, a damaged file refused, and the diagram
// updated from the schema after a table was added.
#include "components/FlowChart.h"
#include "dataaccess/Query.h"
#include "erdiagram/model/ER.h"
#include "erdiagram/relmap/Main.h"
#include "erdiagram/model/SaveStreams.h"
#include "erdiagram/relmap/SubsetDialog.h"
#include "framework/core/GenUtils.h"
#include "framework/core/PrivateTemp.h"
#include "platform/Exceptions.h"
#include "tests/erdiagram/ErServerFixture.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QListWidget>
#include <QTabBar>
#include <QTemporaryDir>

using namespace erdiagram;

namespace {

// Reduces the window's state to lists of strings, so that a test can compare all tabs or all
// visible tables in one expectation.
class MainDiagramTest : public ErServerTest {
protected:
  void Scan() { ScanHr(); }
  QStringList Tabs() const {
    QStringList captions;
    for (int i = 0; i < form->tcSubsets->count(); ++i) captions.append(form->tcSubsets->tabText(i));
    return captions;
  }
  // Visibility is read from the model, not the canvas. HR's tables appear without their owner, as
  // in JOBS, and foreign ones with it, as in ERX.D. Sorting makes the result independent of the
  // order in which the diagram holds its tables.
  QStringList Shown() const {
    QStringList names;
    for (int i = 0; i < form->Diagram().Count(); ++i) {
      if (form->Diagram().Tables(i)->Shape.Visible) names.append(form->Diagram().Tables(i)->QualifiedName());
    }
    names.sort();
    return names;
  }
  // A file that cannot be opened gives the same empty array as an empty file, so a caller that
  // compares two reads should first check that one has content.
  QByteArray Read(const QString& path) const {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  // Creating a subset opens three dialogs in turn: the name, the members and the layout options.
  // All three answers are queued before the menu action is triggered, because the action returns
  // only after the last one.
  void NewSubset(const QString& name, const QStringList& members) {
    testsupport::DialogScript dialogs;
    dialogs.Expect(QStringLiteral("New diagram subset"), [&](QDialog& dialog) {
      static_cast<QInputDialog&>(dialog).setTextValue(name);
      return int(QDialog::Accepted);
    });
    dialogs.Expect(QStringLiteral("Diagram Subset Definition"), [&](QDialog& dialog) {
      auto& subset = static_cast<TdlgSubset&>(dialog);
      // Sets the selection of each row, so rows outside `members` are cleared too. A member
      // missing from the list is passed over silently and shows up only when the test compares the
      // visible tables.
      for (int i = 0; i < subset.lbUnused->count(); ++i)
        subset.lbUnused->item(i)->setSelected(members.contains(subset.lbUnused->item(i)->text()));
      subset.btnAddOneClick();
      return int(QDialog::Accepted);
    });
    dialogs.Expect(QStringLiteral("Options"), int(QDialog::Accepted));
    form->mnuNewSubset->trigger();
    EXPECT_EQ(dialogs.Pending(), 0) << dialogs.Seen().join(QLatin1Char('|')).toStdString();
  }
  QTemporaryDir folder;
};

// Kept in sorted order because Shown sorts its result; a new name must go in its sorted place.
const QStringList kAll = {QStringLiteral("COUNTRIES"), QStringLiteral("DEPARTMENTS"), QStringLiteral("EMPLOYEES"),
                          QStringLiteral("ERX.D"),     QStringLiteral("JOBS"),        QStringLiteral("JOB_HISTORY"),
                          QStringLiteral("LOCATIONS"), QStringLiteral("REGIONS")};

TEST_F(MainDiagramTest, SubsetsAreSavedOpenedAgainByteForByteSwitchedAndRemoved) {
  Scan();
  NewSubset(QStringLiteral("People"), {QStringLiteral("EMPLOYEES"), QStringLiteral("JOBS")});
  EXPECT_EQ(Tabs(), (QStringList{kEntireDiagram, QStringLiteral("People"), kRemainingTables}));
  // The new subset goes between the two fixed tabs and becomes the current one.
  EXPECT_EQ(form->tcSubsets->currentIndex(), 1);
  EXPECT_EQ(Shown(), (QStringList{QStringLiteral("EMPLOYEES"), QStringLiteral("JOBS")}));
  // EMP_JOB_FK and the manager's self-reference.
  EXPECT_EQ(form->dxFlowChart->Connections().size(), 2);
  // A copy, not a reference, since it is compared after the file has been loaded again.
  const TErShapeGeometry jobs = form->Diagram().FindTable(QStringLiteral("HR"), QStringLiteral("JOBS"))->Shape;
  // A name that differs only in letter case is refused.
  testsupport::DialogScript duplicate;
  duplicate.Expect(QStringLiteral("New diagram subset"), [](QDialog& dialog) {
    static_cast<QInputDialog&>(dialog).setTextValue(QStringLiteral("PEOPLE"));
    return int(QDialog::Accepted);
  });
  try {
    // Calls the handler directly so that the exception reaches the catch below. Qt does not
    // support exceptions thrown through signal delivery, which a triggered action would use.
    form->mnuNewSubsetClick();
    ADD_FAILURE() << "a duplicate subset was made";
  } catch (const platform::EErrorMessage& e) {
    EXPECT_EQ(e.message(), QStringLiteral("Duplicate identifier"));
  }
  // The last tab shows what no subset contains: the eight tables less EMPLOYEES and JOBS leave
  // six.
  form->tcSubsets->setCurrentIndex(2);
  QStringList remaining = kAll;
  remaining.removeAll(QStringLiteral("EMPLOYEES"));
  remaining.removeAll(QStringLiteral("JOBS"));
  EXPECT_EQ(Shown(), remaining);
  form->tcSubsets->setCurrentIndex(0);
  EXPECT_EQ(Shown(), kAll);

  const QString path = folder.filePath(QStringLiteral("hr.DGR"));
  testsupport::DialogScript save;
  save.Expect(QStringLiteral("Save ER Diagram"), [&](QDialog& dialog) {
    static_cast<QFileDialog&>(dialog).selectFile(path);
    return int(QDialog::Accepted);
  });
  form->mnuSaveAs->trigger();
  EXPECT_EQ(form->FileName, path);
  const QByteArray saved = Read(path);
  ASSERT_FALSE(saved.isEmpty());

  form->OpenDiagramFile(path);
  EXPECT_EQ(Tabs(), (QStringList{kEntireDiagram, QStringLiteral("People"), kRemainingTables}));
  EXPECT_EQ(form->tcSubsets->currentIndex(), 0);
  EXPECT_EQ(form->dxFlowChart->Objects().size(), 8);
  // Saving the freshly loaded diagram must reproduce the file exactly, so anything that loading
  // drops or reorders shows up here as a byte difference.
  form->mnuSaveClick();
  EXPECT_EQ(Read(path), saved);
  form->tcSubsets->setCurrentIndex(1);
  EXPECT_EQ(Shown(), (QStringList{QStringLiteral("EMPLOYEES"), QStringLiteral("JOBS")}));
  const TErShapeGeometry reopened = form->Diagram().FindTable(QStringLiteral("HR"), QStringLiteral("JOBS"))->Shape;
  EXPECT_EQ(reopened.Rect(), jobs.Rect());
  EXPECT_EQ(reopened.Color, jobs.Color);

  // Acts on the current tab, which is People since the switch to index 1 above.
  form->mnuRemoveSubset->trigger();
  EXPECT_EQ(Tabs(), (QStringList{kEntireDiagram, kRemainingTables}));
  EXPECT_EQ(form->tcSubsets->currentIndex(), 0);
  // Membership is stored with each table, so removing the tab is not enough; the definition must
  // be gone from all tables.
  for (int i = 0; i < form->Diagram().Count(); ++i)
    EXPECT_FALSE(form->Diagram().Tables(i)->FindSubsetDef(QStringLiteral("People")));
}

TEST_F(MainDiagramTest, DamagedOrNewerFilesAreRefusedAndChangeNothing) {
  Scan();
  NewSubset(QStringLiteral("Jobs"), {QStringLiteral("JOBS")});
  const QString good = folder.filePath(QStringLiteral("good.DGR"));
  form->Diagram().SaveToFile(form->SubsetTabs(), good);
  const QByteArray bytes = Read(good);
  TSaveStream newer;
  // A stored integer takes five bytes, a type letter and four value bytes, and the file begins
  // with the integer 4. Replacing the first five bytes thus gives a file that differs from the
  // good one only in its leading number, now 5.
  newer.WriteInteger(5);
  struct Case {
    QByteArray content;
    QString message;
  };
  // Cutting three bytes off the end makes the read fail only after nearly the whole file has been
  // read, which shows that a late error leaves the open diagram alone too.
  const Case cases[] = {{bytes.left(bytes.size() - 3), QStringLiteral("Stream read error, end of stream exceeded")},
                        {newer.Bytes() + bytes.mid(5), QStringLiteral("Cannot read newer file format.")}};
  for (const Case& c : cases) {
    const QString path = folder.filePath(QStringLiteral("bad.DGR"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(c.content);
    // Closing flushes the content to disk before the window reads the file.
    file.close();
    try {
      form->OpenDiagramFile(path);
      ADD_FAILURE() << c.message.toStdString();
    } catch (const platform::Exception& e) {
      EXPECT_EQ(e.message(), c.message);
    }
    // Checked after each bad file, so the second one also meets an intact diagram.
    EXPECT_EQ(Tabs(), (QStringList{kEntireDiagram, QStringLiteral("Jobs"), kRemainingTables}));
    EXPECT_EQ(Shown(), QStringList{QStringLiteral("JOBS")});
    EXPECT_EQ(form->Diagram().Count(), 8);
    EXPECT_EQ(form->dxFlowChart->Objects().size(), 8);
  }
}

TEST_F(MainDiagramTest, UpdateFromSchemaKeepsTheLayoutAndAddsANewTableAtTheCorner) {
  Scan();
  NewSubset(QStringLiteral("Jobs"), {QStringLiteral("JOBS")});
  form->tcSubsets->setCurrentIndex(0);
  TErTable* employees = form->Diagram().FindTable(QStringLiteral("HR"), QStringLiteral("EMPLOYEES"));
  // An unusual position, so that finding it again after the update cannot be a result of the
  // automatic layout.
  employees->Shape.Left = 1234;
  employees->Shape.Top = 567;
  auto execute = [this](const QString& sql) {
    dataaccess::Query query(&form->OraSession);
    query.setText(sql);
    query.execute();
  };
  execute(QStringLiteral("CREATE TABLE audit_note (id NUMBER PRIMARY KEY, note VARCHAR2(100))"));
  // Drops the table when the test ends, even if a fatal assertion returns early. The database
  // outlives the test, and other tests count exactly eight tables. The guard is declared after
  // `execute` and so is destroyed before it, while the form still exists.
  struct TDrop {
    std::function<void()> drop;
    ~TDrop() { drop(); }
  } dropLater{[&] { execute(QStringLiteral("DROP TABLE audit_note")); }};
  testsupport::DialogScript dialogs;
  dialogs.Expect(QStringLiteral("Please select DB Schema"), AcceptSchema);
  form->mnuUpdatefromSchema->trigger();
  EXPECT_EQ(dialogs.Pending(), 0) << dialogs.Seen().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(Tabs(), (QStringList{kEntireDiagram, QStringLiteral("Jobs"), kRemainingTables}));
  // The update keeps the layout in a temporary file, whose name must not become the diagram's own
  // file name.
  EXPECT_TRUE(form->FileName.isEmpty());
  // Looked up again, because the pointer from before the update may no longer be valid.
  employees = form->Diagram().FindTable(QStringLiteral("HR"), QStringLiteral("EMPLOYEES"));
  EXPECT_EQ(employees->Shape.Rect().topLeft(), QPoint(1234, 567));
  EXPECT_EQ(employees->PkCount, 1);
  const TErTable* added = form->Diagram().FindTable(QStringLiteral("HR"), QStringLiteral("AUDIT_NOTE"));
  ASSERT_TRUE(added);
  // No layout was kept for the new table, so it gets the default square at the origin.
  EXPECT_EQ(added->Shape.Rect(), QRect(0, 0, 200, 200));
  EXPECT_EQ(form->dxFlowChart->Objects().size(), 9);
  form->tcSubsets->setCurrentIndex(1);
  EXPECT_EQ(Shown(), QStringList{QStringLiteral("JOBS")});
}

TEST_F(MainDiagramTest, UpdateFromSchemaKeepsTheLayoutInAPrivateFileAndRemovesIt) {
  Scan();
  const QString shared = framework::GetTempDir();
  const QString privateDir = framework::PrivateTempDir();
  // A file of that name already there (a run that crashed, or someone else's) is left alone.
  const QString earlier = QDir(privateDir).filePath(QStringLiteral("RelmapTemp.DGR"));
  {
    QFile file(earlier);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not ours");
  }
  // The first pass completes the update and the second cancels it in the schema dialog; the
  // temporary file must disappear both ways.
  for (const bool cancel : {false, true}) {
    QStringList during;
    QFileDevice::Permissions mode;
    QByteArray head;
    testsupport::DialogScript dialogs;
    // This handler runs in the middle of the update, while the temporary file exists, so the
    // folder, the permissions and the file's first bytes are captured here and compared later.
    dialogs.Expect(QStringLiteral("Please select DB Schema"), [&](QDialog& dialog) {
      during = QDir(privateDir).entryList(QDir::Files, QDir::Name);
      // The plain name is taken by the earlier file, so the update moves on to a numbered one.
      const QString ours = QDir(privateDir).filePath(QStringLiteral("RelmapTemp-1.DGR"));
      mode = QFile::permissions(ours);
      head = Read(ours).left(5);
      EXPECT_TRUE(QDir(shared).entryList({QStringLiteral("RelmapTemp*")}, QDir::Files).isEmpty());
      return cancel ? int(QDialog::Rejected) : AcceptSchema(dialog);
    });
    try {
      form->mnuUpdatefromSchemaClick();
      EXPECT_FALSE(cancel);
    } catch (const platform::EAbort&) {
      EXPECT_TRUE(cancel);
    }
    EXPECT_EQ(dialogs.Pending(), 0);
    EXPECT_EQ(during, (QStringList{QStringLiteral("RelmapTemp-1.DGR"), QStringLiteral("RelmapTemp.DGR")})) << cancel;
    // Qt reports the owner's rights twice for a file of the current user, as Owner and as User
    // flags. Together they mean read and write for the owner and nothing for anyone else.
    EXPECT_EQ(mode, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser)
        << cancel;
    // The length is passed explicitly because the literal contains zero bytes, at the first of
    // which the array would otherwise end.
    EXPECT_EQ(head, QByteArray("I\x04\x00\x00\x00", 5)) << cancel;
    // Afterwards only the earlier file is there, as it was, and nothing in the shared folder.
    EXPECT_EQ(QDir(privateDir).entryList(QDir::Files), QStringList{QStringLiteral("RelmapTemp.DGR")}) << cancel;
    EXPECT_EQ(Read(earlier), QByteArray("not ours"));
    EXPECT_TRUE(QDir(shared).entryList({QStringLiteral("RelmapTemp*")}, QDir::Files).isEmpty());
  }
  // The group may not list the folder, and others may neither list nor enter it.
  EXPECT_EQ(QFile::permissions(privateDir) & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::ExeOther),
            QFileDevice::Permissions());
}

}  // namespace
