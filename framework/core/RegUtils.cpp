/*
 * Stores and reads single settings by scope, section and value name. The typed functions pass a
 * small lambda to WriteValue or ReadValue, which hold the shared rules for blank names, missing
 * keys and defaults, so a new type needs only its own pair of lambdas. The hidden-message flags
 * and toggle-button states are plain booleans built on WriteRegBool and ReadRegBool.
 */
#include "framework/core/RegUtils.h"

#include "framework/core/DataModule.h"
#include "platform/Exceptions.h"
#include "platform/Registry.h"

#include <QAction>
#include <QWidget>

namespace framework {

namespace {

const QString kMsgDialogsSection = QStringLiteral("MsgDialogs");
const QString kMenusSection = QStringLiteral("Menus");

bool BlankName(const QString& name) { return name.trimmed().isEmpty(); }

// Opens (creating when missing) the key of a setting and lets `write` store the value.
template <typename Write>
void WriteValue(const QString& scope, const QString& section, const QString& name, Write&& write) {
  // A blank name is dropped silently, before the key is opened, so no empty key is left behind.
  if (BlankName(name)) return;
  platform::TRegistry registry;
  const QString path = RegKeyPath(scope, section);
  if (!registry.OpenKey(path, true)) {
    throw platform::EErrorMessage(QStringLiteral("Could not open registry path \r\n") + path);
  }
  write(registry);
  registry.CloseKey();
}

// Reads a setting through `read`, or returns `def` when the name is blank or the key or value
// is missing; never creates the key.
template <typename T, typename Read>
T ReadValue(const QString& scope, const QString& section, const QString& name, T def, Read&& read) {
  if (BlankName(name)) return def;
  platform::TRegistry registry;
  // The value's presence is tested first, so `read` runs only on a value that exists, and a stored
  // 0 or false is not mistaken for a missing one.
  if (!registry.OpenKeyReadOnly(RegKeyPath(scope, section)) || !registry.ValueExists(name)) return def;
  return read(registry);
}

void ReadNames(const QString& scope, const QString& section, QStringList& list, bool keys) {
  // Cleared before the key is opened, so a missing key gives an empty list and not the caller's
  // old entries.
  list.clear();
  platform::TRegistry registry;
  if (!registry.OpenKeyReadOnly(RegKeyPath(scope, section))) return;
  list = keys ? registry.GetKeyNames() : registry.GetValueNames();
}

bool IsForm(const QObject* owner) {
  const auto* widget = qobject_cast<const QWidget*>(owner);
  // The window type is compared exactly: a Qt::Tool window or an embedded widget is no form here,
  // and its buttons get no scope.
  return widget != nullptr && (widget->windowType() == Qt::Window || widget->windowType() == Qt::Dialog);
}

}  // namespace

QString RegKeyPath(const QString& scope, const QString& section) {
  QString path = QStringLiteral("\\Software\\Brenmoor\\8\\Forms\\") + scope;
  // An empty section adds no trailing backslash: scope "frmMain" ends the path in "\frmMain", with
  // section "Menus" in "\frmMain\Menus".
  if (!section.isEmpty()) path += QLatin1Char('\\') + section;
  return path;
}

void WriteRegString(const QString& scope, const QString& section, const QString& name, const QString& value) {
  WriteValue(scope, section, name, [&](platform::TRegistry& registry) { registry.WriteString(name, value); });
}

QString ReadRegString(const QString& scope, const QString& section, const QString& name, const QString& def) {
  const QString text = ReadValue(scope, section, name, def, [&](platform::TRegistry& r) { return r.ReadString(name); });
  // An empty text cannot override a non-empty default: after storing "" a read with default "abc"
  // gives "abc".
  return text.isEmpty() ? def : text;
}

void WriteRegInteger(const QString& scope, const QString& section, const QString& name, qint32 value) {
  WriteValue(scope, section, name, [&](platform::TRegistry& registry) { registry.WriteInteger(name, value); });
}

qint32 ReadRegInteger(const QString& scope, const QString& section, const QString& name, qint32 def) {
  return ReadValue(scope, section, name, def, [&](platform::TRegistry& r) { return r.ReadInteger(name); });
}

void WriteRegBool(const QString& scope, const QString& section, const QString& name, bool value) {
  WriteValue(scope, section, name, [&](platform::TRegistry& registry) { registry.WriteBool(name, value); });
}

bool ReadRegBool(const QString& scope, const QString& section, const QString& name, bool def) {
  return ReadValue(scope, section, name, def, [&](platform::TRegistry& r) { return r.ReadBool(name); });
}

void ReadRegKeyNames(const QString& scope, const QString& section, QStringList& list) {
  ReadNames(scope, section, list, true);
}

void ReadRegValueNames(const QString& scope, const QString& section, QStringList& list) {
  ReadNames(scope, section, list, false);
}

bool IsMessageHidden(const QString& key, const QString& mainForm) {
  // The default false means that a message is shown until its flag has been stored as true.
  return ReadRegBool(mainForm, kMsgDialogsSection, key, false);
}

void SetMessageHidden(const QString& key, bool hidden, const QString& mainForm) {
  WriteRegBool(mainForm, kMsgDialogsSection, key, hidden);
}

QString BarButtonScope(const QAction* button) {
  const QObject* owner = button ? button->parent() : nullptr;
  // The null test comes first, as both a null button and a button without a parent end here with
  // an empty scope.
  if (owner == nullptr || !(IsForm(owner) || qobject_cast<const TDataModule*>(owner))) return QString();
  return owner->objectName();
}

void SaveBarButtonState(const QAction* button) {
  const QString scope = BarButtonScope(button);
  if (scope.isEmpty()) return;
  // A button without an object name is not stored either, because WriteValue ignores the blank
  // value name.
  WriteRegBool(scope, kMenusSection, button->objectName(), button->isChecked());
}

void RestoreBarButtonState(QAction* button) {
  const QString scope = BarButtonScope(button);
  if (scope.isEmpty()) return;
  // With nothing stored the button is set to the state it already has, so its toggled signal is
  // not sent; a differing stored state does send it.
  button->setChecked(ReadRegBool(scope, kMenusSection, button->objectName(), button->isChecked()));
}

}  // namespace framework
