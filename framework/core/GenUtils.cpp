/*
 * Supplies XML escaping and its reverse, date-time parsing, text wrapping, and facts about the
 * user, machine and process taken from the platform layer. XmlEscape and XmlUnescape are a pair
 * that works on UTF-8 bytes, not on characters. Two facts are split in two: AdminStatusOf and
 * PrivilegeListOf decide from their arguments alone, and AdminStatus and PrivilegeList feed them
 * the values of the running process.
 */
#include "framework/core/GenUtils.h"

#include "platform/SystemFacts.h"
#include "platform/Windows1252.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <array>

namespace framework {

namespace {

// Bytes above 127 are not plain, so each byte of a multi-byte character is escaped by itself: "ü"
// is C3 BC and becomes "&#195;&#188;".
bool IsPlainXmlByte(unsigned char b) {
  return (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b == '#' || b == '+' ||
         b == ',' || b == '-' || b == '.' || b == ':' || b == ';' || b == '_';
}

enum class TDateOrder { YearFirst, DayFirst };

// Reads "date[ time]" with "." between the date's three numbers in `order` and ":" between
// hours, minutes and optional seconds; an invalid date-time when the text does not fit.
QDateTime ParseDateTimeIn(const QString& text, TDateOrder order) {
  // Skipping empty parts allows several blanks between date and time; a third piece makes the text
  // invalid.
  const QStringList halves = text.trimmed().split(' ', Qt::SkipEmptyParts);
  if (halves.isEmpty() || halves.size() > 2) return {};
  const QStringList dateParts = halves[0].split('.');
  if (dateParts.size() != 3) return {};
  bool ok[3] = {};
  const int first = dateParts[0].toInt(&ok[0]);
  const int month = dateParts[1].toInt(&ok[1]);
  const int last = dateParts[2].toInt(&ok[2]);
  if (!ok[0] || !ok[1] || !ok[2]) return {};
  // The month is in the middle in both orders; only the outer numbers swap roles.
  const QDate date = order == TDateOrder::YearFirst ? QDate(first, month, last) : QDate(last, month, first);
  QTime time(0, 0);
  if (halves.size() == 2) {
    const QStringList timeParts = halves[1].split(':');
    if (timeParts.size() < 2 || timeParts.size() > 3) return {};
    // Seconds that are not given stay 0.
    int values[3] = {0, 0, 0};
    for (int i = 0; i < timeParts.size(); ++i) {
      bool valueOk = false;
      values[i] = timeParts[i].toInt(&valueOk);
      if (!valueOk) return {};
    }
    time = QTime(values[0], values[1], values[2]);
  }
  if (!date.isValid() || !time.isValid()) return {};
  return QDateTime(date, time);
}

}  // namespace

QString XmlEscape(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  QString result;
  result.reserve(bytes.size());
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (IsPlainXmlByte(b)) result += QLatin1Char(c);
    else result += QStringLiteral("&#%1;").arg(b);
  }
  return result;
}

QString XmlUnescape(const QString& text) {
  const QByteArray in = text.toUtf8();
  QByteArray bytes;
  bytes.reserve(in.size());
  for (qsizetype i = 0; i < in.size(); ++i) {
    // An ampersand without "#" is copied as it stands, so named entities such as "&amp;" are not
    // decoded.
    if (in[i] != '&' || i + 1 >= in.size() || in[i + 1] != '#') {
      bytes += in[i];
      continue;
    }
    const qsizetype end = in.indexOf(';', i + 2);
    // One test covers both a missing ";" (end is -1) and an empty number (end is i + 2).
    bool ok = end > i + 2;
    const QByteArray digits = ok ? in.mid(i + 2, end - i - 2) : QByteArray();
    for (const char d : digits) ok = ok && d >= '0' && d <= '9';
    // The conversion clears ok when the number overflows 64 bits. Smaller numbers wrap to a byte:
    // "&#321;" gives 321 - 256 = 65, an "A".
    const qulonglong value = ok ? digits.toULongLong(&ok) : 0;
    if (!ok) throw EErrorMessage(QStringLiteral("'%1' is not a valid character reference").arg(text.mid(i, 12)));
    bytes += static_cast<char>(value % 256);
    // The loop's own increment then steps past the ";".
    i = end;
  }
  // Decoding waits until all bytes are collected, because one character can be spread over several
  // references.
  return platform::DecodeUtf8OrWindows1252(bytes);
}

QDateTime ParseDateTimeText(const QString& text) {
  if (text.isEmpty()) return {};
  QString isoLike = text;
  isoLike.replace('-', '.');
  const qsizetype t = isoLike.indexOf('T');
  if (t >= 0) isoLike[t] = ' ';
  // For 01.03.2009 this attempt asks for day 2009 of year 1, which is invalid, so the day-first
  // attempt follows. That one gets the original text, so dashes and "T" are accepted only with the
  // year first.
  QDateTime value = ParseDateTimeIn(isoLike, TDateOrder::YearFirst);
  if (!value.isValid()) value = ParseDateTimeIn(text, TDateOrder::DayFirst);
  if (!value.isValid()) throw EErrorMessage(QStringLiteral("'%1' is not a valid date and time").arg(text));
  return value;
}

void AppendWrapped(QStringList& lines, const QString& text, int width) {
  // With width 20, a last line of 10 characters takes a text of 8 (10 + 8 + 2 = 20), while a text
  // of 9 starts a new line. A text longer than the width is never broken up.
  if (lines.isEmpty() || lines.last().size() + text.size() + 2 > width) lines << QStringLiteral("  ") + text;
  else lines.last() += text;
}

void SplitString(const QString& text, QChar separator, QStringList& list) {
  list = text.split(separator, Qt::KeepEmptyParts);
}

QString LocaleDateTimeFormat() {
  const QLocale locale;
  return locale.dateFormat(QLocale::ShortFormat) + ' ' + locale.timeFormat(QLocale::LongFormat);
}

QString GetTempDir() {
  // The canonical path is empty when the folder does not exist; the plain path is used then.
  const QString path = QFileInfo(QDir::tempPath()).canonicalFilePath();
  const QString folder = path.isEmpty() ? QDir::tempPath() : path;
  return folder.endsWith('/') ? folder : folder + '/';
}

QString GetWindowsUserName() { return platform::EffectiveUserName(); }

QString GetLocalComputerName() { return platform::HostName(); }

int AdminStatusOf(bool superUser, const QStringList& groupNames) {
  if (superUser) return 2;
  for (const char* group : {"sudo", "wheel", "admin"}) {
    if (groupNames.contains(QLatin1String(group))) return 1;
  }
  return 0;
}

int AdminStatus() { return AdminStatusOf(platform::IsSuperUser(), platform::ProcessGroupNames()); }

bool IsWow64() {
  if constexpr (sizeof(void*) == 8) return false;
  const QString machine = platform::MachineName();
  return machine == QLatin1String("x86_64") || machine == QLatin1String("aarch64");
}

QString PrivilegeListOf(uint64_t permitted, uint64_t effective) {
  QString list;
  for (int bit = 0; bit < 64; ++bit) {
    // The 64-bit one is needed because shifting an int by 32 or more is undefined. Permitted 5
    // with effective 4 lists bit 0 as OFF and bit 2 as _ON; a bit that is effective but not
    // permitted is not listed.
    const uint64_t mask = uint64_t{1} << bit;
    if (!(permitted & mask)) continue;
    list += ((effective & mask) ? QStringLiteral("_ON: ") : QStringLiteral("OFF: ")) + platform::CapabilityName(bit) +
            QStringLiteral("\r\n");
  }
  return list;
}

QString PrivilegeList() {
  const platform::TCapabilities caps = platform::ProcessCapabilities();
  return PrivilegeListOf(caps.permitted, caps.effective);
}

void DisableGhosting() {}

QString GetExternalEditor() { return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Scrivo")); }

void AppendToLogFile(const QString&) {}
void LogSqlLines(const QStringList&) {}
void LogSqlLine(const QString&) {}

}  // namespace framework
