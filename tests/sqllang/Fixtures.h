#pragma once
// Reads a fixture file of the source tree (tests/fixtures/...).
#include <QFile>

#include <stdexcept>
#include <string>

#include "tests/support/TestEnvironment.h"

namespace sqllang::testing {

inline std::string ReadFixture(const char* relative) {
  QFile file(testsupport::SourcePath(QString::fromUtf8(relative)));
  if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error(std::string("cannot read ") + relative);
  return file.readAll().toStdString();
}

}  // namespace sqllang::testing
