/*
 * Holds the built-in text styles and editor properties and moves them to and from key files. A
 * style list or property set starts with its defaults, and loading then overwrites the values the
 * file really has, so a missing or partial file still gives a usable result. The small text
 * converters at the top carry this rule: each reader takes the present value as its fallback.
 * Saving writes the same groups and keys that loading reads, so the two sides must be changed
 * together.
 */
#include "editor/text/EditorStyles.h"

#include "framework/core/KeyFile.h"
#include "platform/Exceptions.h"

#include <QFont>
#include <QPalette>

namespace editor {

namespace {

// An invalid colour, which means "unchanged" in a style, is written as empty text. Reading empty
// text gives the fallback, so it keeps the colour the object already has.
QString ColorText(const QColor& color) { return color.isValid() ? color.name() : QString(); }
QColor ColorFrom(const QString& text, const QColor& fallback) {
  // Text that is present but names no colour also ends in the fallback.
  const QColor color = QColor::fromString(text);
  return text.isEmpty() ? fallback : (color.isValid() ? color : fallback);
}
QString BoolText(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }
// Text other than "1" counts as false, even "true"; only empty text gives the fallback.
bool BoolFrom(const QString& text, bool fallback) { return text.isEmpty() ? fallback : text == QLatin1String("1"); }
// Empty text and text such as "12px" are no integers and give the fallback. No range is checked
// here.
int IntFrom(const QString& text, int fallback) {
  bool ok = false;
  const int value = text.toInt(&ok);
  return ok ? value : fallback;
}

TSyntStyle Style(QString name, QString font, int size, bool bold, QColor fore, QColor back, bool backgroundOnly = false,
                 bool italic = false) {
  // The values are matched to the fields of TSyntStyle by position, so the order here must follow
  // the struct. The parameters have another order, with italic last, because the tables below
  // seldom need it.
  return TSyntStyle{std::move(name), std::move(font), size, bold, italic, fore, back, backgroundOnly};
}

const QString kCourier = QStringLiteral("Courier New");
const QString kTahoma = QStringLiteral("Tahoma");

}  // namespace

// Compares names exactly, including case, and returns the first match or null. The pointer leads
// into the list's own vector, so it must not outlive the list; LoadFromFile changes styles in
// place and keeps it valid.
const TSyntStyle* TStyleList::Find(const QString& name) const {
  for (const TSyntStyle& style : m_styles)
    if (style.name == name) return &style;
  return nullptr;
}

void TStyleList::LoadFromFile(const QString& path) {
  const framework::TKeyFile file(path);
  // Walks the styles of the list, not the groups of the file, so a group for an unknown style is
  // ignored and no style is ever added. The group joins both names, as in "SharedStyles.ExecOK".
  for (TSyntStyle& style : m_styles) {
    const QString group = m_name + QLatin1Char('.') + style.name;
    const QString font = file.Value(group, QStringLiteral("Font"));
    // An empty value means that the key is missing and keeps the font. "-" is therefore needed to
    // say "no font of its own"; SaveToFile writes it for an empty name.
    if (!font.isEmpty()) style.fontName = font == QLatin1String("-") ? QString() : font;
    style.pixelSize = IntFrom(file.Value(group, QStringLiteral("Size")), style.pixelSize);
    style.bold = BoolFrom(file.Value(group, QStringLiteral("Bold")), style.bold);
    style.italic = BoolFrom(file.Value(group, QStringLiteral("Italic")), style.italic);
    style.fore = ColorFrom(file.Value(group, QStringLiteral("Fore")), style.fore);
    style.back = ColorFrom(file.Value(group, QStringLiteral("Back")), style.back);
    style.backgroundOnly = BoolFrom(file.Value(group, QStringLiteral("BackgroundOnly")), style.backgroundOnly);
  }
}

void TStyleList::SaveToFile(const QString& path) const {
  framework::TKeyFile file(path);
  for (const TSyntStyle& style : m_styles) {
    const QString group = m_name + QLatin1Char('.') + style.name;
    file.SetValue(group, QStringLiteral("Font"), style.fontName.isEmpty() ? QStringLiteral("-") : style.fontName);
    file.SetValue(group, QStringLiteral("Size"), QString::number(style.pixelSize));
    file.SetValue(group, QStringLiteral("Bold"), BoolText(style.bold));
    file.SetValue(group, QStringLiteral("Italic"), BoolText(style.italic));
    file.SetValue(group, QStringLiteral("Fore"), ColorText(style.fore));
    file.SetValue(group, QStringLiteral("Back"), ColorText(style.back));
    file.SetValue(group, QStringLiteral("BackgroundOnly"), BoolText(style.backgroundOnly));
  }
  // A failed write reaches the caller as an exception, so a normal return means that Save reported
  // success.
  if (!file.Save()) throw platform::EErrorMessage(QStringLiteral("Cannot write ") + path);
}

TStyleList DefaultSharedStyles() {
  // The palette colours are read at the moment of the call; a later change of the application's
  // palette does not reach a list already made.
  const QPalette palette;
  // An empty font, size 0 and {} as a colour leave that trait of the text alone. The three Exec
  // styles pass true at the end, so they are marked as background only.
  return TStyleList(
      QStringLiteral("SharedStyles"),
      {Style(QStringLiteral("Default"), kCourier, 13, false, palette.color(QPalette::ToolTipText),
             palette.color(QPalette::ToolTipBase)),
       Style(QStringLiteral("Nr4"), {}, 0, true, {}, palette.color(QPalette::Inactive, QPalette::Highlight)),
       Style(QStringLiteral("ExecOK"), {}, 0, true, {}, QColor(0xEB, 0xFF, 0xEB), true),
       Style(QStringLiteral("ExecErr"), {}, 0, false, {}, QColor(0xFF, 0xEB, 0xEB), true),
       Style(QStringLiteral("Executing"), {}, 0, false, {}, QColor(0xC0, 0xC0, 0xC0), true)});
}

TStyleList DefaultSyntStyles() {
  const QPalette palette;
  return TStyleList(QStringLiteral("SyntStyles1"),
                    {Style(QStringLiteral("Default"), {}, 0, false, {}, {}),
                     Style(QStringLiteral("ExecOK"), {}, 0, false, {},
                           palette.color(QPalette::Inactive, QPalette::HighlightedText), true),
                     Style(QStringLiteral("ExecErr"), {}, 0, false, {}, QColor(Qt::red), true),
                     Style(QStringLiteral("Style 1"), {}, 0, true, {}, {})});
}

TStyleList DefaultAutocompleteStyles() {
  // The order matters when this list is given to the completion pop-up, which picks styles by
  // position: "\s0\" is gray and "\s3\" maroon. Insert a style in the middle and the later numbers
  // shift.
  return TStyleList(QStringLiteral("AutocompleteStyles"),
                    {Style(QStringLiteral("gray"), kTahoma, 11, false, QColor(Qt::gray), {}),
                     Style(QStringLiteral("blue"), kTahoma, 11, true, QColor(0x00, 0x00, 0x80), {}),
                     Style(QStringLiteral("green"), kCourier, 13, true, QColor(0x00, 0x80, 0x00), {}),
                     Style(QStringLiteral("maroon"), kCourier, 13, true, QColor(0x80, 0x00, 0x00), {}),
                     Style(QStringLiteral("black"), kCourier, 13, true, QColor(Qt::black), {}),
                     Style(QStringLiteral("purple"), kCourier, 13, true, QColor(0x80, 0x00, 0x80), {})});
}

// Turns "Courier New,13" into 13 * 72 / 96 = 9.75 points. A missing or unreadable size counts as
// 13, and sizes below 6 are raised to 6, which gives 4.5 points.
QFont FontFromText(const QString& text) {
  const QStringList parts = text.split(QLatin1Char(','));
  QFont font(parts.value(0, kCourier));
  // Asks Qt for a fixed-width substitute when the named family is not installed.
  font.setStyleHint(QFont::Monospace);
  // Sizes are kept in pixels at 96 dpi; the editor control takes points.
  font.setPointSizeF(std::max(6, IntFrom(parts.value(1), 13)) * 72.0 / 96.0);
  return font;
}

// The family must hold no comma, since FontFromText splits there and takes the second piece as the
// size.
QString FontToText(const QString& family, int pixelSize) {
  return family + QLatin1Char(',') + QString::number(pixelSize);
}

void TEditorProps::LoadFromFile(const QString& path, const QString& section) {
  const framework::TKeyFile file(path);
  // Returns the raw text of one key in the section; the converters below decide what empty text
  // means.
  auto value = [&](const char* key) { return file.Value(section, QString::fromLatin1(key)); };
  color = ColorFrom(value("Color"), color);
  replaceMode = BoolFrom(value("ReplaceMode"), replaceMode);
  undoLimit = IntFrom(value("UndoLimit"), undoLimit);
  tabMode = IntFrom(value("TabMode"), tabMode);
  showRightMargin = BoolFrom(value("ShowRightMargin"), showRightMargin);
  rightMarginColor = ColorFrom(value("RightMarginColor"), rightMarginColor);
  rightMargin = IntFrom(value("RightMargin"), rightMargin);
  blockIndent = IntFrom(value("BlockIndent"), blockIndent);
  collapseLevel = IntFrom(value("CollapseLevel"), collapseLevel);
  options = IntFrom(value("Options"), options);
  gutterColor = ColorFrom(value("Gutter.Color"), gutterColor);
  gutterVisible = BoolFrom(value("Gutter.Visible"), gutterVisible);
  gutterWidth = IntFrom(value("Gutter.Width"), gutterWidth);
  // Text fields have no converter, so an empty value is tested here and treated as missing. An
  // empty tab list or font in the file thus never replaces the present one.
  if (!value("TabList.AsString").isEmpty()) tabList = value("TabList.AsString");
  lineNumbersVisible = BoolFrom(value("LineNumbers.Visible"), lineNumbersVisible);
  if (!value("LineNumbers.Font").isEmpty()) lineNumbersFont = value("LineNumbers.Font");
  if (!value("Font").isEmpty()) font = value("Font");
  wordWrap = BoolFrom(value("WordWrap"), wordWrap);
  tag = IntFrom(value("Tag"), tag);
}

void TEditorProps::SaveToFile(const QString& path, const QString& section) const {
  framework::TKeyFile file(path);
  // The key names must match those in LoadFromFile letter for letter, or the value is not found
  // again.
  auto set = [&](const char* key, const QString& text) { file.SetValue(section, QString::fromLatin1(key), text); };
  set("Color", ColorText(color));
  set("ReplaceMode", BoolText(replaceMode));
  set("UndoLimit", QString::number(undoLimit));
  set("TabMode", QString::number(tabMode));
  set("ShowRightMargin", BoolText(showRightMargin));
  set("RightMarginColor", ColorText(rightMarginColor));
  set("RightMargin", QString::number(rightMargin));
  set("BlockIndent", QString::number(blockIndent));
  set("CollapseLevel", QString::number(collapseLevel));
  set("Options", QString::number(options));
  set("Gutter.Color", ColorText(gutterColor));
  set("Gutter.Visible", BoolText(gutterVisible));
  set("Gutter.Width", QString::number(gutterWidth));
  set("TabList.AsString", tabList);
  set("LineNumbers.Visible", BoolText(lineNumbersVisible));
  set("LineNumbers.Font", lineNumbersFont);
  set("Font", font);
  set("WordWrap", BoolText(wordWrap));
  set("Tag", QString::number(tag));
  if (!file.Save()) throw platform::EErrorMessage(QStringLiteral("Cannot write ") + path);
}

// "4 8 12" gives 4. An empty list, or one that starts with a blank, has an empty first piece and
// gives the fallback 4; "0" is raised to 1, so the result is at least 1.
int TEditorProps::TabWidth() const { return std::max(1, IntFrom(tabList.split(QLatin1Char(' ')).value(0), 4)); }

}  // namespace editor
