// The base main window: status bar, menus, settings it keeps, owner prefixes, style sheets.
#include "dataaccess/Errors.h"
#include "framework/core/DateFormats.h"
#include "framework/main/MainStatusBar.h"
#include "framework/core/RegUtils.h"
#include "tests/framework/AnyMainFixture.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>

using namespace framework;

TEST_F(AnyMainTest, StatusBarHasFourPanelsWithTheStatusLineLast) {
  TMainStatusBar* bar = form->StatusBar;
  ASSERT_NE(bar, nullptr);
  // Only direct children are counted, so a label nested inside another widget of the bar does not
  // change the result.
  EXPECT_EQ(bar->findChildren<QLabel*>(Qt::FindDirectChildrenOnly).size(), TMainStatusBar::PanelCount);
  EXPECT_EQ(bar->PanelLabel(0)->minimumWidth(), 180);
  EXPECT_EQ(bar->PanelLabel(2)->minimumWidth(), 25);

  form->SetStatusText(QStringLiteral("Fetching rows ..."));
  EXPECT_EQ(bar->PanelText(TMainStatusBar::pnlStatus), QStringLiteral("Fetching rows ..."));
  // Setting the status line must leave the other panels alone; the first one is checked as a
  // sample.
  EXPECT_TRUE(bar->PanelText(0).isEmpty());
  form->ClearStatusText();
  EXPECT_TRUE(bar->PanelText(TMainStatusBar::pnlStatus).isEmpty());
}

// A long status text is cut at the window's edge; the window keeps the width it has.
TEST_F(AnyMainTest, LongStatusTextNeverWidensTheWindow) {
  form->resize(640, 480);
  form->show();
  QCoreApplication::processEvents();
  // Read after the events are processed, so the comparison uses the width the window really got
  // and not the 640 asked for.
  const int width = form->width();
  // 304 characters, of which the last 300 offer no place to break the line.
  form->SetStatusText(QStringLiteral("1 - ") + QString(300, QLatin1Char('x')));
  QCoreApplication::processEvents();
  EXPECT_EQ(form->width(), width);
  // The size hint is checked too, because a layout could still force the window wider later even
  // if it has not done so yet.
  EXPECT_LE(form->minimumSizeHint().width(), width);
}

TEST_F(AnyMainTest, KeyboardPanelShowsInsertOrOverwrite) {
  // The text is computed from a state passed in, so the result does not depend on the keys locked
  // on the machine running the test.
  TMainStatusBar::KeyboardState state;
  EXPECT_TRUE(TMainStatusBar::KeyboardText(state).endsWith(QStringLiteral("INS")));
  state.overwrite = true;
  state.capsLock = true;
  const QString text = TMainStatusBar::KeyboardText(state);
  EXPECT_TRUE(text.startsWith(QStringLiteral("CAPS "))) << text.toStdString();  // on: not dimmed
  // NUM was left at its default, off, so it is wrapped in gray markup, while CAPS, which is on,
  // starts the string without a tag.
  EXPECT_TRUE(text.contains(QStringLiteral("color:gray\">NUM"))) << text.toStdString();
  EXPECT_TRUE(text.endsWith(QStringLiteral("OVR")));
}

TEST_F(AnyMainTest, MenusOfTheBaseWindow) {
  QStringList titles;
  for (QAction* menu : form->menuBar()->actions()) titles << menu->text();
  // The comparison covers order as well as content, so a new top-level menu has to be added here
  // at its place.
  EXPECT_EQ(titles, (QStringList{"&File", "&View", "&Help"}));
  const QList<QAction*> file = form->mnuFile->actions();
  ASSERT_EQ(file.size(), 3);
  EXPECT_EQ(file[0], form->mnuConnect);
  EXPECT_TRUE(file[1]->isSeparator());
  EXPECT_EQ(file[2], form->mnuExit);
  EXPECT_EQ(form->mnuHelpContents->shortcut(), QKeySequence(Qt::Key_F1));
  EXPECT_EQ(form->mnuHelp->actions(),
            (QList<QAction*>{form->mnuHelpContents, form->mnuSystemEnvironmentInformation, form->mnuHelpAbout}));
  EXPECT_TRUE(form->mnuViewStatusBar->isChecked());
  EXPECT_EQ(form->actExit->property("category").toString(), QStringLiteral("File"));
}

TEST_F(AnyMainTest, ExitClosesTheWindow) {
  form->show();
  ASSERT_TRUE(form->isVisible());
  form->mnuExit->trigger();
  // The form is still read after it closed, so closing may hide the window but must not delete it;
  // the fixture owns it.
  EXPECT_FALSE(form->isVisible());
}

TEST_F(AnyMainTest, StatusBarButtonHidesTheBarAndKeepsItsState) {
  form->show();
  form->mnuViewStatusBar->trigger();
  EXPECT_FALSE(form->StatusBar->isVisible());
  // The default passed is the opposite of the expected value, here and below. A setting that was
  // never written would return that default and fail the check.
  EXPECT_FALSE(
      ReadRegBool(QStringLiteral("frmMain"), QStringLiteral("Menus"), QStringLiteral("mnuViewStatusBar"), true));
  form->mnuViewStatusBar->trigger();
  EXPECT_TRUE(form->StatusBar->isVisible());
  EXPECT_TRUE(
      ReadRegBool(QStringLiteral("frmMain"), QStringLiteral("Menus"), QStringLiteral("mnuViewStatusBar"), false));
}

TEST_F(AnyMainTest, ShowAppliesTheSavedLookAndSkin) {
  // Both settings are written before show(), which is the step that reads and applies them; 1
  // selects the flat look.
  WriteRegInteger(QStringLiteral("Shared"), QStringLiteral("Behavior"), QStringLiteral("LooknFeel"), 1);
  WriteRegString(QStringLiteral("Shared"), QStringLiteral("Behavior"), QStringLiteral("Skin"), QStringLiteral("Black"));
  form->show();
  EXPECT_EQ(form->dxSkinController.Kind(), TLookAndFeelKind::Flat);
  EXPECT_EQ(form->dxSkinController.SkinName(), QStringLiteral("Black"));
  // The skin reaches the palette of the whole application, not just this window's. One color role
  // is compared as a sample.
  EXPECT_EQ(QApplication::palette().color(QPalette::Window),
            TSkinController::PaletteOf(TLookAndFeelKind::Flat, QStringLiteral("Black")).color(QPalette::Window));
  EXPECT_EQ(QApplication::style()->name().toLower(), QStringLiteral("fusion"));

  // Without a skin, each look has its own palette.
  EXPECT_NE(TSkinController::PaletteOf(TLookAndFeelKind::Standard, {}).color(QPalette::Window),
            TSkinController::PaletteOf(TLookAndFeelKind::Office11, {}).color(QPalette::Window));
  // A saved number that belongs to no look, such as 7, falls back to Office11.
  EXPECT_EQ(TSkinController::KindOfSetting(7), TLookAndFeelKind::Office11);
  // Overwrites both shared settings, so the flat look and the Black skin do not stay saved after
  // the test.
  WriteRegString(QStringLiteral("Shared"), QStringLiteral("Behavior"), QStringLiteral("Skin"), QString());
  WriteRegInteger(QStringLiteral("Shared"), QStringLiteral("Behavior"), QStringLiteral("LooknFeel"), 2);
}

// The comparison with the session user ignores case and surrounding quotes: for SCOTT, the owners
// scott and "scott" both give no prefix. Other owners are quoted only when they need it: HR gives
// HR., while the mixed-case Hr and the reserved word ORDER get quotes. A name that arrives quoted
// is not quoted twice, and without a session user the prefix is kept.
TEST_F(AnyMainTest, OwnerPrefixLeavesOutTheSessionUser) {
  struct Case {
    const char* user;
    const char* owner;
    const char* prefix;
  } const cases[] = {
      {"SCOTT", "", ""},
      {"SCOTT", "SCOTT", ""},
      {"SCOTT", "scott", ""},
      {"SCOTT", "\"SCOTT\"", ""},
      {"SCOTT", "\"scott\"", ""},
      {"\"Scott\"", "\"Scott\"", ""},
      {"\"Scott\"", "SCOTT", ""},
      {"SCOTT", "HR", "HR."},
      {"SCOTT", "Hr", "\"Hr\"."},
      {"SCOTT", "ORDER", "\"ORDER\"."},
      {"SCOTT", "\"Hr\"", "\"Hr\"."},
      {"", "HR", "HR."},
  };
  for (const Case& c : cases) {
    // The user changes on the same form from case to case, so the prefix has to follow the
    // session's present name.
    form->OraSession.setUsername(QString::fromUtf8(c.user));
    EXPECT_EQ(form->OwnerPrefix(QString::fromUtf8(c.owner)), QString::fromUtf8(c.prefix)) << c.user << " " << c.owner;
  }
  form->OraSession.setUsername(QStringLiteral("SCOTT"));
  // A name with a quote in the middle is refused with an exception instead of being built into a
  // prefix.
  EXPECT_THROW(form->OwnerPrefix(QStringLiteral("HR\" , SYS")), EErrorMessage);
}

TEST_F(AnyMainTest, CurrentUserDropsTheQuotesAndAsksTheServerWithoutAName) {
  form->OraSession.setUsername(QStringLiteral("\"Mixed Case\""));
  EXPECT_EQ(form->GetCurrentUser(), QStringLiteral("Mixed Case"));
  form->OraSession.setUsername(QStringLiteral("SCOTT"));
  EXPECT_EQ(form->GetCurrentUser(), QStringLiteral("SCOTT"));
  // An empty user name makes the call ask the server. This session is not connected, so the query
  // has to fail with 3114.
  form->OraSession.setUsername(QString());
  try {
    form->GetCurrentUser();
    // Reached only when nothing was thrown; without it the test would pass silently in that case.
    ADD_FAILURE() << "no query without a connection";
  } catch (const dataaccess::OraError& e) {
    EXPECT_EQ(e.code(), 3114);
  }
}

TEST_F(AnyMainTest, StyleSheetsAreChosenByExactCaption) {
  // Default is a choice of its own that means no style sheet: all three pointers are null.
  form->SelectStyleSheets(QStringLiteral("Default"));
  EXPECT_EQ(form->StyleSheets().Table, nullptr);
  EXPECT_EQ(form->StyleSheets().Banded, nullptr);
  EXPECT_EQ(form->StyleSheets().Card, nullptr);

  form->SelectStyleSheets(QStringLiteral("Rose (large)"));
  const TSelectedStyleSheets& chosen = form->StyleSheets();
  ASSERT_TRUE(chosen.Table && chosen.Banded && chosen.Card);
  // One caption selects three sheets, one for each kind of grid view, and each must land in the
  // slot of its own kind.
  EXPECT_EQ(chosen.Table->Kind, TGridViewKind::Table);
  EXPECT_EQ(chosen.Banded->Kind, TGridViewKind::BandedTable);
  EXPECT_EQ(chosen.Card->Kind, TGridViewKind::Card);
  EXPECT_EQ(chosen.Card->Caption, QStringLiteral("Rose (large)"));

  // The same caption in lower case matches nothing, and a failed match clears the earlier choice
  // instead of keeping it.
  form->SelectStyleSheets(QStringLiteral("rose (large)"));
  EXPECT_EQ(form->StyleSheets().Table, nullptr);
  // Slate is selected first so that there is something for the empty caption to clear.
  form->SelectStyleSheets(QStringLiteral("Slate"));
  form->SelectStyleSheets(QString());
  EXPECT_EQ(form->StyleSheets().Banded, nullptr);

  EXPECT_EQ(TGridStyleRepository::PredefinedCaptions().size(), 34);
  // Each of the 34 captions has a table, a banded and a card sheet, which makes 102. Adding a
  // caption changes this check and the one before it.
  EXPECT_EQ(form->cxStyleRepository.Sheets().size(), 3u * 34u);
}

TEST_F(AnyMainTest, FailoverStatesWriteTheStatusLine) {
  struct Case {
    int state;
    const char* text;
    bool retry;
  } const cases[] = {
      {TfrmAnyMain::foEnd, "Failover Ended", false},
      {TfrmAnyMain::foAbort, "Failover Aborted", false},
      {TfrmAnyMain::foReauth, "Failover reauthenticating", false},
      {TfrmAnyMain::foBegin, "Trying to reconnect, please wait...", false},
      {TfrmAnyMain::foError, "Failover Error. Retrying to connect, please wait... ", true},
      {3, "Bad Failover", false},
  };
  for (const Case& c : cases) {
    // Starts at false for each state, so a true afterwards can only come from the handler; only
    // foError asks for another try.
    bool retry = false;
    // Calls the session's callback directly, which tests the handler without a server or a real
    // failover.
    form->OraSession.onFailover(form->OraSession, c.state, retry);
    EXPECT_EQ(form->StatusBar->PanelText(TMainStatusBar::pnlStatus), QString::fromLatin1(c.text));
    EXPECT_EQ(retry, c.retry) << c.state;
  }
}

TEST_F(AnyMainTest, CreationWidensTheShortDateFormatToFourDigitYears) {
  // The expected value is worked out from the current locale, so the test holds on machines with
  // other regional settings.
  EXPECT_EQ(ProgramShortDateFormat(), FourDigitYearFormat(QLocale().dateFormat(QLocale::ShortFormat)));
  const QString format = ProgramShortDateFormat().toLower();
  // Checked only if the format has a year in digits: one that began as M/d/yy must come out with
  // yyyy.
  if (format.contains(QStringLiteral("yy"))) {
    EXPECT_TRUE(format.contains(QStringLiteral("yyyy")));
  }
  // A fresh window has seen no error, which is -1, and knows no server version, which is 0.
  EXPECT_EQ(form->LastOraError(), -1);
  EXPECT_EQ(form->ServerVersionNumber(), 0);
  EXPECT_EQ(TfrmAnyMain::Instance(), form.get());
}
