#pragma once
// The library of lexers the editors choose from by file extension: the program's own "PL/SQL",
// "Def text" for plain text files, and the standard lexers of the editor control.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QObject;
class QsciLexer;

namespace editor {

struct TLexerInfo {
  QString name;
  QStringList extensions;  // lower case, without the dot; may hold a dot ("sql.lnk")
  // Creates the lexer for one editor; empty for lexers that colour nothing.
  std::function<QsciLexer*(QObject* parent)> create;
};

class TSyntaxManager {
public:
  TSyntaxManager();

  const std::vector<TLexerInfo>& Lexers() const { return m_lexers; }
  // The lexer whose extensions end `fileName` (the longest match), or nullptr.
  const TLexerInfo* FindByFileName(const QString& fileName) const;
  const TLexerInfo* FindByName(const QString& name) const;
  // Menu text for no lexer.
  static QString NoLexerText() { return QStringLiteral("Plain Text"); }

  // Reads the extensions of the lexers named in a lexer library file ("[name]" / "Extensions=");
  // raises EErrorMessage for a file that cannot be read.
  void LoadFromFile(const QString& path);

private:
  std::vector<TLexerInfo> m_lexers;
};

// The extensions of the "PL/SQL" lexer.
QStringList PlSqlExtensions();

}  // namespace editor
