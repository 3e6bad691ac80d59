/*
 * Loads the XML profile file into a DOM tree, finds or creates its server and user elements, and
 * writes the tree back as a whole. Lookups go through Key, so names compare in upper case and in
 * escaped form, while Text and SetText unescape and escape the values. Several const lookups add
 * missing elements to the tree; such additions reach the disk only if the caller ends with Save.
 */
#include "framework/connect/ProfileDocument.h"

#include "framework/core/GenUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace framework {

namespace {

const QString kServer = QStringLiteral("Server");
const QString kUser = QStringLiteral("User");
const QString kConnectString = QStringLiteral("ConnectString");
const QString kUserName = QStringLiteral("UserName");

void AddChildren(QDomDocument& doc, QDomElement& parent, std::initializer_list<const char*> names) {
  for (const char* name : names) parent.appendChild(doc.createElement(QString::fromLatin1(name)));
}

}  // namespace

TProfileDocument::TProfileDocument(const QString& path) : m_path(path) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  if (file.open(QIODevice::ReadOnly)) m_doc.setContent(&file);
  // With no root element the tree starts afresh, so that Root() gives a real element for Servers()
  // and Global() to append to.
  if (m_doc.documentElement().isNull()) {
    m_doc = QDomDocument();
    m_doc.appendChild(
        m_doc.createProcessingInstruction(QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
    m_doc.appendChild(m_doc.createElement(QStringLiteral("Projects")));
  }
}

void TProfileDocument::Save() const {
  // QSaveFile writes to a temporary file and replaces the target in commit(), so a failed save
  // leaves the earlier profile file in place.
  QSaveFile file(m_path);
  if (!file.open(QIODevice::WriteOnly))
    throw EErrorMessage(QStringLiteral("Could not write ") + m_path + QStringLiteral("."));
  // The mode is set before the content is written, not after the file is in place.
  file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  file.write(m_doc.toByteArray(2));
  if (!file.commit()) throw EErrorMessage(QStringLiteral("Could not write ") + m_path + QStringLiteral("."));
}

QString TProfileDocument::Key(const QString& text) {
  return text.isEmpty() ? QStringLiteral("XXX") : XmlEscape(text.toUpper());
}

QDomElement TProfileDocument::Child(const QDomElement& parent, const QString& name) const {
  QDomElement child = parent.firstChildElement(name);
  if (child.isNull()) {
    child = m_doc.createElement(name);
    // QDom elements are handles to shared nodes, so appending through a copy of the const parent
    // changes the tree itself.
    QDomElement(parent).appendChild(child);
  }
  return child;
}

QString TProfileDocument::Text(const QDomElement& parent, const QString& name) const {
  return XmlUnescape(Child(parent, name).text());
}

void TProfileDocument::SetText(const QDomElement& parent, const QString& name, const QString& text) const {
  QDomElement element = Child(parent, name);
  while (element.hasChildNodes()) element.removeChild(element.firstChild());
  // An empty text leaves the element without children rather than with an empty text node.
  if (!text.isEmpty()) element.appendChild(m_doc.createTextNode(XmlEscape(text)));
}

QDomElement TProfileDocument::FindServer(const QString& server, bool last) const {
  const QString key = Key(server);
  QDomElement found;
  for (QDomElement e = Servers().firstChildElement(kServer); !e.isNull(); e = e.nextSiblingElement(kServer)) {
    // Upper-casing the stored side too lets a stored "orcl" match the key "ORCL".
    if (!e.hasAttribute(kConnectString) || e.attribute(kConnectString).toUpper() != key) continue;
    found = e;
    if (!last) break;
  }
  return found;
}

QDomElement TProfileDocument::FindOrAddServer(const QString& server) const {
  QDomElement element = FindServer(server);
  if (element.isNull()) {
    element = m_doc.createElement(kServer);
    AddChildren(m_doc, element, {"ColorSchema", "BackgroundBitmap", "Users"});
    Servers().appendChild(element);
  }
  // Set on a found element as well, which turns a stored "orcl" into "ORCL".
  element.setAttribute(kConnectString, Key(server));
  return element;
}

QDomElement TProfileDocument::FindUser(const QDomElement& server, const QString& user) const {
  const QString key = Key(user);
  const QDomElement users = Child(server, QStringLiteral("Users"));
  for (QDomElement e = users.firstChildElement(kUser); !e.isNull(); e = e.nextSiblingElement(kUser))
    if (e.attribute(kUserName).toUpper() == key) return e;
  return {};
}

QDomElement TProfileDocument::FindOrAddUser(const QDomElement& server, const QString& user) const {
  QDomElement element = FindUser(server, user);
  if (element.isNull()) {
    element = m_doc.createElement(kUser);
    AddChildren(m_doc, element,
                {"Password", "ConnectMode", "Timestamp", "ColorSchema", "BackgroundBitmap", "ShortDescription"});
    Child(server, QStringLiteral("Users")).appendChild(element);
  }
  element.setAttribute(kUserName, Key(user));
  return element;
}

}  // namespace framework
