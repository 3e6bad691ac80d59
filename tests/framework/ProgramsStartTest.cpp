// Each program starts, creates its main form and quits cleanly.
#include "tests/support/TestEnvironment.h"

#include <QProcess>
#include <gtest/gtest.h>

class ProgramStart : public ::testing::TestWithParam<const char*> {};

TEST_P(ProgramStart, StartsAndQuitsCleanly) {
  QProcess program;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("BM_EXIT_AFTER_START"), QStringLiteral("1"));
  program.setProcessEnvironment(env);
  program.start(testsupport::ProgramPath(QString::fromLatin1(GetParam())), {});
  ASSERT_TRUE(program.waitForStarted(10000)) << program.errorString().toStdString();
  ASSERT_TRUE(program.waitForFinished(60000));
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramStart, ::testing::Values("Scrivo", "Debugger", "Relmap"));
