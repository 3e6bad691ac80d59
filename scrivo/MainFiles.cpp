// The main window's file side: New, Open, Save, Save As, the recent-file list, the file named on
// the command line, files dropped on any of the program's windows, and the caption.
#include "scrivo/Main.h"

#include "editor/frame/Editor.h"
#include "scrivo/RecentFiles.h"
#include "framework/core/Application.h"
#include "framework/core/BasicUtils.h"

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>

namespace editor {

void TfrmMain::fraEditoractFileNewExecute() {
  fraEditor->actFileNewExecute();
  UpdateCaption();
  fraEditor->SetLexerByExt(QStringLiteral("SQL"));
}

void TfrmMain::fraEditoractFileOpenExecute() {
  fraEditor->actFileOpenExecute();
  RememberFile(fraEditor->FileName());
  UpdateCaption();
  ShowReadOnlyState();
}

// Saving an unnamed text asks for a name, as Save As does; the new name shows at once.
void TfrmMain::fraEditoractFileSaveExecute() {
  const QString before = fraEditor->FileName();
  fraEditor->actFileSaveExecute();
  if (fraEditor->FileName() == before) return;
  RememberFile(fraEditor->FileName());
  UpdateCaption();
}

void TfrmMain::fraEditoractFileSaveAsExecute() {
  fraEditor->actFileSaveAsExecute();
  RememberFile(fraEditor->FileName());
  UpdateCaption();
}

void TfrmMain::RememberFile(const QString& fileName) {
  AddToMruList(fileName);
  BuildReopenMenu();
}

void TfrmMain::ShowReadOnlyState() {
  SetMessageText(fraEditor->GetReadOnly() ? QStringLiteral("ReadOnly") : QString());
}

void TfrmMain::BuildReopenMenu() {
  // The item that opened a recent file may be the one running: it goes once it has returned.
  for (QAction* item : mnuReopen->actions()) {
    mnuReopen->removeAction(item);
    item->deleteLater();
  }
  for (const QString& fileName : ReadMruList()) {
    if (fileName == fraEditor->FileName()) continue;
    QAction* item = mnuReopen->addAction(fileName);
    connect(item, &QAction::triggered, this, [this, fileName] { OpenRecentFile(fileName); });
  }
}

void TfrmMain::OpenRecentFile(const QString& fileName) {
  fraEditor->ConfirmDiscardChanges();
  fraEditor->LoadFromFile(fileName);
  UpdateCaption();
  RememberFile(fileName);
}

void TfrmMain::OpenDroppedFile(const QString& fileName) {
  if (!QFileInfo(fileName).isFile()) platform::Abort();
  fraEditor->ConfirmDiscardChanges();
  fraEditor->LoadFromFile(fileName);
  UpdateCaption();
}

void TfrmMain::WMOpenCmdLineFile() {
  const QString fileName = framework::GetCommandLineFile();
  if (fileName.isEmpty()) return;
  const QString canonical = QFileInfo(fileName).canonicalFilePath();
  // A file not written yet fails with its file error, and the editor keeps its name, so that
  // Save creates it: the caption shows that name either way.
  struct TFinish {
    TfrmMain* form;
    ~TFinish() {
      form->UpdateCaption();
      form->ShowReadOnlyState();
    }
  } finish{this};
  fraEditor->LoadFromFile(canonical.isEmpty() ? fileName : canonical);
  RememberFile(fraEditor->FileName());
}

void TfrmMain::UpdateCaption() {
  const QString connection = OraSession.connected() ? OraSession.username() + QLatin1Char('@') + OraSession.server()
                                                    : QStringLiteral("not connected");
  const QString description =
      ShortDescription().isEmpty() ? QString() : QStringLiteral("  <") + ShortDescription() + QLatin1Char('>');
  const QString caption = connection + QStringLiteral(" - SQL Editor - ") + fraEditor->FileName() +
                          QStringLiteral("  <") + connection + QLatin1Char('>') + description;
  setWindowTitle(caption);
}

// Files dropped from the desktop on any window of the program: the first one opens in the editor.
bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
    auto* drag = static_cast<QDropEvent*>(event);
    if (drag->mimeData()->hasUrls()) {
      drag->acceptProposedAction();
      return true;
    }
  } else if (event->type() == QEvent::Drop) {
    auto* drop = static_cast<QDropEvent*>(event);
    if (drop->mimeData()->hasUrls()) {
      const QString fileName = drop->mimeData()->urls().constFirst().toLocalFile();
      drop->acceptProposedAction();
      framework::RunGuarded([this, fileName] { OpenDroppedFile(fileName); });
      return true;
    }
  }
  return TfrmAnyEditMain::eventFilter(watched, event);
}

}  // namespace editor
