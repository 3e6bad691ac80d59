#include "editor/compare/CodeLines.h"

#include "editor/compare/CodeEditor.h"
#include "platform/Exceptions.h"

namespace editor {

TLines::TLines(TCodeEdit* control) : QObject(control), m_control(control) {}

TLineObj& TLines::GetLineObj(int index) {
  if (index < 0 || index >= Count())
    throw platform::Exception(QStringLiteral("TLines.GetLineObj() - index out of bounds."));
  return m_lines[static_cast<size_t>(index)].obj;
}

const TLineObj& TLines::GetLineObj(int index) const { return const_cast<TLines*>(this)->GetLineObj(index); }

qint32 TLines::TextLength() const {
  if (m_lines.empty()) return 0;
  const TLineObj& last = m_lines.back().obj;
  return last.start + last.length;
}

int TLines::Add(const QString& text) {
  const int index = Count();
  InsertLine(index, text);
  Changed();
  return index;
}

void TLines::Insert(int index, const QString& text) {
  InsertLine(std::clamp(index, 0, Count()), text);
  Changed();
}

void TLines::InsertLine(int index, const QString& text) {
  Line line;
  line.text = text;
  line.obj.length = static_cast<qint32>(text.size());
  if (index > 0) {
    const TLineObj& above = m_lines[static_cast<size_t>(index - 1)].obj;
    line.obj.start = above.start + above.length + 2;
  }
  line.obj.modified = 1;
  line.obj.colour = m_control->Color();
  m_lines.insert(m_lines.begin() + index, std::move(line));
  m_modified = true;
  m_control->NoteLineLength(static_cast<int>(text.size()));
  // Runs after the insertion, when index + 1 is the first line pushed down.
  ShiftBelow(index, static_cast<qint32>(text.size()) + 2);
}

void TLines::ShiftBelow(int index, qint32 delta) {
  if (delta == 0) return;
  for (size_t i = static_cast<size_t>(index) + 1; i < m_lines.size(); ++i) m_lines[i].obj.start += delta;
}

void TLines::Put(int index, const QString& text) {
  TLineObj& obj = GetLineObj(index);
  // Only the difference moves the lines below: "abc" replaced by "abcde" shifts them by 2.
  const qint32 delta = static_cast<qint32>(text.size()) - obj.length;
  m_lines[static_cast<size_t>(index)].text = text;
  obj.length = static_cast<qint32>(text.size());
  obj.modified = 1;
  m_modified = true;
  m_control->NoteLineLength(static_cast<int>(text.size()));
  ShiftBelow(index, delta);
  Changed();
}

void TLines::Delete(int index) {
  const qint32 removed = GetLineObj(index).length + 2;
  // Must come before the erase; afterwards the line that moved up to index would be skipped.
  ShiftBelow(index, -removed);
  m_lines.erase(m_lines.begin() + index);
  m_modified = true;
  Changed();
}

void TLines::Clear() {
  m_control->ResetForClear();
  m_lines.clear();
  Changed();
}

// The source must be another list, since this one is emptied before the copying.
void TLines::Assign(const TLines& source) {
  m_control->ClearUndo();
  BeginUpdate();
  m_lines.clear();
  m_control->ResetForClear();
  for (const Line& line : source.m_lines) {
    InsertLine(Count(), line.text);
    // InsertLine has just given the line the control's colour and an edited mark; the colour is
    // replaced here, the marks are cleared by SetModified at the end.
    m_lines.back().obj.colour = line.obj.colour;
    m_lines.back().obj.tag = line.obj.tag;
  }
  EndUpdate();
  SetModified(false);
}

void TLines::Assign(const QStringList& source) {
  m_control->ClearUndo();
  BeginUpdate();
  m_lines.clear();
  m_control->ResetForClear();
  AddStrings(source);
  EndUpdate();
  SetModified(false);
}

void TLines::AddStrings(const QStringList& source) {
  BeginUpdate();
  m_lines.reserve(m_lines.size() + static_cast<size_t>(source.size()));
  for (const QString& text : source) InsertLine(Count(), text);
  EndUpdate();
}

QStringList TLines::ToStringList() const {
  QStringList list;
  list.reserve(Count());
  for (const Line& line : m_lines) list.append(line.text);
  return list;
}

void TLines::SetModified(bool value) {
  if (value == m_modified) return;
  m_modified = value;
  for (Line& line : m_lines) line.obj.modified = value ? 1 : 0;
  m_control->viewport()->update();
}

void TLines::BeginUpdate() { ++m_updateCount; }

void TLines::EndUpdate() {
  // A close without a matching open is ignored, so the count can't go below 0.
  if (m_updateCount == 0) return;
  if (--m_updateCount == 0) Changed();
}

void TLines::Changed() {
  if (m_updateCount > 0) return;
  // The control is refreshed first, so handlers of OnChange find it already updated.
  m_control->LinesChanged();
  emit OnChange();
}

}  // namespace editor
