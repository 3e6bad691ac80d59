#pragma once
// An editor main window whose output window reads server output from a scripted buffer instead
// of a server.
#include "editor/frame/DbmsOutput.h"
#include "editor/frame/Editor.h"
#include "editor/frame/EditorTemplate.h"
#include "editor/tools/EditorTools.h"
#include "framework/main/AnyEditMain.h"
#include "framework/core/Application.h"
#include "platform/Exceptions.h"
#include "tests/framework/AnyMainFixture.h"
#include "tests/platform/RegistryTestStore.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <deque>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

// The server side: a DBMS_OUTPUT buffer and a record of the calls made.
class TFakeCalls : public editor::TDbmsOutputCalls {
public:
  std::deque<QString> buffer;
  bool connected = true;
  bool failGetLines = false;
  bool failEnable = false;
  bool failJava = false;
  std::vector<int> returnedCounts;             // lines each GetLines call returned
  std::vector<std::optional<double>> enables;  // the buffer size of each Enable
  std::vector<double> javaSizes;
  int disables = 0;
  int breaks = 0;

  bool Connected() const override { return connected; }
  void Enable(std::optional<double> size) override {
    if (failEnable) throw std::runtime_error("ORA-06550: DBMS_OUTPUT must be declared");
    enables.push_back(size);
  }
  void JavaSetOutput(double size) override {
    if (failJava) throw std::runtime_error("ORA-29540: class does not exist");
    javaSizes.push_back(size);
  }
  void Disable() override {
    ++disables;
    buffer.clear();
  }
  QStringList GetLines(int maxLines) override {
    if (failGetLines) throw std::runtime_error("ORA-06550: GET_LINES must be declared");
    QStringList lines;
    while (!buffer.empty() && lines.size() < maxLines) {
      lines.append(buffer.front());
      buffer.pop_front();
    }
    returnedCounts.push_back(int(lines.size()));
    return lines;
  }
  void Break() override { ++breaks; }
};

class TTestEditMain : public framework::TfrmAnyEditMain {
public:
  TFakeCalls* calls = nullptr;
  editor::TDbmsOutputOptions options;

protected:
  framework::TfrmAnyDockable* CreateOutputWindow() override {
    auto fake = std::make_unique<TFakeCalls>();
    calls = fake.get();
    auto* window = new editor::TfrmDbmsOutput(this, std::move(fake));
    window->SetOptionsSource([this] { return options; });
    return window;
  }
};

class DbmsOutputTest : public ::testing::Test {
protected:
  void SetUp() override {
    dir = std::make_unique<QTemporaryDir>(testsupport::TestRoot() + QStringLiteral("/output-XXXXXX"));
    tpl = std::make_unique<editor::TfrmEditorTemplate>(nullptr, dir->path());
    editor::ConnectEditorTools(*tpl);
    form = framework::TfrmAnyMain::Create<TTestEditMain>();
    form->resize(1000, 720);
    form->show();
    window = editor::EnsureDbmsOutputForm();
    ASSERT_NE(window, nullptr);
    calls = form->calls;
    // Errors the window hands to the application are collected here instead of shown.
    framework::TApplication::Instance()->SetExceptionHandler([this](std::exception_ptr error) {
      try {
        std::rethrow_exception(error);
      } catch (const platform::EAbort&) {
        // cancelled: nothing to show
      } catch (const std::exception& e) {
        errors.append(QString::fromUtf8(e.what()));
      }
    });
  }
  void TearDown() override {
    form.reset();
    tpl.reset();
  }
  // Delivers posted messages until no more server calls follow, as the event loop does
  // between other work.
  void Drain() {
    size_t before = 0;
    do {
      before = calls->returnedCounts.size();
      QCoreApplication::sendPostedEvents();
    } while (calls->returnedCounts.size() != before);
  }
  void Fill(int count) {
    for (int i = 1; i <= count; ++i) calls->buffer.push_back(QStringLiteral("line %1").arg(i));
  }

  NoDesktopTools noTools;
  registrytest::TTestStore store;
  std::unique_ptr<QTemporaryDir> dir;
  std::unique_ptr<editor::TfrmEditorTemplate> tpl;
  std::unique_ptr<TTestEditMain> form;
  editor::TfrmDbmsOutput* window = nullptr;
  TFakeCalls* calls = nullptr;
  QStringList errors;
};
