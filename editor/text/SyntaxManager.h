#pragma once
// The library of lexers the editors choose from by file extension: the program's own "PL/SQL",
// "Def text" for plain text files, and the standard lexers of the editor control.
#include <QColor>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QObject;
class QsciLexer;

namespace editor {

// A style of a lexer as the user set it; what is not set keeps the lexer's own default.
struct TLexerStyle {
  QColor fore;
  QColor back;
  bool bold = false;
  bool italic = false;
  bool operator==(const TLexerStyle&) const = default;
};

struct TLexerInfo {
  QString name;
  QStringList extensions;  // lower case, without the dot; may hold a dot ("sql.lnk")
  // Creates the lexer for one editor; empty for lexers that colour nothing.
  std::function<QsciLexer*(QObject* parent)> create;
  // The user's styles by style number.
  std::map<int, TLexerStyle> styles;
};

// Gives `lexer` the user's styles of `info`.
void ApplyLexerStyles(const TLexerInfo& info, QsciLexer& lexer);
// The style `number` of `lexer` as it stands.
TLexerStyle LexerStyleOf(const QsciLexer& lexer, int number);

class TSyntaxManager {
public:
  TSyntaxManager();

  const std::vector<TLexerInfo>& Lexers() const { return m_lexers; }
  std::vector<TLexerInfo>& Lexers() { return m_lexers; }
  // The lexer whose extensions end `fileName` (the longest match), or nullptr.
  const TLexerInfo* FindByFileName(const QString& fileName) const;
  const TLexerInfo* FindByName(const QString& name) const;
  TLexerInfo* FindByName(const QString& name);
  // Menu text for no lexer.
  static QString NoLexerText() { return QStringLiteral("Plain Text"); }

  // Reads the extensions of the lexers named in a lexer library file ("[name]" / "Extensions=");
  // raises EErrorMessage for a file that cannot be read.
  void LoadFromFile(const QString& path);
  // Writes each lexer's extensions ("Extensions=") and styles ("Style<N>=fore,back,bold,italic"
  // with colours as #rrggbb, empty for unset) to the library file; raises EErrorMessage on failure.
  void SaveToFile(const QString& path) const;

private:
  std::vector<TLexerInfo> m_lexers;
};

// The extensions of the "PL/SQL" lexer.
QStringList PlSqlExtensions();

}  // namespace editor
