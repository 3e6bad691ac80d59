/*
 * Turns the highlighted text of an editor into styled runs and saves them as HTML or RTF.
 * StyledSelectionOrText picks the byte ranges, AppendRuns cuts them into runs of equal style, and
 * WithStyles adds the look of each style used. TSyntExporter passes the result to HtmlOf or RtfOf
 * and writes the bytes to a file, which Execute first asks the user for. Everything is read from
 * the live control, so a memo must be bound before a document is requested.
 */
#include "editor/text/SyntExport.h"

#include "platform/Exceptions.h"
#include "platform/ModalSeam.h"

#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>

#include <QDir>
#include <QFont>
#include <QFileDialog>
#include <QSaveFile>
#include <algorithm>
#include <map>

namespace editor {

namespace {

using Sci = QsciScintillaBase;

// Scintilla keeps red in the lowest byte: 0xFF8000 gives red 0, green 128 and blue 255.
QColor ColorFromBgr(long bgr) { return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF)); }

// Falls back to "Default" when there is no lexer or the lexer has no description for the style.
QString StyleName(QsciScintilla& memo, int style) {
  QString name = memo.lexer() ? memo.lexer()->description(style) : QString();
  return name.isEmpty() ? QStringLiteral("Default") : name;
}

// The editor control keeps Qt's own font weight as a negative number, and its own weights
// (400 normal, 700 bold) as positive ones.
bool IsBold(long weight) { return weight < 0 ? -weight >= QFont::DemiBold : weight >= 600; }

TExportStyle StyleOf(QsciScintilla& memo, int style) {
  const auto id = static_cast<unsigned long>(style);
  TExportStyle s;
  s.id = style;
  s.name = StyleName(memo, style);
  QByteArray family(256, '\0');
  const long length = memo.SendScintilla(Sci::SCI_STYLEGETFONT, id, family.data());
  // The length is clamped to 255 so that the read stays within the 256-byte buffer.
  s.family = QString::fromUtf8(family.constData(), std::clamp<long>(length, 0, 255));
  // The fractional size is in hundredths of a point: 1050 becomes 10.5.
  s.pointSize = memo.SendScintilla(Sci::SCI_STYLEGETSIZEFRACTIONAL, id) / 100.0;
  s.bold = IsBold(memo.SendScintilla(Sci::SCI_STYLEGETWEIGHT, id));
  s.italic = memo.SendScintilla(Sci::SCI_STYLEGETITALIC, id) != 0;
  s.underline = memo.SendScintilla(Sci::SCI_STYLEGETUNDERLINE, id) != 0;
  s.fore = ColorFromBgr(memo.SendScintilla(Sci::SCI_STYLEGETFORE, id));
  s.back = ColorFromBgr(memo.SendScintilla(Sci::SCI_STYLEGETBACK, id));
  return s;
}

// In UTF-8 the second and later bytes of a character have the form 10xxxxxx.
bool IsContinuationByte(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// Appends the runs of bytes [from, to) to `out`; a run changes only at the start of a character,
// so a multi-byte character is never split.
void AppendRuns(QsciScintilla& memo, long from, long to, std::vector<TStyledRun>& out) {
  if (to <= from) return;
  // Text that has not been on display may not be styled yet, so the range is coloured before its
  // styles are read.
  memo.SendScintilla(Sci::SCI_COLOURISE, from, to);
  const auto* bytes = reinterpret_cast<const char*>(
      memo.SendScintilla(Sci::SCI_GETRANGEPOINTER, static_cast<unsigned long>(from), to - from));
  // Copied because the pointer leads into the control's own buffer and is good only until the next
  // change there.
  const std::string data(bytes, static_cast<size_t>(to - from));
  long runStart = 0;
  // No style is -1, so the first character always opens a run; nothing is emitted then, as i
  // equals runStart.
  int runStyle = -1;
  for (long i = 0; i < to - from; ++i) {
    if (IsContinuationByte(data[static_cast<size_t>(i)])) continue;
    const int style = static_cast<int>(memo.SendScintilla(Sci::SCI_GETSTYLEAT, static_cast<unsigned long>(from + i)));
    if (style == runStyle) continue;
    // Emits the run that just ended. With two bytes in style 5 followed by three in style 0, the
    // change at i = 2 emits bytes 0 and 1 as style 5, and the push after the loop emits the
    // remaining three.
    if (i > runStart) out.push_back({runStyle, QString::fromUtf8(data.data() + runStart, i - runStart)});
    runStart = i;
    runStyle = style;
  }
  // The last run has no style change after it to close it. The range is not empty here, so there
  // is always something to add.
  out.push_back({runStyle, QString::fromUtf8(data.data() + runStart, static_cast<qsizetype>(data.size()) - runStart)});
}

TStyledText WithStyles(QsciScintilla& memo, std::vector<TStyledRun> runs) {
  TStyledText text;
  text.paper = ColorFromBgr(memo.SendScintilla(Sci::SCI_STYLEGETBACK, static_cast<unsigned long>(Sci::STYLE_DEFAULT)));
  text.tabWidth = memo.tabWidth();
  // The map drops duplicates and keeps the ids in ascending order, which gives the style list its
  // order.
  std::map<int, bool> used;
  for (const TStyledRun& run : runs) used[run.style] = true;
  for (const auto& [style, _] : used) text.styles.push_back(StyleOf(memo, style));
  // The runs are moved only after their styles have been collected above.
  text.runs = std::move(runs);
  return text;
}

// The selected byte ranges in document order, without empty ones.
std::vector<std::pair<long, long>> SelectedRanges(QsciScintilla& memo) {
  std::vector<std::pair<long, long>> ranges;
  const long count = memo.SendScintilla(Sci::SCI_GETSELECTIONS);
  for (long i = 0; i < count; ++i) {
    const auto n = static_cast<unsigned long>(i);
    const long start = memo.SendScintilla(Sci::SCI_GETSELECTIONNSTART, n);
    const long end = memo.SendScintilla(Sci::SCI_GETSELECTIONNEND, n);
    // A bare caret is a selection whose start equals its end; dropping it lets the caller fall
    // back to the whole text.
    if (end > start) ranges.emplace_back(start, end);
  }
  // Selections are numbered by the control, not necessarily by position, so they are sorted by
  // start.
  std::sort(ranges.begin(), ranges.end());
  return ranges;
}

}  // namespace

// The pointer leads into the styles vector, so it is valid only while that vector is unchanged;
// null when the id is not listed.
const TExportStyle* TStyledText::Style(int id) const {
  for (const TExportStyle& style : styles)
    if (style.id == id) return &style;
  return nullptr;
}

QString TStyledText::PlainText() const {
  QString text;
  for (const TStyledRun& run : runs) text += run.text;
  return text;
}

TStyledText StyledTextOf(QsciScintilla& memo, long from, long to) {
  std::vector<TStyledRun> runs;
  AppendRuns(memo, from, to, runs);
  return WithStyles(memo, std::move(runs));
}

TStyledText StyledSelectionOrText(QsciScintilla& memo) {
  const std::vector<std::pair<long, long>> ranges = SelectedRanges(memo);
  if (ranges.empty()) return StyledTextOf(memo, 0, memo.SendScintilla(Sci::SCI_GETLENGTH));
  std::vector<TStyledRun> runs;
  for (const auto& [from, to] : ranges) {
    // The separator uses the default style, so WithStyles also lists that style even if no
    // selected text has it.
    if (!runs.empty()) runs.push_back({Sci::STYLE_DEFAULT, QStringLiteral("\n")});
    AppendRuns(memo, from, to, runs);
  }
  return WithStyles(memo, std::move(runs));
}

// ---- the shared exporter --------------------------------------------------------------------

QString TSyntExporter::Extension(TExportFormat format) {
  return format == TExportFormat::Html ? QStringLiteral("html") : QStringLiteral("rtf");
}

// The QPointer becomes null when the memo is destroyed, so a deleted editor raises the same
// message as one never bound.
QsciScintilla& TSyntExporter::Memo() const {
  if (!m_memo) throw platform::EErrorMessage(QStringLiteral("There is no editor to export."));
  return *m_memo;
}

QByteArray TSyntExporter::Document(TExportFormat format) const {
  TStyledText text = StyledSelectionOrText(Memo());
  // The functions that gather the text leave the title empty, so it has to be set before the
  // document is written.
  text.title = Title;
  return format == TExportFormat::Html ? HtmlOf(text) : RtfOf(text);
}

void TSyntExporter::ExportToFile(TExportFormat format, const QString& path) const {
  // Built before the file is opened, so a missing memo raises without touching the disk.
  const QByteArray document = Document(format);
  QSaveFile file(path);
  // QSaveFile writes to a temporary file and replaces the target only on commit. If opening or
  // writing fails, commit is not reached and an existing file at the path keeps its content.
  if (!file.open(QIODevice::WriteOnly) || file.write(document) != document.size() || !file.commit())
    throw platform::EErrorMessage(QStringLiteral("Cannot write ") + path);
}

QString TSyntExporter::Execute(TExportFormat format, QWidget* parent, const QString& folder,
                               const QString& baseName) const {
  // Called only for its check, so a missing memo raises before the dialog appears.
  Memo();
  const bool html = format == TExportFormat::Html;
  QFileDialog dialog(parent, html ? QStringLiteral("Export to HTML") : QStringLiteral("Export to RTF"), folder);
  dialog.setObjectName(html ? QStringLiteral("SaveDialogExportHTML") : QStringLiteral("SaveDialogExportRTF"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // Added to a name typed without an extension.
  dialog.setDefaultSuffix(Extension(format));
  dialog.setNameFilters({html ? QStringLiteral("HTML files (*.html *.htm)") : QStringLiteral("RTF files (*.rtf)"),
                         QStringLiteral("All Files (*)")});
  dialog.selectFile(baseName + QLatin1Char('.') + Extension(format));
  // An empty path tells the caller that nothing was written; a failed write raises instead.
  if (platform::ModalSeam::Exec(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  const QString path = dialog.selectedFiles().constFirst();
  ExportToFile(format, path);
  return path;
}

}  // namespace editor
