#pragma once
// The style lists and the display properties the editor template shares with every editor
// frame, with the settings files they are kept in.
#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <vector>

class QsciScintilla;

namespace editor {

// One named text style: font, colours, and whether only its background is applied.
struct TSyntStyle {
  QString name;
  QString fontName;   // empty: the text's own font
  int pixelSize = 0;  // 0: the text's own size
  bool bold = false;
  bool italic = false;
  QColor fore;  // invalid: unchanged
  QColor back;  // invalid: unchanged
  bool backgroundOnly = false;
};

// A named list of styles kept in one settings file (section = the list's name).
class TStyleList {
public:
  TStyleList(QString name, std::vector<TSyntStyle> styles) : m_name(std::move(name)), m_styles(std::move(styles)) {}
  const QString& Name() const { return m_name; }
  const std::vector<TSyntStyle>& Styles() const { return m_styles; }
  const TSyntStyle* Find(const QString& name) const;
  // Replaces the styles named in the file; others keep their values.
  void LoadFromFile(const QString& path);
  void SaveToFile(const QString& path) const;

private:
  QString m_name;
  std::vector<TSyntStyle> m_styles;
};

TStyleList DefaultSharedStyles();        // "SharedStyles": Default, Nr4, ExecOK, ExecErr, Executing
TStyleList DefaultSyntStyles();          // "SyntStyles1": Default, ExecOK, ExecErr, Style 1
TStyleList DefaultAutocompleteStyles();  // "AutocompleteStyles": gray, blue, green, maroon, black, purple

// The display properties every editor copies from the template memo.
struct TEditorProps {
  QColor color = Qt::white;
  bool replaceMode = false;
  int undoLimit = 1000;
  int tabMode = 0;
  bool showRightMargin = false;
  QColor rightMarginColor = Qt::lightGray;
  int rightMargin = 80;
  int blockIndent = 2;
  int collapseLevel = 0;
  int options = 0;
  QColor gutterColor = QColor(0xF0, 0xF0, 0xF0);
  bool gutterVisible = true;
  int gutterWidth = 45;
  QString tabList = QStringLiteral("4");
  bool lineNumbersVisible = true;
  QString lineNumbersFont = QStringLiteral("Courier New,9");
  QColor lineNumbersColor = QColor(0x99, 0x99, 0xCC);
  QString font = QStringLiteral("Courier New,13");
  bool wordWrap = false;
  int tag = 0;

  // Reads section `section` of `path`; missing values keep their defaults.
  void LoadFromFile(const QString& path, const QString& section);
  void SaveToFile(const QString& path, const QString& section) const;
  // The tab width from the tab list's first stop.
  int TabWidth() const;
};

// "Family,pixels" as the properties keep fonts.
QFont FontFromText(const QString& text);
QString FontToText(const QString& family, int pixelSize);

}  // namespace editor
