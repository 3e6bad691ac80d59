// Code completion on a schema of 5,000 tables: the time from the keystroke to the shown list, for
// "alias." (the columns of the aliased table) and for a bare prefix (Ctrl+Space: the editor's own
// functions and the cached object names), each the median of repeated runs with the object cache
// loaded. Prints "completion_popup_ms" (the slower of the two), the two figures on their own, and
// the first bare-prefix list, which loads the cache.
#include "bench/BenchSession.h"
#include "dataaccess/SqlStatement.h"
#include "editor/frame/Editor.h"
#include "editor/frame/EditorTemplate.h"
#include "scrivo/Main.h"
#include "framework/core/Application.h"

#include <Qsci/qsciscintilla.h>

#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

constexpr int kTables = 5000;
constexpr int kRuns = 21;

void Exec(dataaccess::Session& session, const QString& sql) {
  dataaccess::SqlStatement statement(&session);
  statement.setText(sql);
  statement.execute();
}

// Milliseconds from the key press to the list being shown with entries; -1 when it stays closed.
double Keystroke(editor::TfrmEditorTemplate& tpl, QWidget* memo, int key, Qt::KeyboardModifiers modifiers,
                 const QString& text) {
  tpl.AutoCompletePopup1->hide();
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QElapsedTimer timer;
  timer.start();
  QCoreApplication::sendEvent(memo, &press);
  const double ms = double(timer.nsecsElapsed()) / 1e6;
  return tpl.AutoCompletePopup1->isVisible() && tpl.AutoCompletePopup1->count() > 0 ? ms : -1;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  QTemporaryDir home;
  const QString folder = bench::UsePrivateFolders(home.path());
  framework::TApplication app(argc, argv);
  app.SetExceptionHandler([](std::exception_ptr error) {
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s\n", e.what());
    }
  });
  editor::TfrmEditorTemplate tpl(nullptr, home.path());
  std::unique_ptr<editor::TfrmMain> form = framework::TfrmAnyMain::Create<editor::TfrmMain>();
  form->resize(1200, 800);
  form->show();
  bench::ConnectToNewDatabase(form->OraSession, QStringLiteral(LOCALDB_TOOL), QStringLiteral(LOCALDB_OCI), folder,
                              "Bench-1");
  if (!form->OraSession.connected()) {
    std::fprintf(stderr, "connecting to the benchmark database failed\n");
    return 1;
  }
  for (int n = 0; n < kTables; ++n)
    Exec(form->OraSession, QStringLiteral("CREATE TABLE tab_%1 (id NUMBER(10) NOT NULL, name VARCHAR2(30), amount "
                                          "NUMBER(12,2), created DATE, note VARCHAR2(200))")
                               .arg(n, 4, 10, QLatin1Char('0')));

  editor::TfraEditor* frame = form->fraEditor;
  QsciScintilla* memo = frame->SyntaxMemo;
  frame->FocusEditor();
  frame->AttachTemplateTools();
  const QString aliasText = QStringLiteral("select t from tab_2500 t where t.id = 1");
  const QString prefixText = QStringLiteral("select * from TAB_42");

  frame->SetText(prefixText, QString(), QStringLiteral("sql"));
  memo->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
  const double first = Keystroke(tpl, memo, Qt::Key_Space, Qt::ControlModifier, QStringLiteral(" "));

  std::vector<double> alias, prefix;
  for (int run = 0; run < kRuns; ++run) {
    frame->SetText(aliasText, QString(), QStringLiteral("sql"));
    memo->setCursorPosition(0, 8);
    alias.push_back(Keystroke(tpl, memo, Qt::Key_Period, Qt::NoModifier, QStringLiteral(".")));
    frame->SetText(prefixText, QString(), QStringLiteral("sql"));
    memo->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
    prefix.push_back(Keystroke(tpl, memo, Qt::Key_Space, Qt::ControlModifier, QStringLiteral(" ")));
  }
  tpl.AutoCompletePopup1->hide();
  if (first < 0 || *std::min_element(alias.begin(), alias.end()) < 0 ||
      *std::min_element(prefix.begin(), prefix.end()) < 0) {
    std::fprintf(stderr, "the completion list did not open\n");
    return 1;
  }
  const double aliasMs = Median(alias), prefixMs = Median(prefix);
  std::printf("completion_popup_ms: %.1f ms\n", std::max(aliasMs, prefixMs));
  std::printf("completion_popup_alias_ms: %.1f ms\n", aliasMs);
  std::printf("completion_popup_prefix_ms: %.1f ms\n", prefixMs);
  std::printf("completion_popup_first_prefix_ms: %.1f ms\n", first);
  form->OraSession.disconnect();
  return 0;
}
