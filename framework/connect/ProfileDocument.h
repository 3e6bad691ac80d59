#pragma once
// The profile file as an XML tree for the length of one operation: children looked up by name are
// created when missing, and the whole document is saved back (mode 0600) when asked.
#include <QDomDocument>
#include <QDomElement>
#include <QString>

namespace framework {

class TProfileDocument {
public:
  // A missing file gives an empty document with its `Projects` root.
  explicit TProfileDocument(const QString& path);
  void Save() const;

  QDomElement Root() const { return m_doc.documentElement(); }
  QDomElement Servers() const { return Child(Root(), QStringLiteral("Servers")); }
  QDomElement Global() const { return Child(Root(), QStringLiteral("Global")); }
  // The last (`last`) or first `Server` whose `ConnectString` matches the server; null when none.
  QDomElement FindServer(const QString& server, bool last = false) const;
  QDomElement FindOrAddServer(const QString& server) const;
  QDomElement FindUser(const QDomElement& server, const QString& user) const;
  QDomElement FindOrAddUser(const QDomElement& server, const QString& user) const;

  // The first child element of that name, appended when missing.
  QDomElement Child(const QDomElement& parent, const QString& name) const;
  // The unescaped text of a child element (created when missing).
  QString Text(const QDomElement& parent, const QString& name) const;
  void SetText(const QDomElement& parent, const QString& name, const QString& text) const;

  // The key a server or user is stored under: upper-cased, then escaped; "XXX" for empty.
  static QString Key(const QString& text);

private:
  QString m_path;
  mutable QDomDocument m_doc;
};

}  // namespace framework
