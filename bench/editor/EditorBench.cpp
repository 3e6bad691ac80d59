// Opens a 20 MB PL/SQL script in an editor frame with highlighting on and types at its end.
// Prints "editor_open_20mb: <s> s" and "editor_keystroke_end: <ms> ms"; with --show FILE it
// instead shows a frame with FILE loaded until the window is closed (for screenshots).
#include "editor/frame/Editor.h"
#include "editor/frame/EditorTemplate.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QMainWindow>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

QByteArray ScriptOf(qint64 size) {
  const QByteArray unit =
      "create or replace package body billing_%1 is\n"
      "  c_rate constant number := 1.5; -- the rate\n"
      "  procedure charge(p_id in number, p_amount in number) is\n"
      "    v_total number;\n"
      "  begin\n"
      "    select sum(amount) into v_total from invoices where id = p_id;\n"
      "    if v_total > 1000 then\n"
      "      dbms_output.put_line('large: ' || to_char(v_total));\n"
      "    end if;\n"
      "  exception when no_data_found then null;\n"
      "  end;\n"
      "end billing_%1;\n/\n";
  QByteArray text;
  text.reserve(size + unit.size() * 2);
  for (int i = 0; text.size() < size; ++i) text += QString::fromLatin1(unit).arg(i).toLatin1();
  return text;
}

void Settle() {
  QApplication::processEvents();
  QApplication::sendPostedEvents();
}

int Show(const QString& file) {
  editor::TfrmEditorTemplate tpl;
  QMainWindow window;
  window.setObjectName(QStringLiteral("frmMain"));
  window.resize(1200, 760);
  auto* frame = new editor::TfraEditor(&window);
  window.setCentralWidget(frame);
  frame->InitEditor();
  frame->LoadFromFile(file);
  frame->AddBreakpointMark(6);
  frame->SetCurrentLine(8);
  window.setWindowTitle(QStringLiteral("Scrivo - ") + file);
  window.show();
  frame->GotoLine(5, 4, true);
  frame->RefreshOutline();
  return QApplication::exec();
}

}  // namespace

int main(int argc, char** argv) {
  QTemporaryDir home;
  if (!(argc > 2 && QString::fromLocal8Bit(argv[1]) == QLatin1String("--show"))) {
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + QStringLiteral("/data")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + QStringLiteral("/config")));
  }
  QApplication app(argc, argv);
  if (argc > 2 && QString::fromLocal8Bit(argv[1]) == QLatin1String("--show"))
    return Show(QString::fromLocal8Bit(argv[2]));

  const QString path = QDir(home.path()).filePath(QStringLiteral("big.sql"));
  {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(ScriptOf(20 * 1024 * 1024)) < 0) return 1;
  }
  editor::TfrmEditorTemplate tpl;
  QMainWindow window;
  window.resize(1200, 800);
  auto* frame = new editor::TfraEditor(&window);
  window.setCentralWidget(frame);
  frame->InitEditor();
  window.show();
  Settle();

  QElapsedTimer timer;
  timer.start();
  frame->LoadFromFile(path);
  frame->SyntaxMemo->repaint();
  Settle();
  const double openSeconds = timer.nsecsElapsed() / 1e9;

  frame->SyntaxMemo->setFocus();
  frame->GotoLine(frame->SyntaxMemo->lines() - 1, 0, true);
  frame->SyntaxMemo->repaint();
  Settle();
  std::vector<double> samples;
  const QString keys = QStringLiteral("begin null; end;");
  for (const QChar key : keys) {
    timer.restart();
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(key));
    QApplication::sendEvent(frame->SyntaxMemo, &press);
    frame->SyntaxMemo->repaint();
    QApplication::processEvents();
    samples.push_back(timer.nsecsElapsed() / 1e6);
  }
  if (!frame->GetText().endsWith(keys)) {
    std::fprintf(stderr, "the typed keys did not reach the end of the text\n");
    return 1;
  }
  std::sort(samples.begin(), samples.end());
  const double median = samples[samples.size() / 2];
  std::printf("editor_open_20mb: %.3f s\n", openSeconds);
  std::printf("editor_keystroke_end: %.2f ms\n", median);
  return 0;
}
