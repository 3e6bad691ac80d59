// The icons of the three programs: every tool-bar button and every action with an icon name shows
// a picture from the installed themes, the programs' own icons come in three drawn sizes, and the
// user's theme wins where it has the icon.
#include "debugger/Main.h"
#include "editor/frame/Editor.h"
#include "editor/frame/EditorActions.h"
#include "editor/frame/EditorTemplate.h"
#include "scrivo/Main.h"
#include "editor/frame/SqlQuery.h"
#include "erdiagram/relmap/Main.h"
#include "framework/core/ActionIcons.h"
#include "tests/framework/AnyMainFixture.h"
#include "tests/support/TestEnvironment.h"

#include <QAction>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// What one program's windows hold: the main form and, for the editors, the editor template.
struct TProgramWindows {
  QString program;
  std::unique_ptr<framework::TfrmAnyMain> form;
  std::unique_ptr<editor::TfrmEditorTemplate> editorTemplate;
  // Windows the program makes on demand (Scrivo's result and output windows), owned by the form.
  std::vector<QWidget*> more;
};

class ProgramIconsTest : public ::testing::Test {
protected:
  std::vector<TProgramWindows> CreatePrograms() {
    std::vector<TProgramWindows> programs;
    programs.push_back({QStringLiteral("Scrivo"),
                        framework::TfrmAnyMain::Create<editor::TfrmMain>(),
                        std::make_unique<editor::TfrmEditorTemplate>(nullptr, folder.path()),
                        {}});
    auto& scrivo = static_cast<editor::TfrmMain&>(*programs.back().form);
    programs.back().more = {editor::EnsureSqlQueryForm(), scrivo.EnsureOutputWindow()};
    programs.push_back({QStringLiteral("Debugger"),
                        framework::TfrmAnyMain::Create<debugger::TfrmMain>(),
                        std::make_unique<editor::TfrmEditorTemplate>(nullptr, folder.path()),
                        {}});
    programs.push_back({QStringLiteral("Relmap"), framework::TfrmAnyMain::Create<erdiagram::TfrmMain>(), nullptr, {}});
    return programs;
  }

  NoDesktopTools noTools;
  QTemporaryDir folder{testsupport::TestRoot() + QStringLiteral("/tpl-XXXXXX")};
};

// A picture that shows something: not null, and not wholly transparent.
bool Shows(const QIcon& icon, int size, QIcon::Mode mode = QIcon::Normal) {
  const QImage image = icon.pixmap(QSize(size, size), mode).toImage();
  if (image.isNull()) return false;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(image.pixel(x, y)) != 0) return true;
  return false;
}

QString Describe(const QString& program, const QObject* object) {
  return program + QLatin1Char(' ') + object->objectName() + QLatin1Char(' ') +
         framework::ActionIconName(object->objectName());
}

TEST_F(ProgramIconsTest, EveryToolBarButtonAndEveryNamedActionShowsAnIcon) {
  std::vector<TProgramWindows> programs = CreatePrograms();
  for (const TProgramWindows& windows : programs) {
    int toolBarButtons = 0, named = 0;
    std::vector<QObject*> roots{windows.form.get()};
    if (windows.editorTemplate) roots.push_back(windows.editorTemplate.get());
    for (QWidget* window : windows.more) roots.push_back(window);
    for (QObject* root : roots) {
      // The actions behind the bars' buttons: tool bars, and the bars of buttons a window lays out.
      QList<QAction*> buttons;
      for (const QToolBar* bar : root->findChildren<QToolBar*>()) buttons += bar->actions();
      for (const QToolButton* button : root->findChildren<QToolButton*>())
        if (button->defaultAction()) buttons << button->defaultAction();
      for (QAction* action : buttons) {
        if (action->isSeparator()) continue;
        ++toolBarButtons;
        EXPECT_TRUE(Shows(action->icon(), 22))
            << Describe(windows.program, action).toStdString() << action->text().toStdString();
      }
      for (QObject* object : root->findChildren<QObject*>()) {
        if (framework::ActionIconName(object->objectName()).isEmpty()) continue;
        QIcon icon;
        if (auto* action = qobject_cast<QAction*>(object)) icon = action->icon();
        else if (auto* menu = qobject_cast<QMenu*>(object)) icon = menu->icon();
        else if (auto* button = qobject_cast<QToolButton*>(object)) icon = button->icon();
        else continue;
        ++named;
        for (int size : {16, 22, 32})
          EXPECT_TRUE(Shows(icon, size)) << Describe(windows.program, object).toStdString() << size;
      }
    }
    // The editors have a tool bar; the diagrammer has its zoom buttons and menus.
    if (windows.program != QStringLiteral("Relmap")) {
      EXPECT_GT(toolBarButtons, 0) << windows.program.toStdString();
    }
    EXPECT_GT(named, 0) << windows.program.toStdString();
  }
}

TEST_F(ProgramIconsTest, EachProgramHasItsOwnApplicationIcon) {
  std::vector<QImage> pictures;
  for (const QString& program : {QStringLiteral("Scrivo"), QStringLiteral("Debugger"), QStringLiteral("Relmap")}) {
    const QIcon icon = framework::ProgramIcon(program);
    EXPECT_TRUE(Shows(icon, 48)) << program.toStdString();
    const QImage picture = icon.pixmap(48).toImage();
    for (const QImage& other : pictures) EXPECT_NE(picture, other) << program.toStdString();
    pictures.push_back(picture);
    // Its desktop entry names the icon written into the user's hicolor theme.
    const QString icons = testsupport::TestRoot() + QStringLiteral("/icons-") + program;
    ASSERT_TRUE(framework::InstallProgramIcon(program, icons));
    QFile written(icons + QStringLiteral("/hicolor/scalable/apps/") + framework::ProgramIconName(program) +
                  QStringLiteral(".svg"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << written.fileName().toStdString();
    EXPECT_TRUE(written.readAll().startsWith("<svg"));
  }
}

// The programs' own icons: each is drawn at 16, 22 and 32 pixels, and its disabled form differs
// from the normal one.
TEST_F(ProgramIconsTest, OwnIconsComeInThreeSizesWithADisabledForm) {
  framework::SetUpIconThemes();
  const QString theme = QStringLiteral(":/icons/") + framework::OwnIconThemeName();
  QStringList names;
  for (QDirIterator it(theme + QStringLiteral("/16/actions"), {QStringLiteral("*.svg")}); it.hasNext();)
    names << QFileInfo(it.next()).completeBaseName();
  ASSERT_GE(names.size(), 16);
  for (const QString& name : names) {
    const QIcon icon = QIcon::fromTheme(name);
    for (int size : {16, 22, 32}) {
      EXPECT_TRUE(QFile::exists(QStringLiteral("%1/%2/actions/%3.svg").arg(theme).arg(size).arg(name)))
          << name.toStdString() << size;
      EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size))) << name.toStdString() << size;
      ASSERT_TRUE(Shows(icon, size)) << name.toStdString() << size;
      EXPECT_NE(icon.pixmap(QSize(size, size), QIcon::Disabled).toImage(), icon.pixmap(QSize(size, size)).toImage())
          << name.toStdString() << size;
    }
  }
}

// A desktop theme that has an icon shows it; what it lacks comes from the themes behind it.
TEST_F(ProgramIconsTest, TheUsersThemeWinsWhereItHasTheIcon) {
  framework::SetUpIconThemes();
  QTemporaryDir themes(testsupport::TestRoot() + QStringLiteral("/themes-XXXXXX"));
  QDir(themes.path()).mkpath(QStringLiteral("desk/22/actions"));
  auto write = [&](const QString& file, const QByteArray& text) {
    QFile out(themes.path() + QStringLiteral("/desk/") + file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(text);
  };
  write(QStringLiteral("index.theme"),
        "[Icon Theme]\nName=Desk\nDirectories=22/actions\n\n[22/actions]\nSize=22\nContext=Actions\nType=Fixed\n");
  write(QStringLiteral("22/actions/document-new.svg"),
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"22\" height=\"22\">"
        "<rect width=\"22\" height=\"22\" fill=\"#ff00ff\"/></svg>");
  const QStringList paths = QIcon::themeSearchPaths();
  const QString themeName = QIcon::themeName();
  QIcon::setThemeSearchPaths(QStringList{themes.path()} + paths);
  QIcon::setThemeName(QStringLiteral("desk"));

  std::unique_ptr<editor::TfrmMain> form = framework::TfrmAnyMain::Create<editor::TfrmMain>();
  const QImage own = form->actFileNew->icon().pixmap(22).toImage();
  const bool fromDesk = !own.isNull() && own.pixelColor(11, 11) == QColor(0xff, 0x00, 0xff);
  const bool gapsFilled = Shows(form->actCommit->icon(), 22) && Shows(form->EditorActions->actCut->icon(), 22);
  form.reset();
  QIcon::setThemeName(themeName);
  QIcon::setThemeSearchPaths(paths);
  EXPECT_TRUE(fromDesk);
  EXPECT_TRUE(gapsFilled);
}

}  // namespace
