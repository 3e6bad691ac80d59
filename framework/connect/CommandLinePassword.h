#pragma once
// The connect string of the command line is read once at start-up; afterwards its password is
// overwritten in the process's argument memory, so the process list no longer shows it.
#include <QString>

namespace framework {

// The name of the application property that keeps the connect string read at start-up.
inline constexpr const char* kCommandLineConnectProperty = "bmCommandLineConnect";

// Overwrites with "*" the password of `connectString` (the part between the first "/" and the
// first "@" after it, or the end) where it stands as the last of argv's arguments.
void ScrubCommandLinePassword(int argc, char** argv, const QString& connectString);

// The connect string read at start-up; the command line's own when none was kept.
QString StartupConnectString();

}  // namespace framework
