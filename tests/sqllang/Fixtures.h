#pragma once
// Reads a fixture file of the source tree (tests/fixtures/...); the text a node's span covers.
#include <QFile>

#include <stdexcept>
#include <string>
#include <string_view>

#include "sqllang/Ast.h"
#include "tests/support/TestEnvironment.h"

namespace sqllang::testing {

inline std::string ReadFixture(const char* relative) {
  QFile file(testsupport::SourcePath(QString::fromUtf8(relative)));
  if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error(std::string("cannot read ") + relative);
  return file.readAll().toStdString();
}

inline std::string Slice(std::string_view text, SourceSpan span) {
  return std::string(text.substr(span.begin, span.end - span.begin));
}

}  // namespace sqllang::testing
