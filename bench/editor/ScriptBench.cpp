// Execute Script of Scrivo's main window on a script of 10,000 INSERT statements and on one of
// 1,000 queries, against the built-in server's "localdb run" on the same script files. Prints
// "scrivo_script_inserts_vs_localdb_run: <ratio> x" and "scrivo_script_queries_vs_localdb_run".
// Then a script of 100,000 INSERTs in Scrivo against the one of 10,000: its time per statement
// over theirs, "scrivo_script_100k_vs_10k_inserts_per_statement" (1 when the time grows linearly
// with the script's length).
#include "bench/BenchDatabase.h"
#include "dataaccess/OciClient.h"
#include "dataaccess/SqlStatement.h"
#include "editor/frame/DbmsOutput.h"
#include "editor/frame/Editor.h"
#include "editor/frame/EditorScript.h"
#include "editor/frame/EditorTemplate.h"
#include "scrivo/Main.h"
#include "framework/core/Application.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

namespace {

constexpr const char* kSystemPassword = "Bench-1";
constexpr int kInserts = 10000;
constexpr int kLongInserts = 100000;
constexpr int kQueries = 1000;

bool WriteFile(const QString& path, const QByteArray& text) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

QByteArray InsertScript(int count) {
  QByteArray text = "PROMPT Filling bench_rows\n";
  for (int n = 1; n <= count; ++n)
    text += QStringLiteral("INSERT INTO bench_rows (id, name, amount) VALUES (%1, 'customer %1', %2);\n")
                .arg(n)
                .arg(n * 1.25)
                .toLatin1();
  return text;
}

QByteArray QueryScript() {
  QByteArray text;
  for (int n = 1; n <= kQueries; ++n)
    text += QStringLiteral("SELECT id, name, amount FROM bench_rows WHERE id = %1;\n").arg(n * 7).toLatin1();
  return text;
}

bool CreateDatabase(const QString& folder) {
  QProcess tool;
  tool.start(QStringLiteral(LOCALDB_TOOL),
             {QStringLiteral("--dir"), folder, QStringLiteral("create"), QStringLiteral("BENCH")});
  tool.write(QByteArray("Sys-bench-1\n") + kSystemPassword + '\n');
  tool.closeWriteChannel();
  return tool.waitForFinished(120000) && tool.exitCode() == 0;
}

// Seconds "localdb run" takes for the script, from start to exit.
double LocaldbRun(const QString& folder, const QString& script) {
  QElapsedTimer timer;
  timer.start();
  QProcess tool;
  tool.setStandardOutputFile(QProcess::nullDevice());
  tool.start(QStringLiteral(LOCALDB_TOOL), {QStringLiteral("--dir"), folder, QStringLiteral("run"),
                                            QStringLiteral("BENCH"), QStringLiteral("SYSTEM"), script});
  tool.write(QByteArray(kSystemPassword) + '\n');
  tool.closeWriteChannel();
  if (!tool.waitForFinished(-1) || tool.exitCode() != 0) {
    std::fprintf(stderr, "localdb run %s failed: %s\n", qPrintable(script), tool.readAllStandardError().constData());
    return -1;
  }
  return double(timer.nsecsElapsed()) / 1e9;
}

void Exec(editor::TfrmMain& form, const QString& sql) {
  dataaccess::SqlStatement statement(&form.OraSession);
  statement.setText(sql);
  statement.execute();
}

// Seconds Execute Script of the main window takes for the script, from the action to the end of
// the output.
double ScrivoRun(editor::TfrmMain& form, const QString& script) {
  QFile file(script);
  if (!file.open(QIODevice::ReadOnly)) return -1;
  form.fraEditor->SetText(QString::fromUtf8(file.readAll()), QString(), QStringLiteral("SQL"));
  QElapsedTimer timer;
  timer.start();
  form.fraEditoractExecuteScriptExecute();
  QCoreApplication::sendPostedEvents();
  return double(timer.nsecsElapsed()) / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
  QTemporaryDir home;
  const QString folder = bench::UsePrivateFolders(home.path());
  qputenv("LOCALDB_HOME", QFile::encodeName(folder));
  framework::TApplication app(argc, argv);
  if (!CreateDatabase(folder)) {
    std::fprintf(stderr, "creating the benchmark database failed\n");
    return 1;
  }
  const QString inserts = home.path() + QStringLiteral("/inserts.sql");
  const QString queries = home.path() + QStringLiteral("/queries.sql");
  const QString longInserts = home.path() + QStringLiteral("/long-inserts.sql");
  if (!WriteFile(inserts, InsertScript(kInserts)) || !WriteFile(queries, QueryScript()) ||
      !WriteFile(longInserts, InsertScript(kLongInserts)))
    return 1;

  // "localdb run" first, while no other session is open on the database.
  const QString setup = home.path() + QStringLiteral("/setup.sql");
  if (!WriteFile(setup, "CREATE TABLE bench_rows (id NUMBER(10), name VARCHAR2(30), amount NUMBER(12,2));\n") ||
      LocaldbRun(folder, setup) < 0)
    return 1;
  const double localInserts = LocaldbRun(folder, inserts);
  const double localQueries = LocaldbRun(folder, queries);

  editor::TfrmEditorTemplate tpl(nullptr, home.path());
  std::unique_ptr<editor::TfrmMain> form = framework::TfrmAnyMain::Create<editor::TfrmMain>();
  form->resize(1200, 800);
  form->show();
  dataaccess::OciClient::instance().setLibraryPath(QStringLiteral(LOCALDB_OCI));
  form->OraSession.setServer(QStringLiteral("BENCH"));
  form->OraSession.setUsername(QStringLiteral("SYSTEM"));
  form->OraSession.setPassword(QString::fromLatin1(kSystemPassword));
  form->OraSession.connect();
  Exec(*form, QStringLiteral("DELETE FROM bench_rows"));
  Exec(*form, QStringLiteral("COMMIT"));
  // The same outcome as a run of SQL*Plus with its defaults: counts on, no timing.
  form->ScriptRun->Runner().Settings = {-1, false};
  int failures = 0;
  form->ScriptRun->Runner().AskContinue = [&failures](const QString& message, const QString&) {
    if (++failures == 1) std::fprintf(stderr, "%s\n", qPrintable(message));
    return editor::TScriptRunner::caAll;
  };
  app.SetExceptionHandler([](std::exception_ptr error) {
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s\n", e.what());
    }
  });
  const double scrivoInserts = ScrivoRun(*form, inserts);
  Exec(*form, QStringLiteral("COMMIT"));
  const double scrivoQueries = ScrivoRun(*form, queries);
  Exec(*form, QStringLiteral("DELETE FROM bench_rows"));
  Exec(*form, QStringLiteral("COMMIT"));
  const double scrivoLongInserts = ScrivoRun(*form, longInserts);
  Exec(*form, QStringLiteral("COMMIT"));
  if (localInserts <= 0 || localQueries <= 0 || scrivoInserts <= 0 || scrivoQueries <= 0 || scrivoLongInserts <= 0 ||
      failures > 0)
    return 1;
  std::printf("scrivo_script_inserts_vs_localdb_run: %.2f x\n", scrivoInserts / localInserts);
  std::printf("scrivo_script_queries_vs_localdb_run: %.2f x\n", scrivoQueries / localQueries);
  std::printf("scrivo_script_100k_vs_10k_inserts_per_statement: %.2f x\n",
              (scrivoLongInserts / kLongInserts) / (scrivoInserts / kInserts));
  std::fprintf(stderr,
               "inserts: scrivo %.3f s, localdb run %.3f s; queries: scrivo %.3f s, localdb run %.3f s; "
               "100,000 inserts: scrivo %.3f s\n",
               scrivoInserts, localInserts, scrivoQueries, localQueries, scrivoLongInserts);
  form->OraSession.disconnect();
  return 0;
}
