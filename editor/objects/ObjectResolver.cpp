/*
 * Resolves a name as written in SQL text to an owner, object, sub-name and type. ResolveObject
 * splits the text, decides whether the first part is an owner, and LookUp then tries the object
 * itself, a private synonym, a public synonym and finally SYS.STANDARD. All database access goes
 * through the TDictionary passed in, and a missing result travels as an empty string.
 */
#include "editor/objects/ObjectResolver.h"

#include "dataaccess/Errors.h"

namespace editor {

namespace {

constexpr int kMaxParts = 3;

const QString kObjectTypeSql = QStringLiteral(
    "SELECT OBJECT_TYPE FROM ALL_OBJECTS  WHERE OWNER = :1 AND OBJECT_NAME = :2 AND OBJECT_TYPE IN ('TABLE', 'VIEW', "
    "'SYNONYM', 'PACKAGE', 'PROCEDURE', 'FUNCTION', 'SEQUENCE', 'DATABASE LINK')");
const QString kPrivateSynonymSql = QStringLiteral(
    "SELECT TABLE_OWNER || '.' || TABLE_NAME FROM ALL_SYNONYMS WHERE OWNER = :1 AND SYNONYM_NAME = :2 AND DB_LINK IS NULL");
const QString kPublicSynonymSql = QStringLiteral(
    "SELECT TABLE_OWNER || '.' || TABLE_NAME FROM ALL_SYNONYMS WHERE OWNER = 'PUBLIC' AND SYNONYM_NAME = :1 AND DB_LINK IS "
    "NULL");
const QString kStandardSql = QStringLiteral(
    "select decode( min(position), null, null, 0, 'FUNCTION', 'PROCEDURE') OBJECT_TYPE  from sys.ALL_ARGUMENTS a  where "
    "a.OWNER = 'SYS' AND a.PACKAGE_NAME = 'STANDARD'  AND a.DATA_LEVEL = 0  AND OBJECT_NAME = :1");

// Follows Oracle's naming rule: emp becomes EMP, while "Emp" loses its quotes and keeps its case.
// A lone quote, as in a name still being typed, gives an empty part.
QString NormalisePart(const QString& part) {
  if (part.startsWith(QLatin1Char('"'))) return part.size() >= 2 ? part.mid(1, part.size() - 2) : QString();
  return part.toUpper();
}

// Follows a synonym's target "OWNER.NAME" into the description and looks its type up.
void FollowSynonym(const QString& target, framework::TOracleObjectDesc& desc, TDictionary& dictionary) {
  // An empty target leaves desc untouched, so a private synonym that has no local target keeps the
  // type SYNONYM and the later steps in LookUp are skipped.
  if (target.isEmpty()) return;
  const qsizetype dot = target.indexOf(QLatin1Char('.'));
  desc.Owner = target.left(dot);
  desc.ObjectName = target.mid(dot + 1);
  desc.ObjectType = dictionary.Value(kObjectTypeSql, {desc.Owner, desc.ObjectName});
}

void LookUp(framework::TOracleObjectDesc& desc, TDictionary& dictionary) {
  desc.ObjectType = dictionary.Value(kObjectTypeSql, {desc.Owner, desc.ObjectName});
  if (desc.ObjectType == QLatin1String("SYNONYM"))
    FollowSynonym(dictionary.Value(kPrivateSynonymSql, {desc.Owner, desc.ObjectName}), desc, dictionary);
  if (desc.ObjectType.isEmpty())
    FollowSynonym(dictionary.Value(kPublicSynonymSql, {desc.ObjectName}), desc, dictionary);
  if (desc.ObjectType.isEmpty()) {
    // An aggregate without GROUP BY returns a row even when nothing matches, so the value decides,
    // not the row count. For TO_CHAR the result is owner SYS, object STANDARD and sub-name
    // TO_CHAR; the sub-name must be copied before ObjectName is overwritten.
    const QString type = dictionary.Value(kStandardSql, {desc.ObjectName});
    if (!type.isEmpty()) {
      desc.ObjectType = type;
      desc.Owner = QStringLiteral("SYS");
      desc.SubName = desc.ObjectName;
      desc.ObjectName = QStringLiteral("STANDARD");
    }
  }
}

}  // namespace

QString TDictionary::Value(const QString& sql, const QStringList& binds) {
  const std::vector<QStringList> rows = Rows(sql, binds);
  return rows.empty() || rows.front().isEmpty() ? QString() : rows.front().front();
}

QStringList SplitDottedName(const QString& text) {
  QStringList parts;
  QString part;
  bool quoted = false;
  for (const QChar c : text) {
    // The quotes stay in the part so that NormalisePart can recognise it, and a dot or bracket
    // between them does not split.
    if (c == QLatin1Char('"')) quoted = !quoted;
    if (!quoted && (c == QLatin1Char('.') || c == QLatin1Char('('))) {
      parts << NormalisePart(part);
      part.clear();
      if (parts.size() == kMaxParts) return parts;
      continue;
    }
    part += c;
  }
  // The last part is added even when empty, so the result has at least one element: "emp." gives
  // EMP and an empty part.
  parts << NormalisePart(part);
  return parts;
}

framework::TOracleObjectDesc ResolveObject(const QString& text, TDictionary& dictionary) {
  framework::TOracleObjectDesc desc;
  QStringList parts = SplitDottedName(text);
  desc.Text = text.endsWith(QLatin1Char('(')) || text.endsWith(QLatin1Char('.')) ? text.chopped(1) : text;
  try {
    // With SCOTT as a user, scott.emp.x becomes owner SCOTT, object EMP, sub-name X. If PKG is no
    // user, pkg.proc becomes the current schema, PKG and PROC.
    if (!parts.first().isEmpty() &&
        dictionary.Value(QStringLiteral("SELECT Count(*) FROM ALL_USERS WHERE USERNAME = :1"), {parts.first()}) ==
            QLatin1String("1")) {
      desc.Owner = parts.takeFirst();
    } else {
      desc.Owner = dictionary.CurrentSchema();
    }
    // value() returns an empty string for a part that is not there.
    desc.ObjectName = parts.value(0);
    desc.SubName = parts.value(1);
    LookUp(desc, dictionary);
  } catch (const dataaccess::OraError&) {
    // What was found so far stands.
  }
  if (desc.ObjectType == QLatin1String("PACKAGE BODY")) desc.ObjectType = QStringLiteral("PACKAGE");
  desc.Found = !desc.ObjectType.isEmpty();
  return desc;
}

}  // namespace editor
