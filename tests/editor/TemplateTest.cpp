// The editor template: its settings files, lexer library, completion and the object cache.
#include "editor/frame/Editor.h"
#include "editor/frame/EditorTemplate.h"
#include "framework/core/BasicUtils.h"
#include "framework/core/RegUtils.h"
#include "tests/platform/RegistryTestStore.h"
#include "tests/support/DialogScript.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace editor;

namespace {

// An empty settings folder and program folder for one test.
class TemplateTest : public ::testing::Test {
protected:
  // Removing the settings folder makes each test begin like a first run, so no file written by an
  // earlier template can be read. The program folder is new for each test too, and QTemporaryDir
  // deletes it when the fixture goes.
  void SetUp() override {
    QDir(framework::SyntaxMemoDir()).removeRecursively();
    program = std::make_unique<QTemporaryDir>(testsupport::TestRoot() + QStringLiteral("/prog-XXXXXX"));
  }
  // The name is joined on without a separator, so SyntaxMemoDir() has to end with one.
  QString UserFile(const char* name) const { return framework::SyntaxMemoDir() + QLatin1String(name); }
  QString ProgramFile(const char* name) const { return QDir(program->path()).filePath(QLatin1String(name)); }
  // Missing folders are created first, since SetUp has removed the settings folder. The function
  // returns void because ASSERT_TRUE needs that; a failure leaves only this function, not the
  // calling test.
  static void Write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
  }

  registrytest::TTestStore store;
  std::unique_ptr<QTemporaryDir> program;
};

TEST_F(TemplateTest, FirstRunWorksWithBuiltInsAndWritesEveryFileButTheLexerLibrary) {
  {
    // The inner block matters: the checks after it are about what the template leaves behind when
    // it is destroyed, namely the written files and a cleared Instance().
    TfrmEditorTemplate tpl(nullptr, program->path());
    EXPECT_EQ(TfrmEditorTemplate::Instance(), &tpl);
    EXPECT_EQ(tpl.SyntaxManager().Lexers().size(), 49u);
    EXPECT_EQ(tpl.SyntaxManager().FindByFileName(QStringLiteral("x.pkb"))->name, QStringLiteral("PL/SQL"));
    // The type is found although the name goes on after .sql, so a shortcut to a script is treated
    // like the script itself.
    EXPECT_EQ(tpl.SyntaxManager().FindByFileName(QStringLiteral("dummy.sql.lnk"))->name, QStringLiteral("PL/SQL"));
    EXPECT_EQ(tpl.SyntaxManager().FindByFileName(QStringLiteral("dummy.txt"))->name, QStringLiteral("Def text"));
    EXPECT_EQ(tpl.SyntaxManager().FindByFileName(QStringLiteral("dummy.ora"))->name, QStringLiteral("Ini files"));
    EXPECT_EQ(tpl.AutoReplacement(QStringLiteral("thsi")), QStringLiteral("this"));
    EXPECT_NE(tpl.SharedStyles().Find(QStringLiteral("ExecErr")), nullptr);
    EXPECT_EQ(tpl.Props().gutterWidth, 45);
  }
  EXPECT_EQ(TfrmEditorTemplate::Instance(), nullptr);
  for (const char* name : {"SyntProps.ini", "SyntStyles.ecs", "SharedStyles.ess", "SyntAutoReplace.ari",
                           "ecDictionary.ini", "SyntKeyMapping.ini"})
    EXPECT_TRUE(QFile::exists(UserFile(name))) << name;
  EXPECT_FALSE(QFile::exists(UserFile("LexLib.LXL")));
}

TEST_F(TemplateTest, SettingsChangedInOneRunAreThereInTheNext) {
  {
    TfrmEditorTemplate tpl(nullptr, program->path());
    // The new list replaces the built-in one instead of adding to it, which is why "thsi" has no
    // replacement in the second template.
    tpl.SetAutoReplaceItems({QStringLiteral("slf=select * from")});
    tpl.SetDictionaryWords({QStringLiteral("brenmoor"), QStringLiteral("scrivo")});
    tpl.Props().gutterWidth = 60;
    tpl.Props().font = QStringLiteral("DejaVu Sans Mono,15");
    // The shortcut is stored as a number, the key and its modifier combined by Qt. It is computed
    // here and again below so that the test need not spell out the value.
    tpl.SetKeyMapping(QStringLiteral("2170=%1,0").arg(QKeyCombination(Qt::CTRL | Qt::Key_L).toCombined()));
  }
  TfrmEditorTemplate again(nullptr, program->path());
  EXPECT_EQ(again.AutoReplacement(QStringLiteral("slf")), QStringLiteral("select * from"));
  EXPECT_TRUE(again.AutoReplacement(QStringLiteral("thsi")).isEmpty());
  EXPECT_EQ(again.DictionaryWords(), (QStringList{QStringLiteral("brenmoor"), QStringLiteral("scrivo")}));
  EXPECT_EQ(again.Props().gutterWidth, 60);
  EXPECT_EQ(again.Props().font, QStringLiteral("DejaVu Sans Mono,15"));
  EXPECT_EQ(again.KeyMapping(), QStringLiteral("2170=%1,0").arg(QKeyCombination(Qt::CTRL | Qt::Key_L).toCombined()));
}

TEST_F(TemplateTest, FilesBesideTheProgramAreReadWhenTheUserHasNone) {
  // This library names only sql and plsql as extensions. It takes the place of the built-in
  // definitions, so a.pkb, known on a plain first run, now finds no lexer.
  Write(ProgramFile("LexLib.LXL"), "[PL/SQL]\nExtensions=sql plsql\n");
  Write(ProgramFile("SyntAutoReplace.ari"), "xx=extra\n");
  Write(ProgramFile("SyntKeyMapping.ini"), "[SyntKeyMapping1]\nAsString=9=9,9\n");
  {
    TfrmEditorTemplate tpl(nullptr, program->path());
    EXPECT_EQ(tpl.SyntaxManager().FindByFileName(QStringLiteral("a.plsql"))->name, QStringLiteral("PL/SQL"));
    EXPECT_EQ(tpl.SyntaxManager().FindByFileName(QStringLiteral("a.pkb")), nullptr);
    EXPECT_EQ(tpl.AutoReplacement(QStringLiteral("xx")), QStringLiteral("extra"));
    EXPECT_TRUE(tpl.KeyMapping().isEmpty()) << "the key mapping is read from the settings folder only";
  }
  EXPECT_FALSE(QFile::exists(UserFile("LexLib.LXL"))) << "the library is copied only by the lexer dialogs";
  // The user's own file wins over the program's.
  Write(UserFile("SyntAutoReplace.ari"), "yy=mine\n");
  // The files are read when a template is built, so a second one is needed to see the user's file.
  // The two lists are not merged: "xx" from the program folder is gone.
  TfrmEditorTemplate tpl(nullptr, program->path());
  EXPECT_EQ(tpl.AutoReplacement(QStringLiteral("yy")), QStringLiteral("mine"));
  EXPECT_TRUE(tpl.AutoReplacement(QStringLiteral("xx")).isEmpty());
}

TEST_F(TemplateTest, ADamagedComponentFileIsReportedAndStartUpGoesOn) {
  // The content plays no part, since the loader below is a lambda that throws regardless. The file
  // only has to exist for the loader to be called.
  Write(UserFile("SyntStyles.ecs"), "x");
  testsupport::DialogScript script;
  script.Expect(QStringLiteral("damaged"), QMessageBox::Ok);
  int loaded = 0;
  // The result tells that a file was found, not that it loaded: the loader's error is shown in a
  // dialog and the call still returns true. The loader has run once, so there was no second try.
  EXPECT_TRUE(TfrmEditorTemplate::LoadComponentFile(
      [&](const QString&) {
        ++loaded;
        throw platform::EErrorMessage(QStringLiteral("SyntStyles.ecs is damaged"));
      },
      UserFile("SyntStyles.ecs"), ProgramFile("SyntStyles.ecs")));
  EXPECT_EQ(loaded, 1);
  // With neither file present the loader is not called at all, so the counter stays at 1 and the
  // answer is false.
  EXPECT_FALSE(
      TfrmEditorTemplate::LoadComponentFile([&](const QString&) { ++loaded; }, UserFile("none"), ProgramFile("none")));
  EXPECT_EQ(loaded, 1);
}

TEST(ObjectCache, FilledOnceSortedWithoutUnderscoreNamesAndQueriedWithAQuotedSchema) {
  TObjectCache cache;
  QStringList queries;
  // The rows are chosen for their odd cases: a trailing blank, a leading underscore, a lower-case
  // name, an entry without owner, and the same name under two owners.
  auto query = [&](const QString& sql) {
    queries << sql;
    return std::vector<std::array<QString, 3>>{
        {QStringLiteral("PACKAGE"), QStringLiteral("DBMS_OUTPUT "), QStringLiteral("SYS")},
        {QStringLiteral("TABLE"), QStringLiteral("_HIDDEN"), QStringLiteral("HR")},
        {QStringLiteral("TABLE"), QStringLiteral("dbms_local"), QStringLiteral("HR")},
        {QStringLiteral("SYNONYM"), QStringLiteral("DBMS_LOB"), QStringLiteral("PUBLIC")},
        {QStringLiteral("EXCEPTION"), QStringLiteral("NO_DATA_FOUND"), QString()},
        {QStringLiteral("VIEW"), QStringLiteral("DBMS_OUTPUT"), QStringLiteral("HR")}};
  };
  cache.Load(QStringLiteral("O'HARA"), query);
  // The second call is ignored even though it names another schema; the cache keeps what the first
  // one loaded.
  cache.Load(QStringLiteral("OTHER"), query);
  ASSERT_EQ(queries.size(), 1) << "filled once per run";
  // The schema name goes into the SQL text as a literal, so its quote has to be doubled in both
  // places: O'HARA becomes 'O''HARA'.
  EXPECT_TRUE(queries[0].contains(QStringLiteral("s.OWNER IN ('PUBLIC', 'O''HARA')")));
  EXPECT_TRUE(queries[0].contains(QStringLiteral("where o.OWNER = 'O''HARA'")));
  EXPECT_FALSE(queries[0].contains(QStringLiteral("'OTHER'")));
  std::vector<QString> names;
  for (const auto& entry : cache.Entries()) names.push_back(entry.ObjectName);
  // The order ignores case: dbms_local comes after DBMS_LOB because C follows B, where a plain
  // comparison would put it last. The trailing blank is gone and _HIDDEN is left out.
  EXPECT_EQ(names, (std::vector<QString>{QStringLiteral("DBMS_LOB"), QStringLiteral("dbms_local"),
                                         QStringLiteral("DBMS_OUTPUT"), QStringLiteral("DBMS_OUTPUT"),
                                         QStringLiteral("NO_DATA_FOUND")}));
  QStringList items, display;
  // Matching the prefix does respect case, unlike the sorting, so dbms_local is not offered for
  // "DBMS_". The two lists run in parallel: entry n of `display` describes entry n of `items`.
  cache.GetCompletionItems(QStringLiteral("DBMS_"), items, display);
  EXPECT_EQ(items,
            (QStringList{QStringLiteral("DBMS_LOB"), QStringLiteral("DBMS_OUTPUT"), QStringLiteral("DBMS_OUTPUT")}));
  EXPECT_EQ(display, (QStringList{QStringLiteral("\\s1\\synonym\\t\\\\s4\\DBMS_LOB\\t\\\\s0\\PUBLIC"),
                                  QStringLiteral("\\s1\\package\\t\\\\s3\\DBMS_OUTPUT\\t\\\\s0\\SYS"),
                                  QStringLiteral("\\s1\\view\\t\\\\s2\\DBMS_OUTPUT\\t\\\\s0\\HR")}));
}

TEST(ObjectCache, DisplayStyleMarkers) {
  // The type decides the style number in front of the name. The comparison respects case: "TABLE"
  // gets 2, while "table" falls to 5, the same as TYPE.
  const std::pair<const char*, const char*> cases[] = {
      {"TABLE", "\\s2\\"},    {"VIEW", "\\s2\\"},    {"PACKAGE", "\\s3\\"},  {"PROCEDURE", "\\s3\\"},
      {"FUNCTION", "\\s3\\"}, {"SYNONYM", "\\s4\\"}, {"SEQUENCE", "\\s6\\"}, {"EXCEPTION", "\\s6\\"},
      {"TYPE", "\\s5\\"},     {"table", "\\s5\\"}};
  for (const auto& [type, marker] : cases) {
    const TAutoCompletionObj entry(QString::fromLatin1(type), QStringLiteral("N"), QString());
    // An entry without an owner ends after its name; the third column with the owner is left off.
    EXPECT_EQ(entry.GetDisplayText(), QStringLiteral("\\s1\\") + QString::fromLatin1(type).toLower() +
                                          QStringLiteral("\\t\\") + QLatin1String(marker) + 'N');
  }
}

TEST_F(TemplateTest, CompletionAsksTheActiveFrameOnlyWhenConnectedAndAllowed) {
  TfrmEditorTemplate tpl(nullptr, program->path());
  TfraEditor frame;
  frame.InitEditor();
  frame.FillCompletionLists = [](QStringList& items, QStringList& display, const QString& separator) {
    items << QStringLiteral("EMPLOYEES");
    display << separator;
  };
  bool connected = false;
  tpl.IsMainSessionConnected = [&] { return connected; };
  // The stale entry shows that the list is emptied even when the frame is not asked. Otherwise the
  // popup could offer words from an earlier request.
  QStringList items{QStringLiteral("stale")}, display;
  tpl.AutoCompletePopup1GetAutoCompleteList(items, display);
  EXPECT_TRUE(items.isEmpty()) << "not connected";
  connected = true;
  framework::WriteRegBool(QStringLiteral("Shared"), QStringLiteral("Editor"), QStringLiteral("Auto Completion"), false);
  tpl.AutoCompletePopup1GetAutoCompleteList(items, display);
  EXPECT_TRUE(items.isEmpty()) << "automatic completion is off";
  // A request made by the user overrides the switched-off setting, which holds back only automatic
  // completion.
  frame.ExplicitCompletionRequest = true;
  tpl.AutoCompletePopup1GetAutoCompleteList(items, display);
  EXPECT_EQ(items, QStringList{QStringLiteral("EMPLOYEES")});
  EXPECT_EQ(display, QStringList{QStringLiteral(".")});
  // A failure while the lists are filled must not reach the editor during typing; the caller gets
  // an empty list instead.
  frame.FillCompletionLists = [](QStringList&, QStringList&, const QString&) { throw std::runtime_error("lost"); };
  tpl.AutoCompletePopup1GetAutoCompleteList(items, display);
  EXPECT_TRUE(items.isEmpty()) << "errors are swallowed";
}

}  // namespace
