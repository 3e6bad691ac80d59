#pragma once
// The ER diagrammer's main window connected as HR to the built-in server, whose database holds
// Oracle's HR schema and a small schema ERX with the cases HR lacks (a cascading and a disabled
// foreign key, a key into HR, an ignored and an excluded table name).
#include "erdiagram/Main.h"
#include "tests/support/DialogScript.h"

#include <gtest/gtest.h>
#include <memory>

class ErServerTest : public ::testing::Test {
protected:
  static void SetUpTestSuite();
  void SetUp() override;
  void TearDown() override;

  std::unique_ptr<erdiagram::TfrmMain> form;
};
