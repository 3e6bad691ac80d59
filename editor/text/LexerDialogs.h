#pragma once
// The customisation dialogs of the lexer library: "Syntax Highlighting" (the colours and font
// styles of one lexer's styles, shown on a sample), the properties of one lexer (its file
// extensions) and the library itself (every lexer with its extensions).
#include "editor/text/SyntaxManager.h"
#include "framework/core/AnyModal.h"

class QCheckBox;
class QLineEdit;
class QListWidget;
class QTableWidget;
class QsciLexer;
class QsciScintilla;

namespace editor {

class TColorButton;

class TdlgLexerStyles : public framework::TdlgAnyModal {
  Q_OBJECT
public:
  // `sampleText`: what the sample editor shows (the editor's own text, cut short).
  TdlgLexerStyles(const TLexerInfo& info, const QString& sampleText, QWidget* parent = nullptr);

  // The styles as the user left them: every style the lexer has, by number.
  const std::map<int, TLexerStyle>& Styles() const { return m_styles; }
  // Selects style `row` of the list and shows it in the controls.
  void SelectStyle(int row);

  QListWidget* lbStyles = nullptr;
  TColorButton* btnFore = nullptr;
  TColorButton* btnBack = nullptr;
  QCheckBox* cbBold = nullptr;
  QCheckBox* cbItalic = nullptr;
  QsciScintilla* SampleMemo = nullptr;

private:
  void StyleEdited();

  QsciLexer* m_lexer = nullptr;  // the sample's, owned by the sample editor
  std::map<int, TLexerStyle> m_styles;
  std::vector<int> m_numbers;  // style number of each list row
  bool m_loading = false;
};

class TdlgLexerProperties : public framework::TdlgAnyModal {
  Q_OBJECT
public:
  TdlgLexerProperties(const TLexerInfo& info, QWidget* parent = nullptr);
  // The extensions as entered, lower case, without dots.
  QStringList Extensions() const;

  QLineEdit* edName = nullptr;
  QLineEdit* edExtensions = nullptr;
};

class TdlgLexerLibrary : public framework::TdlgAnyModal {
  Q_OBJECT
public:
  TdlgLexerLibrary(const TSyntaxManager& manager, QWidget* parent = nullptr);
  // The extensions of row `row` as entered.
  QStringList Extensions(int row) const;

  QTableWidget* tvLexers = nullptr;
};

}  // namespace editor
