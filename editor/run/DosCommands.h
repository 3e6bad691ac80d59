#pragma once
// The console runner: runs a console program without a window, with its standard output and
// standard error captured together, and gives back what it printed as text.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace editor {

// Runs `program` with `arguments` (never through a shell). `input`, when not empty, is written
// to the program's standard input, which is then closed. Waits up to `timeoutMs` (-1: without
// limit); at the time-out the program is ended and the output begins with "Process is
// terminated." and a line break. Raises EErrorMessage with the system's message when the
// program cannot be started.
void RunDosCommand(const QString& program, const QStringList& arguments, int timeoutMs, const QByteArray& input,
                   QString& output);

// Console bytes as text in the locale's encoding, each line ending in CR LF: LF becomes CR LF
// and CR is dropped.
QString ConsoleText(const QByteArray& bytes);

}  // namespace editor
