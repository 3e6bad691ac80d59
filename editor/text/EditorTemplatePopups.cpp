/*
 * Shows a list below the editor's caret, for completion words or for code templates, and acts on
 * the entry picked. Execute fills the list and PopUp places it and takes the keyboard focus. Keys
 * then arrive at the pop-up, which keeps those for moving, accepting and closing and passes the
 * others on to the editor. The completion list stays open while the typed word still matches an
 * entry, and the template list closes. Accept hides the window and leaves the action to Chosen:
 * completion replaces the typed word, templates call back with the name.
 */
#include "editor/text/EditorTemplatePopups.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace editor {

namespace {

using Sci = QsciScintillaBase;

constexpr int kColumnGap = 8;
// An item carries the text to insert and the display text with its markers in separate roles, so
// the markers never get into the editor.
constexpr int kInsertRole = Qt::UserRole;
constexpr int kDisplayRole = Qt::UserRole + 1;

QString PlainText(const std::vector<TDisplayColumn>& columns) {
  QStringList texts;
  for (const TDisplayColumn& column : columns) {
    QString text;
    for (const TDisplayPart& part : column) text += part.text;
    texts << text;
  }
  return texts.join(QLatin1Char('\t'));
}

}  // namespace

// Splits a display text into columns at "\t\" and each column into parts at "\s", a digit and "\".
// For "\s0\proc\t\\s3\NAME" this gives column one with "proc" in style 0 and column two with
// "NAME" in style 3. A column starts with style -1, meaning no style, whatever the one before it
// used. Empty columns are kept, so later ones hold their place.
std::vector<TDisplayColumn> ParseDisplayText(const QString& display) {
  std::vector<TDisplayColumn> columns;
  for (const QString& columnText : display.split(QStringLiteral("\\t\\"))) {
    TDisplayColumn column;
    int style = -1;
    qsizetype at = 0;
    while (at < columnText.size()) {
      const bool marker = columnText.mid(at, 2) == QLatin1String("\\s") && at + 3 < columnText.size() &&
                          columnText[at + 2].isDigit() && columnText[at + 3] == QLatin1Char('\\');
      if (marker) {
        style = columnText[at + 2].digitValue();
        at += 4;
        continue;
      }
      // Searching from at + 1 makes sure of progress when "\s" stands here without being a full
      // marker; it is then taken as plain text.
      qsizetype next = columnText.indexOf(QLatin1String("\\s"), at + 1);
      if (next < 0) next = columnText.size();
      // Joins text to the part before it when the style is the same, so a broken marker does not
      // split a part.
      if (column.empty() || column.back().style != style) column.push_back({style, QString()});
      column.back().text += columnText.mid(at, next - at);
      at = next;
    }
    columns.push_back(std::move(column));
  }
  return columns;
}

// ---- drawing the display texts ----------------------------------------------------------------

class TDisplayDelegate : public QStyledItemDelegate {
public:
  TDisplayDelegate(const TStyleList& styles, QObject* parent) : QStyledItemDelegate(parent), m_styles(styles) {}

  // Lays the columns out for `displays`; the width all columns need.
  int Layout(const QStringList& displays, const QFont& listFont) {
    // Each column gets the width of its widest cell over the displays given. Rows with cells of 40
    // and 100 and of 60 and 80 pixels give 60 and 100, and a total of 60 + 8 + 100 + 8 = 176.
    // Paint uses these widths, so this must run again whenever the list is refilled.
    m_columnWidths.clear();
    for (const QString& display : displays) {
      const std::vector<TDisplayColumn> columns = ParseDisplayText(display);
      if (m_columnWidths.size() < columns.size()) m_columnWidths.resize(columns.size(), 0);
      for (size_t c = 0; c < columns.size(); ++c)
        m_columnWidths[c] = std::max(m_columnWidths[c], Width(columns[c], listFont));
    }
    int total = 0;
    for (int width : m_columnWidths) total += width + kColumnGap;
    return total;
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // The fixed height has to agree with the one Execute multiplies by the number of items to size
    // the window.
    return QSize(QStyledItemDelegate::sizeHint(option, index).width(), TAutoCompletePopup::kItemHeight);
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem background = option;
    // The style draws just the row's background and selection here; the text follows part by part
    // below.
    background.text.clear();
    QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &background, painter, option.widget);
    const bool selected = option.state & QStyle::State_Selected;
    const std::vector<TDisplayColumn> columns = ParseDisplayText(index.data(kDisplayRole).toString());
    int x = option.rect.left() + 2;
    painter->save();
    for (size_t c = 0; c < columns.size(); ++c) {
      int partX = x;
      for (const TDisplayPart& part : columns[c]) {
        const QFont font = Font(part.style, option.font);
        painter->setFont(font);
        const QColor fore = Fore(part.style);
        painter->setPen(selected ? option.palette.color(QPalette::HighlightedText)
                                 : (fore.isValid() ? fore : option.palette.color(QPalette::Text)));
        const QRect box(partX, option.rect.top(), option.rect.right() - partX, option.rect.height());
        painter->drawText(box, Qt::AlignLeft | Qt::AlignVCenter, part.text);
        partX += QFontMetrics(font).horizontalAdvance(part.text);
      }
      // Advancing by the shared width, not by the text drawn, lines the columns up across rows. A
      // column that Layout has not measured falls back on its own drawn width.
      x += (c < m_columnWidths.size() ? m_columnWidths[c] : partX - x) + kColumnGap;
    }
    painter->restore();
  }

private:
  // Null for -1 and for a digit beyond the end of the list; the part is then drawn in the list's
  // own font and text colour.
  const TSyntStyle* Style(int style) const {
    return style >= 0 && style < static_cast<int>(m_styles.Styles().size()) ? &m_styles.Styles()[size_t(style)]
                                                                            : nullptr;
  }
  QFont Font(int style, const QFont& listFont) const {
    const TSyntStyle* s = Style(style);
    if (!s) return listFont;
    QFont font = listFont;
    // Family and size replace the list's font only when the style sets them, whereas bold and
    // italic are always taken from the style.
    if (!s->fontName.isEmpty()) font.setFamily(s->fontName);
    if (s->pixelSize > 0) font.setPixelSize(s->pixelSize);
    font.setBold(s->bold);
    font.setItalic(s->italic);
    return font;
  }
  QColor Fore(int style) const {
    const TSyntStyle* s = Style(style);
    return s ? s->fore : QColor();
  }
  // Measures with the same Font() that paint draws with; the two must stay in step or columns
  // would overlap.
  int Width(const TDisplayColumn& column, const QFont& listFont) const {
    int width = 0;
    for (const TDisplayPart& part : column)
      width += QFontMetrics(Font(part.style, listFont)).horizontalAdvance(part.text);
    return width;
  }

  // A reference, not a copy: the style list handed to the pop-up must outlive it, so a temporary
  // will not do.
  const TStyleList& m_styles;
  std::vector<int> m_columnWidths;
};

// ---- the pop-up at the caret --------------------------------------------------------------------

TMemoPopup::TMemoPopup(QWidget* parent) : QListWidget(parent) {
  setWindowFlags(Qt::Popup);
  setUniformItemSizes(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  connect(this, &QListWidget::itemActivated, this, [this](QListWidgetItem*) { Accept(); });
}

void TMemoPopup::Accept() {
  // The item is fetched first and the window hidden before Chosen runs, so the action starts with
  // the pop-up already closed. Without a current item or an editor it just closes.
  QListWidgetItem* item = currentItem();
  hide();
  if (item && m_memo) Chosen(*item);
}

void TMemoPopup::PopUp(int width, int height) {
  if (count() > 0) setCurrentRow(0);
  resize(width, height);
  if (m_memo) {
    // The point is the caret's x and its y plus one line height, so the window opens under the
    // caret's line. Scintilla gives it relative to the viewport, hence the mapping to screen
    // coordinates.
    const long caret = m_memo->SendScintilla(Sci::SCI_GETCURRENTPOS);
    const QPoint at(static_cast<int>(m_memo->SendScintilla(Sci::SCI_POINTXFROMPOSITION, 0UL, caret)),
                    static_cast<int>(m_memo->SendScintilla(Sci::SCI_POINTYFROMPOSITION, 0UL, caret) +
                                     m_memo->SendScintilla(Sci::SCI_TEXTHEIGHT, 0UL)));
    move(m_memo->viewport()->mapToGlobal(at));
  }
  show();
  setFocus();
}

void TMemoPopup::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab: Accept(); return;
    case Qt::Key_Escape: hide(); return;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End: QListWidget::keyPressEvent(event); return;
    default:
      // ForwardKey tells whether the list is still of use after the key; false closes it.
      if (!ForwardKey(event)) hide();
  }
}

bool TMemoPopup::ForwardKey(QKeyEvent* event) {
  // The event is handled before sendEvent returns, so the text and caret are up to date for the
  // caller. The answer false closes the list after one typed key, which is what the template list
  // does.
  if (m_memo) QCoreApplication::sendEvent(m_memo, event);
  return false;
}

// ---- completion -------------------------------------------------------------------------------

TAutoCompletePopup::TAutoCompletePopup(const TStyleList& styles, QWidget* parent)
    : TMemoPopup(parent), m_styles(styles), m_delegate(new TDisplayDelegate(styles, this)) {
  setObjectName(QStringLiteral("AutoCompletePopup1"));
  setItemDelegate(m_delegate);
}

bool TAutoCompletePopup::Execute(const QStringList& items, const QStringList& display) {
  clear();
  if (items.isEmpty() || !m_memo) {
    hide();
    return false;
  }
  QStringList displays;
  for (qsizetype i = 0; i < items.size(); ++i) {
    // An entry without a display text of its own shows the text it inserts.
    const QString shown = display.value(i, items[i]);
    auto* item = new QListWidgetItem(PlainText(ParseDisplayText(shown)), this);
    item->setData(kInsertRole, items[i]);
    item->setData(kDisplayRole, shown);
    displays << shown;
  }
  const int frame = 2 * frameWidth();
  const int width =
      std::max(kWidth, m_delegate->Layout(displays, font()) + frame + verticalScrollBar()->sizeHint().width());
  const int height = std::min(kHeight, static_cast<int>(items.size()) * kItemHeight + frame);
  PopUp(width, height);
  return true;
}

QStringList TAutoCompletePopup::VisibleItems() const {
  QStringList visible;
  for (int row = 0; row < count(); ++row)
    if (!item(row)->isHidden()) visible << item(row)->data(kInsertRole).toString();
  return visible;
}

QString TAutoCompletePopup::TypedWord() const {
  if (!m_memo) return {};
  const long caret = m_memo->SendScintilla(Sci::SCI_GETCURRENTPOS);
  // The 1 restricts the search to word characters. Straight after a blank the start equals the
  // caret and the word is empty, which matches every entry.
  const long start = m_memo->SendScintilla(Sci::SCI_WORDSTARTPOSITION, static_cast<unsigned long>(caret), 1L);
  return m_memo->text(static_cast<int>(start), static_cast<int>(caret));
}

// Hides the entries that do not start with the typed word; false when none is left.
bool TAutoCompletePopup::Filter() {
  const QString word = TypedWord();
  QListWidgetItem* first = nullptr;
  for (int row = 0; row < count(); ++row) {
    QListWidgetItem* entry = item(row);
    // Checks all rows again, hidden ones too, so Backspace brings entries back. With "EMP" typed,
    // "employees" stays and "departments" is hidden.
    entry->setHidden(!entry->data(kInsertRole).toString().startsWith(word, Qt::CaseInsensitive));
    if (!entry->isHidden() && !first) first = entry;
  }
  // Keeps the user's selection while it is visible and otherwise moves to the first entry left, so
  // Enter never picks a hidden one.
  if (first && (!currentItem() || currentItem()->isHidden())) setCurrentItem(first);
  return first != nullptr;
}

bool TAutoCompletePopup::ForwardKey(QKeyEvent* event) {
  // The editor has to take the key first, because Filter reads the word back from it. The result
  // of the base method is dropped; letters, digits, "_" and Backspace keep the list open if
  // something matches, and other keys such as "." close it.
  TMemoPopup::ForwardKey(event);
  const bool wordKey =
      event->key() == Qt::Key_Backspace ||
      (!event->text().isEmpty() && (event->text()[0].isLetterOrNumber() || event->text()[0] == QLatin1Char('_')));
  return wordKey && Filter();
}

void TAutoCompletePopup::Chosen(QListWidgetItem& item) {
  const long caret = m_memo->SendScintilla(Sci::SCI_GETCURRENTPOS);
  const long start = m_memo->SendScintilla(Sci::SCI_WORDSTARTPOSITION, static_cast<unsigned long>(caret), 1L);
  // Scintilla counts positions in bytes, so the length must be that of the UTF-8 text. With the
  // caret at 10 behind "emp", the word starts at 7; "employees" has 9 bytes and puts the caret at
  // 16. Text to the right of the caret is kept.
  const QByteArray text = item.data(kInsertRole).toString().toUtf8();
  m_memo->SendScintilla(Sci::SCI_SETTARGETRANGE, static_cast<unsigned long>(start), caret);
  m_memo->SendScintilla(Sci::SCI_REPLACETARGET, static_cast<unsigned long>(text.size()), text.constData());
  m_memo->SendScintilla(Sci::SCI_GOTOPOS, static_cast<unsigned long>(start + text.size()));
}

// ---- code templates ---------------------------------------------------------------------------

TTemplatePopup::TTemplatePopup(QWidget* parent) : TMemoPopup(parent) {
  setObjectName(QStringLiteral("TemplatePopup1"));
}

bool TTemplatePopup::Execute(const QStringList& names, const QStringList& descriptions) {
  clear();
  if (names.isEmpty() || !m_memo) {
    hide();
    return false;
  }
  for (qsizetype i = 0; i < names.size(); ++i) {
    // A missing description gives an empty text, so the two lists may differ in length.
    auto* item = new QListWidgetItem(names[i] + QStringLiteral("  ") + descriptions.value(i), this);
    item->setData(kInsertRole, names[i]);
  }
  // The row height is taken from the first item, so the items must be added before this; the 1
  // guards against a hint that is not positive.
  const int rowHeight = std::max(sizeHintForRow(0), 1);
  const int rows = std::min(kVisibleRows, static_cast<int>(names.size()));
  PopUp(std::max(200, sizeHintForColumn(0) + 2 * frameWidth() + verticalScrollBar()->sizeHint().width()),
        rows * rowHeight + 2 * frameWidth());
  return true;
}

void TTemplatePopup::Chosen(QListWidgetItem& item) {
  // Passes on the name alone and leaves the editor's text to the callback; without one, choosing
  // just closes the list.
  if (OnChoose) OnChoose(item.data(kInsertRole).toString());
}

}  // namespace editor
