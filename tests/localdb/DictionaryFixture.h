#pragma once
// A database with two schemas described in the catalog (HR and SCOTT: tables, columns, constraints
// of each kind, indexes, a sequence, a view, synonyms, comments, a grant) and sessions on it, for
// the data dictionary tests. Queries are plain SQLite SQL on the session's connection.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "localdb/session/ConnectString.h"
#include "localdb/session/Session.h"

namespace localdbtest {

using Row = std::vector<std::string>;
using Table = std::vector<Row>;

// Every row of query on db: NULL as "<null>" (kN), integral numbers without a fraction.
inline constexpr const char* kN = "<null>";
Table Query(sqlite3* db, const std::string& query);

class DictionaryTest : public ::testing::Test {
protected:
  static void SetUpTestSuite();

  // Sessions of the fixture's users (passwords: kHrPassword ...).
  static std::unique_ptr<localdb::Session> Logon(const std::string& user, const std::string& password);
  static std::unique_ptr<localdb::Session> Hr();
  static std::unique_ptr<localdb::Session> System();
  // Runs SQLite SQL on a connection of its own (catalog changes outside any session).
  static void Catalog(const std::string& sql);

  static localdb::ConnectTarget target_;
};

}  // namespace localdbtest
