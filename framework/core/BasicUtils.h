#pragma once
// Free functions on files, paths, the desktop shell, version information and the system, used
// across the three programs, and the per-user editor settings folder.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>

class QWidget;

namespace framework {

// An object name resolved against the data dictionary.
struct TOracleObjectDesc {
  QString Text;
  QString ObjectType;
  QString Owner;
  QString ObjectName;
  QString SubName;
  bool Found = false;
};

// ---- Per-user editor settings folder --------------------------------------------------------

// The editor settings folder below the XDG data folder, with a trailing "/".
QString SyntaxMemoDir();
// Creates SyntaxMemoDir() with any missing parents; run once when the program starts. Raises
// EErrorMessage when it cannot be created.
QString CreateSyntaxMemoDir();

// ---- Version information and program facts --------------------------------------------------

// Keys of GetFileVersionValue, by their 1-based index.
enum TVersionKey : int {
  vkCompanyName = 1,
  vkFileDescription,
  vkFileVersion,
  vkInternalName,
  vkLegalCopyright,
  vkLegalTradeMarks,
  vkOriginalFilename,
  vkProductName,
  vkProductVersion,
  vkComments
};
// The key's value for the running program's own file; empty for any other file (programs on
// this platform carry no version resource) and for an index outside 1 to 10.
QString GetFileVersionValue(const QString& file, int keyIndex);
QString GetProgramFileVersion();
QString GetProgramDescription();
// "FileVersion" as one number: 8.1.8.3 gives 810803; 5100 when it cannot be parsed.
int GetProgramVersionNumber();
int VersionNumberOf(const QString& versionText);
QString GetFileProductVersion(const QString& file);
// The version of the widget toolkit the program runs on.
QString GetComCtlVersionText();

// ---- Operating system ------------------------------------------------------------------------

// The distribution's name and the kernel release in one line.
QString GetWindowsVersionText();
// Every desktop the programs run on offers what these gates guard (task dialogs, themed
// controls, native system information): they hold.
bool IsWin2000OrLater(bool byPresence = false);
bool IsWinXPOrLater(bool byPresence = false);
bool IsWin2003OrLater(bool byPresence = false);
bool IsVistaOrLater(bool byPresence = false);
bool ThemesActive();
bool CanEnumDisplayDevices();

// ---- Desktop shell ---------------------------------------------------------------------------

// Special folders the programs ask for.
enum class TSpecialFolder { AppData, LocalAppData, Personal, Desktop };
QString GetSpecialFolder(TSpecialFolder folder);
// Opens `file` with the desktop's default program for its type.
void ShowOpenWithDialog(const QString& file);

// File types live in the user's XDG MIME and desktop-entry files; nothing here replaces
// another program's default, defines or changes a type of the system's MIME database, or runs a
// shell. Types of our own ("application/x-brenmoor-" + extension) exist only for extensions
// that no type of the system claims.
// The system's type for files with `extension` (no dot), else our own type's name.
QString MimeTypeOfExtension(const QString& extension);
// The program that opens files with `extension` (no dot) by default; the user's own choices
// only when `currentUserOnly`; empty when none.
QString GetAssociatedProgram(const QString& extension, bool currentUserOnly);
// Registers the extension for `programPath`. When a type of the system claims the extension,
// the program is only offered for it in its desktop entry. Otherwise our own type is defined
// (with `description`, as a kind of `contentType` when one is given) unless it is, the program's
// desktop entry lists it, and the program becomes its default when it has none yet.
// `createShellNew` and `verb` have no counterpart here (the only verb is open).
void RegisterFileType(const QString& extension, const QString& description, const QString& programPath,
                      const QString& contentType, bool createShellNew, const QString& verb);
// The program's desktop entry, named `friendlyName`.
void RegisterApplication(const QString& programPath, const QString& friendlyName);
// Offers the program for the extension's type in its desktop entry. Our own type (defined when
// no type of the system claims the extension) is also added to the user's associations and,
// with `plainText`, is a kind of text.
void AddOpenWithEntry(const QString& extension, const QString& programPath, bool plainText);
// Removes the MIME packages that earlier versions wrote for the extensions and that define a
// type other than our own; true when one was removed.
bool RemoveFormerMimePackages(const QStringList& extensions);
// Rebuilds the desktop's MIME and application caches once after a batch of the registrations above.
void RefreshDesktopDatabases();
// A symbolic link `shortcutFile` to `targetFile`; false when it cannot be made.
bool CreateShortcut(const QString& shortcutFile, const QString& targetFile, const QString& workingFolder);
// The desktop-entry file name of a program ("brenmoor-scrivo.desktop").
QString DesktopEntryId(const QString& programPath);

// ---- Files, paths and the command line --------------------------------------------------------

// The connect string among `parameters` (the program's arguments without the program): the last
// parameter when it contains no backslash and, with its quotes removed, names no existing file,
// and the parameters read as one file name do not name an existing file either; else empty.
QString CommandLineConnectStringOf(const QStringList& parameters);
// The file named by `parameters`: those the connect string does not claim, joined by one blank,
// trimmed, one leading and one trailing double quote removed, in the letter case found on disk.
QString GetCommandLineFileOf(const QStringList& parameters);
// The same for the running program's own arguments.
QString CommandLineConnectString();
QString GetCommandLineFile();

// `path` with its file name in the letter case found on disk; the input when not found.
QString GetActualFileName(const QString& path);
// The canonical path (links resolved); the input when the path does not exist.
QString GetShellPath(const QString& path);
// Paths have no short forms here: the input unchanged.
QString ExpandLongPathName(const QString& path);
// The file of the loaded module (program or library) holding `address`; the program's own
// file for nullptr.
QString GetModulePath(const void* address = nullptr);
// The last-write time; an invalid date-time when the file does not exist.
QDateTime GetFileDateTime(const QString& file);
// Total and free bytes of the file system holding the program, and its mount point.
bool GetDiskSpace(uint64_t& totalBytes, uint64_t& freeBytes, QString& rootPath);

// ---- System facts ----------------------------------------------------------------------------

QString GetCpuName();
uint64_t GetTotalPhysicalMemory();
uint64_t GetAvailablePhysicalMemory();
// Description + " (driver " + driver + " - RAM " + megabytes + " MB)"; empty without adapter.
QString GetDisplayAdapter();
bool IsInVirtualPC();
bool IsInVMware();

// ---- Texts and forms -------------------------------------------------------------------------

// Trimmed; when it then begins with a double quote, its first and last characters dropped.
QString TrimQuotes(const QString& text);
QString StripTrailingChar(const QString& text, QChar c);
QString CommasToSemicolons(const QString& text);
// Lower case, with the first character and each one after a non-alphanumeric upper-cased.
QString InitCap(const QString& text);
// "n:ss.zzz mins" from one minute on, else "s.zzz secs".
QString FormatElapsedTime(qint64 milliseconds);
// Keeps every panel and tab page at least as large as its freely placed children plus 10.
void SetContainerMinSizes(QWidget* form);

}  // namespace framework
