/*
 * Gives each editor test a fresh temporary folder, a template built on that folder's path, and an
 * initialised frame of 800 by 500. SetUp connects the template's tools before it makes the frame,
 * and TearDown drops the frame first. Write and Read exchange raw bytes with files, and Write
 * resolves relative names against the folder.
 */
#pragma once
// An editor template, a settings store and a folder of files for the frame tests.
#include "editor/frame/Editor.h"
#include "editor/frame/EditorTemplate.h"
#include "editor/tools/EditorTools.h"
#include "framework/BasicUtils.h"
#include "tests/platform/RegistryTestStore.h"
#include "tests/support/TestEnvironment.h"

#include <Qsci/qsciscintilla.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

class EditorTest : public ::testing::Test {
protected:
  void SetUp() override {
    dir = std::make_unique<QTemporaryDir>(testsupport::TestRoot() + QStringLiteral("/files-XXXXXX"));
    tpl = std::make_unique<editor::TfrmEditorTemplate>(nullptr, dir->path());
    editor::ConnectEditorTools(*tpl);
    frame = std::make_unique<editor::TfraEditor>();
    frame->resize(800, 500);
    // Needs a living template: without one, InitEditor throws platform::EAbort.
    frame->InitEditor();
  }
  void TearDown() override {
    frame.reset();
    tpl.reset();
  }
  QString Path(const QString& name) const { return QDir(dir->path()).filePath(name); }
  QString Write(const QString& name, const QByteArray& bytes) const {
    QFile file(Path(name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) ADD_FAILURE() << "cannot write " << name.toStdString();
    file.write(bytes);
    return Path(name);
  }
  static QByteArray Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  // Members are destroyed in reverse order, so the store, declared first, outlives the folder,
  // template and frame.
  registrytest::TTestStore store;
  std::unique_ptr<QTemporaryDir> dir;
  std::unique_ptr<editor::TfrmEditorTemplate> tpl;
  std::unique_ptr<editor::TfraEditor> frame;
};
