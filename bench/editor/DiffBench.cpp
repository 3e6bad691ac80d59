// The text comparison against GNU diff on two 100,000-line scripts of which 1% of the lines
// differ (modified, deleted and added lines mixed). Our side does what the comparison window
// does: read both files, hash every line, run the line difference; GNU diff reads both files and
// writes its normal output to the null device. Each is timed best of five; the figure is our
// time over GNU diff's.
#include "components/Diff.h"
#include "editor/compare/HashUnit.h"
#include "editor/text/TextFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>

namespace {

constexpr int kLines = 100000;
constexpr int kRuns = 5;

QByteArray ScriptLine(int i) {
  switch (i % 25) {
    case 0: return QByteArray();
    case 1: return "BEGIN";
    case 24: return "END;";
    default:
      return "INSERT INTO employees (employee_id, last_name, salary, department_id) VALUES (" + QByteArray::number(i) +
             ", 'Name" + QByteArray::number(i * 7919 % 100003) + "', " + QByteArray::number(1000 + i % 9000) + ", " +
             QByteArray::number(10 * (i % 27)) + ");";
  }
}

// Writes the pair; about a thousand lines of the second file differ from the first.
bool WritePair(const QString& one, const QString& two) {
  QRandomGenerator random(35);
  QByteArray a, b;
  for (int i = 0; i < kLines; ++i) {
    const QByteArray line = ScriptLine(i);
    a += line + '\n';
    if (random.bounded(100) != 0) {
      b += line + '\n';
      continue;
    }
    switch (random.bounded(5)) {
      case 0: break;                                                                   // deleted
      case 1: b += line + '\n' + "-- checked " + QByteArray::number(i) + '\n'; break;  // added
      default: b += line + " -- changed " + QByteArray::number(i) + '\n'; break;       // modified
    }
  }
  QFile fa(one), fb(two);
  return fa.open(QIODevice::WriteOnly) && fa.write(a) == a.size() && fb.open(QIODevice::WriteOnly) &&
         fb.write(b) == b.size();
}

double OursMilliseconds(const QString& one, const QString& two, int& changes) {
  QElapsedTimer timer;
  timer.start();
  const QStringList lines1 = editor::ReadTextLines(one);
  const QStringList lines2 = editor::ReadTextLines(two);
  const std::vector<uint32_t> h1 = editor::HashLines(lines1, false, false);
  const std::vector<uint32_t> h2 = editor::HashLines(lines2, false, false);
  components::TDiff diff;
  if (!diff.Execute(h1.data(), h2.data(), static_cast<int>(h1.size()), static_cast<int>(h2.size()))) return -1;
  changes = diff.Count();
  return timer.nsecsElapsed() / 1e6;
}

double GnuDiffMilliseconds(const QString& program, const QString& one, const QString& two) {
  QProcess process;
  process.setStandardOutputFile(QProcess::nullDevice());
  QElapsedTimer timer;
  timer.start();
  process.start(program, {one, two});
  if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 1)
    return -1;
  return timer.nsecsElapsed() / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QString program = QStandardPaths::findExecutable(QStringLiteral("diff"));
  if (program.isEmpty()) {
    std::fprintf(stderr, "GNU diff is not installed (package diffutils)\n");
    return 1;
  }
  QTemporaryDir dir;
  const QString one = dir.filePath(QStringLiteral("one.sql"));
  const QString two = dir.filePath(QStringLiteral("two.sql"));
  if (!dir.isValid() || !WritePair(one, two)) {
    std::fprintf(stderr, "could not write the benchmark files\n");
    return 1;
  }
  double ours = 1e300, gnu = 1e300;
  int changes = 0;  // the same every run; a comparison that found nothing would be no measurement
  for (int run = 0; run < kRuns; ++run) {
    const double o = OursMilliseconds(one, two, changes);
    const double g = GnuDiffMilliseconds(program, one, two);
    if (o < 0 || g < 0 || changes == 0) {
      std::fprintf(stderr, "a comparison failed\n");
      return 1;
    }
    ours = std::min(ours, o);
    gnu = std::min(gnu, g);
  }
  std::printf("diff_100k_ms: %.1f ms\n", ours);
  std::printf("gnu_diff_100k_ms: %.1f ms\n", gnu);
  std::printf("diff_100k_vs_gnu_diff: %.2f x\n", ours / gnu);
  return 0;
}
