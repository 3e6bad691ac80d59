#pragma once
// Every test process runs with its own temporary HOME and XDG folders, so that no test
// touches the real user's files.
#include "tests/support/QtPrinters.h"

#include <QString>

namespace testsupport {

// The private root folder of this test process (HOME lives below it).
QString TestRoot();
// Path of a program built beside the tests (the bin folder of the build).
QString ProgramPath(const QString& name);
// Path of a file below the source tree.
QString SourcePath(const QString& relative);
// The name of the test now running (without its suite).
QString CurrentTestName();

// Creates the private folders and points HOME and XDG_* at them. Called once by the test main
// before the application object exists; the folders are removed by the returned guard's owner.
void SetUpPrivateEnvironment();
void TearDownPrivateEnvironment();

}  // namespace testsupport
