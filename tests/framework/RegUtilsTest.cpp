// The settings routines and the conventions built on them.
#include "framework/core/DataModule.h"
#include "framework/core/RegUtils.h"
#include "platform/Registry.h"
#include "tests/platform/RegistryTestStore.h"
#include "tests/support/DialogScript.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QMainWindow>
#include <QMessageBox>
#include <gtest/gtest.h>

using namespace framework;

namespace {

const QString kForms = QStringLiteral("\\Software\\Brenmoor\\8\\Forms\\");

// The value as stored, read straight from the store.
platform::TRegistry OpenStored(const QString& path) {
  platform::TRegistry registry;
  if (!registry.OpenKey(path, false)) ADD_FAILURE() << "missing key " << path.toStdString();
  return registry;
}

TEST(RegUtils, SettingsNeverWrittenReadAsDefaultsAndCreateNothing) {
  registrytest::TTestStore store;
  EXPECT_EQ(ReadRegString(QStringLiteral("frmMain"), QStringLiteral("Options"), QStringLiteral("Font"),
                          QStringLiteral("def")),
            QStringLiteral("def"));
  EXPECT_EQ(ReadRegInteger(QStringLiteral("frmMain"), QStringLiteral("Options"), QStringLiteral("Size"), -7), -7);
  EXPECT_TRUE(ReadRegBool(QStringLiteral("frmMain"), QStringLiteral("Options"), QStringLiteral("On"), true));
  EXPECT_FALSE(ReadRegBool(QStringLiteral("frmMain"), QString(), QStringLiteral("On"), false));
  EXPECT_FALSE(store.FileExists());

  // With the key present and the value missing, the default too.
  WriteRegInteger(QStringLiteral("frmMain"), QStringLiteral("Options"), QStringLiteral("Other"), 1);
  EXPECT_EQ(ReadRegInteger(QStringLiteral("frmMain"), QStringLiteral("Options"), QStringLiteral("Size"), -7), -7);
  EXPECT_FALSE(platform::TRegistry().KeyExists(kForms + QStringLiteral("frmOther")));
  EXPECT_EQ(
      ReadRegString(QStringLiteral("frmOther"), QStringLiteral("Options"), QStringLiteral("Font"), QStringLiteral("d")),
      QStringLiteral("d"));
  EXPECT_FALSE(platform::TRegistry().KeyExists(kForms + QStringLiteral("frmOther")));
}

TEST(RegUtils, KeyPathIsScopeThenSectionWhenGiven) {
  registrytest::TTestStore store;
  WriteRegString(QStringLiteral("dlgPrettyPrint"), QString(), QStringLiteral("Indent"), QStringLiteral("2"));
  WriteRegString(QStringLiteral("frmMain"), QStringLiteral("Directories"), QStringLiteral("Diagram Directory"),
                 QStringLiteral("/d"));
  EXPECT_EQ(RegKeyPath(QStringLiteral("frmMain"), QStringLiteral("MRU")), kForms + QStringLiteral("frmMain\\MRU"));

  platform::TRegistry scope = OpenStored(kForms + QStringLiteral("dlgPrettyPrint"));
  EXPECT_EQ(scope.ReadString(QStringLiteral("Indent")), QStringLiteral("2"));
  EXPECT_TRUE(scope.GetKeyNames().isEmpty());
  platform::TRegistry section = OpenStored(kForms + QStringLiteral("frmMain\\Directories"));
  EXPECT_EQ(section.ReadString(QStringLiteral("Diagram Directory")), QStringLiteral("/d"));
}

TEST(RegUtils, BlankNamesAreNeverWrittenOrRead) {
  registrytest::TTestStore store;
  for (const QString& name : {QString(), QStringLiteral("   "), QStringLiteral(" \t ")}) {
    WriteRegString(QStringLiteral("frmMain"), QString(), name, QStringLiteral("x"));
    WriteRegInteger(QStringLiteral("frmMain"), QString(), name, 1);
    WriteRegBool(QStringLiteral("frmMain"), QString(), name, true);
    EXPECT_EQ(ReadRegString(QStringLiteral("frmMain"), QString(), name, QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_EQ(ReadRegInteger(QStringLiteral("frmMain"), QString(), name, 9), 9);
  }
  EXPECT_FALSE(store.FileExists());
}

TEST(RegUtils, NamesAreUsedUntrimmed) {
  registrytest::TTestStore store;
  WriteRegInteger(QStringLiteral("frmMain"), QString(), QStringLiteral(" Width "), 640);
  EXPECT_EQ(ReadRegInteger(QStringLiteral("frmMain"), QString(), QStringLiteral(" Width "), 0), 640);
  EXPECT_EQ(ReadRegInteger(QStringLiteral("frmMain"), QString(), QStringLiteral("Width"), 0), 0);
  QStringList names;
  ReadRegValueNames(QStringLiteral("frmMain"), QString(), names);
  EXPECT_EQ(names, QStringList{QStringLiteral(" Width ")});
}

TEST(RegUtils, EmptyStoredTextReadsAsTheDefault) {
  registrytest::TTestStore store;
  WriteRegString(QStringLiteral("frmMain"), QStringLiteral("Options"), QStringLiteral("Font"), QString());
  EXPECT_TRUE(OpenStored(kForms + QStringLiteral("frmMain\\Options")).ValueExists(QStringLiteral("Font")));
  EXPECT_EQ(ReadRegString(QStringLiteral("frmMain"), QStringLiteral("Options"), QStringLiteral("Font"),
                          QStringLiteral("Courier")),
            QStringLiteral("Courier"));
}

TEST(RegUtils, BooleansAreIntegersAndAnyNonZeroIsTrue) {
  registrytest::TTestStore store;
  WriteRegBool(QStringLiteral("Shared"), QStringLiteral("Behavior"), QStringLiteral("On"), true);
  WriteRegBool(QStringLiteral("Shared"), QStringLiteral("Behavior"), QStringLiteral("Off"), false);
  EXPECT_TRUE(ReadRegBool(QStringLiteral("Shared"), QStringLiteral("Behavior"), QStringLiteral("On"), false));
  EXPECT_FALSE(ReadRegBool(QStringLiteral("Shared"), QStringLiteral("Behavior"), QStringLiteral("Off"), true));
  EXPECT_EQ(ReadRegInteger(QStringLiteral("Shared"), QStringLiteral("Behavior"), QStringLiteral("On"), 0), 1);

  platform::TRegistry byHand = OpenStored(kForms + QStringLiteral("Shared\\Behavior"));
  for (const qint32 stored : {5, -1, 0}) {
    byHand.WriteInteger(QStringLiteral("Hand"), stored);
    EXPECT_EQ(ReadRegBool(QStringLiteral("Shared"), QStringLiteral("Behavior"), QStringLiteral("Hand"), stored == 0),
              stored != 0);
  }
}

TEST(RegUtils, ValuesOfAnotherTypeRaise) {
  registrytest::TTestStore store;
  WriteRegString(QStringLiteral("frmMain"), QString(), QStringLiteral("Text"), QStringLiteral("1"));
  WriteRegInteger(QStringLiteral("frmMain"), QString(), QStringLiteral("Number"), 1);
  EXPECT_THROW(ReadRegInteger(QStringLiteral("frmMain"), QString(), QStringLiteral("Text"), 0),
               platform::EErrorMessage);
  EXPECT_THROW(ReadRegBool(QStringLiteral("frmMain"), QString(), QStringLiteral("Text"), false),
               platform::EErrorMessage);
  EXPECT_THROW(ReadRegString(QStringLiteral("frmMain"), QString(), QStringLiteral("Number"), QString()),
               platform::EErrorMessage);
}

TEST(RegUtils, ListingRoutinesClearTheListFirst) {
  registrytest::TTestStore store;
  QStringList list{QStringLiteral("stale")};
  ReadRegKeyNames(QStringLiteral("frmMain"), QString(), list);
  EXPECT_TRUE(list.isEmpty());
  list = {QStringLiteral("stale")};
  ReadRegValueNames(QStringLiteral("frmMain"), QString(), list);
  EXPECT_TRUE(list.isEmpty());
  EXPECT_FALSE(store.FileExists());

  WriteRegString(QStringLiteral("frmMain"), QStringLiteral("MRU"), QStringLiteral("File-0"), QStringLiteral("/a.sql"));
  WriteRegString(QStringLiteral("frmMain"), QStringLiteral("MRU"), QStringLiteral("File-1"), QStringLiteral("/b.sql"));
  WriteRegBool(QStringLiteral("frmMain"), QStringLiteral("Menus"), QStringLiteral("actWrap"), true);
  list = {QStringLiteral("stale")};
  ReadRegKeyNames(QStringLiteral("frmMain"), QString(), list);
  EXPECT_EQ(list, (QStringList{QStringLiteral("Menus"), QStringLiteral("MRU")}));
  ReadRegValueNames(QStringLiteral("frmMain"), QStringLiteral("MRU"), list);
  EXPECT_EQ(list, (QStringList{QStringLiteral("File-0"), QStringLiteral("File-1")}));
}

TEST(RegUtils, WriteThatCannotCreateItsKeyRaisesWithThePath) {
  registrytest::TTestStore store;
  // A file where the store's folder should be: no key can be created.
  QFile blocker(store.ConfigHome() + QStringLiteral("/Brenmoor"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  try {
    WriteRegString(QStringLiteral("frmMain"), QStringLiteral("Options"), QStringLiteral("Font"), QStringLiteral("x"));
    FAIL() << "no error raised";
  } catch (const platform::EErrorMessage& e) {
    EXPECT_EQ(e.message(),
              QStringLiteral("Could not open registry path \r\n\\Software\\Brenmoor\\8\\Forms\\frmMain\\Options"));
  }
  EXPECT_EQ(
      ReadRegString(QStringLiteral("frmMain"), QStringLiteral("Options"), QStringLiteral("Font"), QStringLiteral("d")),
      QStringLiteral("d"));
}

TEST(RegUtils, HiddenMessagesAreBooleansOfTheMainFormsMsgDialogsSection) {
  registrytest::TTestStore store;
  EXPECT_FALSE(IsMessageHidden(QStringLiteral("HideOCiDllWarning")));
  SetMessageHidden(QStringLiteral("HideOCiDllWarning"), true);
  EXPECT_TRUE(IsMessageHidden(QStringLiteral("HideOCiDllWarning")));
  EXPECT_FALSE(IsMessageHidden(QStringLiteral("HideInMemoryWarning")));
  EXPECT_TRUE(OpenStored(kForms + QStringLiteral("frmMain\\MsgDialogs")).ReadBool(QStringLiteral("HideOCiDllWarning")));
  SetMessageHidden(QStringLiteral("HideOCiDllWarning"), false);
  EXPECT_FALSE(IsMessageHidden(QStringLiteral("HideOCiDllWarning")));
}

TEST(RegUtils, ToggleStatesAreKeptForFormsAndDataModulesOnly) {
  registrytest::TTestStore store;
  QMainWindow form;
  form.setObjectName(QStringLiteral("frmMain"));
  QWidget frame(&form);
  frame.setObjectName(QStringLiteral("frameEditor"));
  TDataModule module;
  module.setObjectName(QStringLiteral("dmGlobal"));
  QObject other;
  other.setObjectName(QStringLiteral("other"));

  struct Case {
    QObject* owner;
    QString scope;  // empty: not kept
  };
  const std::vector<Case> cases = {{&form, QStringLiteral("frmMain")},
                                   {&module, QStringLiteral("dmGlobal")},
                                   {&frame, QString()},
                                   {&other, QString()},
                                   {nullptr, QString()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.owner ? c.owner->objectName().toStdString() : std::string("no owner"));
    QAction action(c.owner);
    action.setObjectName(QStringLiteral("actToggle"));
    action.setCheckable(true);
    action.setChecked(true);
    EXPECT_EQ(BarButtonScope(&action), c.scope);
    SaveBarButtonState(&action);
    if (!c.scope.isEmpty()) {
      EXPECT_TRUE(ReadRegBool(c.scope, QStringLiteral("Menus"), QStringLiteral("actToggle"), false));
    }
  }
  // Nothing was kept for the other owners.
  QStringList scopes;
  ReadRegKeyNames(QString(), QString(), scopes);
  EXPECT_EQ(scopes, (QStringList{QStringLiteral("dmGlobal"), QStringLiteral("frmMain")}));
}

TEST(RegUtils, RestoringAToggleStateDefaultsToTheCurrentState) {
  registrytest::TTestStore store;
  QMainWindow form;
  form.setObjectName(QStringLiteral("frmMain"));
  QAction stored(&form);
  stored.setObjectName(QStringLiteral("actStored"));
  stored.setCheckable(true);
  SaveBarButtonState(&stored);  // unchecked
  stored.setChecked(true);
  RestoreBarButtonState(&stored);
  EXPECT_FALSE(stored.isChecked());

  QAction unsaved(&form);
  unsaved.setObjectName(QStringLiteral("actNew"));
  unsaved.setCheckable(true);
  for (const bool state : {true, false}) {
    unsaved.setChecked(state);
    RestoreBarButtonState(&unsaved);
    EXPECT_EQ(unsaved.isChecked(), state);
  }
}

// Without a reporter of its own, the program tells the user through the application-wide
// handler once the call that met the damaged file has returned its default.
TEST(RegUtils, DamagedStoreIsShownToTheUserOnce) {
  registrytest::TTestStore store;
  platform::TRegistryProblems::Override standard(nullptr);
  store.WriteFile("REGEDIT4\n\"orphan\"=\"value\"\n");
  testsupport::DialogScript dialogs;
  dialogs.Expect(store.FilePath(), QMessageBox::Ok);
  EXPECT_EQ(ReadRegInteger(QStringLiteral("frmMain"), QString(), QStringLiteral("Width"), 3), 3);
  EXPECT_EQ(ReadRegInteger(QStringLiteral("frmMain"), QString(), QStringLiteral("Width"), 4), 4);
  EXPECT_EQ(dialogs.Pending(), 1) << "shown from the event loop, not inside the read";
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(dialogs.Pending(), 0);
  ASSERT_EQ(dialogs.Seen().size(), 1);
  EXPECT_TRUE(dialogs.Seen()[0].contains(QStringLiteral("moved aside"))) << dialogs.Seen()[0].toStdString();
}

}  // namespace
