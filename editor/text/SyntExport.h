#pragma once
// Exports the highlighted text of an editor as an HTML or RTF document: the text with the font,
// colours and weight of the style each piece is shown in. The exporter every editor shares works
// on the memo bound to it; it writes the selection when there is one, else the whole text.
#include <Qsci/qsciscintilla.h>

#include <QColor>
#include <QPointer>
#include <QString>
#include <vector>

class QWidget;

namespace editor {

// How one style of the editor looks.
struct TExportStyle {
  int id = 0;
  QString name;
  QString family;
  double pointSize = 10;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  QColor fore = Qt::black;
  QColor back = Qt::white;
};

// A piece of text in one style; line breaks inside are kept as they are in the text.
struct TStyledRun {
  int style = 0;
  QString text;
};

// Text with the styles it is shown in, ready to be written in any format.
struct TStyledText {
  QString title;
  QColor paper = Qt::white;  // the editor's background
  int tabWidth = 4;
  std::vector<TExportStyle> styles;  // those the runs use, by id
  std::vector<TStyledRun> runs;

  const TExportStyle* Style(int id) const;
  QString PlainText() const;
};

// The text between byte positions `from` and `to` of `memo`, styled as the memo shows it.
TStyledText StyledTextOf(QsciScintilla& memo, long from, long to);
// The selected text of `memo` (the pieces of a block selection joined by line breaks), or the
// whole text when nothing is selected.
TStyledText StyledSelectionOrText(QsciScintilla& memo);

// An HTML document in UTF-8 whose style sheet has one class per editor style.
QByteArray HtmlOf(const TStyledText& text);
// An RTF document with font and colour tables; characters beyond ASCII are written as \uN?.
QByteArray RtfOf(const TStyledText& text);

enum class TExportFormat { Html, Rtf };

class TSyntExporter {
public:
  void SetControl(QsciScintilla* memo) { m_memo = memo; }
  QsciScintilla* Control() const { return m_memo; }

  QString Title;  // the document's title: the exported file's name

  // The document of the bound memo in `format`. Raises when no memo is bound.
  QByteArray Document(TExportFormat format) const;
  // Writes the document to `path`; raises when no memo is bound or the file cannot be written.
  void ExportToFile(TExportFormat format, const QString& path) const;
  // Asks for the file in a save dialog (through the modal seam) in `folder`, proposing
  // `baseName` with the format's extension, and writes it. The file written, empty when cancelled.
  QString Execute(TExportFormat format, QWidget* parent, const QString& folder, const QString& baseName) const;

  static QString Extension(TExportFormat format);

private:
  QsciScintilla& Memo() const;

  QPointer<QsciScintilla> m_memo;
};

}  // namespace editor
