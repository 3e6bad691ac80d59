#pragma once
// Which client library the programs use and where its name-resolution files are: the "OCIDLL"
// setting, the library list for the connection dialog, the name-resolution folder, the default
// domain and the net service names.
#include <QString>
#include <QStringList>

namespace dataaccess {

// "OCIDLL" under the current user's "\SOFTWARE\BRENMOOR\8", else under "\SOFTWARE\ORACLE";
// empty when neither holds it.
QString ReadOciDllSetting();
// Writes "OCIDLL" under the current user's "\SOFTWARE\BRENMOOR\8", creating the key; raises
// EErrorMessage "Could not create registration key \SOFTWARE\BRENMOOR\8!" when it cannot.
void WriteOciDllSetting(const QString& path);
// Records the folder of the client facade's library path. The process's library search path is
// never changed: libraries are only ever loaded by absolute path.
void SetOciDllDirectory();
// Clears `list` and adds the client library of every known home (whether or not it exists).
void GetOciDllList(QStringList& list);
// The version of the facade's library: the loaded library's own version, else the version in
// the library file's name ("libclntsh.so.11.1"); empty when the file does not exist.
QString GetOciDllVersion();
// That version as a number (10.2.0.1.0 gives 1020); 0 when the file does not exist.
int GetOciDllVersionNumber();
// The name-resolution folder of the default home; empty when no client is found.
QString GetTnsAdminDir();
// The NLS_LANG of the default home's registry key named by its "bin/oracle.key"; empty when unknown.
QString GetNlsLang();
// The default domain of the name-resolution folder's "SqlNet.ora", lower-case.
QString GetDefaultDomain();
// Adds the net service names of `file` (empty: the name-resolution folder's "Tnsnames.ora") and of
// its includes to `list`, clearing it first when asked.
void ReadTnsNames(QStringList& list, bool clearFirst, const QString& file = {});

}  // namespace dataaccess
