#pragma once
// The settings routines: every setting the programs keep between runs lives in the current
// user's hive under "\Software\Brenmoor\8\Forms\<scope>[\<section>]", where the scope is the
// object name of the form, frame or data module that owns it (or "Shared", "PLSQL"). The routines
// keep no state: each call opens the store, does its work and closes it again.
//
// A value name is used as the caller passes it; a name that is empty after trimming blanks is
// never read or written. Reads return the default for a missing key or value and never create
// keys; a value stored with another type than the reader expects raises, with no conversion.
// A write that cannot open or create its key raises platform::EErrorMessage.
#include <QString>
#include <QStringList>

class QAction;
class QObject;

namespace framework {

// "\Software\Brenmoor\8\Forms\" + scope, then "\" + section when the section is not empty.
QString RegKeyPath(const QString& scope, const QString& section);

void WriteRegString(const QString& scope, const QString& section, const QString& name, const QString& value);
// The default also when the stored text is empty.
QString ReadRegString(const QString& scope, const QString& section, const QString& name, const QString& def);
void WriteRegInteger(const QString& scope, const QString& section, const QString& name, qint32 value);
qint32 ReadRegInteger(const QString& scope, const QString& section, const QString& name, qint32 def);
// Stored as an integer 0 or 1; any non-zero integer reads as true.
void WriteRegBool(const QString& scope, const QString& section, const QString& name, bool value);
bool ReadRegBool(const QString& scope, const QString& section, const QString& name, bool def);
// Clear the list, then fill it with the names of the sub-keys / values of the key.
void ReadRegKeyNames(const QString& scope, const QString& section, QStringList& list);
void ReadRegValueNames(const QString& scope, const QString& section, QStringList& list);

// Message boxes that may be switched off keep one boolean per message under the main form's
// scope, section "MsgDialogs", value name = the message's key; true means it is not shown again.
bool IsMessageHidden(const QString& key, const QString& mainForm = QStringLiteral("frmMain"));
void SetMessageHidden(const QString& key, bool hidden, const QString& mainForm = QStringLiteral("frmMain"));

// The scope a toggle button's state is kept under: the object name of its owner (its QObject
// parent) when that is a form (a window) or a TDataModule; empty for any other owner, whose
// buttons are not kept.
QString BarButtonScope(const QAction* button);
// Stores the checked state of a toggle button under its owner's scope, section "Menus", value
// name = the button's object name. Buttons of other owners (and null) are not stored.
void SaveBarButtonState(const QAction* button);
// Sets the checked state from the stored one, with the current state as default.
void RestoreBarButtonState(QAction* button);

}  // namespace framework
