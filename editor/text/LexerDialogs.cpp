/*
 * Edits the styles and file extensions of lexers in three dialogs that hand back results and leave
 * the TLexerInfo or manager they were given unchanged. In the styles dialog the list row selects a
 * style number, the controls show that style, and each edit goes into the style map and on to the
 * sample's lexer. The other two dialogs keep extensions as plain text and parse it only when
 * asked, through one shared splitter.
 */
#include "editor/text/LexerDialogs.h"

#include "editor/text/EditorOptionsDialog.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QTableWidget>
#include <QVBoxLayout>
#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>

namespace editor {

namespace {

// Upper bound of the style numbers asked for a description, so 0 to 127 are tried.
constexpr int kMaxStyles = 128;

// Splits at runs of white space, commas and semicolons, then strips leading dots and stars:
// "*.CPP; .h" gives "cpp" and "h". Inner dots stay, as in "tar.gz". An entry made only of dots and
// stars, such as "*.*", ends up empty and is dropped. Duplicates are kept.
QStringList SplitExtensions(const QString& text) {
  QStringList extensions;
  for (QString extension : text.toLower().split(QRegularExpression(QStringLiteral("[\\s,;]+")), Qt::SkipEmptyParts)) {
    while (extension.startsWith(QLatin1Char('.')) || extension.startsWith(QLatin1Char('*'))) extension.remove(0, 1);
    if (!extension.isEmpty()) extensions << extension;
  }
  return extensions;
}

}  // namespace

TdlgLexerStyles::TdlgLexerStyles(const TLexerInfo& info, const QString& sampleText, QWidget* parent)
    : TdlgAnyModal(parent) {
  setObjectName(QStringLiteral("dlgLexerStyles"));
  setWindowTitle(QStringLiteral("Syntax Highlighting - ") + info.name);
  auto* column = new QVBoxLayout(ClientArea());
  auto* row = new QHBoxLayout;
  column->addLayout(row);
  lbStyles = new QListWidget(this);
  lbStyles->setObjectName(QStringLiteral("lbStyles"));
  lbStyles->setMinimumWidth(200);
  row->addWidget(lbStyles);
  auto* form = new QFormLayout;
  row->addLayout(form);
  btnFore = new TColorButton(QStringLiteral("Text colour ..."), this);
  btnBack = new TColorButton(QStringLiteral("Background ..."), this);
  cbBold = new QCheckBox(QStringLiteral("Bold"), this);
  cbItalic = new QCheckBox(QStringLiteral("Italic"), this);
  form->addRow(btnFore);
  form->addRow(btnBack);
  form->addRow(cbBold);
  form->addRow(cbItalic);
  SampleMemo = new QsciScintilla(this);
  SampleMemo->setObjectName(QStringLiteral("SampleMemo"));
  SampleMemo->setMinimumSize(480, 140);
  SampleMemo->setReadOnly(false);
  column->addWidget(SampleMemo, 1);
  // Without a create function m_lexer stays null and the list empty; the sample then shows plain
  // text and StyleEdited returns early.
  if (info.create) {
    m_lexer = info.create(SampleMemo);
    // Must come before the loop below, which reads the starting values of m_styles back from this
    // lexer.
    ApplyLexerStyles(info, *m_lexer);
    SampleMemo->setLexer(m_lexer);
    for (int number = 0; number < kMaxStyles; ++number) {
      const QString name = m_lexer->description(number);
      // Numbers without a description are skipped, so rows and style numbers can differ: if only
      // 0, 1 and 5 are described, row 2 stands for style 5. m_numbers keeps that mapping.
      if (name.isEmpty()) continue;
      m_numbers.push_back(number);
      m_styles[number] = LexerStyleOf(*m_lexer, number);
      lbStyles->addItem(name);
    }
  }
  SampleMemo->setText(sampleText.left(2000));
  connect(lbStyles, &QListWidget::currentRowChanged, this, &TdlgLexerStyles::SelectStyle);
  connect(btnFore, &TColorButton::ColorChanged, this, &TdlgLexerStyles::StyleEdited);
  connect(btnBack, &TColorButton::ColorChanged, this, &TdlgLexerStyles::StyleEdited);
  connect(cbBold, &QCheckBox::toggled, this, &TdlgLexerStyles::StyleEdited);
  connect(cbItalic, &QCheckBox::toggled, this, &TdlgLexerStyles::StyleEdited);
  // Done after the connections so that the change of row runs SelectStyle and fills the controls.
  if (lbStyles->count() > 0) lbStyles->setCurrentRow(0);
  FormCreate();
}

void TdlgLexerStyles::SelectStyle(int row) {
  if (row < 0 || row >= int(m_numbers.size())) return;
  // For a call from code, this emits currentRowChanged and enters SelectStyle again; by then the
  // row is current, so the nesting stops after one level.
  if (lbStyles->currentRow() != row) lbStyles->setCurrentRow(row);
  const TLexerStyle& style = m_styles[m_numbers[size_t(row)]];
  // setChecked emits toggled, which calls StyleEdited. Without the flag, a change of the bold box
  // would store the previous style's italic state into this one, as `style` refers to the map
  // entry itself.
  m_loading = true;
  btnFore->SetColor(style.fore);
  btnBack->SetColor(style.back);
  cbBold->setChecked(style.bold);
  cbItalic->setChecked(style.italic);
  m_loading = false;
}

void TdlgLexerStyles::StyleEdited() {
  const int row = lbStyles->currentRow();
  // Ignores signals raised while SelectStyle loads the controls, and edits made with no style
  // selected.
  if (m_loading || !m_lexer || row < 0 || row >= int(m_numbers.size())) return;
  const int number = m_numbers[size_t(row)];
  TLexerStyle& style = m_styles[number];
  style = {btnFore->Color(), btnBack->Color(), cbBold->isChecked(), cbItalic->isChecked()};
  // A temporary info carrying just the edited style passes the change to the sample's lexer; the
  // complete set stays in m_styles.
  TLexerInfo shown;
  shown.styles[number] = style;
  ApplyLexerStyles(shown, *m_lexer);
}

TdlgLexerProperties::TdlgLexerProperties(const TLexerInfo& info, QWidget* parent) : TdlgAnyModal(parent) {
  setObjectName(QStringLiteral("dlgLexerProperties"));
  setWindowTitle(QStringLiteral("Lexer Properties"));
  auto* form = new QFormLayout(ClientArea());
  edName = new QLineEdit(info.name, this);
  // The name is for display only; the extensions are the one thing edited here.
  edName->setReadOnly(true);
  edExtensions = new QLineEdit(info.extensions.join(QLatin1Char(' ')), this);
  edExtensions->setObjectName(QStringLiteral("edExtensions"));
  edExtensions->setMinimumWidth(360);
  form->addRow(QStringLiteral("Lexer"), edName);
  form->addRow(QStringLiteral("File extensions"), edExtensions);
  FormCreate();
}

// Parsed anew on each call, so the result follows the text as it stands.
QStringList TdlgLexerProperties::Extensions() const { return SplitExtensions(edExtensions->text()); }

TdlgLexerLibrary::TdlgLexerLibrary(const TSyntaxManager& manager, QWidget* parent) : TdlgAnyModal(parent) {
  setObjectName(QStringLiteral("dlgLexerLibrary"));
  setWindowTitle(QStringLiteral("Lexer Library"));
  auto* column = new QVBoxLayout(ClientArea());
  tvLexers = new QTableWidget(int(manager.Lexers().size()), 2, this);
  tvLexers->setObjectName(QStringLiteral("tvLexers"));
  tvLexers->setHorizontalHeaderLabels({QStringLiteral("Lexer"), QStringLiteral("File extensions")});
  tvLexers->horizontalHeader()->setStretchLastSection(true);
  tvLexers->verticalHeader()->hide();
  for (int row = 0; row < tvLexers->rowCount(); ++row) {
    // Row numbers equal positions in manager.Lexers(), which is how a caller relates
    // Extensions(row) to its lexer.
    const TLexerInfo& lexer = manager.Lexers()[size_t(row)];
    auto* name = new QTableWidgetItem(lexer.name);
    name->setFlags(name->flags() & ~Qt::ItemIsEditable);
    tvLexers->setItem(row, 0, name);
    // This item keeps the default flags and so can be edited in place, unlike the name.
    tvLexers->setItem(row, 1, new QTableWidgetItem(lexer.extensions.join(QLatin1Char(' '))));
  }
  tvLexers->resizeColumnToContents(0);
  tvLexers->setMinimumSize(520, 360);
  column->addWidget(tvLexers);
  FormCreate();
}

QStringList TdlgLexerLibrary::Extensions(int row) const {
  const QTableWidgetItem* item = tvLexers->item(row, 1);
  // A row outside the table has no item and gives an empty list, the same result as a cell left
  // blank.
  return item ? SplitExtensions(item->text()) : QStringList();
}

}  // namespace editor
