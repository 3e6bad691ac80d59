#pragma once
// "Editor Options": the display properties every editor copies from the template (font, colours,
// tabs and indent, right margin, gutter and line numbers, word wrap, overwrite, undo), shown on a
// sample editor that follows each change.
#include "editor/text/EditorStyles.h"
#include "framework/AnyModal.h"

class QCheckBox;
class QFontComboBox;
class QSpinBox;
class QPushButton;
class QsciScintilla;

namespace editor {

// A button that shows a colour and lets the user pick another.
class TColorButton : public QWidget {
  Q_OBJECT
public:
  TColorButton(const QString& caption, QWidget* parent);
  QColor Color() const { return m_color; }
  void SetColor(const QColor& color);
  // Asks for a colour through the colour dialog; false when cancelled.
  bool Pick();

signals:
  void ColorChanged();

private:
  QPushButton* m_button = nullptr;
  QColor m_color;
};

class TdlgEditorOptions : public framework::TdlgAnyModal {
  Q_OBJECT
public:
  explicit TdlgEditorOptions(const TEditorProps& props, QWidget* parent = nullptr);

  // The properties as the controls set them.
  TEditorProps Props() const;
  // Shows the properties on the sample editor.
  void UpdateSample();

  QFontComboBox* cmbFont = nullptr;
  QSpinBox* edFontSize = nullptr;
  QSpinBox* edTabWidth = nullptr;
  QSpinBox* edBlockIndent = nullptr;
  QCheckBox* cbRightMargin = nullptr;
  QSpinBox* edRightMargin = nullptr;
  QCheckBox* cbWordWrap = nullptr;
  QCheckBox* cbReplaceMode = nullptr;
  QCheckBox* cbGutter = nullptr;
  QCheckBox* cbLineNumbers = nullptr;
  QSpinBox* edUndoLimit = nullptr;
  TColorButton* btnColor = nullptr;
  TColorButton* btnGutterColor = nullptr;
  QsciScintilla* SampleMemo = nullptr;

private:
  TEditorProps m_props;
};

}  // namespace editor
