#pragma once
// The ER diagrammer's main window connected as HR to the built-in server, whose database holds
// Oracle's HR schema and a small schema ERX with the cases HR lacks (a cascading and a disabled
// foreign key, a key into HR, an ignored and an excluded table name).
#include "erdiagram/relmap/Main.h"
#include "tests/support/DialogScript.h"

#include <gtest/gtest.h>
#include <memory>

class ErServerTest : public ::testing::Test {
protected:
  static void SetUpTestSuite();
  // Adds the schema SALES: its own EMPLOYEES, ORDERS with a key into HR.EMPLOYEES and CUSTOMERS,
  // which HR may read and alter but not comment on. Once per process, after SetUpTestSuite.
  static void AddSalesSchema();
  void SetUp() override;
  void TearDown() override;
  // The schema dialog as a person answers it: shown, so that it lists the schemas, then OK.
  static int AcceptSchema(QDialog& dialog);
  // Scans HR, or `schema`, into the main window's diagram.
  void ScanHr();
  void ScanSchema(const QString& schema);

  std::unique_ptr<erdiagram::TfrmMain> form;
};
