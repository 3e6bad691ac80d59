// The editor frame's file handling: load, new, open, save, save as, close, and files changed
// by other programs.
#include "editor/frame/Editor.h"

#include "editor/frame/EditorTemplate.h"
#include "framework/core/BasicUtils.h"
#include "framework/core/GenUtils.h"
#include "framework/core/Hourglass.h"
#include "framework/core/RegUtils.h"
#include "platform/Exceptions.h"
#include "platform/ModalSeam.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QRegularExpression>

namespace editor {

namespace {

// StoreLastUsed writes and LastUsedFolder reads under the same three keys, so they have to change
// together.
const QString kFilesScope = QStringLiteral("fraEditor");
const QString kFilesSection = QStringLiteral("Files");
const QString kLastUsed = QStringLiteral("LastUsed");

// "Discard editor changes ?" and the date question: Yes, No and (when offered) Cancel.
int Confirm(const QString& text, QMessageBox::StandardButtons buttons) {
  QMessageBox box(QMessageBox::Question, QStringLiteral("Confirmation"), text, buttons);
  return platform::ModalSeam::Exec(box);
}

QString DateChangedText(const QString& name) {
  return QStringLiteral("File ") + name + QStringLiteral("'s time/date changed. Reload and discard changes?");
}

bool IsReadOnlyFile(const QString& fileName) { return !(QFileInfo(fileName).permissions() & QFileDevice::WriteOwner); }

}  // namespace

// Replaces the frame's text and file binding. CloseFile runs first and saves a modified text under
// its old name, so a caller that wants the changes dropped must clear the modified flag before
// calling.
void TfraEditor::LoadFromFile(const QString& fileName) {
  // A copy: the argument may be this frame's own file name, which closing clears.
  const QString name = QString(fileName).remove(QRegularExpression(QStringLiteral("\\s+$")));
  CloseFile();
  const framework::THourglass busy;
  FFileName = name;
  const QFileInfo info(name);
  // An empty file gets the SQL lexer whatever its extension, and UTF-8. Its date stays invalid, so
  // FileChangedOutside answers false until the first save sets one.
  if (info.exists() && info.size() == 0) {
    SetLexerByExt(QStringLiteral("SQL"));
    LoadText({});
    FFileDate = QDateTime();
    m_encoding = TTextEncoding::Utf8;
  } else {
    // The lexer first: one set on a loaded text would style all of it at once, and a file that
    // does not exist yet keeps its name and lexer.
    SetLexerByExt(name);
    TTextFileContent content = ReadTextFile(name);
    LoadText(content.utf8);
    m_encoding = content.encoding;
    FFileDate = framework::GetFileDateTime(name);
  }
  ReadCaretState();
  SetModified(false);
  SyntaxMemo->setReadOnly(IsReadOnlyFile(name));
  ScheduleOutline();
}

// The caret file's position, clamped to the text; every error is ignored.
void TfraEditor::ReadCaretState() {
  // An error must not escape: LoadFromFile still has to clear the modified flag and set the
  // read-only state after this call.
  try {
    int x = CaretColumn(), y = CaretLine();
    const QString caretFile = CaretFileName(FFileName, framework::GetLocalComputerName());
    ReadCaretFile(caretFile, QFileInfo(FFileName).fileName(), x, y);
    GotoLine(y, x, true);
    RememberCaret();
  } catch (...) {
  }
}

// The save comes first because it needs the file name. If the user cancels it, Abort leaves this
// method before anything is cleared, so text and name survive. A modified text with an empty name
// is cleared without a save.
void TfraEditor::CloseFile() {
  if (GetModified()) SaveIfModified();
  ClearStatementMarks();
  LoadText({});
  FFileName.clear();
  FFileDate = QDateTime();
}

TFileBinding TfraEditor::FileBinding() const { return {FFileName, FFileDate, m_encoding, GetModified()}; }

// Restores what FileBinding returned. Text, lexer and caret are not touched, so the caller has to
// set the matching text itself.
void TfraEditor::SetFileBinding(const TFileBinding& binding) {
  FFileName = binding.fileName;
  FFileDate = binding.fileDate;
  m_encoding = binding.encoding;
  SetModified(binding.modified);
}

// Applies to the NoName() placeholder, not to the empty name that CloseFile leaves behind.
void TfraEditor::NewIfUnnamed() {
  if (FFileName == NoName()) actFileNewExecute();
}

void TfraEditor::SaveIfModified() {
  if (GetModified() && !FFileName.isEmpty()) actFileSaveExecute();
}

// Returns when the caller may go on and leaves through Abort when the user declines. A hidden memo
// is not asked about and keeps its modified flag.
void TfraEditor::ConfirmDiscardChanges() {
  if (!SyntaxMemo->isVisible() || !GetModified()) return;
  if (Confirm(QStringLiteral("Discard editor changes ?"), QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok) {
    FocusEditor();
    platform::Abort();
  }
  // Without this, the CloseFile inside a following LoadFromFile would save the changes the user
  // has just agreed to discard.
  SetModified(false);
}

void TfraEditor::actFileNewExecute() {
  ConfirmDiscardChanges();
  LoadText({});
  SetModified(false);
  FFileName = NoName();
  FFileDate = QDateTime();
  m_encoding = TTextEncoding::Utf8;
  FocusEditor();
  // The file shown before may have been write-protected, and a new text must be editable.
  SyntaxMemo->setReadOnly(false);
}

void TfraEditor::actFileOpenExecute() {
  ConfirmDiscardChanges();
  const QString file = AskFileName(false, LastUsedFolder(), QString());
  if (file.isEmpty()) return;
  LoadFromFile(file);
  // Stored after the load, so a load that throws leaves the remembered folder as it was.
  StoreLastUsed(file);
  SetModified(false);
}

// Saves under the present name, or through Save As for a new text. If another program changed the
// file, Yes reloads it and drops the editor's changes, No overwrites it, and Cancel or closing the
// box aborts.
void TfraEditor::actFileSaveExecute() {
  if (FFileName.isEmpty()) return;
  if (FFileName == NoName()) return actFileSaveAsExecute();
  if (FileChangedOutside()) {
    const int answer = Confirm(DateChangedText(FFileName), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    // Aborting instead of returning also stops a caller such as CloseFile, which would go on to
    // clear the unsaved text.
    if (answer == QMessageBox::Cancel || answer == QMessageBox::Rejected || answer == 0) platform::Abort();
    if (answer == QMessageBox::Yes) {
      // With the flag still set, LoadFromFile would close the file, try to save it and come back
      // here with the same question.
      SetModified(false);
      LoadFromFile(FFileName);
      return;
    }
  }
  WriteFile(FFileName);
  StoreLastUsed(FFileName);
  SetModified(false);
}

void TfraEditor::actFileSaveAsExecute() {
  const bool unnamed = FFileName == NoName() || FFileName.isEmpty();
  const QString folder = unnamed ? LastUsedFolder() : QFileInfo(FFileName).absolutePath();
  const QString name = unnamed ? QStringLiteral("New_File") : QFileInfo(FFileName).fileName();
  const QString file = AskFileName(true, folder, name);
  // Aborts for the same reason as a cancelled save: a caller must not go on as if the text had
  // been written.
  if (file.isEmpty()) platform::Abort();
  WriteFile(file);
  // The new name is taken over after the write has succeeded, so a failed Save As leaves the frame
  // bound to its old file.
  FFileName = file;
  StoreLastUsed(file);
  SetModified(false);
  // The new extension may call for another lexer. What follows the last dot counts, cut to 10
  // characters: "emp.pkb" gives "pkb".
  SetLexerByExt(QFileInfo(file).suffix().left(10));
}

// The text stays in the memo; with the name reset to NoName(), the next save asks for a file name.
void TfraEditor::actFileCloseExecute() {
  if (GetModified()) actFileSaveExecute();
  FFileName = NoName();
}

// Writes the text; on failure the text, the file name and the modified flag stay as they were.
void TfraEditor::WriteFile(const QString& fileName) {
  TTextEncoding used = m_encoding;
  WriteTextFile(fileName, TextBytes(), m_encoding, &used);
  m_encoding = used;
  // Reading the date back after the write keeps the frame's own save from looking like a change by
  // another program.
  FFileDate = framework::GetFileDateTime(fileName);
}

// The file must be strictly newer than the date noted at the last load or save: noted 10:00:00 and
// now 10:00:05 is a change, an equal or older date is not. A file that has been deleted doesn't
// count either, so saving writes it again without a question.
bool TfraEditor::FileChangedOutside() const {
  if (!FFileDate.isValid() || FFileName.isEmpty() || FFileName == NoName() || !QFileInfo::exists(FFileName))
    return false;
  return framework::GetFileDateTime(FFileName) > FFileDate;
}

void TfraEditor::EditorEnter() {
  AttachTemplateTools();
  if (!FileChangedOutside()) return;
  RememberCaret();
  const int line = m_rememberedLine, column = m_rememberedColumn;
  if (GetModified()) {
    // Answering No leaves FFileDate alone, so the question returns at the next entry and at the
    // next save. An unmodified text is reloaded without asking.
    if (Confirm(DateChangedText(FFileName), QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes) return;
    SetModified(false);
  }
  LoadFromFile(FFileName);
  // Loading remembers the caret file's position; the caret before the reload wins.
  m_rememberedLine = line;
  m_rememberedColumn = column;
  RestoreCaret();
}

void TfraEditor::StoreLastUsed(const QString& fileName) {
  framework::WriteRegString(kFilesScope, kFilesSection, kLastUsed, QFileInfo(fileName).absolutePath());
}

QString TfraEditor::LastUsedFolder() const {
  return framework::ReadRegString(kFilesScope, kFilesSection, kLastUsed, framework::GetTempDir());
}

QStringList TfraEditor::FileFilters() {
  // The order is the order in the dialog, and Qt preselects the first filter. Each pair becomes a
  // text such as "SQL Files (*.SQL)".
  static const char* const kTypes[][2] = {{"SQL Files", "SQL"},
                                          {"Allowable Values", "AVT"},
                                          {"Code Control Sequences", "CSS"},
                                          {"Cluster", "CLS"},
                                          {"Cluster Indexes", "CLI"},
                                          {"Constraints", "CON"},
                                          {"Database", "DB"},
                                          {"Database Links", "DBL"},
                                          {"Database Directories", "DIR"},
                                          {"Functions", "FNC"},
                                          {"Role/User Grants", "GRT"},
                                          {"Index", "IDX"},
                                          {"Non-Persistent Queues", "AQN"},
                                          {"Package", "PKS"},
                                          {"Package Body", "PKB"},
                                          {"Persistent Queues", "AQP"},
                                          {"Procedure", "PRC"},
                                          {"Profile", "PRF"},
                                          {"Queue Subscribers", "AQS"},
                                          {"Queue Tables", "AQT"},
                                          {"Replication Groups", "RPG"},
                                          {"Replication Objects", "ROB"},
                                          {"Roles", "RLE"},
                                          {"Role Grants", "RGR"},
                                          {"Rollback Segment", "RBS"},
                                          {"Sequence", "SQS"},
                                          {"Materialized View", "SNP"},
                                          {"Materialized View Log", "SNL"},
                                          {"Synonym", "SYN"},
                                          {"Table", "TAB"},
                                          {"Tablespace", "TBS"},
                                          {"Trigger", "TRG"},
                                          {"Types", "TYP"},
                                          {"Type Method", "TYB"},
                                          {"Users", "USR"},
                                          {"View", "VW"}};
  QStringList filters;
  for (const auto& type : kTypes)
    filters << QStringLiteral("%1 (*.%2)").arg(QLatin1String(type[0]), QLatin1String(type[1]));
  filters << QStringLiteral("All Files (*.*)");
  return filters;
}

// Returns an empty string when the dialog is cancelled, and callers test for that.
QString TfraEditor::AskFileName(bool save, const QString& folder, const QString& name) {
  QFileDialog dialog(this, save ? QStringLiteral("Save As") : QStringLiteral("Open"), folder);
  // Qt wants this option set before the other properties of the dialog.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setObjectName(save ? QStringLiteral("SaveDialogEditor") : QStringLiteral("OpenDialogEditor"));
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  // A name typed without an extension gets this one when saving: "emp" becomes "emp.SQL".
  dialog.setDefaultSuffix(QStringLiteral("SQL"));
  dialog.setNameFilters(FileFilters());
  if (!name.isEmpty()) dialog.selectFile(name);
  if (platform::ModalSeam::Exec(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().constFirst();
}

}  // namespace editor
