// The editor frame's files: loading, saving, encodings, read-only files, the caret file, outside
// changes, and that no save path ever loses the text.
#include "tests/editor/EditorFixture.h"

#include "framework/core/GenUtils.h"
#include "framework/core/RegUtils.h"
#include "tests/support/DialogScript.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QThread>
#include <sys/stat.h>
#include <utime.h>

using namespace editor;

namespace {

// Moves a file's last-write time `seconds` into the future (a change by another program).
void Touch(const QString& path, int seconds) {
  // The keyword struct is required, because a function named stat exists as well and would hide
  // the type.
  struct stat info {};
  // A failed ASSERT leaves only this helper; the calling test goes on.
  ASSERT_EQ(stat(QFile::encodeName(path).constData(), &info), 0);
  // The access time is kept and only the write time moves. Setting it explicitly makes the change
  // visible even when the test writes twice within one second.
  struct utimbuf times {
    info.st_atime, info.st_mtime + seconds
  };
  ASSERT_EQ(utime(QFile::encodeName(path).constData(), &times), 0);
}

// Answers a file dialog with a file name.
testsupport::DialogScript::Answer ChooseFile(const QString& path) {
  // The path is captured by value, because the answer runs later, when the dialog opens. Returning
  // Accepted ends the dialog without a click on its button.
  return [path](QDialog& dialog) {
    auto& files = static_cast<QFileDialog&>(dialog);
    files.selectFile(path);
    return static_cast<int>(QDialog::Accepted);
  };
}

TEST_F(EditorTest, LoadReadsTextLexerDateAndTheClampedCaretFile) {
  const QString file = Write(QStringLiteral("pkg.pkb"), "create package body p is\r\nend;\r\n");
  // The caret file's name depends on the text file and on the computer, so the test has to build
  // it the way the editor does.
  const QString caret = CaretFileName(file, framework::GetLocalComputerName());
  QFile ini(caret);
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  ini.write("[pkg.pkb]\r\nCARET_POS_X=900\r\nCARET_POS_Y=1\r\n");
  ini.close();
  frame->LoadFromFile(file + QStringLiteral("  "));
  EXPECT_EQ(frame->FileName(), file) << "trailing blanks trimmed";
  EXPECT_EQ(frame->GetText(), QStringLiteral("create package body p is\r\nend;\r\n"));
  EXPECT_EQ(frame->LexerName(), QStringLiteral("PL/SQL"));
  EXPECT_TRUE(frame->FileDate().isValid());
  EXPECT_FALSE(frame->GetModified());
  EXPECT_FALSE(frame->GetReadOnly());
  EXPECT_EQ(frame->CaretLine(), 1);
  EXPECT_EQ(frame->CaretColumn(), 4) << "the column is clamped to the line";
  // The CRLF breaks of the file decide which break the editor uses for new lines.
  EXPECT_EQ(frame->SyntaxMemo->eolMode(), QsciScintilla::EolWindows);
  EXPECT_FALSE(QFile::exists(caret + QStringLiteral(".bak")));
  EXPECT_EQ(Read(caret), QByteArray("[pkg.pkb]\r\nCARET_POS_X=900\r\nCARET_POS_Y=1\r\n")) << "never written";
}

TEST_F(EditorTest, AHostileCaretFileCannotSendTheCaretOutsideTheText) {
  const QString file = Write(QStringLiteral("a.sql"), "select 1\nfrom dual\n");
  QFile ini(CaretFileName(file, framework::GetLocalComputerName()));
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  ini.write("[a.sql]\nCARET_POS_X=-5\nCARET_POS_Y=2147483647\n");
  ini.close();
  frame->LoadFromFile(file);
  EXPECT_EQ(frame->CaretLine(), 2);
  EXPECT_EQ(frame->CaretColumn(), 0);
}

TEST_F(EditorTest, AnEmptyFileGetsTheSqlLexerAndNoDate) {
  // The extension is .txt, so the SQL lexer comes from the file being empty and not from its name.
  const QString file = Write(QStringLiteral("empty.txt"), "");
  frame->LoadFromFile(file);
  EXPECT_EQ(frame->LexerName(), QStringLiteral("PL/SQL"));
  EXPECT_FALSE(frame->FileDate().isValid());
  // With a date on record this would count as an outside change.
  Touch(file, 100);
  frame->EditorEnter();  // no outside-change check without a date
  EXPECT_TRUE(frame->GetText().isEmpty());
}

TEST_F(EditorTest, AMissingFileRaisesAndLeavesTheNameWithAnEmptyText) {
  frame->SetText(QStringLiteral("old"), {}, QStringLiteral("txt"));
  frame->SetModified(false);
  EXPECT_THROW(frame->LoadFromFile(Path(QStringLiteral("missing.sql"))), platform::EErrorMessage);
  // The name is taken over even though the load fails, while the old text is gone.
  EXPECT_EQ(frame->FileName(), Path(QStringLiteral("missing.sql")));
  EXPECT_TRUE(frame->GetText().isEmpty());
  // The new file's text is coloured by its extension from the first key on.
  EXPECT_EQ(frame->LexerName(), QStringLiteral("PL/SQL"));
}

TEST_F(EditorTest, AReadOnlyFileOpensReadOnlyAndNewMakesTheEditorWritable) {
  const QString file = Write(QStringLiteral("ro.sql"), "select 1 from dual;\n");
  // Only the owner's read permission is left, and the editor has to take its read-only state from
  // that.
  QFile::setPermissions(file, QFileDevice::ReadOwner);
  frame->LoadFromFile(file);
  EXPECT_TRUE(frame->GetReadOnly());
  frame->actFileNewExecute();
  EXPECT_FALSE(frame->GetReadOnly());
  EXPECT_EQ(frame->FileName(), TfraEditor::NoName());
  EXPECT_TRUE(frame->GetText().isEmpty());
}

TEST_F(EditorTest, SaveKeepsTheFilesEncodingAndLineBreaks) {
  // The literal is split after \xDF because a hex escape takes every hex digit that follows, and
  // the "e" would become part of it.
  const QString file = Write(QStringLiteral("w.sql"),
                             "select 'Gr\xFC\xDF"
                             "e' from dual;\r\n");
  frame->LoadFromFile(file);
  // The byte FC cannot occur in UTF-8, so the text has to be read as Windows-1252 and written back
  // the same way.
  EXPECT_EQ(frame->FileEncoding(), TTextEncoding::Windows1252);
  frame->GotoLine(0, 0, false);
  frame->SetSelText(QStringLiteral("-- x\r\n"));
  frame->actFileSaveExecute();
  EXPECT_FALSE(frame->GetModified());
  EXPECT_EQ(Read(file), QByteArray("-- x\r\nselect 'Gr\xFC\xDF"
                                   "e' from dual;\r\n"));
  // A save also stores the file's folder as the last used one.
  EXPECT_EQ(
      framework::ReadRegString(QStringLiteral("fraEditor"), QStringLiteral("Files"), QStringLiteral("LastUsed"), {}),
      dir->path());
}

TEST_F(EditorTest, AFailedSaveKeepsTextNameAndModifiedState) {
  const QString sub = Path(QStringLiteral("sub"));
  QDir().mkpath(sub);
  const QString file = QDir(sub).filePath(QStringLiteral("f.sql"));
  Write(QStringLiteral("sub/f.sql"), "original\n");
  frame->LoadFromFile(file);
  // The caret is at the start after loading, so the insertion gives "edited original".
  frame->SetSelText(QStringLiteral("edited "));
  // Only the folder is closed; the file's own permissions stay as they were. The expected failure
  // shows that a save needs write access to the folder and not just to the file.
  QFile::setPermissions(sub, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  const bool canStillWrite = QFileInfo(sub).isWritable();  // the superuser writes anyway
  if (!canStillWrite) {
    EXPECT_THROW(frame->actFileSaveExecute(), platform::EErrorMessage);
    EXPECT_TRUE(frame->GetModified());
    EXPECT_EQ(frame->GetText(), QStringLiteral("edited original\n"));
    EXPECT_EQ(frame->FileName(), file);
    EXPECT_EQ(Read(file), QByteArray("original\n"));
  }
  // Write permission is given back, so that the temporary folder can be cleaned up afterwards.
  QFile::setPermissions(sub, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  // A folder that vanished fails for everybody.
  frame->actFileCloseExecute();
  frame->SetText(QStringLiteral("keep me"), {}, QStringLiteral("SQL"));
  frame->SetModified(true);
  testsupport::DialogScript script;
  // The folder "gone" is never created, so writing there fails even for the superuser.
  script.Expect(QStringLiteral("Save As"), ChooseFile(Path(QStringLiteral("gone/x.sql"))));
  EXPECT_THROW(frame->actFileSaveAsExecute(), platform::EErrorMessage);
  EXPECT_EQ(frame->GetText(), QStringLiteral("keep me"));
  EXPECT_TRUE(frame->GetModified());
  // The chosen name may be adopted only after the file has been written.
  EXPECT_EQ(frame->FileName(), TfraEditor::NoName());
}

TEST_F(EditorTest, CancelledSaveAsAbortsAndCloseFileKeepsTheUnsavedText) {
  frame->show();
  frame->actFileNewExecute();
  frame->SetSelText(QStringLiteral("precious"));
  testsupport::DialogScript script;
  script.Expect(QStringLiteral("Save As"), QDialog::Rejected);
  // Closing a changed text without a name leads to the save dialog. Its cancellation must leave
  // CloseFile by exception, before anything is cleared.
  EXPECT_THROW(frame->CloseFile(), platform::EAbort);
  EXPECT_EQ(frame->GetText(), QStringLiteral("precious"));
  EXPECT_EQ(frame->FileName(), TfraEditor::NoName());
  EXPECT_TRUE(frame->GetModified());
}

TEST_F(EditorTest, SaveAsStartsInLastUsedWithNewFileAndSwitchesTheLexer) {
  framework::WriteRegString(QStringLiteral("fraEditor"), QStringLiteral("Files"), QStringLiteral("LastUsed"),
                            dir->path());
  frame->actFileNewExecute();
  frame->SetSelText(QStringLiteral("<a/>"));
  testsupport::DialogScript script;
  QString startFolder, startName;
  script.Expect(QStringLiteral("Save As"), [&](QDialog& dialog) {
    auto& files = static_cast<QFileDialog&>(dialog);
    // The proposed folder and name are read before selectFile replaces them.
    startFolder = files.directory().absolutePath();
    // value(0) gives an empty string when nothing is proposed, so the check below fails cleanly
    // instead of indexing out of range.
    startName = files.selectedFiles().value(0);
    files.selectFile(Path(QStringLiteral("doc.xml")));
    return static_cast<int>(QDialog::Accepted);
  });
  frame->actFileSaveAsExecute();
  EXPECT_EQ(startFolder, dir->path());
  EXPECT_TRUE(startName.contains(QStringLiteral("/New_File"))) << startName.toStdString();
  EXPECT_EQ(frame->FileName(), Path(QStringLiteral("doc.xml")));
  // The lexer follows the new extension, .xml.
  EXPECT_EQ(frame->LexerName(), QStringLiteral("XML documents"));
  EXPECT_EQ(Read(Path(QStringLiteral("doc.xml"))), QByteArray("<a/>"));
}

TEST_F(EditorTest, AnOutsideChangeReloadsSilentlyWithoutEditsAndKeepsTheCaret) {
  const QString file = Write(QStringLiteral("o.sql"), "one\ntwo\nthree\n");
  frame->LoadFromFile(file);
  frame->GotoLine(2, 3, false);
  Write(QStringLiteral("o.sql"), "one\ntwo\nthree!\n");
  Touch(file, 10);
  // Entering the editor is the moment at which the file's date is compared with the one remembered
  // from loading.
  frame->EditorEnter();
  EXPECT_EQ(frame->GetText(), QStringLiteral("one\ntwo\nthree!\n"));
  EXPECT_EQ(frame->CaretLine(), 2);
  EXPECT_EQ(frame->CaretColumn(), 3);
}

TEST_F(EditorTest, WithEditsTheDateQuestionDecides) {
  const QString file = Write(QStringLiteral("d.sql"), "theirs 1\n");
  const QString question =
      QStringLiteral("File ") + file + QStringLiteral("'s time/date changed. Reload and discard changes?");
  struct Case {
    int answer;
    QByteArray fileAfter;
    QString textAfter;
    bool aborts;
  };
  // No overwrites the other program's version with the edits, Yes drops the edits and takes the
  // new file, and Cancel aborts with both sides left as they are.
  const Case cases[] = {{QMessageBox::No, "mine\n", QStringLiteral("mine\n"), false},
                        {QMessageBox::Yes, "theirs 2\n", QStringLiteral("theirs 2\n"), false},
                        {QMessageBox::Cancel, "theirs 2\n", QStringLiteral("mine\n"), true}};
  int later = 0;
  for (const Case& c : cases) {
    frame->LoadFromFile(file);
    frame->SyntaxMemo->selectAll(true);
    frame->SetSelText(QStringLiteral("mine\n"));
    Write(QStringLiteral("d.sql"), "theirs 2\n");
    // The offset grows by 20, 40 and 60 seconds. With a constant one, the new date could match the
    // date the previous round left on the file, and the change would go unnoticed.
    Touch(file, later += 20);
    testsupport::DialogScript script;
    script.Expect(question, c.answer);
    if (c.aborts) EXPECT_THROW(frame->actFileSaveExecute(), platform::EAbort);
    else frame->actFileSaveExecute();
    EXPECT_EQ(Read(file), c.fileAfter) << c.answer;
    EXPECT_EQ(frame->GetText(), c.textAfter) << c.answer;
    // Clears the edits left by the cancelled round, so that neither the next load nor the release
    // of the editor has a change to deal with.
    frame->SetModified(false);
  }
}

TEST_F(EditorTest, ReleaseSavesAModifiedNamedFileOnceWithoutAsking) {
  const QString file = Write(QStringLiteral("r.sql"), "a\n");
  frame->LoadFromFile(file);
  frame->SetSelText(QStringLiteral("b"));
  frame->ReleaseEditor();
  // The "b" went in at the start of the text, where the caret stands after loading.
  EXPECT_EQ(Read(file), QByteArray("ba\n"));
  EXPECT_EQ(frame->FileName(), TfraEditor::NoName());
  // Changes the file behind the released editor. If the second release or the destructor saved
  // again, this content would be overwritten.
  Write(QStringLiteral("r.sql"), "other\n");
  frame->ReleaseEditor();  // a second release does nothing
  frame.reset();
  EXPECT_EQ(Read(file), QByteArray("other\n"));
  // The released editor must also be gone from the shared list of editors.
  EXPECT_EQ(tpl->RegisteredEditors(), 0);
}

TEST_F(EditorTest, OpenAsksToDiscardEditsAndStoresTheFolder) {
  const QString file = Write(QStringLiteral("open.sql"), "select 1 from dual;\n");
  frame->show();
  frame->SetText(QStringLiteral("draft"), {}, QStringLiteral("SQL"));
  frame->SetModified(true);
  {
    // The inner scope ends this script before the next one is set up.
    testsupport::DialogScript script;
    script.Expect(QStringLiteral("Discard editor changes ?"), QMessageBox::Cancel);
    EXPECT_THROW(frame->actFileOpenExecute(), platform::EAbort);
    EXPECT_EQ(frame->GetText(), QStringLiteral("draft"));
  }
  testsupport::DialogScript script;
  script.Expect(QStringLiteral("Discard editor changes ?"), QMessageBox::Ok);
  // Answers are queued in the order in which the dialogs appear: the question about the edits
  // comes before the file choice.
  script.Expect(QStringLiteral("Open"), ChooseFile(file));
  frame->actFileOpenExecute();
  EXPECT_EQ(frame->GetText(), QStringLiteral("select 1 from dual;\n"));
  EXPECT_EQ(
      framework::ReadRegString(QStringLiteral("fraEditor"), QStringLiteral("Files"), QStringLiteral("LastUsed"), {}),
      dir->path());
}

}  // namespace
