/*
 * Reads and writes text files whose encoding is detected, and holds the text as UTF-8 in between.
 * DecodeText reports the encoding it found, and passing that back to WriteTextFile keeps a file in
 * its form, except that text which does not fit Windows-1252 is written as UTF-8. A second group
 * of functions locates and reads a small ini file with a caret position, and a last one splits
 * text into lines.
 */
#include "editor/text/TextFile.h"

#include "platform/Exceptions.h"

#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace editor {

namespace {

// Skips the byte order mark and converts the rest. The skip must not exceed the size, which holds
// because the callers have just matched those bytes.
QByteArray Utf8Of(const QByteArray& bytes, QStringConverter::Encoding encoding, qsizetype skip) {
  QStringDecoder decoder(encoding);
  return QString(decoder(QByteArrayView(bytes).sliced(skip))).toUtf8();
}

// Windows-1252 through the system's converters when it has them, else Latin-1.
QStringDecoder Decoder1252() {
  QStringDecoder decoder("windows-1252");
  return decoder.isValid() ? std::move(decoder) : QStringDecoder(QStringConverter::Latin1);
}
QStringEncoder Encoder1252() {
  QStringEncoder encoder("windows-1252");
  return encoder.isValid() ? std::move(encoder) : QStringEncoder(QStringConverter::Latin1);
}

}  // namespace

// Strict check: besides the bit patterns it refuses truncated sequences, overlong forms,
// surrogates and codes above 0x10FFFF. Empty input is valid.
bool IsValidUtf8(const char* data, qsizetype size) {
  const auto* p = reinterpret_cast<const unsigned char*>(data);
  qsizetype i = 0;
  while (i < size) {
    if (p[i] < 0x80) {
      ++i;
      continue;
    }
    int extra;
    unsigned minimum;
    unsigned code;
    if ((p[i] & 0xE0) == 0xC0) {
      extra = 1;
      // The smallest code that needs this length. A lower one is an overlong form: C0 80 decodes
      // to 0, which is below 0x80, and is refused.
      minimum = 0x80;
      code = p[i] & 0x1F;
    } else if ((p[i] & 0xF0) == 0xE0) {
      extra = 2;
      minimum = 0x800;
      code = p[i] & 0x0F;
    } else if ((p[i] & 0xF8) == 0xF0) {
      extra = 3;
      minimum = 0x10000;
      code = p[i] & 0x07;
    } else return false;
    // The last continuation byte must lie inside the data, so the loop below never reads past the
    // end.
    if (i + extra >= size) return false;
    for (int k = 1; k <= extra; ++k) {
      if ((p[i + k] & 0xC0) != 0x80) return false;
      // Each continuation byte adds six bits: C3 A9 starts with 3 and gives 3 * 64 + 0x29 = 0xE9.
      code = (code << 6) | (p[i + k] & 0x3F);
    }
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}

// The order decides the result. Byte order marks come first as they are explicit; UTF-8 is tried
// before Windows-1252 because a single-byte decoder has no comparable structure to check. Pure
// ASCII and empty files therefore count as Utf8.
TTextFileContent DecodeText(const QByteArray& bytes) {
  if (bytes.startsWith("\xEF\xBB\xBF")) return {bytes.mid(3), TTextEncoding::Utf8Bom};
  if (bytes.startsWith("\xFF\xFE")) return {Utf8Of(bytes, QStringConverter::Utf16LE, 2), TTextEncoding::Utf16LE};
  if (bytes.startsWith("\xFE\xFF")) return {Utf8Of(bytes, QStringConverter::Utf16BE, 2), TTextEncoding::Utf16BE};
  if (IsValidUtf8(bytes.constData(), bytes.size())) return {bytes, TTextEncoding::Utf8};
  QStringDecoder decoder = Decoder1252();
  return {QString(decoder(bytes)).toUtf8(), TTextEncoding::Windows1252};
}

TTextFileContent ReadTextFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw platform::EErrorMessage(QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString()));
  return DecodeText(file.readAll());
}

QByteArray EncodeText(const QByteArray& utf8, TTextEncoding encoding, TTextEncoding* used) {
  // Set in advance; only the Windows-1252 fallback below changes it.
  if (used) *used = encoding;
  switch (encoding) {
    case TTextEncoding::Utf8: return utf8;
    case TTextEncoding::Utf8Bom: return QByteArray("\xEF\xBB\xBF") + utf8;
    case TTextEncoding::Utf16LE: {
      QStringEncoder encoder(QStringConverter::Utf16LE);
      // The encoder writes no byte order mark by default, so it is put in front by hand.
      return QByteArray("\xFF\xFE") + QByteArray(encoder(QString::fromUtf8(utf8)));
    }
    case TTextEncoding::Utf16BE: {
      QStringEncoder encoder(QStringConverter::Utf16BE);
      return QByteArray("\xFE\xFF") + QByteArray(encoder(QString::fromUtf8(utf8)));
    }
    case TTextEncoding::Windows1252: {
      const QString text = QString::fromUtf8(utf8);
      QStringEncoder encoder = Encoder1252();
      const QByteArray bytes = encoder(text);
      QStringDecoder decoder = Decoder1252();
      // Decoding the bytes again and comparing also catches characters that were replaced without
      // an error being flagged.
      if (!encoder.hasError() && QString(decoder(bytes)) == text) return bytes;
      // Tells the caller that the file is now UTF-8, so that it can remember the new encoding.
      if (used) *used = TTextEncoding::Utf8;
      return utf8;
    }
  }
  return utf8;
}

// QSaveFile writes to a temporary file and replaces the target only in commit, so a failure leaves
// the old file intact. The encoding in used is already set when this raises.
void WriteTextFile(const QString& path, const QByteArray& utf8, TTextEncoding encoding, TTextEncoding* used) {
  const QByteArray bytes = EncodeText(utf8, encoding, used);
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
    throw platform::EErrorMessage(QStringLiteral("Cannot write file \"%1\". %2").arg(path, file.errorString()));
}

// Keeps only ASCII letters, digits, $, @ and _ of the computer name, and places the file beside
// the given one: "DEV-PC 01" gives "$DEVPC01.ini".
QString CaretFileName(const QString& file, const QString& computerName) {
  QString name;
  for (const QChar c : computerName) {
    const char16_t u = c.unicode();
    if (u == '$' || (u >= '0' && u <= '9') || (u >= '@' && u <= 'Z') || u == '_' || (u >= 'a' && u <= 'z')) name += c;
  }
  return QFileInfo(file).absoluteDir().filePath(QLatin1Char('$') + name + QStringLiteral(".ini"));
}

// Changes x and y only for values that were read as numbers, and returns true if there was at
// least one. Section and key names ignore case, and if a key is repeated the last one counts.
bool ReadCaretFile(const QString& caretFile, const QString& section, int& x, int& y) {
  QFile file(caretFile);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
  bool inSection = false, haveX = false, haveY = false;
  int readX = 0, readY = 0;
  for (const QString& raw : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
    const QString line = raw.trimmed();
    if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
      inSection = line.mid(1, line.size() - 2).trimmed().compare(section, Qt::CaseInsensitive) == 0;
      continue;
    }
    if (!inSection) continue;
    const QString key = line.section(QLatin1Char('='), 0, 0).trimmed();
    const QString value = line.section(QLatin1Char('='), 1).trimmed();
    if (key.compare(QLatin1String("CARET_POS_X"), Qt::CaseInsensitive) == 0) readX = value.toInt(&haveX);
    if (key.compare(QLatin1String("CARET_POS_Y"), Qt::CaseInsensitive) == 0) readY = value.toInt(&haveY);
  }
  if (haveX) x = readX;
  if (haveY) y = readY;
  return haveX || haveY;
}

// CR LF, CR and LF each end a line. A break at the very end adds no empty line, but blank lines
// inside are kept: "a\n\nb\n" gives "a", "" and "b", and empty text gives no lines.
QStringList SplitTextLines(const QString& text) {
  QStringList lines;
  const QChar* data = text.constData();
  const qsizetype size = text.size();
  qsizetype start = 0;
  for (qsizetype i = 0; i < size; ++i) {
    const char16_t c = data[i].unicode();
    if (c != u'\r' && c != u'\n') continue;
    lines.append(QString(data + start, i - start));
    // Steps over the LF of a CR LF pair, which would otherwise count as another, empty line.
    if (c == u'\r' && i + 1 < size && data[i + 1].unicode() == u'\n') ++i;
    start = i + 1;
  }
  if (start < size) lines.append(QString(data + start, size - start));
  return lines;
}

QStringList ReadTextLines(const QString& path) { return SplitTextLines(QString::fromUtf8(ReadTextFile(path).utf8)); }

}  // namespace editor
