// A second process for the multi-process tests. Modes (service from the test's data folder):
//   commit-loop SERVICE  inserts rows 1, 2, 3 ... into LOG, committing each and then printing its id;
//   hold-lock SERVICE    inserts a row into LOG without committing, prints "locked", and waits for
//                        standard input to close before rolling back;
//   half-create FILE     begins making a database in FILE as a create does (its first catalog
//                        table, uncommitted), prints "creating" and waits to be killed.
#include <iostream>
#include <string>

#include "localdb/engine/DbError.h"
#include "localdb/engine/Sqlite.h"
#include "tests/localdb/LocalDbFixture.h"

using namespace localdb;

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const std::string mode = argv[1];
  try {
    if (mode == "half-create") {
      SqliteConnection db(argv[2], true, 0);
      db.Exec("BEGIN IMMEDIATE");
      db.Exec(
          "CREATE TABLE ldb_database(name TEXT PRIMARY KEY, value TEXT); INSERT INTO ldb_database VALUES ('FORMAT', '6')");
      std::cout << "creating" << std::endl;
      std::string ignored;
      while (std::getline(std::cin, ignored)) {
      }
      return 0;
    }
    const ConnectTarget target{NormalizeServiceName(argv[2]), ServiceFile(DatabaseFolder(), argv[2])};
    auto session = localdbtest::LogonSystem(target);
    Session::Call call(*session);
    if (mode == "commit-loop") {
      for (int64_t id = 1;; ++id) {
        session->Execute("INSERT INTO log VALUES (:id)", {{"ID", Value::Integer(id)}});
        session->Commit();
        std::cout << id << std::endl;
      }
    }
    if (mode == "hold-lock") {
      session->Execute("INSERT INTO log VALUES (-1)");
      std::cout << "locked" << std::endl;
      std::string ignored;
      while (std::getline(std::cin, ignored)) {
      }
      session->Rollback();
      return 0;
    }
  } catch (const ServerError& e) {
    std::cerr << e.what() << std::endl;
    return 1;
  }
  return 2;
}
