// Programs running at once share the store: two writer processes, each writing its own values
// while this process reads, lose nothing and never see a damaged file.
#include "framework/core/RegUtils.h"
#include "tests/platform/RegistryTestStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>
#include <memory>

using namespace framework;

namespace {

constexpr int kValuesPerWriter = 200;
const QString kScope = QStringLiteral("frmMain");
const QString kSection = QStringLiteral("Concurrency");

std::unique_ptr<QProcess> StartWriter(const QString& prefix, const QString& configHome) {
  auto process = std::make_unique<QProcess>();
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
  process->setProcessEnvironment(environment);
  process->setProcessChannelMode(QProcess::MergedChannels);
  const QString writer = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("registry_writer"));
  process->start(writer, {prefix, QString::number(kValuesPerWriter)});
  return process;
}

TEST(RegistryConcurrency, TwoWriterProcessesLoseNothing) {
  registrytest::TTestStore store;
  const std::vector<QString> prefixes = {QStringLiteral("first"), QStringLiteral("second")};
  std::vector<std::unique_ptr<QProcess>> writers;
  for (const QString& prefix : prefixes) writers.push_back(StartWriter(prefix, store.ConfigHome()));
  for (auto& writer : writers) ASSERT_TRUE(writer->waitForStarted()) << writer->errorString().toStdString();

  // Read while they write: the count of values only grows, and no read meets a damaged file.
  qsizetype seen = 0;
  QStringList names;
  auto running = [&] {
    return std::any_of(writers.begin(), writers.end(), [](const auto& w) {
      w->waitForFinished(0);  // takes note of an ended writer without waiting
      return w->state() != QProcess::NotRunning;
    });
  };
  while (running()) {
    ReadRegValueNames(kScope, kSection, names);
    ASSERT_GE(names.size(), seen);
    seen = names.size();
  }
  for (auto& writer : writers) {
    EXPECT_EQ(writer->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(writer->exitCode(), 0) << writer->readAll().toStdString();
  }
  EXPECT_TRUE(store.reports.isEmpty()) << store.reports.join(QLatin1Char('\n')).toStdString();

  ReadRegValueNames(kScope, kSection, names);
  EXPECT_EQ(names.size(), kValuesPerWriter * static_cast<qsizetype>(prefixes.size()));
  for (const QString& prefix : prefixes) {
    for (int i = 0; i < kValuesPerWriter; ++i) {
      const QString name = QStringLiteral("%1-%2").arg(prefix).arg(i);
      if (i % 2 == 0) {
        EXPECT_EQ(ReadRegInteger(kScope, kSection, name, -1), i) << name.toStdString();
      } else {
        EXPECT_EQ(ReadRegString(kScope, kSection, name, QString()).toStdString(),
                  QStringLiteral("%1 \"%2\"\r\n").arg(prefix).arg(i).toStdString());
      }
    }
  }
}

}  // namespace
