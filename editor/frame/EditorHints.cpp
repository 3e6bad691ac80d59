// The hints over names in an editor frame: what a name stands for in the database (type, owner,
// a synonym's target) with a table's comment or the comment lines at the head of a program.
#include "editor/frame/EditorCompletion.h"

#include "editor/frame/Editor.h"
#include "editor/text/PlSqlLexer.h"
#include "editor/text/PlSqlScanner.h"
#include "framework/main/AnyMain.h"
#include "framework/oracle/QuoteIdentifier.h"
#include "framework/core/RegUtils.h"

#include <QToolTip>
#include <Qsci/qsciscintilla.h>

namespace editor {

namespace {

// Matches the name among the objects of the current schema and PUBLIC, and among the subprograms
// of SYS.STANDARD. For the latter the type follows from the lowest argument position: a function's
// return value has position 0, so 0, 1, 2 give FUNCTION and 1, 2 give PROCEDURE. Bodies are
// excluded so that a package is found by its specification. The caller reads the columns by index,
// so their order must stay.
const QString kHintSql =
    QStringList{QStringLiteral("SELECT OWNER, OBJECT_NAME, OBJECT_TYPE, null PACKAGE_NAME,"),
                QStringLiteral("DECODE(OWNER, 'PUBLIC', '2', '1') SORT1,"),
                QStringLiteral("DECODE(OBJECT_TYPE, 'SYNONYM', '2', '1') SORT2"),
                QStringLiteral("FROM sys.ALL_OBJECTS"),
                QStringLiteral("WHERE OWNER IN ('PUBLIC', :1)"),
                QStringLiteral("AND OBJECT_NAME = :2"),
                QStringLiteral("AND SUBOBJECT_NAME IS NULL"),
                QStringLiteral("AND NOT (OBJECT_TYPE LIKE '%BODY')"),
                QStringLiteral("union"),
                QStringLiteral("select 'SYS' OWNER, a.OBJECT_NAME,"),
                QStringLiteral("decode( min(position), null, null, 0, 'FUNCTION', 'PROCEDURE') OBJECT_TYPE,"),
                QStringLiteral("'STANDARD' PACKAGE_NAME,"),
                QStringLiteral("'3' SORT1, '11' SORT2"),
                QStringLiteral("from sys.ALL_ARGUMENTS a"),
                QStringLiteral("where a.OWNER = 'SYS'"),
                QStringLiteral("AND a.PACKAGE_NAME = 'STANDARD'"),
                QStringLiteral("AND A.OBJECT_NAME = :2"),
                QStringLiteral("AND a.DATA_LEVEL = 0"),
                QStringLiteral("group by a.OBJECT_NAME"),
                QStringLiteral("ORDER BY 4, 5")}
        .join(QLatin1Char('\n'));
// Synonyms over a database link are left out, as all_objects describes the local database; with no
// row the hint keeps just the synonym's own line.
const QString kSynonymTargetSql = QStringList{QStringLiteral("select o.OWNER, o.OBJECT_NAME, o.OBJECT_TYPE"),
                                              QStringLiteral("from all_synonyms s, all_objects o"),
                                              QStringLiteral("where s.OWNER = :1"),
                                              QStringLiteral("and s.SYNONYM_NAME = :2"),
                                              QStringLiteral("and o.OWNER = s.TABLE_OWNER"),
                                              QStringLiteral("and o.OBJECT_NAME = s.SYNONYM_NAME"),
                                              QStringLiteral("and s.DB_LINK IS NULL")}
                                      .join(QLatin1Char('\n'));
const QString kTableCommentSql = QStringList{QStringLiteral("select COMMENTS FROM ALL_TAB_COMMENTS"),
                                             QStringLiteral("where OWNER = :1"), QStringLiteral("and TABLE_NAME = :2")}
                                     .join(QLatin1Char('\n'));
const QString kSourceCommentSql = QStringList{QStringLiteral("select trim(TEXT) TEXT FROM ALL_SOURCE"),
                                              QStringLiteral("where OWNER = :1"),
                                              QStringLiteral("and NAME = :2"),
                                              QStringLiteral("and TYPE = :3"),
                                              QStringLiteral("and LINE < 50"),
                                              QStringLiteral("and LTRIM(TEXT) LIKE '--%'"),
                                              QStringLiteral("ORDER BY LINE")}
                                      .join(QLatin1Char('\n'));

// Text in any other style ends the hint before a query is sent.
bool HintedStyle(int style) {
  return style == psIdentifier || style == psOraclePackages || style == psPublicPackageProcedure ||
         style == psSqlFunctions;
}

bool IsOneOf(const QString& type, std::initializer_list<const char*> types) {
  for (const char* t : types)
    if (type == QLatin1String(t)) return true;
  return false;
}

}  // namespace

QString TEditorCompletion::OwnerPrefix(const QString& owner) {
  // Without a dictionary set on this object the main window's rule applies; the rest serves a set
  // dictionary or a program without a main window.
  if (framework::TfrmAnyMain* main = framework::TfrmAnyMain::Instance(); main && !m_dictionary)
    return main->OwnerPrefix(owner);
  // With SCOTT as current schema, owner "scott" gives no prefix, while HR gives its
  // QuoteIdentifier form and a dot.
  if (owner.isEmpty() || (Dictionary() && owner.toUpper() == Dictionary()->CurrentSchema().toUpper())) return {};
  return framework::QuoteIdentifier(owner) + QLatin1Char('.');
}

// An empty result means no hint. The checks on setting, lexer and style come first, so a position
// on plain text costs no query; then the token is cut out and looked up. The position is a byte
// offset in the memo.
QString TEditorCompletion::SyntaxMemoGetTokenHint(int position) {
  TDictionary* dictionary = Dictionary();
  if (!dictionary || !framework::ReadRegBool(QStringLiteral("Shared"), QStringLiteral("Editor"),
                                             QStringLiteral("Auto Completion"), true))
    return {};
  QsciScintilla* memo = m_frame->SyntaxMemo;
  // The style numbers tested below have their meaning under the PL/SQL lexer alone. A position
  // equal to the length has no character and is refused too.
  if (!dynamic_cast<const TPlSqlLexer*>(memo->lexer()) || position < 0 ||
      position >= memo->SendScintilla(QsciScintillaBase::SCI_GETLENGTH))
    return {};
  const int style = int(memo->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, static_cast<unsigned long>(position)));
  if (!HintedStyle(style)) return {};
  // Widens to the run of equal style, end exclusive: if bytes 7 to 12 share the style and position
  // is 10, start becomes 7 and end 13.
  long start = position, end = position;
  while (start > 0 &&
         memo->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, static_cast<unsigned long>(start - 1)) == style)
    --start;
  const long length = memo->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
  while (end < length &&
         memo->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, static_cast<unsigned long>(end)) == style)
    ++end;
  QString name = memo->text(int(start), int(end)).trimmed().toUpper();
  // DBMS_OUTPUT.PUT_LINE is looked up as DBMS_OUTPUT, since ALL_OBJECTS lists packages and not the
  // procedures inside them.
  if (style == psPublicPackageProcedure && name.contains(QLatin1Char('.'))) name = name.section(QLatin1Char('.'), 0, 0);
  if (name.isEmpty()) return {};
  try {
    const std::vector<QStringList> rows = dictionary->Rows(kHintSql, {dictionary->CurrentSchema(), name});
    if (rows.empty()) return {};
    QString owner = rows[0].value(0), object = rows[0].value(1), type = rows[0].value(2);
    const QString package = rows[0].value(3);
    QString hint;
    if (owner == QLatin1String("PUBLIC") && type == QLatin1String("SYNONYM"))
      hint = QStringLiteral("PUBLIC SYNONYM ") + object;
    else
      hint = type + QLatin1Char(' ') + OwnerPrefix(owner) +
             (package.isEmpty() ? QString() : package + QLatin1Char('.')) + object;
    // Owner, object and type are replaced by the target's, so the comment lookups below describe
    // the target: "SYNONYM EMP FOR TABLE HR.EMP" is followed by the table's comment. An unresolved
    // synonym keeps its type and matches neither branch.
    if (type == QLatin1String("SYNONYM")) {
      const std::vector<QStringList> target = dictionary->Rows(kSynonymTargetSql, {owner, object});
      if (!target.empty()) {
        owner = target[0].value(0);
        object = target[0].value(1);
        type = target[0].value(2);
        hint += QStringLiteral(" FOR ") + type + QLatin1Char(' ') + OwnerPrefix(owner) + object;
      }
    }
    if (IsOneOf(type, {"TABLE", "VIEW"})) {
      const QString comment = dictionary->Value(kTableCommentSql, {owner, object});
      if (!comment.isNull()) hint += QStringLiteral("\n/* ") + comment + QStringLiteral(" */");
    } else if (IsOneOf(type, {"PACKAGE", "PROCEDURE", "FUNCTION", "TRIGGER"})) {
      for (const QStringList& row : dictionary->Rows(kSourceCommentSql, {owner, object, type}))
        hint += QLatin1Char('\n') + row.value(0).trimmed();
    }
    return hint;
  } catch (const std::exception& e) {
    // A failed query becomes the hint's text, so the error is shown in the tooltip instead of
    // passing up through the caller.
    return QString::fromUtf8(e.what());
  }
}

void TEditorCompletion::ShowTokenHint(int position, int x, int y) {
  if (!m_frame || position < 0) return;
  const QString hint = SyntaxMemoGetTokenHint(position);
  // Leaves a tooltip already on screen alone, whereas showText with an empty string would hide it.
  if (hint.isEmpty()) return;
  QsciScintilla* memo = m_frame->SyntaxMemo;
  QToolTip::showText(memo->viewport()->mapToGlobal(QPoint(x, y)), hint, memo);
}

}  // namespace editor
