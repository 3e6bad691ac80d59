#pragma once
// Tests that compare the server's answers with Oracle's: a statement's rows or its error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "localdb/engine/DbError.h"
#include "tests/localdb/HrSchema.h"

namespace localdbtest {

class OracleAnswersFixture : public HrSessionTest {
protected:
  // The rows as "a,b;c,d", or the error as "ORA-nnnnn: message".
  std::string Answer(const std::string& sql, const localdb::BindValues& binds = {}) {
    try {
      return RowsOf(*session_, sql, binds);
    } catch (const localdb::ServerError& e) {
      return e.what();
    }
  }

  struct Case {
    std::string sql;
    std::string expected;
  };
  void Expect(const std::vector<Case>& cases) {
    for (const Case& c : cases) EXPECT_EQ(Answer(c.sql), c.expected) << c.sql;
  }
};

}  // namespace localdbtest
