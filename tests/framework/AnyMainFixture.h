#pragma once
// A base main window made as a program makes it, destroyed after each test.
#include "framework/main/AnyMain.h"
#include "framework/core/Application.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>

#include <gtest/gtest.h>
#include <memory>

// Keeps the desktop database tools from running against the private folders while a test
// removes them; what they would do is not under test here.
class NoDesktopTools {
public:
  NoDesktopTools() : m_path(qgetenv("PATH")) {
    qputenv("PATH", QFile::encodeName(testsupport::TestRoot() + QStringLiteral("/no-tools")));
  }
  ~NoDesktopTools() { qputenv("PATH", m_path); }

private:
  QByteArray m_path;
};

class AnyMainTest : public ::testing::Test {
protected:
  void SetUp() override { form = framework::TfrmAnyMain::Create<framework::TfrmAnyMain>(); }
  void TearDown() override { form.reset(); }

  // Hands `error` to the application-wide handler, as the event loop does.
  template <class E>
  static void Raise(const E& error) {
    framework::TApplication::Instance()->HandleException(std::make_exception_ptr(error));
  }

  NoDesktopTools noTools;
  std::unique_ptr<framework::TfrmAnyMain> form;
};
