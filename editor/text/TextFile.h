#pragma once
// Reading and writing the editor's text files: the encoding is recognised on reading (a byte
// order mark, else UTF-8 when the bytes are valid UTF-8, else Windows-1252) and kept on writing;
// the line breaks stay as the file has them. Writing goes to a temporary file renamed into
// place, so a failed save never leaves a damaged file.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace editor {

enum class TTextEncoding { Utf8, Utf8Bom, Utf16LE, Utf16BE, Windows1252 };

struct TTextFileContent {
  QByteArray utf8;  // the text as UTF-8, without a byte order mark
  TTextEncoding encoding = TTextEncoding::Utf8;
};

// Raises EErrorMessage when the file cannot be read.
TTextFileContent ReadTextFile(const QString& path);
TTextFileContent DecodeText(const QByteArray& bytes);
// Encodes the UTF-8 text; a text the encoding cannot hold is written as UTF-8 instead, so
// nothing is lost. `used` receives the encoding written.
QByteArray EncodeText(const QByteArray& utf8, TTextEncoding encoding, TTextEncoding* used = nullptr);
// The lines of a text file, split at CR LF, CR or LF; a line break at the very end makes no
// empty last line. Raises EErrorMessage when the file cannot be read.
QStringList ReadTextLines(const QString& path);
// The lines of a text, split the same way.
QStringList SplitTextLines(const QString& text);
// Raises EErrorMessage when the file cannot be written; the old file is then untouched.
void WriteTextFile(const QString& path, const QByteArray& utf8, TTextEncoding encoding, TTextEncoding* used = nullptr);
bool IsValidUtf8(const char* data, qsizetype size);

// The caret file beside `file`: "$" + the computer name (only "$", digits, "@" to "Z", "_" and
// "a" to "z" kept) + ".ini".
QString CaretFileName(const QString& file, const QString& computerName);
// Reads CARET_POS_X and CARET_POS_Y from the section named after the file; false when the file,
// the section or a value is missing or not a number.
bool ReadCaretFile(const QString& caretFile, const QString& section, int& x, int& y);

}  // namespace editor
