#pragma once
// A main window with the built-in server's client library, and a database made by localdb's
// own tool (which also registers localdb as a client home with its Tnsnames.ora), with accounts
// for the connect tests.
#include "tests/framework/AnyMainFixture.h"

#include <QString>

class ConnectTest : public AnyMainTest {
protected:
  static const QString kSystemPassword;
  void SetUp() override;
  void TearDown() override;
  // Runs the localdb tool with `input` on standard input; fails the test when it fails.
  static void RunLocaldb(const QStringList& arguments, const QByteArray& input);
};
