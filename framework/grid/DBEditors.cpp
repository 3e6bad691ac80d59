/*
 * Edits single fields of a data set in text, date, button and large-value editors. TDBEditor
 * listens to a data source: a change there leads to Refresh, which passes the bound field, or
 * null, to the ShowValue of the concrete editor. In the other direction a finished edit goes
 * through WriteText, or directly to the field for dates, and deletion goes through SetNull. The
 * m_showing flag separates the two directions, so that displaying a value is not taken for typing.
 * The inner widgets have the focus, so each editor filters their key events to catch the delete
 * key.
 */
#include "framework/grid/DBEditors.h"

#include "dataaccess/DataSet.h"
#include "dataaccess/Field.h"

#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <QToolButton>

namespace framework {

namespace {

// The kinds TDBBlobEdit may read as raw bytes and not through their display text.
bool IsLargeKind(dataaccess::FieldKind kind) {
  using dataaccess::FieldKind;
  return kind == FieldKind::Memo || kind == FieldKind::Blob || kind == FieldKind::OraClob ||
         kind == FieldKind::OraBlob || kind == FieldKind::Xml;
}

QHBoxLayout* EditorRow(QWidget* owner) {
  auto* row = new QHBoxLayout(owner);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  return row;
}

QToolButton* EllipsisButton(QWidget* owner) {
  auto* button = new QToolButton(owner);
  button->setText(QStringLiteral("..."));
  // Without focus of its own the button leaves it in the line edit, so a click does not set off
  // editingFinished.
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

}  // namespace

// ---- the bound editor ----

TDBEditor::TDBEditor(QWidget* parent) : QWidget(parent) {}

TDBEditor::~TDBEditor() {
  // The source would otherwise keep a pointer to a destroyed listener.
  if (m_source) m_source->removeListener(this);
}

void TDBEditor::Bind(dataaccess::DataSource* source, const QString& fieldName) {
  // The old source is left before the new one is joined, so the editor never listens to two. A
  // null source is allowed: the editor then shows nothing.
  if (m_source) m_source->removeListener(this);
  m_source = source;
  m_fieldName = fieldName;
  if (m_source) m_source->addListener(this);
  Refresh();
}

// The field is looked up by name on every call and not kept, so closing or reopening the data set
// leaves no stale pointer. Null means there is nothing to show or write: no source or data set, an
// inactive or executing set, or no field of that name.
dataaccess::Field* TDBEditor::BoundField() const {
  dataaccess::DataSet* set = m_source ? m_source->dataSet() : nullptr;
  if (!set || !set->isActive() || set->state() == dataaccess::DataSetState::Executing) return nullptr;
  return set->findField(m_fieldName);
}

void TDBEditor::Refresh() {
  // While this is set WriteText does nothing, so signals raised by filling the widget cannot write
  // the shown value back.
  m_showing = true;
  try {
    dataaccess::Field* field = BoundField();
    dataaccess::DataSet* set = field ? &field->dataSet() : nullptr;
    // Without a current record (recNo 0) there is no value to show, except in Insert state, where
    // the new record may have no number yet.
    ShowValue(set && (set->recNo() > 0 || set->state() == dataaccess::DataSetState::Insert) ? field : nullptr);
  } catch (...) {
    ShowValue(nullptr);  // a value that cannot be read (a broken LOB, say) shows as nothing
  }
  m_showing = false;
}

void TDBEditor::sourceDataChanged(dataaccess::Field* field) {
  // A null field stands for a change of the whole record, so every editor refreshes; otherwise
  // only the one bound to that field does.
  if (!field || field->fieldName() == m_fieldName) Refresh();
}

void TDBEditor::WriteText(const QString& text) {
  dataaccess::Field* field = BoundField();
  if (m_showing || !field || field->readOnly) return;
  // Unchanged text is not written, so leaving an editor does not modify the record. Empty text on
  // a null field counts as unchanged too, which keeps null from turning into an empty string.
  if (field->text() == text || (field->isNull() && text.isEmpty())) return;
  field->setAsString(text);
}

void TDBEditor::SetNull() {
  dataaccess::Field* field = BoundField();
  if (field && !field->readOnly && !field->isNull()) field->clear();
}

bool TDBEditor::HandleDeleteKey(QKeyEvent* event) {
  // Ctrl+Delete clears the field; Delete alone stays with the line edit for ordinary editing. The
  // key counts as handled even if SetNull finds the field read-only or already null.
  if (!DeleteClears || event->key() != Qt::Key_Delete || !(event->modifiers() & Qt::ControlModifier)) return false;
  SetNull();
  return true;
}

// ---- text ----

TDBTextEdit::TDBTextEdit(QWidget* parent) : TDBEditor(parent), m_edit(new QLineEdit(this)) {
  EditorRow(this)->addWidget(m_edit);
  setFocusProxy(m_edit);
  m_edit->installEventFilter(this);
  connect(m_edit, &QLineEdit::editingFinished, this, [this] {
    // isModified is true only after typing by the user, since setText resets it. Clearing it
    // afterwards matters because editingFinished can come twice, on Enter and again on losing the
    // focus.
    if (m_edit->isModified()) WriteText(m_edit->text());
    m_edit->setModified(false);
  });
}

void TDBTextEdit::SetReadOnly(bool readOnly) { m_edit->setReadOnly(readOnly); }

QString TDBTextEdit::Text() const { return m_edit->text(); }

void TDBTextEdit::ShowValue(const dataaccess::Field* field) {
  m_edit->setText(field ? field->displayText() : QString());
  m_edit->setModified(false);
  // Shows the start of a text that is longer than the editor.
  m_edit->setCursorPosition(0);
}

bool TDBTextEdit::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_edit && event->type() == QEvent::KeyPress && HandleDeleteKey(static_cast<QKeyEvent*>(event)))
    return true;
  return TDBEditor::eventFilter(watched, event);
}

// ---- date ----

TDBDateEdit::TDBDateEdit(QWidget* parent) : TDBEditor(parent), m_edit(new QDateTimeEdit(this)) {
  EditorRow(this)->addWidget(m_edit);
  setFocusProxy(m_edit);
  m_edit->setCalendarPopup(true);
  // The long time format may end in a time zone, which is cut off: "HH:mm:ss t" becomes
  // "HH:mm:ss".
  m_edit->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat) + QLatin1Char(' ') +
                           QLocale().timeFormat(QLocale::LongFormat).remove(QStringLiteral(" t")));
  // Qt shows this text in place of the minimum date, which ShowValue uses to stand for "no date".
  // It is a blank and not an empty string because an empty one switches the feature off.
  m_edit->setSpecialValueText(QStringLiteral(" "));
  m_edit->installEventFilter(this);
  connect(m_edit, &QDateTimeEdit::editingFinished, this, [this] {
    dataaccess::Field* field = BoundField();
    // A null or text-only value is displayed as the minimum date; if the editor still holds that,
    // the user has entered nothing and the field keeps its value.
    if (!field || ((m_null || m_textOnly) && m_edit->dateTime() == m_edit->minimumDateTime())) return;
    // An unchanged date is not written. Text-only values skip the comparison, as they hold no
    // QDateTime to compare with.
    if (!m_textOnly && !field->isNull() && field->asDateTime() == m_edit->dateTime()) return;
    if (!field->readOnly) field->setValue(m_edit->dateTime());
  });
}

void TDBDateEdit::SetReadOnly(bool readOnly) { m_edit->setReadOnly(readOnly); }

// For null the widget itself holds the blank special text, so the empty string is returned
// explicitly.
QString TDBDateEdit::Text() const { return m_null ? QString() : m_edit->text(); }

void TDBDateEdit::ShowValue(const dataaccess::Field* field) {
  m_null = !field || field->isNull();
  // A date value is a QDateTime, or the text of a day Qt's calendar lacks.
  m_textOnly = !m_null && field->value().typeId() == QMetaType::QString;
  // A day that cannot be a QDateTime is still readable: its text becomes the special text and the
  // editor is set to the minimum date, where that text appears.
  m_edit->setSpecialValueText(m_textOnly ? field->displayText() : QStringLiteral(" "));
  m_edit->setDateTime(m_null || m_textOnly ? m_edit->minimumDateTime() : field->asDateTime());
}

bool TDBDateEdit::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_edit && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Unlike the other editors, Delete clears the date without Ctrl.
    if (DeleteClears && key->key() == Qt::Key_Delete) {
      SetNull();
      return true;
    }
  }
  return TDBEditor::eventFilter(watched, event);
}

// ---- button ----

TDBButtonEdit::TDBButtonEdit(QWidget* parent)
    : TDBEditor(parent), m_edit(new QLineEdit(this)), m_button(EllipsisButton(this)) {
  QHBoxLayout* row = EditorRow(this);
  row->addWidget(m_edit, 1);
  row->addWidget(m_button);
  setFocusProxy(m_edit);
  m_edit->installEventFilter(this);
  connect(m_button, &QToolButton::clicked, this, [this] {
    // The handler is optional; with none set the click does nothing.
    if (ButtonClick) ButtonClick(*this);
  });
  connect(m_edit, &QLineEdit::editingFinished, this, [this] {
    // Same rule as in TDBTextEdit: only text the user typed is written, and only once.
    if (m_edit->isModified()) WriteText(m_edit->text());
    m_edit->setModified(false);
  });
}

void TDBButtonEdit::SetReadOnly(bool readOnly) { m_edit->setReadOnly(readOnly); }

QString TDBButtonEdit::Text() const { return m_edit->text(); }

void TDBButtonEdit::ShowValue(const dataaccess::Field* field) {
  m_edit->setText(field ? field->displayText() : QString());
  m_edit->setModified(false);
}

bool TDBButtonEdit::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_edit && event->type() == QEvent::KeyPress && HandleDeleteKey(static_cast<QKeyEvent*>(event)))
    return true;
  return TDBEditor::eventFilter(watched, event);
}

// ---- large values ----

TDBBlobEdit::TDBBlobEdit(TPaintStyle style, bool withButton, QWidget* parent)
    : TDBEditor(parent), m_style(style), m_line(new QLineEdit(this)) {
  QHBoxLayout* row = EditorRow(this);
  // The line shows just the first line of the value, so it takes no typing; changes are made in
  // the drop-down memo.
  m_line->setReadOnly(true);
  row->addWidget(m_line, 1);
  setFocusProxy(m_line);
  m_line->installEventFilter(this);
  // Only the Text style gets a memo and a popup. In the Icon style these pointers stay null, which
  // SetReadOnly and DropDown check.
  if (style == TPaintStyle::Text) {
    m_dropButton = new QToolButton(this);
    m_dropButton->setArrowType(Qt::DownArrow);
    m_dropButton->setFocusPolicy(Qt::NoFocus);
    row->addWidget(m_dropButton);
    // A Qt::Popup window closes on a click outside it, and the Hide event that follows is what
    // stores the text; there is no separate confirm step.
    m_popup = new QFrame(this, Qt::Popup);
    auto* popupRow = new QHBoxLayout(m_popup);
    popupRow->setContentsMargins(1, 1, 1, 1);
    m_memo = new QPlainTextEdit(m_popup);
    m_memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    popupRow->addWidget(m_memo);
    m_popup->installEventFilter(this);
    connect(m_dropButton, &QToolButton::clicked, this, [this] { DropDown(); });
  }
  m_button = EllipsisButton(this);
  m_button->setVisible(withButton);
  row->addWidget(m_button);
  connect(m_button, &QToolButton::clicked, this, [this] {
    if (ButtonClick) ButtonClick(*this);
  });
}

void TDBBlobEdit::SetReadOnly(bool readOnly) {
  // The line is always read-only, so only the memo follows the setting.
  if (m_memo) m_memo->setReadOnly(readOnly);
}

QString TDBBlobEdit::Text() const { return m_text; }

void TDBBlobEdit::DropDown() {
  if (!m_popup) return;
  // The memo is refilled on each opening and its modified mark reset, so that only typing done
  // since then is written back.
  m_memo->setPlainText(m_text);
  m_memo->document()->setModified(false);
  // A DropDownWidth of 0 or less means as wide as the editor itself.
  m_popup->resize(DropDownWidth > 0 ? DropDownWidth : width(), 160);
  m_popup->move(mapToGlobal(QPoint(0, height())));
  m_popup->show();
  m_memo->setFocus();
}

void TDBBlobEdit::ShowValue(const dataaccess::Field* field) {
  m_text.clear();
  const bool null = !field || field->isNull();
  // The Icon style shows only a label for the kind of value, "(MEMO)" or "(LOB)", and never reads
  // the content; a null value leaves the line empty.
  if (!null && m_style == TPaintStyle::Icon)
    m_text = QStringLiteral("(%1)").arg(field->kind() == dataaccess::FieldKind::Memo ? "MEMO" : "LOB");
  else if (!null)
    m_text = IsLargeKind(field->kind()) && field->kind() != dataaccess::FieldKind::OraBlob
                 ? QString::fromUtf8(field->asBytes(65535))
                 : field->displayText();
  // "one\ntwo" shows as "one", while m_text keeps both lines for Text() and the memo.
  m_line->setText(m_text.section(QLatin1Char('\n'), 0, 0));
  m_line->setCursorPosition(0);
}

bool TDBBlobEdit::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_line && event->type() == QEvent::KeyPress && HandleDeleteKey(static_cast<QKeyEvent*>(event)))
    return true;
  // The test on the popup comes first: in the Icon style it never matches, so the null memo is not
  // touched. An unmodified memo writes nothing.
  if (watched == m_popup && event->type() == QEvent::Hide && m_memo->document()->isModified()) {
    // Reset before the write, so another Hide does not store the same text again.
    m_memo->document()->setModified(false);
    WriteText(m_memo->toPlainText());
  }
  return TDBEditor::eventFilter(watched, event);
}

}  // namespace framework
