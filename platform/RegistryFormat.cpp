#include "platform/RegistryFormat.h"

#include <QStringDecoder>
#include <algorithm>
#include <cctype>

namespace platform {

namespace {

const QLatin1StringView kHeader("REGEDIT4");
const QLatin1StringView kDwordPrefix("dword:");

QString Escape(const QString& text) {
  QString out;
  out.reserve(text.size() + 2);
  out += QLatin1Char('"');
  for (const QChar c : text) {
    switch (c.unicode()) {
      case '\\': out += QLatin1String("\\\\"); break;
      case '"': out += QLatin1String("\\\""); break;
      case '\r': out += QLatin1String("\\r"); break;
      case '\n': out += QLatin1String("\\n"); break;
      default: out += c;
    }
  }
  out += QLatin1Char('"');
  return out;
}

// Reads one value line of the current key, keeping track of where the parser is on it.
class TLineParser {
public:
  TLineParser(const QString& line, int number) : m_line(line), m_number(number) {}

  [[noreturn]] void Fail(const QString& fault) const {
    throw ERegFormat(QStringLiteral("line %1: %2").arg(m_number).arg(fault));
  }

  // The value's name: a quoted text, or @ for the key's unnamed value.
  QString Name() {
    if (m_line.startsWith(QLatin1Char('@'))) {
      m_pos = 1;
      return QString();
    }
    return Quoted();
  }

  void Expect(QChar c) {
    if (m_pos >= m_line.size() || m_line[m_pos] != c) Fail(QStringLiteral("'%1' expected").arg(c));
    ++m_pos;
  }

  TRegValue Value() {
    if (m_pos < m_line.size() && m_line[m_pos] == QLatin1Char('"')) {
      QString text = Quoted();
      End();
      return text;
    }
    const QString rest = m_line.mid(m_pos).trimmed();
    if (!rest.startsWith(kDwordPrefix, Qt::CaseInsensitive)) Fail(QStringLiteral("unsupported value type"));
    const QString digits = rest.mid(kDwordPrefix.size());
    const bool hex = std::all_of(digits.begin(), digits.end(),
                                 [](QChar c) { return c.unicode() < 0x80 && std::isxdigit(c.unicode()) != 0; });
    if (!hex || digits.isEmpty() || digits.size() > 8) Fail(QStringLiteral("invalid dword"));
    return static_cast<qint32>(digits.toUInt(nullptr, 16));
  }

private:
  QString Quoted() {
    Expect(QLatin1Char('"'));
    QString text;
    while (m_pos < m_line.size()) {
      const QChar c = m_line[m_pos++];
      if (c == QLatin1Char('"')) return text;
      if (c != QLatin1Char('\\')) {
        text += c;
        continue;
      }
      if (m_pos >= m_line.size()) break;
      switch (m_line[m_pos++].unicode()) {
        case '\\': text += QLatin1Char('\\'); break;
        case '"': text += QLatin1Char('"'); break;
        case 'r': text += QLatin1Char('\r'); break;
        case 'n': text += QLatin1Char('\n'); break;
        default: Fail(QStringLiteral("unknown escape \\%1").arg(m_line[m_pos - 1]));
      }
    }
    Fail(QStringLiteral("unterminated text"));
  }

  void End() {
    if (!m_line.mid(m_pos).trimmed().isEmpty()) Fail(QStringLiteral("unexpected text after the value"));
  }

  const QString& m_line;
  const int m_number;
  qsizetype m_pos = 0;
};

// The key path of a section header "[ROOT\path]", or a fault when it names another hive.
QStringList SectionPath(const QString& line, int number, TRootKey root) {
  if (!line.endsWith(QLatin1Char(']'))) throw ERegFormat(QStringLiteral("line %1: ']' expected").arg(number));
  const QString inner = line.mid(1, line.size() - 2);
  const QString rootName = RootKeyName(root);
  const bool rootOnly = inner.compare(rootName, Qt::CaseInsensitive) == 0;
  if (!rootOnly && !inner.startsWith(rootName + QLatin1Char('\\'), Qt::CaseInsensitive)) {
    throw ERegFormat(QStringLiteral("line %1: the section is not in %2").arg(number).arg(rootName));
  }
  return TRegHive::SplitPath(inner.mid(rootName.size()));
}

}  // namespace

QString RootKeyName(TRootKey root) {
  return root == TRootKey::CurrentUser ? QStringLiteral("HKEY_CURRENT_USER") : QStringLiteral("HKEY_LOCAL_MACHINE");
}

TRegHive ParseRegText(const QByteArray& text, TRootKey root) {
  QStringDecoder decode(QStringDecoder::Utf8);
  QString content = decode(text);
  if (decode.hasError()) throw ERegFormat(QStringLiteral("the file is not UTF-8 text"));
  if (content.startsWith(QChar(0xFEFF))) content.remove(0, 1);
  const QStringList lines = content.split(QLatin1Char('\n'));
  TRegHive hive;
  TRegHive::TKey* key = nullptr;
  bool headerSeen = false;
  for (int i = 0; i < lines.size(); ++i) {
    QString line = lines[i];
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    const QString trimmed = line.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';'))) continue;
    const int number = i + 1;
    if (!headerSeen) {
      if (trimmed != kHeader) throw ERegFormat(QStringLiteral("line %1: \"REGEDIT4\" expected").arg(number));
      headerSeen = true;
    } else if (trimmed.startsWith(QLatin1Char('['))) {
      key = &hive.CreateKey(SectionPath(trimmed, number, root));
    } else {
      TLineParser parser(line, number);
      if (key == nullptr) parser.Fail(QStringLiteral("value outside a key"));
      const QString name = parser.Name();
      parser.Expect(QLatin1Char('='));
      key->Set(name, parser.Value());
    }
  }
  if (!headerSeen && !content.trimmed().isEmpty()) throw ERegFormat(QStringLiteral("\"REGEDIT4\" expected"));
  return hive;
}

QByteArray FormatRegText(const TRegHive& hive, TRootKey root) {
  QString out;
  out += kHeader + QLatin1String("\n");
  out += QLatin1String(
      "; Brenmoor settings store, one file per hive, UTF-8. Inside quotes \\\\ is a backslash, \\\" a quote,\n"
      "; \\r a carriage return and \\n a line feed. Written by the programs; edit only while none runs.\n");
  const QString rootName = RootKeyName(root);
  hive.ForEachKey([&](const TRegHive::TKey& key) {
    if (key.path.isEmpty() && key.values.empty()) return;
    out += QLatin1String("\n[") + rootName;
    for (const QString& part : key.path) out += QLatin1Char('\\') + part;
    out += QLatin1String("]\n");
    for (const TRegHive::TNamedValue& v : key.values) {
      out += v.name.isEmpty() ? QStringLiteral("@") : Escape(v.name);
      out += QLatin1Char('=');
      if (const QString* text = std::get_if<QString>(&v.value)) {
        out += Escape(*text);
      } else {
        out += kDwordPrefix +
               QStringLiteral("%1").arg(static_cast<quint32>(std::get<qint32>(v.value)), 8, 16, QLatin1Char('0'));
      }
      out += QLatin1Char('\n');
    }
  });
  return out.toUtf8();
}

}  // namespace platform
