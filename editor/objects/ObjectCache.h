#pragma once
// The program-wide list of database objects that code completion offers, filled once per run.
#include "editor/objects/CompletionModel.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <vector>

namespace editor {

// One cached object: type, name and owner.
class TAutoCompletionObj {
public:
  TAutoCompletionObj(QString objectType, QString objectName, QString owner)
      : ObjectType(std::move(objectType)), ObjectName(std::move(objectName)), Owner(std::move(owner)) {}
  // "\s1\" + type in lower case + "\t\" + style marker + name [+ "\t\" + "\s0\" + owner].
  QString GetDisplayText() const;
  // The entry in a completion list; objects of `schema` and of no owner are the schema's.
  TCompletionItem CompletionItem(const QString& schema) const;

  QString ObjectType;
  QString ObjectName;
  QString Owner;
};

// Runs the cache query on the main session and returns its rows (type, name, owner).
using TObjectCacheQuery = std::function<std::vector<std::array<QString, 3>>(const QString& sql)>;

class TObjectCache {
public:
  // Fills the cache once: does nothing when it holds any entry. Errors of the query pass on.
  void Load(const QString& schema, const TObjectCacheQuery& query);
  // Every entry whose name begins with `prefix` (letter case counts), in cache order.
  void GetCompletionItems(const QString& prefix, QStringList& items, QStringList& display) const;
  const std::vector<TAutoCompletionObj>& Entries() const { return m_entries; }
  void Clear() { m_entries.clear(); }

private:
  std::vector<TAutoCompletionObj> m_entries;
};

// The cache query for `schema` (entered as a string literal).
QString ObjectCacheSql(const QString& schema);
// `text` as an SQL string literal: in apostrophes, each apostrophe doubled.
QString SqlStringLiteral(const QString& text);

}  // namespace editor
