#pragma once
// Which client library a program loads when it starts, and its Oracle home.
#include <QString>
#include <QStringList>

namespace dataaccess {
class Session;
}

namespace framework {

// The built-in server's client library, installed beside the programs.
QString BuiltInClientLibrary(const QString& programFolder);

// The library to load: `setting` when it names an existing file, else the built-in server's
// library in `programFolder`, else the first of `homeLibraries` that exists; empty when none does.
QString ChooseClientLibrary(const QString& setting, const QString& programFolder, const QStringList& homeLibraries);

// Makes the chosen library (from the "OCIDLL" setting, the running program's folder and the
// registered homes) the one the data-access layer loads, and sets the session's Oracle home:
// the default home when a library is set, else the first registered home. Errors are ignored.
void SetUpClientLibrary(dataaccess::Session& session);

}  // namespace framework
