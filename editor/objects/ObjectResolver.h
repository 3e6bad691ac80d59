#pragma once
// Working out which database object a name in the editor stands for: an owner prefix when it
// names a user, else the current schema; the object itself; a private or public synonym followed
// to its target; and failing all of these a function or procedure of the STANDARD package.
// Code completion, Describe and the token hints share it.
#include "framework/BasicUtils.h"

#include <QStringList>
#include <vector>

namespace editor {

// The data dictionary as completion and resolution read it: a query with bind values (":1",
// ":2", ... in order) returning its rows as texts (NULL as a null QString). Oracle errors pass on
// as dataaccess::OraError.
class TDictionary {
public:
  virtual ~TDictionary() = default;
  virtual std::vector<QStringList> Rows(const QString& sql, const QStringList& binds) = 0;
  // The schema whose objects plain names stand for, without enclosing double quotes.
  virtual QString CurrentSchema() = 0;
  // The first column of the first row; empty when there is none.
  QString Value(const QString& sql, const QStringList& binds);
};

// `text` split at "." and "(" into at most three parts. A part in double quotes loses them and
// keeps its case (a "." or "(" inside the quotes does not split); every other part is upper-cased.
QStringList SplitDottedName(const QString& text);

// Resolves `text` (a name as typed: "emp", "scott.emp.ename", "dbms_output.put_line(",
// "\"MixedCase\"") against the dictionary. Oracle errors end the look-ups and keep what was found.
framework::TOracleObjectDesc ResolveObject(const QString& text, TDictionary& dictionary);

}  // namespace editor
