#pragma once
// General routines every subsystem uses: the standard message dialogs, file error texts, the
// escaping of the system's XML files, a tolerant date-time parser and small facts about the
// user, the machine and the process. None keeps state between calls.
#include "platform/Exceptions.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

class QDialog;

namespace framework {

using platform::EAbort;
using platform::EErrorMessage;

// Modal results as the dialogs report them.
enum TModalResult : int {
  mrNone = 0,
  mrOk = 1,
  mrCancel = 2,
  mrAbort = 3,
  mrRetry = 4,
  mrIgnore = 5,
  mrYes = 6,
  mrNo = 7,
  mrAll = 8,
  mrNoToAll = 9,
  mrYesToAll = 10
};

// Kinds of message box.
enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// Buttons of a message box, combined as flags.
enum TMsgDlgBtn : unsigned {
  mbYes = 1u << 0,
  mbNo = 1u << 1,
  mbOK = 1u << 2,
  mbCancel = 1u << 3,
  mbAbort = 1u << 4,
  mbRetry = 1u << 5,
  mbIgnore = 1u << 6,
  mbAll = 1u << 7,
  mbNoToAll = 1u << 8,
  mbYesToAll = 1u << 9,
  mbHelp = 1u << 10
};
using TMsgDlgButtons = unsigned;

// ---- Message dialogs -------------------------------------------------------------------------

// Returns when the user confirms; raises the silent abort on Cancel.
void ConfirmOrAbort(const QString& message);

// A warning the user can switch off for good under `key` (scope "frmMain", section "MsgDialogs").
// Returns mrNone at once when switched off; otherwise shows the warning and returns its result.
// Cancel (offered when `withCancel`) raises the silent abort and stores nothing.
int DontShowAgainWarning(const QString& message, bool withCancel, const QString& key);
// The one warning form of this platform: the task-dialog layout with a verification check box.
int DontShowAgainTaskDialog(const QString& message, bool withCancel, const QString& key);

// Handler of the documentation button; receives the open message box, on which the child
// label named "LabelErrNo" holds the error-number text.
using TOraErrorLookupHandler = std::function<void(QDialog& box)>;

// A message box extended by the button "Lookup Oracle Documentation ...", which runs `handler`.
int OraErrorDialog(const QString& message, TMsgDlgType type, TMsgDlgButtons buttons,
                   const TOraErrorLookupHandler& handler, const QString& errorNumberText);

// The error search of the online documentation for `errorLabel` ("ORA-" + five digits):
// the 10.2 documentation for servers 10 and later, the 9.2 documentation before. Raises
// EErrorMessage for any other label.
QString OraDocumentationUrl(const QString& errorLabel, int serverMajorVersion);
// Opens that address in the desktop's browser.
void LookupOracleDocumentation(const QString& errorLabel, int serverMajorVersion);

// ---- Texts -----------------------------------------------------------------------------------

// The explanation of a file input/output error code ("5 : File access denied"); empty when the
// code has none.
QString InOutErrorDescription(int code);
// Appends CR LF and the explanation of `code` to `message` when the code has one.
void InOutErrorText(QString& message, int code);

// Every UTF-8 byte other than # + , - . 0-9 : ; A-Z _ a-z becomes "&#" + its decimal value + ";".
QString XmlEscape(const QString& text);
// Turns every "&#" + number + ";" back into that byte (modulo 256) and decodes the bytes as
// UTF-8, or as Windows-1252 when they are no valid UTF-8. Raises EErrorMessage for a reference
// without digits and ";".
QString XmlUnescape(const QString& text);

// "2009-03-01T12:30:00", "2009.03.01 12:30:00" and "01.03.2009 12:30:00" all give the same
// value; an empty text gives an invalid (null) date-time; any other text raises EErrorMessage.
QDateTime ParseDateTimeText(const QString& text);

// Adds "  " + text as a new line when `lines` is empty or its last line + text + 2 is longer
// than `width`; otherwise appends the text to the last line.
void AppendWrapped(QStringList& lines, const QString& text, int width);
// Clears `list` and fills it with the pieces of `text` between `separator`s.
void SplitString(const QString& text, QChar separator, QStringList& list);
// The user locale's short date format + " " + long time format.
QString LocaleDateTimeFormat();

// ---- Machine and process ---------------------------------------------------------------------

// The system's temporary folder, canonical, with a trailing "/". Only a starting folder for
// file dialogs: the system's own temporary files go to PrivateTemp.h.
QString GetTempDir();
// The logged-on user's name; empty on failure.
QString GetWindowsUserName();
// The machine's host name.
QString GetLocalComputerName();

// 0 = no administrator, 1 = may become one (member of "sudo", "wheel" or "admin"),
// 2 = runs as one (effective user id 0).
int AdminStatus();
int AdminStatusOf(bool superUser, const QStringList& groupNames);
// True when a 32-bit build of the program runs on a 64-bit kernel.
bool IsWow64();
// One line per capability the process may use: "_ON: " when effective, else "OFF: ", then
// the capability's name and CR LF.
QString PrivilegeList();
QString PrivilegeListOf(uint64_t permitted, uint64_t effective);

// The desktop composites every window, so there is no ghosting to switch off.
void DisableGhosting();
// The SQL editor program beside the running program.
QString GetExternalEditor();

// Logging hooks; they do nothing.
void AppendToLogFile(const QString& text);
void LogSqlLines(const QStringList& lines);
void LogSqlLine(const QString& line);

}  // namespace framework
