#pragma once
// The line list of a text pane: every line with its length, the text offset of its first
// character (line breaks count as two characters, CR LF), an edited mark, a background colour
// and a tag free for the pane's user. Offsets are kept up to date on every change, so a
// (column, line) point becomes an offset by one addition and an offset a point by a binary
// search.
#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <vector>

namespace editor {

class TCodeEdit;

// Per-line data of the list.
struct TLineObj {
  qint32 length = 0;
  qint32 start = 0;
  quint8 modified = 0;
  QColor colour;
  qint32 tag = 0;
};

class TLines : public QObject {
  Q_OBJECT
public:
  explicit TLines(TCodeEdit* control);

  int Count() const { return static_cast<int>(m_lines.size()); }
  const QString& Strings(int index) const { return m_lines.at(static_cast<size_t>(index)).text; }
  // Raises "TLines.GetLineObj() - index out of bounds." outside 0 … Count − 1.
  TLineObj& GetLineObj(int index);
  const TLineObj& GetLineObj(int index) const;

  int Add(const QString& text);
  void Insert(int index, const QString& text);
  // Replaces a line's text.
  void Put(int index, const QString& text);
  void Delete(int index);
  // Empties the list and puts the control back to its start: scroll position, caret and
  // selection at 0, the longest line 60.
  void Clear();
  // Empties the control's undo history and copies the lines (with colours and tags from another
  // line list); all edited marks end cleared.
  void Assign(const TLines& source);
  void Assign(const QStringList& source);
  void AddStrings(const QStringList& source);
  QStringList ToStringList() const;

  // Sets the flag of the whole text and every line's mark to `value` when the flag differs.
  void SetModified(bool value);
  bool Modified() const { return m_modified; }

  // Opens and closes an update bracket: the control refreshes, and OnChange fires, once when
  // the outermost bracket closes instead of after every change.
  void BeginUpdate();
  void EndUpdate();

  // The offset of the first character after the last line.
  qint32 TextLength() const;

signals:
  void OnChange();

private:
  struct Line {
    QString text;
    TLineObj obj;
  };
  void InsertLine(int index, const QString& text);
  void ShiftBelow(int index, qint32 delta);
  void Changed();

  TCodeEdit* m_control;
  std::vector<Line> m_lines;
  int m_updateCount = 0;
  bool m_modified = false;
};

}  // namespace editor
