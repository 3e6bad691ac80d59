/*
 * Shows a modal dialog that formats a SQL or PL/SQL text by the options set on its controls.
 * Execute loads the stored options, puts the text into the editor and waits; the Apply button and
 * OK both run btnApplyFormatClick, which collects the controls into Options and formats the text
 * kept in m_input. OK closes the dialog only when that run had no errors, and Execute then takes
 * the result from the editor and stores the options. The object names of the controls are also the
 * names their values are stored under, and the order of the entries in the combo boxes must match
 * the tables that translate their indexes.
 */
#include "editor/tools/PrettyPrint.h"

#include "editor/frame/Editor.h"
#include "editor/frame/EditorTemplate.h"
#include "framework/main/AnyMain.h"
#include "framework/core/Application.h"
#include "framework/core/RegUtils.h"
#include "framework/main/UtilsOracleCursor.h"
#include "platform/Exceptions.h"
#include "platform/ModalSeam.h"
#include "sqllang/Formatter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace editor {

namespace {

// Used for both leading arguments of each settings call; with another text the options stored so
// far would no longer be found.
const QString kScope = QStringLiteral("dlgPrettyPrint");

// The index given is the default: LoadOptions passes the current index as the value to use when
// none is stored. Changing `name` loses the user's stored choice.
QComboBox* Combo(const char* name, const QStringList& items, int index) {
  auto* box = new QComboBox();
  box->setObjectName(QLatin1String(name));
  box->addItems(items);
  box->setCurrentIndex(index);
  return box;
}

// The range is set before the value because setValue limits to the range in force; a new spin box
// reaches only to 99, so a larger default would be cut.
QSpinBox* Spin(const char* name, int low, int high, int value) {
  auto* spin = new QSpinBox();
  spin->setObjectName(QLatin1String(name));
  spin->setRange(low, high);
  spin->setValue(value);
  return spin;
}

// The initial state is the default for LoadOptions, in the same way as with Combo.
QCheckBox* Check(const char* name, const QString& caption, bool on) {
  auto* box = new QCheckBox(caption);
  box->setObjectName(QLatin1String(name));
  box->setChecked(on);
  return box;
}

// Hands the new group's layout back through `form`, so that BuildOptions can use one variable for
// one group after the other; rows added later go to the latest group.
QGroupBox* Group(const QString& caption, QFormLayout*& form) {
  auto* group = new QGroupBox(caption);
  form = new QFormLayout(group);
  form->setContentsMargins(6, 4, 6, 4);
  form->setVerticalSpacing(2);
  return group;
}

// The order must match kCases in CaseOf, which turns the chosen index into the formatter's value.
const QStringList kCaseItems = {QStringLiteral("Upper case"), QStringLiteral("Lower case"), QStringLiteral("InitCap"),
                                QStringLiteral("No change")};

// Index 4 exists only in the lists for identifiers and functions, which have a fifth entry. The
// limits also cover a box without a selection: -1 becomes 0, upper case.
sqllang::WordCase CaseOf(int index) {
  static constexpr sqllang::WordCase kCases[] = {sqllang::WordCase::Upper, sqllang::WordCase::Lower,
                                                 sqllang::WordCase::InitCap, sqllang::WordCase::NoChange,
                                                 sqllang::WordCase::InitCapEachWord};
  return kCases[std::clamp(index, 0, 4)];
}

}  // namespace

// Builds the whole window but fills in no text and reads no stored options; both happen in
// Execute, at each showing, since the dialog is kept between calls.
TdlgPrettyPrint::TdlgPrettyPrint(QWidget* parent) : TdlgAnyModal(parent) {
  setObjectName(QStringLiteral("dlgPrettyPrint"));
  setWindowTitle(QStringLiteral("Code Formatter - Pretty-Print SQL or PL/SQL"));
  setSizeGripEnabled(true);
  resize(900, 720);

  fraEditor = new TfraEditor();
  fraEditor->setObjectName(QStringLiteral("fraEditor"));
  // The editor frame is initialized only when the editor template exists.
  if (TfrmEditorTemplate::Instance()) fraEditor->InitEditor();
  fraEditor->HideSyntaxTree();
  fraEditor->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  fraEditor->setMinimumHeight(260);

  btnApplyFormat = new QPushButton(QStringLiteral("Apply Format!"));
  btnApplyFormat->setObjectName(QStringLiteral("btnApplyFormat"));
  // The guard keeps an exception of the formatting from leaving the slot into Qt's event loop,
  // which does not support that.
  connect(btnApplyFormat, &QPushButton::clicked, this,
          [this] { framework::RunGuarded([this] { btnApplyFormatClick(); }); });

  auto* column = new QVBoxLayout(ClientArea());
  column->setContentsMargins(4, 4, 4, 4);
  // The stretch of 1 against 0 for the options gives the spare height of a larger window to the
  // editor.
  column->addWidget(fraEditor, 1);
  column->addWidget(BuildOptions(ClientArea()), 0);
  auto* applyRow = new QHBoxLayout();
  applyRow->addStretch(1);
  applyRow->addWidget(btnApplyFormat);
  column->addLayout(applyRow);

  // The status label and the parser's messages sit on the OK and Cancel bar.
  lblStatusBar = new QLabel(plOkCancelBar);
  lblStatusBar->setObjectName(QStringLiteral("lblStatusBar"));
  MemoParserErrors = new QPlainTextEdit(plOkCancelBar);
  MemoParserErrors->setObjectName(QStringLiteral("MemoParserErrors"));
  MemoParserErrors->setToolTip(QStringLiteral("Parser Errors"));
  MemoParserErrors->setReadOnly(true);
  MemoParserErrors->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  MemoParserErrors->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  MemoParserErrors->hide();
  // The cast is unchecked, so the base class has to give this bar a QHBoxLayout. Inserting the
  // label at 0 and the messages at 1 moves the item that was first to index 2, the one whose
  // stretch is cleared below.
  auto* bar = static_cast<QHBoxLayout*>(plOkCancelBar->layout());
  bar->insertWidget(0, lblStatusBar);
  bar->insertWidget(1, MemoParserErrors, 1);
  // The messages take all the room the buttons leave; the bar's spacer only fills it while
  // they are hidden.
  bar->setStretch(2, 0);
  FormCreate();
}

TdlgPrettyPrint::~TdlgPrettyPrint() = default;

// Creates the option controls with their defaults and stores them in the members that Options,
// LoadOptions and SaveOptions use. A new option has to be added in these three as well, or it is
// shown without effect or forgotten.
QWidget* TdlgPrettyPrint::BuildOptions(QWidget* parent) {
  auto* options = new QWidget(parent);
  // The Maximum policy keeps the options from growing beyond their preferred height.
  options->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  auto* row = new QHBoxLayout(options);
  row->setContentsMargins(0, 0, 0, 0);
  row->setAlignment(Qt::AlignTop);
  QFormLayout* form = nullptr;

  // The additional entry gets index 4, which CaseOf maps to InitCapEachWord. Keywords are offered
  // only the four common entries.
  const QStringList identifierCases = kCaseItems + QStringList{QStringLiteral("InitCap each word")};
  QGroupBox* group = Group(QStringLiteral("Character Case"), form);
  // The assignment inside the call keeps the control in its member while the row is added. Index
  // 3, "No change", leaves the case of the words alone until the user chooses otherwise.
  form->addRow(QStringLiteral("Keywords"), cmbCaseKeywords = Combo("cmbCaseKeywords", kCaseItems, 3));
  form->addRow(QStringLiteral("Identifiers"), cmbCaseIdentifier = Combo("cmbCaseIdentifier", identifierCases, 3));
  form->addRow(QStringLiteral("Functions"), cmbCaseFuncName = Combo("cmbCaseFuncName", identifierCases, 3));
  auto* left = new QVBoxLayout();
  left->addWidget(group);

  group = Group(QStringLiteral("Blank Space"), form);
  form->addRow(QStringLiteral("Indent characters"), edIndentLen = Spin("edIndentLen", 0, 10, 2));
  form->addRow(
      QStringLiteral("Empty lines"),
      cmbEmptyLines = Combo("cmbEmptyLines",
                            {QStringLiteral("Remove"), QStringLiteral("Merge into one"), QStringLiteral("Keep")}, 1));
  form->addRow(cbInsertBlankLineInBatchSqls =
                   Check("cbInsertBlankLineInBatchSqls", QStringLiteral("Line feed in batch SQL"), true));
  left->addWidget(group);
  left->addStretch(1);
  row->addLayout(left);

  group = Group(QStringLiteral("Line Breaks"), form);
  // This one choice governs ten kinds of list in Options, not just the SELECT list.
  form->addRow(QStringLiteral("List item layout"),
               cmbSelectColumnlistStyle =
                   Combo("cmbSelectColumnlistStyle", {QStringLiteral("Multi-line"), QStringLiteral("Single-line")}, 0));
  form->addRow(QStringLiteral("Compact Mode"),
               cmbCompactMode = Combo("cmbCompactMode", {QStringLiteral("Expanded"), QStringLiteral("Compact")}, 1));
  form->addRow(QStringLiteral("Characters per line"), edMaxLengthPerLine = Spin("edMaxLengthPerLine", 10, 500, 80));
  form->addRow(
      QStringLiteral("Line break at AND/OR"),
      cmbLinefeedsAndOrOption =
          Combo("cmbLinefeedsAndOrOption",
                {QStringLiteral("Before AND/OR"), QStringLiteral("After AND/OR"), QStringLiteral("No line break")}, 0));
  // The order of these four entries must match kComma in Options.
  form->addRow(
      QStringLiteral("Line break at comma"),
      cmbLinefeedsCommaOption = Combo("cmbLinefeedsCommaOption",
                                      {QStringLiteral("After comma"), QStringLiteral("Before comma"),
                                       QStringLiteral("Before comma with SPACE"), QStringLiteral("No line break")},
                                      0));
  form->addRow(cbLineBreakAfterDeclare =
                   Check("cbLineBreakAfterDeclare", QStringLiteral("Line feed after DECLARE"), false));
  form->addRow(cbSelectItemInNewline =
                   Check("cbSelectItemInNewline", QStringLiteral("SELECT item in new line"), false));
  form->addRow(cbFromClauseInNewline =
                   Check("cbFromClauseInNewline", QStringLiteral("FROM clause in new line"), false));
  form->addRow(cbRemoveLinebreakBeforeParse =
                   Check("cbRemoveLinebreakBeforeParse", QStringLiteral("Remove line breaks"), false));
  row->addWidget(group, 0, Qt::AlignTop);

  auto* right = new QVBoxLayout();
  group = Group(QStringLiteral("Tabulator"), form);
  form->addRow(cbUseTab = Check("cbUseTab", QStringLiteral("Use tab"), false));
  form->addRow(QStringLiteral("Tab size"), edTabSize = Spin("edTabSize", 1, 10, 2));
  right->addWidget(group);

  // "Sort DECLARE section" lies below the group's visible area: it cannot be reached, but its
  // stored value still applies.
  auto* alignment = new QGroupBox(QStringLiteral("Alignment"));
  // This group has no layout; its children are placed by fixed coordinates.
  alignment->setObjectName(QStringLiteral("gbAlignment"));
  alignment->setFixedHeight(118);
  auto* keywordAlign = new QLabel(QStringLiteral("Keyword alignment"), alignment);
  keywordAlign->setGeometry(8, 20, 124, 22);
  cmbInsertKeywordsAlignoption =
      Combo("cmbInsertKeywordsAlignoption", {QStringLiteral("Left"), QStringLiteral("Right")}, 0);
  // Without a layout to adopt it, the control needs its parent set by hand; otherwise it would be
  // a window of its own and not be deleted with the dialog.
  cmbInsertKeywordsAlignoption->setParent(alignment);
  cmbInsertKeywordsAlignoption->setGeometry(134, 18, 76, 24);
  cbAndOrUnderWhere = Check("cbAndOrUnderWhere", QStringLiteral("Align AND with WHERE"), false);
  cbAlignIfStatement = Check("cbAlignIfStatement", QStringLiteral("Align IF"), false);
  cbalignaliasinselectlist = Check("cbalignaliasinselectlist", QStringLiteral("Align alias in SELECT list"), false);
  cbSortDeclareVars = Check("cbSortDeclareVars", QStringLiteral("Sort DECLARE section"), false);
  // The three boxes lie at 44, 66 and 88, and the last one ends at 110, inside the height of 118.
  // A fourth would end at 132 and be cut off.
  int y = 44;
  for (QCheckBox* box : {cbAndOrUnderWhere, cbAlignIfStatement, cbalignaliasinselectlist}) {
    box->setParent(alignment);
    box->setGeometry(8, y, 200, 22);
    y += 22;
  }
  cbSortDeclareVars->setParent(alignment);
  cbSortDeclareVars->setGeometry(8, 200, 200, 22);
  // Keeps the Tab key from moving the focus to a control the user cannot see. LoadOptions and
  // SaveOptions still handle the box, so its stored value is carried along unchanged.
  cbSortDeclareVars->setFocusPolicy(Qt::NoFocus);
  alignment->setMinimumWidth(220);
  right->addWidget(alignment);

  group = Group(QStringLiteral("String quoting"), form);
  form->addRow(cbTrimQuotedCharOfEachLine =
                   Check("cbTrimQuotedCharOfEachLine", QStringLiteral("Trim quoted strings"), false));
  edQuotedCharOfEachLine = new QLineEdit(QStringLiteral("\""));
  edQuotedCharOfEachLine->setObjectName(QStringLiteral("edQuotedCharOfEachLine"));
  form->addRow(QStringLiteral("Quoting character"), edQuotedCharOfEachLine);
  right->addWidget(group);
  right->addStretch(1);
  row->addLayout(right);
  return options;
}

// Translates the present state of the controls into the formatter's options. It changes nothing
// and is called anew for each formatting run, so a changed control takes effect with the next one.
sqllang::FormatOptions TdlgPrettyPrint::Options() const {
  sqllang::FormatOptions o;
  // The Keywords choice covers six classes of words, among them data types and pseudo columns;
  // only identifiers and function names have boxes of their own.
  o.caseSqlKeywords = o.casePlsqlKeywords = o.caseDatatypes = o.caseOperatorWords = o.caseLiteralWords =
      o.casePseudoColumns = CaseOf(cmbCaseKeywords->currentIndex());
  o.caseIdentifiers = CaseOf(cmbCaseIdentifier->currentIndex());
  o.caseFunctionNames = CaseOf(cmbCaseFuncName->currentIndex());
  // Index 1 means single-line; another index, also -1 for no selection, falls back to multi-line.
  const auto layout =
      cmbSelectColumnlistStyle->currentIndex() == 1 ? sqllang::ListLayout::SingleLine : sqllang::ListLayout::MultiLine;
  o.selectList = o.fromList = o.intoList = o.setList = o.groupByList = o.orderByList = o.returningList =
      o.insertColumnList = o.valuesList = o.parameterList = layout;
  o.compactMode = cmbCompactMode->currentIndex() == 0 ? sqllang::CompactMode::Expanded : sqllang::CompactMode::Compact;
  // One number sets both widths, so the limit is the same in compact and expanded mode.
  o.lineWidth = o.compactWidth = edMaxLengthPerLine->value();
  // Stands in the order of the entries of cmbLinefeedsAndOrOption: index 1, "After AND/OR", gives
  // After. The limits below turn a missing selection, -1, into Before.
  static constexpr sqllang::AndOrBreak kAndOr[] = {sqllang::AndOrBreak::Before, sqllang::AndOrBreak::After,
                                                   sqllang::AndOrBreak::None};
  o.andOrBreak = kAndOr[std::clamp(cmbLinefeedsAndOrOption->currentIndex(), 0, 2)];
  static constexpr sqllang::CommaBreak kComma[] = {sqllang::CommaBreak::After, sqllang::CommaBreak::Before,
                                                   sqllang::CommaBreak::BeforeWithSpace, sqllang::CommaBreak::None};
  // The three comma settings share one box: index 2, "Before comma with SPACE", gives
  // BeforeWithSpace for all three.
  o.selectListComma = o.parameterComma = o.otherListComma =
      kComma[std::clamp(cmbLinefeedsCommaOption->currentIndex(), 0, 3)];
  o.lineBreakAfterDeclare = cbLineBreakAfterDeclare->isChecked();
  o.selectItemInNewline = cbSelectItemInNewline->isChecked();
  o.fromClauseInNewline = cbFromClauseInNewline->isChecked();
  o.removeLineBreaks = cbRemoveLinebreakBeforeParse->isChecked();
  o.indentLength = edIndentLen->value();
  // Same order as the entries Remove, Merge into one and Keep of cmbEmptyLines.
  static constexpr sqllang::EmptyLines kEmpty[] = {sqllang::EmptyLines::Remove, sqllang::EmptyLines::Merge,
                                                   sqllang::EmptyLines::Keep};
  o.emptyLines = kEmpty[std::clamp(cmbEmptyLines->currentIndex(), 0, 2)];
  o.blankLineBetweenStatements = cbInsertBlankLineInBatchSqls->isChecked();
  o.useTab = cbUseTab->isChecked();
  o.tabSize = edTabSize->value();
  o.keywordAlign =
      cmbInsertKeywordsAlignoption->currentIndex() == 1 ? sqllang::KeywordAlign::Right : sqllang::KeywordAlign::Left;
  o.andOrUnderWhere = cbAndOrUnderWhere->isChecked();
  o.alignIf = cbAlignIfStatement->isChecked();
  o.alignAliases = cbalignaliasinselectlist->isChecked();
  o.sortDeclarations = cbSortDeclareVars->isChecked();
  o.trimQuoteOfEachLine = cbTrimQuotedCharOfEachLine->isChecked();
  // The first character of the text with a blank appended: an empty text passes a blank.
  o.quote = (edQuotedCharOfEachLine->text().left(1) + QLatin1Char(' ')).left(1).toStdString();
  return o;
}

// Each read passes the control's current value as the default, so a control without a stored value
// stays as it is. The reads share one guard: when one fails, the controls after it keep their
// values and the dialog can still be shown.
void TdlgPrettyPrint::LoadOptions() {
  framework::RunGuarded([this] {
    // Limits a stored index to the entries the box has. For example a stored 4 becomes 3 in the
    // keywords box with its four entries.
    const auto readCombo = [](QComboBox* box) {
      box->setCurrentIndex(std::clamp(framework::ReadRegInteger(kScope, kScope, box->objectName(), box->currentIndex()),
                                      0, box->count() - 1));
    };
    // No limits are needed here because setValue applies the range of the spin box: a stored line
    // length of 900 becomes 500.
    const auto readSpin = [](QSpinBox* spin) {
      spin->setValue(framework::ReadRegInteger(kScope, kScope, spin->objectName(), spin->value()));
    };
    const auto readCheck = [](QCheckBox* box) {
      box->setChecked(framework::ReadRegBool(kScope, kScope, box->objectName(), box->isChecked()));
    };
    readCombo(cmbCaseKeywords);
    readCombo(cmbCaseIdentifier);
    readCombo(cmbCaseFuncName);
    readCombo(cmbSelectColumnlistStyle);
    readCombo(cmbCompactMode);
    readSpin(edMaxLengthPerLine);
    readCombo(cmbLinefeedsAndOrOption);
    readCombo(cmbLinefeedsCommaOption);
    readCheck(cbLineBreakAfterDeclare);
    readCheck(cbSelectItemInNewline);
    readCheck(cbFromClauseInNewline);
    readCheck(cbRemoveLinebreakBeforeParse);
    readSpin(edIndentLen);
    readCombo(cmbEmptyLines);
    readCheck(cbInsertBlankLineInBatchSqls);
    readCheck(cbUseTab);
    readSpin(edTabSize);
    readCombo(cmbInsertKeywordsAlignoption);
    readCheck(cbAndOrUnderWhere);
    readCheck(cbAlignIfStatement);
    readCheck(cbalignaliasinselectlist);
    readCheck(cbSortDeclareVars);
    readCheck(cbTrimQuotedCharOfEachLine);
    // A stored empty text reads as the default, so the current text stays.
    edQuotedCharOfEachLine->setText(
        framework::ReadRegString(kScope, kScope, edQuotedCharOfEachLine->objectName(), edQuotedCharOfEachLine->text()));
  });
}

// Writes the values under the names LoadOptions reads. A control missing from these lists would
// fall back to its older stored value at the next Execute.
void TdlgPrettyPrint::SaveOptions() {
  for (QComboBox* box : {cmbCaseKeywords, cmbCaseIdentifier, cmbCaseFuncName, cmbSelectColumnlistStyle, cmbCompactMode,
                         cmbLinefeedsAndOrOption, cmbLinefeedsCommaOption, cmbEmptyLines, cmbInsertKeywordsAlignoption})
    framework::WriteRegInteger(kScope, kScope, box->objectName(), box->currentIndex());
  for (QSpinBox* spin : {edMaxLengthPerLine, edIndentLen, edTabSize})
    framework::WriteRegInteger(kScope, kScope, spin->objectName(), spin->value());
  for (QCheckBox* box : {cbLineBreakAfterDeclare, cbSelectItemInNewline, cbFromClauseInNewline,
                         cbRemoveLinebreakBeforeParse, cbInsertBlankLineInBatchSqls, cbUseTab, cbAndOrUnderWhere,
                         cbAlignIfStatement, cbalignaliasinselectlist, cbSortDeclareVars, cbTrimQuotedCharOfEachLine})
    framework::WriteRegBool(kScope, kScope, box->objectName(), box->isChecked());
  framework::WriteRegString(kScope, kScope, edQuotedCharOfEachLine->objectName(), edQuotedCharOfEachLine->text());
}

// `result` is set only when the user accepts. On Cancel the call ends with an abort before the
// assignment, so the caller's text stays untouched and the changed options are not stored.
void TdlgPrettyPrint::Execute(const QString& text, QString& result) {
  LoadOptions();
  MemoParserErrors->clear();
  MemoParserErrors->hide();
  // Undoes the larger height that a run with errors may have left behind, as the same dialog is
  // used again.
  plOkCancelBar->setFixedHeight(34);
  fraEditor->HideSyntaxTree();
  // Has to be set before the dialog is shown, because formatting reads this copy and not the
  // editor.
  m_input = text;
  fraEditor->SetText(text, QStringLiteral("Pretty Printer"), QStringLiteral("SQL"));
  lblStatusBar->clear();
  if (platform::ModalSeam::Exec(*this) != QDialog::Accepted) platform::Abort();
  // OK has formatted once more before closing, so the editor holds the formatted text here and not
  // the input.
  result = fraEditor->GetText();
  SaveOptions();
}

// Returns whether the text was formatted without errors, which btnOkClick uses to decide about
// closing. Each run starts from m_input, so trying several options in a row does not format an
// already formatted text.
bool TdlgPrettyPrint::btnApplyFormatClick() {
  const framework::THourglass hourglass;
  MemoParserErrors->clear();
  MemoParserErrors->hide();
  plOkCancelBar->setFixedHeight(34);
  sqllang::SqlFormatter formatter(Options());
  fraEditor->ClearText();
  formatter.SetText(m_input.toStdString());
  lblStatusBar->setText(QStringLiteral("Formatting..."));
  // Lets the label be painted before the formatting blocks the window. User input is left out, so
  // that a second click or a closing of the dialog cannot come in between.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  QElapsedTimer stopwatch;
  // Only the formatting itself is timed, not the loading of the result into the editor.
  stopwatch.start();
  // The result is the number of errors; only with 0 is the formatted text used.
  const int errors = formatter.Format();
  const double seconds = static_cast<double>(stopwatch.nsecsElapsed()) / 1e9;
  if (errors == 0) {
    // One CR LF anywhere in the input is enough to turn the line feeds of the result into CR LF:
    // "a\nb" becomes "a\r\nb".
    QString formatted = QString::fromStdString(formatter.FormattedText());
    // The text keeps the line breaks it came with.
    if (m_input.contains(QLatin1String("\r\n"))) formatted.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    fraEditor->SetText(formatted, QStringLiteral("Pretty Printer"), QStringLiteral("SQL"));
  } else {
    MemoParserErrors->setPlainText(QString::fromStdString(formatter.ErrorText()));
    // Gives the messages room for several lines; the next run or the next Execute sets the height
    // back to 34.
    plOkCancelBar->setFixedHeight(90);
    MemoParserErrors->show();
  }
  // Shown after a failed run too. A run of 1,500,000 nanoseconds reads as 0.001500.
  lblStatusBar->setText(QString::asprintf("Elapsed time : %f %s", seconds, "sec"));
  return errors == 0;
}

// Formats again even when Apply has just been pressed, so options changed since then are part of
// the result.
void TdlgPrettyPrint::btnOkClick() {
  // A text that does not parse is not handed back: the dialog stays open with the messages.
  if (!btnApplyFormatClick()) return;
  // Only this call of the base class accepts the dialog, so Execute goes on to read and store only
  // after a run without errors.
  TdlgAnyModal::btnOkClick();
}

// The dialog belongs to the main window and is deleted with it. The QPointer then becomes null, so
// the next call creates a new dialog instead of returning a deleted one.
TdlgPrettyPrint& EnsurePrettyPrintDialog() {
  static QPointer<TdlgPrettyPrint> dialog;
  if (!dialog) dialog = new TdlgPrettyPrint(framework::TfrmAnyMain::Instance());
  return *dialog;
}

}  // namespace editor
