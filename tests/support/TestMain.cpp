// The main of every test program: private folders, offscreen Qt, and a dialog seam that fails
// the running test when a dialog comes up that the test did not expect.
#include "framework/core/Application.h"
#include "platform/ModalSeam.h"
#include "tests/support/DialogScript.h"
#include "tests/support/TestEnvironment.h"

#include <QDialog>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  testsupport::SetUpPrivateEnvironment();
  int code = 0;
  {
    framework::TApplication app(argc, argv);
    app.setOrganizationName(QStringLiteral("Brenmoor"));
    ::testing::InitGoogleTest(&argc, argv);
    platform::ModalSeam::Override unexpected([](QDialog& dialog) {
      ADD_FAILURE() << "unexpected dialog: " << testsupport::DescribeDialog(dialog).toStdString();
      return static_cast<int>(QDialog::Rejected);
    });
    code = RUN_ALL_TESTS();
  }
  testsupport::TearDownPrivateEnvironment();
  return code;
}
