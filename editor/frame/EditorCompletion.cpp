/*
 * Fills the editor's code completion list from what stands at the caret and from the database. The
 * frame's FillCompletionLists callback leads to FillCompletionList, and CompletionModel picks the
 * source: database links, type attributes, columns, package members, arguments, or local functions
 * and cached objects. Dictionary supplies the access to the database for the queries, or null when
 * there is none. Ctrl+Space and the action both run actColumnsDropdownExecute. The frame's
 * ExplicitCompletionRequest flag is shared by these paths and raised while a request is worked on.
 */
#include "editor/frame/EditorCompletion.h"

#include "editor/frame/Editor.h"
#include "editor/frame/EditorTemplate.h"
#include "editor/objects/SessionDictionary.h"
#include "editor/objects/StatementScan.h"
#include "framework/main/AnyMain.h"
#include "framework/core/Application.h"
#include "framework/oracle/QuoteIdentifier.h"
#include "framework/main/UtilsOracleCursor.h"

#include <QAction>
#include <QKeyEvent>
#include <QToolTip>
#include <Qsci/qsciscintilla.h>

namespace editor {

namespace {

// The readers below take the name from column 1 and the detail text from column 2, so the queries
// here must keep that order.
const QString kDbLinksSql =
    QStringLiteral("SELECT 'db link', DB_LINK, USERNAME || '@' || HOST CONNECTION FROM USER_DB_LINKS order by 1,2,3");
// The third bind is a pattern from PrefixPattern, whose escape character must stay the one named
// in ESCAPE. A column that takes no nulls gets "* " before its data type.
const QString kColumnsSql = QStringLiteral(
    "SELECT 'column', COLUMN_NAME, DECODE(NULLABLE, 'N', '* ', '   ') || DATA_TYPE, COLUMN_ID FROM ALL_TAB_COLUMNS "
    "WHERE OWNER = :1 AND TABLE_NAME = :2 AND COLUMN_NAME LIKE :3 ESCAPE '\\' ORDER BY COLUMN_NAME");
// A member is a function when it has a return value (position 0).
const QString kPackageMembersSql = QStringLiteral(
    "SELECT DECODE(MIN(POSITION), 0, 'function', 'procedure'), OBJECT_NAME, NULL FROM ALL_ARGUMENTS WHERE OWNER = :1 "
    "AND PACKAGE_NAME = :2 AND OBJECT_NAME LIKE :3 ESCAPE '\\' GROUP BY OBJECT_NAME ORDER BY 1, 2");
// PACKAGE_NAME IS NULL keeps to standalone routines, and the test on ARGUMENT_NAME drops a
// function's return value, which has no name.
const QString kArgumentsSql = QStringLiteral(
    "SELECT DISTINCT 'argument', ARGUMENT_NAME, DATA_TYPE, POSITION FROM ALL_ARGUMENTS WHERE OWNER = :1 AND "
    "OBJECT_NAME = :2 AND PACKAGE_NAME IS NULL AND ARGUMENT_NAME IS NOT NULL AND ARGUMENT_NAME LIKE :3 ESCAPE '\\' "
    "ORDER BY 2");

// `prefix` as a LIKE pattern that matches names beginning with it, wildcards in it escaped.
QString PrefixPattern(QString prefix) {
  // The backslash goes first; later it would double the ones put before % and _. "EMP_" becomes
  // "EMP\_%", and an empty prefix becomes "%", which matches every name.
  prefix.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
  prefix.replace(QLatin1Char('%'), QStringLiteral("\\%"));
  prefix.replace(QLatin1Char('_'), QStringLiteral("\\_"));
  return prefix + QLatin1Char('%');
}

}  // namespace

// Hooks completion and the token hints into the frame, whose SyntaxMemo must exist by now.
TEditorCompletion::TEditorCompletion(TfraEditor* frame) : QObject(frame), m_frame(frame) {
  frame->FillCompletionLists = [this](QStringList& items, QStringList& display, const QString& trigger) {
    FillCompletionList(items, display, trigger);
  };
  actColumnsDropdown = new QAction(QStringLiteral("Code Completion"), this);
  actColumnsDropdown->setObjectName(QStringLiteral("actColumnsDropdown"));
  connect(actColumnsDropdown, &QAction::triggered, this,
          [this] { framework::RunGuarded([this] { actColumnsDropdownExecute(); }); });
  QsciScintilla* memo = frame->SyntaxMemo;
  // Lets eventFilter see each key press before the memo does.
  memo->installEventFilter(this);
  // Scintilla sends no dwell notifications until a dwell time is set.
  memo->SendScintilla(QsciScintillaBase::SCI_SETMOUSEDWELLTIME, static_cast<unsigned long>(kHintDelayMs));
  connect(memo, &QsciScintillaBase::SCN_DWELLSTART, this, &TEditorCompletion::ShowTokenHint);
  connect(memo, &QsciScintillaBase::SCN_DWELLEND, this, [] { QToolTip::hideText(); });
}

TEditorCompletion::~TEditorCompletion() = default;

// m_dictionary goes first if it is set; otherwise the main window's session serves, as long as it
// is connected. Callers should ask again each time and not keep the pointer, since the dictionary
// owned here can be replaced by a later call.
TDictionary* TEditorCompletion::Dictionary() {
  if (m_dictionary) return m_dictionary;
  framework::TfrmAnyMain* main = framework::TfrmAnyMain::Instance();
  if (!main || !main->OraSession.connected()) return nullptr;
  // A dictionary built on another session object is replaced. The schema is passed as a function,
  // so a change of schema needs no new dictionary.
  if (!m_mainDictionary || &m_mainDictionary->Session() != &main->OraSession)
    m_mainDictionary = std::make_unique<TSessionDictionary>(main->OraSession, [main] { return main->CurrentSchema(); });
  return m_mainDictionary.get();
}

framework::TOracleObjectDesc TEditorCompletion::ResolveObject(const QString& text) {
  TDictionary* dictionary = Dictionary();
  if (!dictionary) throw platform::EErrorMessage(QStringLiteral("Not connected to a database."));
  // The prefix is needed: inside the class the plain name would mean this member.
  return editor::ResolveObject(text, *dictionary);
}

QString TEditorCompletion::NameAtCaret() const {
  const QStringList lines = m_frame->GetLines();
  const int line = m_frame->CaretLine();
  const QString name = GetIdentifierAtCaret(lines.value(line), m_frame->CaretColumn()).trimmed().toUpper();
  // The statement around the caret goes along because an alias has a meaning only within it.
  return ResolveAlias(name, GetStatementAtCaret(lines, line));
}

void TEditorCompletion::FillCompletionList(QStringList& items, QStringList& display, const QString& trigger) {
  // Emptied first, so nothing of an earlier request remains when the model comes back empty.
  items.clear();
  display.clear();
  const TCompletionModel model = CompletionModel(trigger);
  model.ToLists(items, display);
}

TCompletionModel TEditorCompletion::CompletionModel(const QString& trigger) {
  TCompletionModel model;
  m_frame->ExplicitCompletionRequest = true;
  // The destructor clears the flag on every way out, early returns and exceptions included.
  struct TEnd {
    TfraEditor* frame;
    ~TEnd() { frame->ExplicitCompletionRequest = false; }
  } end{m_frame};
  TDictionary* dictionary = Dictionary();
  if (!dictionary) return model;
  const framework::THourglass hourglass;
  const QString line = m_frame->GetLines().value(m_frame->CaretLine());
  const int column = m_frame->CaretColumn();
  // Column 3 of "a.b" looks at "b". At column 0 or beyond the line's end a null character is used,
  // which matches neither test below.
  const QChar left = column > 0 && column <= line.size() ? line[column - 1] : QChar();
  // The character to the left counts as well, so a request made without a trigger right after "@"
  // also lists the links.
  if (trigger == QLatin1String("@") || left == QLatin1Char('@')) {
    AddDbLinks(model);
    return model;
  }
  if (trigger == QLatin1String("%") || left == QLatin1Char('%')) {
    AddAttributes(model);
    return model;
  }
  const framework::TOracleObjectDesc desc = editor::ResolveObject(NameAtCaret(), *dictionary);
  // The order follows :1, :2 and :3 of the queries. SubName is matched as a prefix: "EN" gives
  // "EN%".
  const QStringList binds{desc.Owner, desc.ObjectName, PrefixPattern(desc.SubName)};
  if ((desc.Found && desc.ObjectType == QLatin1String("TABLE")) || desc.ObjectType == QLatin1String("VIEW")) {
    AddDictionaryRows(model, kColumnsSql, binds);
  } else if (desc.Found && desc.ObjectType == QLatin1String("PACKAGE")) {
    AddDictionaryRows(model, kPackageMembersSql, binds);
  } else if (desc.Found &&
             (desc.ObjectType == QLatin1String("PROCEDURE") || desc.ObjectType == QLatin1String("FUNCTION"))) {
    AddDictionaryRows(model, kArgumentsSql, binds);
  } else {
    // Here the object name itself may be unfinished, so cached objects are filtered and the list
    // is ranked by ObjectName; the branches above rank by SubName.
    AddLocalFunctions(model);
    AddCachedObjects(model, desc);
    model.Rank(desc.ObjectName);
    return model;
  }
  model.Rank(desc.SubName);
  return model;
}

void TEditorCompletion::AddDbLinks(TCompletionModel& model) {
  try {
    // Dictionary() is used without a null check because CompletionModel has already made one; a
    // new caller must do the same.
    for (const QStringList& row : Dictionary()->Rows(kDbLinksSql, {}))
      model.Add({QStringLiteral("db link"), row.value(1), framework::QuoteIdentifier(row.value(1)), row.value(2),
                 QStringLiteral("\\s2\\"), TCompletionScope::Schema});
  } catch (const std::exception&) {
    // Completion never interrupts typing.
  }
}

void TEditorCompletion::AddAttributes(TCompletionModel& model) const {
  for (const char* attribute : {"%TYPE", "%ROWTYPE"})
    model.Add({QStringLiteral("type"), QLatin1String(attribute), QLatin1String(attribute), QString(),
               QStringLiteral("\\s2\\"), TCompletionScope::Local});
}

void TEditorCompletion::AddDictionaryRows(TCompletionModel& model, const QString& sql, const QStringList& binds) {
  try {
    for (const QStringList& row : Dictionary()->Rows(sql, binds)) {
      const QString kind = row.value(0).toLower();
      // The queries passed in agree in their first three columns; a fourth one is not read.
      model.Add({kind, row.value(1), framework::QuoteIdentifier(row.value(1)),
                 row.size() > 2 ? row.value(2) : QString(), CompletionStyleMarker(row.value(0)),
                 TCompletionScope::Schema});
    }
  } catch (const std::exception&) {
    // The list stays as far as it was filled.
  }
}

void TEditorCompletion::AddLocalFunctions(TCompletionModel& model) const {
  for (const TOutlineNode& node : m_frame->OutlineNodes()) {
    // The first word is the kind and the rest the name: "function get_sal" gives "function" and
    // "get_sal".
    const QString kind = node.text.section(QLatin1Char(' '), 0, 0);
    if (kind != QLatin1String("function") && kind != QLatin1String("procedure") && kind != QLatin1String("trigger"))
      continue;
    const QString name = node.text.section(QLatin1Char(' '), 1);
    model.Add({kind, name, name, QString(), QStringLiteral("\\s3\\"), TCompletionScope::Local});
  }
}

void TEditorCompletion::AddCachedObjects(TCompletionModel& model, const framework::TOracleObjectDesc& desc) const {
  TfrmEditorTemplate* tpl = TfrmEditorTemplate::Instance();
  if (!tpl) return;
  tpl->LoadObjectCache(desc.Owner);
  // Same preference as in Dictionary(), but without creating one, which this const method could
  // not do. With neither present the schema is empty.
  const QString schema =
      m_dictionary ? m_dictionary->CurrentSchema() : (m_mainDictionary ? m_mainDictionary->CurrentSchema() : QString());
  // The comparison is case-sensitive and relies on the upper-case text from NameAtCaret. An empty
  // ObjectName lets every entry through.
  for (const TAutoCompletionObj& entry : tpl->ObjectCache().Entries())
    if (entry.ObjectName.startsWith(desc.ObjectName)) model.Add(entry.CompletionItem(schema));
}

void TEditorCompletion::actColumnsDropdownExecute() {
  // Connecting comes first, as Dictionary() can return null without a session and the list would
  // then stay empty.
  m_frame->ConnectIfNeeded();
  m_frame->AttachTemplateTools();
  m_frame->FocusEditor();
  // The flag has to be up before ExecuteAutoComplete starts.
  m_frame->ExplicitCompletionRequest = true;
  if (TfrmEditorTemplate* tpl = TfrmEditorTemplate::Instance()) tpl->ExecuteAutoComplete();
  m_frame->ExplicitCompletionRequest = false;
}

bool TEditorCompletion::eventFilter(QObject* watched, QEvent* event) {
  if (m_frame && watched == m_frame->SyntaxMemo && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // Only the Control bit is tested, so Ctrl+Shift+Space counts too.
    const bool ctrlSpace = key->key() == Qt::Key_Space && (key->modifiers() & Qt::ControlModifier);
    // Written on each key press, so ordinary typing also resets the flag to false.
    m_frame->ExplicitCompletionRequest = ctrlSpace;
    if (ctrlSpace) {
      // The blank of Ctrl+Space is not typed.
      framework::RunGuarded([this] { actColumnsDropdownExecute(); });
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace editor
