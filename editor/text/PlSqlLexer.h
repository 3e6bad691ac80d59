#pragma once
// The "PL/SQL" lexer on the editor control: styles and folds the text as the editor asks for it,
// a line at a time from the first line that changed, so long scripts stay quick to edit.
#include <Qsci/qscilexercustom.h>

namespace editor {

class TPlSqlLexer : public QsciLexerCustom {
  Q_OBJECT
public:
  explicit TPlSqlLexer(QObject* parent = nullptr);

  const char* language() const override { return "PL/SQL"; }
  QString description(int style) const override;
  QColor defaultColor(int style) const override;
  QFont defaultFont(int style) const override;
  QColor defaultPaper(int style) const override;
  const char* wordCharacters() const override;
  bool caseSensitive() const override { return false; }
  void styleText(int start, int end) override;
  // Line comments start with "--".
  QStringList autoCompletionWordSeparators() const override;

  // The names of the lexer's styles, in style-number order.
  static QStringList StyleNames();
};

}  // namespace editor
