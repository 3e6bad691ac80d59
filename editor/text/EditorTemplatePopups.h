#pragma once
// The editor template's pop-up lists at the caret of the bound memo: the completion list, whose
// entries show their columns in the display styles of the completion items, and the list of
// code templates.
#include "editor/text/EditorStyles.h"

#include <Qsci/qsciscintilla.h>

#include <QListWidget>
#include <QPointer>
#include <functional>
#include <vector>

namespace editor {

// A piece of one column of a completion entry's display text, in display style `style`
// (-1: the list's own font).
struct TDisplayPart {
  int style = -1;
  QString text;
};
using TDisplayColumn = std::vector<TDisplayPart>;

// Splits a display text into columns at "\t\"; a marker "\sN\" shows what follows in style N.
std::vector<TDisplayColumn> ParseDisplayText(const QString& display);

// A list that pops up below the caret of its memo; Enter, Tab or a double click accept the
// current row, Escape closes it.
class TMemoPopup : public QListWidget {
public:
  explicit TMemoPopup(QWidget* parent);

  void SetControl(QsciScintilla* memo) { m_memo = memo; }
  QsciScintilla* Control() const { return m_memo; }
  // Accepts the current row and closes.
  void Accept();

protected:
  // Shows the list with its rows below the caret, `width` x `height` pixels.
  void PopUp(int width, int height);
  virtual void Chosen(QListWidgetItem& item) = 0;
  void keyPressEvent(QKeyEvent* event) override;
  // A key the list does not use; the memo gets it. True when the list stays open.
  virtual bool ForwardKey(QKeyEvent* event);

  QPointer<QsciScintilla> m_memo;
};

// The completion list: 355 x 155 pixels at most, rows 16 pixels high, sized to its entries.
// Typing goes on in the memo and narrows the list to the entries that start with the word typed.
class TAutoCompletePopup : public TMemoPopup {
public:
  static constexpr int kWidth = 355;
  static constexpr int kHeight = 155;
  static constexpr int kItemHeight = 16;
  // The characters after which the list opens.
  static QString StartChars() { return QStringLiteral(".@"); }

  TAutoCompletePopup(const TStyleList& styles, QWidget* parent);

  // Shows `items` with their display texts at the memo's caret; false when there is nothing to show.
  bool Execute(const QStringList& items, const QStringList& display);
  // The entries not filtered out, in order.
  QStringList VisibleItems() const;
  // The word between the start of the word before the caret and the caret.
  QString TypedWord() const;

protected:
  void Chosen(QListWidgetItem& item) override;
  bool ForwardKey(QKeyEvent* event) override;

private:
  bool Filter();

  const TStyleList& m_styles;
  class TDisplayDelegate* m_delegate = nullptr;
};

// The code templates: name and description, 15 rows visible; the chosen one is handed on.
class TTemplatePopup : public TMemoPopup {
public:
  static constexpr int kVisibleRows = 15;

  explicit TTemplatePopup(QWidget* parent);

  std::function<void(const QString& name)> OnChoose;
  // Lists `names` with their descriptions; false when there are none.
  bool Execute(const QStringList& names, const QStringList& descriptions);

protected:
  void Chosen(QListWidgetItem& item) override;
};

}  // namespace editor
