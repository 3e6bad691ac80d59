// The output window: appending texts, draining the server's output buffer, enabling it with the
// live settings, failures that disarm the window, the buttons and the stay-on-top setting.
#include "editor/frame/Editor.h"
#include "framework/docking/DockPanels.h"
#include "framework/main/MainStatusBar.h"
#include "framework/core/RegUtils.h"
#include "platform/WindowMessages.h"
#include "tests/editor/DbmsOutputFixture.h"
#include "tests/support/DialogScript.h"

#include <Qsci/qsciscintilla.h>

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QPushButton>
#include <QToolButton>

using platform::PostMessage;
using platform::SendMessage;
using platform::WM_BREAKDBMSOUTPUT;
using platform::WM_GETDBMSOUTPUT;
using platform::WM_SHOWDBMSOUTPUT;

namespace {

// Each case starts from a cleared window, so the whole line list can be compared and not just its
// tail.
TEST_F(DbmsOutputTest, TextsBecomeLinesWhateverTheirLineBreaks) {
  struct Case {
    std::function<void(editor::TfrmDbmsOutput&)> add;
    QStringList lines;
  };
  // A "\r\n" pair counts as one break, so "a\r\nb\nc\rd" gives four lines, and a break at the end
  // adds no empty line after "row". A null text or an empty list still adds one line holding a
  // single space, while an empty string between other entries of a list stays empty.
  const std::vector<Case> cases = {
      {[](auto& w) { w.AddText(QStringLiteral("a\r\nb\nc\rd"), false); }, {"a", "b", "c", "d"}},
      {[](auto& w) { w.AddText(QStringLiteral("row\r\n"), false); }, {"row"}},
      {[](auto& w) { w.AddText(QString(), false); }, {" "}},
      {[](auto& w) { w.AddLines({}, false); }, {" "}},
      {[](auto& w) {
         w.AddLines({QStringLiteral("x"), QString(), QStringLiteral("y\nz")}, false);
       },
       {"x", "", "y", "z"}},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    window->btnClearWindowClick();
    cases[i].add(*window);
    EXPECT_EQ(window->Lines(), cases[i].lines) << "case " << i;
  }
  // The window is not cleared after the loop, so the four lines of the last case are still there
  // and this one makes five.
  window->AddText(QStringLiteral("more"), false);
  EXPECT_EQ(window->Lines().constLast(), QStringLiteral("more"));
  EXPECT_EQ(window->Lines().size(), 5);
}

TEST_F(DbmsOutputTest, TheViewFollowsTheLastLineAndTheFlagTheLastText) {
  for (int i = 0; i < 200; ++i) window->AddText(QStringLiteral("row %1").arg(i), false);
  EXPECT_FALSE(window->NewOutput());
  window->AddText(QStringLiteral("last"), true);
  EXPECT_TRUE(window->NewOutput());
  // The 200 rows and "last" make 201 lines, so a caret at 200 or beyond is at the end of the text
  // and not left among the earlier rows.
  EXPECT_GE(window->fraOutput->CaretLine(), 200);
  // The flag is replaced by each call, not gathered: a text added with false clears what the text
  // before it had set.
  window->AddText(QStringLiteral("quiet"), false);
  EXPECT_FALSE(window->NewOutput());
}

// Docked into a low panel the window shows a few lines; the newest one is among them, after
// lines arrive and after the panel is made lower still.
TEST_F(DbmsOutputTest, TheDockedWindowKeepsTheLastLineInView) {
  form->btnViewOutputWindow->click();
  // Deliver what the click has queued before the dock site is read.
  QCoreApplication::sendPostedEvents();
  ASSERT_EQ(window->HostDockSite(), form->plDockBottom);
  QsciScintilla* memo = window->fraOutput->SyntaxMemo;
  // The newest text line (not a break's empty line after it) lies between the top and bottom lines.
  const auto lastLineShown = [memo] {
    const int onScreen = int(memo->SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN));
    // Scintilla counts an empty line after a final line break, so the search goes back from the
    // end to the last line with text.
    int last = memo->lines() - 1;
    while (last > 0 && memo->text(last).trimmed().isEmpty()) --last;
    return memo->text(last).startsWith(QStringLiteral("line 60")) && memo->firstVisibleLine() <= last &&
           last < memo->firstVisibleLine() + onScreen;
  };
  for (const int panel : {160, 110}) {
    SCOPED_TRACE(panel);
    form->plDockBottom->SetPanelSize(panel);
    QCoreApplication::sendPostedEvents();
    Fill(60);
    // The sent message brings the first 25 lines at once; Drain lets the posted messages bring the
    // other 35.
    SendMessage(window, WM_GETDBMSOUTPUT);
    Drain();
    QCoreApplication::processEvents();
    // The check on the last line means something only while few lines fit. In a high panel it
    // could pass without much scrolling.
    ASSERT_LT(int(memo->SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN)), 10) << "a low panel";
    EXPECT_TRUE(lastLineShown()) << memo->firstVisibleLine();
  }
  // No text arrives this time, so the resize alone has to keep the last line in view.
  form->plDockBottom->SetPanelSize(80);
  QCoreApplication::processEvents();
  EXPECT_TRUE(lastLineShown()) << memo->firstVisibleLine();
}

TEST_F(DbmsOutputTest, BufferDrainsTwentyFiveLinesAtATimeUntilACallReturnsNone) {
  Fill(60);
  SendMessage(window, WM_GETDBMSOUTPUT);
  // A sent message fetches only the first lines; the rest follow the posted messages.
  EXPECT_EQ(window->Lines().size(), 25);
  Drain();
  // 60 lines come as 25, 25 and 10. The short batch does not end the drain; only the call that
  // returns 0 does.
  EXPECT_EQ(calls->returnedCounts, (std::vector<int>{25, 25, 10, 0}));
  const QStringList lines = window->Lines();
  ASSERT_EQ(lines.size(), 60);
  for (int i = 0; i < 60; ++i) EXPECT_EQ(lines[i], QStringLiteral("line %1").arg(i + 1));
  EXPECT_TRUE(window->NewOutput());
}

TEST_F(DbmsOutputTest, AThousandLinesWithLongAndEmptyOnesArriveWholeAndInOrder) {
  Fill(1000);
  calls->buffer[499] = QString(1000, QLatin1Char('x'));
  calls->buffer[500] = QString(32767, QLatin1Char('y'));
  calls->buffer[700] = QString();
  // Unlike a sent message, a posted one waits in the queue, so here even the first batch arrives
  // during Drain.
  PostMessage(window, WM_GETDBMSOUTPUT);
  Drain();
  const QStringList lines = window->Lines();
  ASSERT_EQ(lines.size(), 1000);
  EXPECT_EQ(lines[0], QStringLiteral("line 1"));
  EXPECT_EQ(lines[499], QString(1000, QLatin1Char('x')));
  EXPECT_EQ(lines[500], QString(32767, QLatin1Char('y')));
  // An empty line from the server is shown as a single space, the same as a null text given to
  // AddText.
  EXPECT_EQ(lines[700], QStringLiteral(" "));
  EXPECT_EQ(lines[999], QStringLiteral("line 1000"));
  // 498, 501, 699 and 701 are the neighbours of the replaced entries. They would be shifted if a
  // long line were split or the empty one dropped.
  for (int i : {1, 250, 498, 501, 699, 701, 998}) EXPECT_EQ(lines[i], QStringLiteral("line %1").arg(i + 1));
}

TEST_F(DbmsOutputTest, WithBothOutputsOffTheFetchDoesNothingEvenWhenShown) {
  form->options.serverOutput = false;
  form->options.javaOutput = false;
  window->show();
  Fill(3);
  SendMessage(window, WM_GETDBMSOUTPUT);
  // An empty list means that the server was not called at all; a call that found nothing would
  // have left a 0.
  EXPECT_TRUE(calls->returnedCounts.empty());
  form->options.javaOutput = true;
  SendMessage(window, WM_GETDBMSOUTPUT);
  // Either output is enough to allow the fetch. The closing call that returns 0 belongs to a
  // posted message, which is not processed here, so only the 3 is recorded.
  EXPECT_EQ(calls->returnedCounts, (std::vector<int>{3}));
}

TEST_F(DbmsOutputTest, AFailedFetchWhileHiddenIsShownOnceAndLaterFetchesWaitForAButton) {
  ASSERT_FALSE(window->isVisible());
  calls->failGetLines = true;
  SendMessage(window, WM_GETDBMSOUTPUT);
  EXPECT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors.value(0).contains(QStringLiteral("ORA-06550")));
  EXPECT_FALSE(window->FetchArmed());
  // The failure is still switched on, so a fetch that reached the server would add a second error.
  SendMessage(window, WM_GETDBMSOUTPUT);
  SendMessage(window, WM_GETDBMSOUTPUT);
  EXPECT_EQ(errors.size(), 1);

  calls->failGetLines = false;
  Fill(2);
  SendMessage(window, WM_GETDBMSOUTPUT);
  // The server would answer again and has two lines ready, but a disarmed window does not find
  // that out by itself.
  EXPECT_TRUE(calls->returnedCounts.empty());
  // The button arms the window and fetches in the same click, without a further message.
  window->btnGet->click();
  EXPECT_TRUE(window->FetchArmed());
  EXPECT_EQ(calls->returnedCounts, (std::vector<int>{2}));
}

TEST_F(DbmsOutputTest, EnablingUsesTheSizeOrUnlimitedOnlyFromTenTwoOn) {
  struct Case {
    int version;
    bool unlimited;
    std::optional<double> size;
  };
  // No size stands for unlimited. At 1010 the unlimited option is passed over and the size of
  // 20000 is used; at 1020 the size is used only because the option is off.
  const std::vector<Case> cases = {
      {1020, true, std::nullopt}, {1110, true, std::nullopt}, {1010, true, 20000.0}, {1020, false, 20000.0}};
  for (const Case& c : cases) {
    calls->enables.clear();
    form->options.serverVersion = c.version;
    form->options.unlimited = c.unlimited;
    // The argument forces the call. Without it the second and later cases would do nothing, since
    // the output is already enabled.
    window->EnableServerOutput(true);
    ASSERT_EQ(calls->enables.size(), 1u) << c.version;
    EXPECT_EQ(calls->enables[0], c.size) << c.version << " unlimited " << c.unlimited;
  }
  EXPECT_FALSE(window->EnablePending());
  // Enabled once, it is not enabled again unless forced.
  window->EnableServerOutput(false);
  EXPECT_EQ(calls->enables.size(), 1u);
}

TEST_F(DbmsOutputTest, JavaOutputFromEightOneOnAndItsErrorsAreIgnored) {
  form->options.javaOutput = true;
  form->options.size = 5000;
  form->options.serverVersion = 817;
  window->EnableServerOutput(true);
  EXPECT_EQ(calls->javaSizes, (std::vector<double>{5000}));
  form->options.serverVersion = 805;
  window->EnableServerOutput(true);
  // The count stays at 1, so version 805 made no Java call although the option is still on.
  EXPECT_EQ(calls->javaSizes.size(), 1u);
  form->options.serverVersion = 920;
  // A failure of the Java call is treated unlike one of the main enable: it shows no error, leaves
  // nothing pending and keeps the window armed.
  calls->failJava = true;
  window->EnableServerOutput(true);
  EXPECT_TRUE(errors.isEmpty());
  EXPECT_FALSE(window->EnablePending());
  EXPECT_TRUE(window->FetchArmed());
}

TEST_F(DbmsOutputTest, AFailedEnableDisarmsKeepsItPendingAndShowingTheWindowRetries) {
  calls->failEnable = true;
  window->EnableServerOutput(false);
  EXPECT_EQ(errors.size(), 1);
  EXPECT_FALSE(window->FetchArmed());
  EXPECT_TRUE(window->EnablePending());
  // The status text has to be cleared on the failure path too, or it would stay after the error.
  EXPECT_TRUE(form->StatusBar->PanelText(framework::TMainStatusBar::pnlStatus).isEmpty());
  // Hidden and disarmed, a connect leaves the server alone.
  window->EnableServerOutput(true);
  EXPECT_EQ(errors.size(), 1);

  calls->failEnable = false;
  form->btnViewOutputWindow->click();
  EXPECT_TRUE(window->isVisible());
  // Only the successful call is counted in enables, so 1 means that showing the window enabled the
  // output exactly once.
  EXPECT_EQ(calls->enables.size(), 1u);
  EXPECT_FALSE(window->EnablePending());
  EXPECT_TRUE(window->FetchArmed());
}

TEST_F(DbmsOutputTest, DiscardThrowsTheBufferAwayAndEnablesAgain) {
  window->EnableServerOutput(true);
  Fill(5);
  window->btnEmptyBuffer->click();
  EXPECT_EQ(calls->disables, 1);
  // One enable comes from the forced call above and the second from the button, which disables the
  // output to drop the buffer and then turns it on again.
  EXPECT_EQ(calls->enables.size(), 2u);
  window->btnGet->click();
  Drain();
  EXPECT_TRUE(window->Lines().isEmpty());
}

TEST_F(DbmsOutputTest, ShowMessageShowsTheWindowOnlyForNewOutput) {
  // The show message goes by the flag of the last text added, so a quiet text alone leaves the
  // window hidden.
  window->AddText(QStringLiteral("quiet"), false);
  SendMessage(window, WM_SHOWDBMSOUTPUT);
  EXPECT_FALSE(window->isVisible());
  window->AddText(QStringLiteral("look"), true);
  SendMessage(window, WM_SHOWDBMSOUTPUT);
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(form->btnViewOutputWindow->isChecked());
}

TEST_F(DbmsOutputTest, BreakOnlyWhileArmed) {
  SendMessage(window, WM_BREAKDBMSOUTPUT);
  EXPECT_EQ(calls->breaks, 1);
  // A failed fetch disarms the window, after which the break message no longer reaches the server
  // and the count stays at 1.
  calls->failGetLines = true;
  SendMessage(window, WM_GETDBMSOUTPUT);
  SendMessage(window, WM_BREAKDBMSOUTPUT);
  EXPECT_EQ(calls->breaks, 1);
}

TEST_F(DbmsOutputTest, HidingTheDockedWindowReleasesTheButtonAndFlattensThePanel) {
  form->btnViewOutputWindow->click();
  QCoreApplication::sendPostedEvents();
  ASSERT_EQ(window->HostDockSite(), form->plDockBottom);
  window->close();
  QCoreApplication::sendPostedEvents();
  EXPECT_FALSE(form->btnViewOutputWindow->isChecked());
  EXPECT_FALSE(form->mnuViewDBMSOutputWindow1->isChecked());
  // Showing it again from the button reopens the panel.
  form->btnViewOutputWindow->click();
  QCoreApplication::sendPostedEvents();
  EXPECT_TRUE(window->isVisible());
  // The panel reopens at a sixth of the form's height in whole pixels: a form 650 high gives 108.
  EXPECT_EQ(form->plDockBottom->PanelSize(), form->height() / 6);
}

TEST_F(DbmsOutputTest, ClearCopyAndSelectAll) {
  window->AddLines({QStringLiteral("alpha"), QStringLiteral("beta")}, false);
  // With nothing selected, Copy takes the whole text; once there is a selection it takes only
  // that.
  window->btnCopy->click();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), window->Text());
  // Lines and columns count from 0, so this selects the four letters of "beta" on the second line.
  window->fraOutput->SyntaxMemo->setSelection(1, 0, 1, 4);
  window->btnCopy->click();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("beta"));
  window->btnSelectAll->click();
  EXPECT_EQ(window->fraOutput->GetSelText(), window->Text());
  window->btnClearWindow->click();
  EXPECT_TRUE(window->Lines().isEmpty());
}

TEST_F(DbmsOutputTest, SaveWritesTheLinesAndCancelWritesNothing) {
  window->AddLines({QStringLiteral("one"), QStringLiteral("two")}, false);
  // The name has no extension, so the save has to add ".TXT" itself.
  const QString file = QDir(dir->path()).filePath(QStringLiteral("out"));
  testsupport::DialogScript script;
  script.Expect(QString(), [&](QDialog& dialog) {
    static_cast<QFileDialog&>(dialog).selectFile(file);
    return int(QDialog::Accepted);
  });
  // The second answer is for the second click below; both are set up first because each dialog
  // blocks the click that opens it.
  script.Expect(QString(), int(QDialog::Rejected));
  window->btnSave->click();
  QFile saved(file + QStringLiteral(".TXT"));
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_EQ(saved.readAll(), QByteArray("one\ntwo\n"));
  window->btnSave->click();
  // Nothing pending means that both dialogs really opened, the cancelled one included.
  EXPECT_EQ(script.Pending(), 0);
  EXPECT_TRUE(errors.isEmpty());
}

TEST_F(DbmsOutputTest, StayOnTopIsKeptForTheNextStart) {
  EXPECT_FALSE(window->btnOnTop->isChecked());
  window->btnOnTop->click();
  EXPECT_TRUE(window->btnOnTop->isChecked());
  // Destroying the main form comes before reading the setting, so the value must outlive the form.
  // The new form below can then know of it only from the stored settings.
  form.reset();
  EXPECT_TRUE(framework::ReadRegBool(QStringLiteral("frmDbmsOutput"), QStringLiteral("Behavior"),
                                     QStringLiteral("StayOnTop"), false));
  form = framework::TfrmAnyMain::Create<TTestEditMain>();
  auto* again = editor::EnsureDbmsOutputForm();
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(again->btnOnTop->isChecked());
  EXPECT_TRUE(again->windowFlags() & Qt::WindowStaysOnTopHint);
}

}  // namespace
