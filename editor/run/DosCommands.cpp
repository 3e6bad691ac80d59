/*
 * Runs a console program to its end or its time-out, blocking the caller meanwhile, and converts
 * the captured bytes to text with uniform line ends.
 */
#include "editor/run/DosCommands.h"

#include "platform/Exceptions.h"

#include <QProcess>
#include <QStringDecoder>

namespace editor {

QString ConsoleText(const QByteArray& bytes) {
  QByteArray lines;
  lines.reserve(bytes.size() + bytes.size() / 32);
  for (const char c : bytes) {
    // Dropping CR and writing it anew before LF keeps an existing CR LF from doubling. A lone CR
    // vanishes too: "10%\r20%" reads "10%20%".
    if (c == '\n') lines += "\r\n";
    else if (c != '\r') lines += c;
  }
  return QString::fromLocal8Bit(lines);
}

void RunDosCommand(const QString& program, const QStringList& arguments, int timeoutMs, const QByteArray& input,
                   QString& output) {
  output.clear();
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(program, arguments, input.isEmpty() ? QIODevice::ReadOnly : QIODevice::ReadWrite);
  if (!process.waitForStarted(-1))
    throw platform::EErrorMessage(QStringLiteral("%1 cannot be started: %2").arg(program, process.errorString()));
  if (!input.isEmpty()) {
    process.write(input);
    process.closeWriteChannel();
  }
  QByteArray captured;
  QString prefix;
  if (!process.waitForFinished(timeoutMs)) {
    // waitForFinished also returns false when the process has already ended, so the state tells a
    // real time-out apart.
    if (process.state() != QProcess::NotRunning) {
      process.kill();
      process.waitForFinished(-1);
      prefix = QStringLiteral("Process is terminated.\r\n");
    }
  }
  captured = process.readAll();
  output = prefix + ConsoleText(captured);
}

}  // namespace editor
