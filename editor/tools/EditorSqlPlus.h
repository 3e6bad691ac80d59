#pragma once
// "Execute with SQL*Plus" of an editor frame: writes the frame's text (or its selection) into a
// private temporary script that connects with the main session's user and server, runs SQL*Plus
// on it as a console child with the password on its standard input only, and puts what SQL*Plus
// printed into the output window.
#include "dataaccess/Session.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace editor {

class TfraEditor;

// The script's connect line: "connect " + user (in double quotes when it holds a blank, "/" or
// "@" and is not quoted yet) + "@" + server (quoted when it holds a blank); "/" when both are
// empty and the mode is not normal; then " AS SYSOPER", " AS SYSDBA" or " AS SYSASM".
QString SqlPlusConnectLine(const QString& user, const QString& server, dataaccess::ConnectMode mode);
// The whole script around `text`.
QStringList SqlPlusScriptLines(const QString& connectLine, const QString& text);
// "yyyymmddhnnss.sql" of `time` (the hour without a leading zero).
QString SqlPlusScriptName(const QDateTime& time);
// The SQL*Plus program: "sqlplus" in the client library's folder when it is there, else the one
// on the search path; empty when there is none.
QString FindSqlPlus(const QString& clientFolder);

// "Execute with SQL*Plus" of `frame` on `session`, the main session: the frame's text, or its
// selection when it has 5 or more characters (without its trailing white space).
void SqlPlusExecute(TfraEditor& frame, dataaccess::Session& session);

}  // namespace editor
