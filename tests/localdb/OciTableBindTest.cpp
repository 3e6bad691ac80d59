// PL/SQL index-by table binds through OCI with the server's own compiler: host arrays in and
// out, DBMS_OUTPUT.GET_LINES the way the output window calls it, the array length limit, and the
// binds that DML fills through RETURNING ... INTO.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "localdb/oci/EngineConfig.h"
#include "tests/localdb/LocalDbFixture.h"
#include "tests/localdb/OciHelpers.h"

using namespace localdb;
using namespace localdbtest;

namespace {

// A host array of `count` elements of `size` bytes with indicators and lengths.
struct HostArray {
  // Indicators start at -1 (NULL) and lengths at 0, so an element reads as filled only after a
  // call has written it.
  HostArray(ub4 count, sb4 size)
      : size(size), data(static_cast<size_t>(count) * size, '\0'), indicators(count, -1), lengths(count, 0) {}
  // Takes the length from the lengths array, as SQLT_CHR data has no terminator. With 8-byte
  // elements, element 1 starts at byte 8.
  std::string Text(ub4 i) const { return std::string(&data[static_cast<size_t>(i) * size], lengths[i]); }
  void* Value() { return data.data(); }
  sb4 size;
  std::vector<char> data;
  std::vector<sb2> indicators;
  std::vector<ub2> lengths;
};

class OciTableBindTest : public ::testing::Test {
protected:
  // Uses the engine linked into the test instead of loading the shared library. A failed
  // connection stops the test before its body runs.
  void SetUp() override {
    EnsureDatabase("OCIDATA");
    env_ = oci::CreateEnvironment(oci::DefaultEngineConfig());
    db_ = std::make_unique<OciConnection>(env_, "OCIDATA", "system", kSystemPassword);
    ASSERT_EQ(db_->status(), OCI_SUCCESS) << db_->failure().text;
  }
  void TearDown() override {
    // The connection goes first: its destructor still uses handles allocated from env_.
    db_.reset();
    OCIHandleFree(env_, OCI_HTYPE_ENV);
  }

  // Passing an element capacity and a current count is what makes this a PL/SQL table bind. The
  // count is read as the number of elements going in and rewritten with the number coming out. OCI
  // keeps the addresses, so array and current must outlive the execution.
  void BindTable(OCIStmt* stmt, const char* name, HostArray& array, ub2 type, ub4* current) {
    OCIBind* bind = nullptr;
    ASSERT_EQ(OCIBindByName(stmt, &bind, db_->err(), reinterpret_cast<const OraText*>(name), -1, array.Value(),
                            array.size, type, array.indicators.data(), array.lengths.data(), nullptr,
                            static_cast<ub4>(array.indicators.size()), current, OCI_DEFAULT),
              OCI_SUCCESS);
  }
  // Capacity 0 and no count make a plain bind. The same call serves array DML, where value points
  // at the first element and size is the step to the next one.
  void BindScalar(OCIStmt* stmt, const char* name, void* value, sb4 size, ub2 type, sb2* indicator = nullptr) {
    OCIBind* bind = nullptr;
    ASSERT_EQ(OCIBindByName(stmt, &bind, db_->err(), reinterpret_cast<const OraText*>(name), -1, value, size, type,
                            indicator, nullptr, nullptr, 0, nullptr, OCI_DEFAULT),
              OCI_SUCCESS);
  }
  // Runs a single iteration; array DML calls OCIStmtExecute directly with a higher count.
  sword Execute(OCIStmt* stmt) {
    return OCIStmtExecute(db_->svc(), stmt, db_->err(), 1, 0, nullptr, nullptr, OCI_DEFAULT);
  }

  // One GET_LINES call as the output window makes it: 25 elements of 32767 bytes, NUMLINES a double.
  std::vector<std::string> GetLines(double wanted, ub2 type = SQLT_CHR) {
    OciStatement call(*db_, "BEGIN SYS.DBMS_OUTPUT.GET_LINES(:LINES, :NUMLINES); END;");
    HostArray lines(25, 32767);
    ub4 current = 0;
    // NUMLINES is in-out: it carries the wanted number in and the number of lines delivered out.
    double numLines = wanted;
    BindTable(call.get(), ":LINES", lines, type, &current);
    BindScalar(call.get(), ":NUMLINES", &numLines, sizeof numLines, SQLT_FLT);
    EXPECT_EQ(Execute(call.get()), OCI_SUCCESS) << db_->failure().text;
    EXPECT_EQ(current, static_cast<ub4>(numLines)) << "the element count follows the lines returned";
    std::vector<std::string> result;
    for (ub4 i = 0; i < current; ++i) {
      EXPECT_EQ(lines.indicators[i], 0);
      // SQLT_STR elements end at their terminator, while SQLT_CHR elements need their returned
      // length.
      result.push_back(type == SQLT_STR ? std::string(&lines.data[static_cast<size_t>(i) * lines.size])
                                        : lines.Text(i));
    }
    return result;
  }

  OCIEnv* env_ = nullptr;
  std::unique_ptr<OciConnection> db_;
};

// Three lines of 1000, 6 and 32767 characters go through a request for 25, covering long lines and
// a short result in one call.
TEST_F(OciTableBindTest, GetLinesReturnsWholeLongLinesAndFewerThanAsked) {
  ASSERT_EQ(db_->Exec("BEGIN DBMS_OUTPUT.ENABLE(NULL); DBMS_OUTPUT.PUT_LINE(RPAD('a', 1000, 'b')); "
                      "DBMS_OUTPUT.PUT_LINE('second'); DBMS_OUTPUT.PUT_LINE(RPAD('c', 32767, 'd')); END;"),
            OCI_SUCCESS)
      << db_->failure().text;
  const std::vector<std::string> lines = GetLines(25);
  ASSERT_EQ(lines.size(), 3u);
  // RPAD counts the first character, so 1000 means one a and 999 b's.
  EXPECT_EQ(lines[0], "a" + std::string(999, 'b'));
  EXPECT_EQ(lines[1], "second");
  // This line fills its 32767-byte element completely, which works because the default SQLT_CHR
  // needs no room for a terminator.
  EXPECT_EQ(lines[2], "c" + std::string(32766, 'd'));
  EXPECT_TRUE(GetLines(25).empty()) << "the buffer is empty after it was read";
}

TEST_F(OciTableBindTest, GetLinesHandsOutAtMostTheLinesAskedForInOrder) {
  ASSERT_EQ(db_->Exec("BEGIN DBMS_OUTPUT.ENABLE(NULL); FOR i IN 1 .. 30 LOOP DBMS_OUTPUT.PUT_LINE('line ' || i); "
                      "END LOOP; END;"),
            OCI_SUCCESS)
      << db_->failure().text;
  const std::vector<std::string> first = GetLines(25, SQLT_STR);
  ASSERT_EQ(first.size(), 25u);
  EXPECT_EQ(first.front(), "line 1");
  EXPECT_EQ(first.back(), "line 25");
  const std::vector<std::string> rest = GetLines(25, SQLT_STR);
  ASSERT_EQ(rest.size(), 5u);
  EXPECT_EQ(rest.back(), "line 30");
}

// The block copies the host array into a PL/SQL table, then writes back to the array while looping
// over the copy. Inputs 3, NULL, 7 give a total of 3 + 100 + 7 = 110 and the outputs 6, NULL, 14.
// The last assignment adds -1 at index 4, so the count grows from 3 to 4.
TEST_F(OciTableBindTest, BlockReadsAndRewritesAnInOutTable) {
  OciStatement block(*db_,
                     "DECLARE TYPE num_t IS TABLE OF NUMBER INDEX BY BINARY_INTEGER; t num_t; BEGIN t := :arr; "
                     ":total := 0; FOR i IN 1 .. t.COUNT LOOP :total := :total + NVL(t(i), 100); "
                     ":arr(i) := t(i) * 2; END LOOP; :second := :arr(2); :arr(t.COUNT + 1) := -1; END;");
  // Five elements leave room for the one that the block appends.
  HostArray arr(5, sizeof(int32_t));
  const int32_t in[] = {3, 0, 7};
  std::memcpy(arr.Value(), in, sizeof in);
  // The -1 decides that the second element is NULL; the 0 stored in its data does not count.
  arr.indicators = {0, -1, 0, -1, -1};  // element 1 (index 2) is NULL
  ub4 current = 3;
  int32_t total = 0;
  // Starts non-NULL with indicator 0, so the -1 checked below must have been written by the
  // execution.
  int32_t second = 5;
  sb2 secondInd = 0;
  BindTable(block.get(), ":arr", arr, SQLT_INT, &current);
  BindScalar(block.get(), ":total", &total, sizeof total, SQLT_INT);
  BindScalar(block.get(), ":second", &second, sizeof second, SQLT_INT, &secondInd);
  ASSERT_EQ(Execute(block.get()), OCI_SUCCESS) << db_->failure().text;
  EXPECT_EQ(total, 110);
  EXPECT_EQ(secondInd, -1) << "element 2 came in NULL";
  ASSERT_EQ(current, 4u);
  int32_t out[4];
  std::memcpy(out, arr.Value(), sizeof out);
  EXPECT_EQ(out[0], 6);
  EXPECT_EQ(arr.indicators[1], -1);
  EXPECT_EQ(out[2], 14);
  EXPECT_EQ(out[3], -1);
}

// The host array holds 2 elements, so valid indexes are 1 and 2. The cases go past the upper end,
// below the lower end, and past the upper end from inside GET_LINES.
TEST_F(OciTableBindTest, TableBeyondTheHostArrayRaisesOra06513) {
  struct Case {
    const char* text;
    // A setup block also tells the loop that the case's text has an :n bind.
    const char* setup;
  };
  const Case cases[] = {
      {"BEGIN :arr(3) := 'x'; END;", nullptr},
      {"BEGIN :arr(0) := 'x'; END;", nullptr},
      {"BEGIN DBMS_OUTPUT.GET_LINES(:arr, :n); END;",
       "BEGIN DBMS_OUTPUT.ENABLE(NULL); FOR i IN 1 .. 3 LOOP DBMS_OUTPUT.PUT_LINE(i); END LOOP; END;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    if (c.setup) {
      ASSERT_EQ(db_->Exec(c.setup), OCI_SUCCESS) << db_->failure().text;
    }
    OciStatement block(*db_, c.text);
    HostArray arr(2, 8);
    ub4 current = 0;
    // Asks for all 3 buffered lines, one more than the array can take.
    double n = 3;
    BindTable(block.get(), ":arr", arr, SQLT_CHR, &current);
    if (c.setup) BindScalar(block.get(), ":n", &n, sizeof n, SQLT_FLT);
    EXPECT_EQ(Execute(block.get()), OCI_ERROR);
    EXPECT_EQ(db_->failure().code, 6513) << db_->failure().text;
    EXPECT_EQ(current, 0u) << "a failed block leaves the host array alone";
  }
}

// Table binds belong to PL/SQL only. Preparing and binding succeed, and the refusal with code 1484
// comes at execution.
TEST_F(OciTableBindTest, ArrayBoundToSqlStatementIsRefused) {
  OciStatement query(*db_, "SELECT :arr FROM dual");
  HostArray arr(2, 8);
  ub4 current = 1;
  BindTable(query.get(), ":arr", arr, SQLT_CHR, &current);
  EXPECT_EQ(Execute(query.get()), OCI_ERROR);
  EXPECT_EQ(db_->failure().code, 1484) << db_->failure().text;
}

// The blocks below share one table and one connection, and each relies on the rows left by those
// before it: id 1, then 2 and 3, then 1 deleted, then 7 added and renumbered to 8. Reordering them
// changes the expected counts and values.
TEST_F(OciTableBindTest, DmlReturningIntoFillsScalarAndArrayBinds) {
  ASSERT_EQ(db_->Exec("CREATE TABLE ret_t (id NUMBER PRIMARY KEY, name VARCHAR2(10), born DATE)"), OCI_SUCCESS);
  {
    OciStatement insert(*db_,
                        "INSERT INTO ret_t (id, name, born) VALUES (:id, :name, DATE '2020-01-02') "
                        "RETURNING ROWID, UPPER(name), born INTO :rid, :up, :born");
    int id = 1;
    // A ROWID is 18 characters of text, so rid needs 19 bytes with the terminator.
    char name[] = "ann", rid[19] = {}, up[11] = {}, born[30] = {};
    BindScalar(insert.get(), ":id", &id, sizeof id, SQLT_INT);
    BindScalar(insert.get(), ":name", name, sizeof name, SQLT_STR);
    BindScalar(insert.get(), ":rid", rid, sizeof rid, SQLT_STR);
    BindScalar(insert.get(), ":up", up, sizeof up, SQLT_STR);
    BindScalar(insert.get(), ":born", born, sizeof born, SQLT_STR);
    ASSERT_EQ(Execute(insert.get()), OCI_SUCCESS) << db_->failure().text;
    EXPECT_EQ(std::strlen(rid), 18u);
    // Using the returned ROWID in a query proves that it identifies the new row and is not merely
    // well formed.
    EXPECT_EQ(db_->Scalar("SELECT name FROM ret_t WHERE ROWID = '" + std::string(rid) + "'"), "ann");
    EXPECT_STREQ(up, "ANN");
    // The date comes back in the session's default format, so the expected text is taken from the
    // server instead of being fixed here.
    EXPECT_EQ(db_->Scalar("SELECT TO_CHAR(DATE '2020-01-02') FROM dual"), born);
  }
  {
    // Array DML: each execution returns its row into the element of its iteration.
    OciStatement insert(*db_, "INSERT INTO ret_t (id, name) VALUES (:id, 'b' || :id) RETURNING id * 10 INTO :out");
    int ids[2] = {2, 3}, out[2] = {};
    BindScalar(insert.get(), ":id", ids, sizeof(int), SQLT_INT);
    BindScalar(insert.get(), ":out", out, sizeof(int), SQLT_INT);
    // Two iterations step through both binds by sizeof(int): id 2 returns 20 into out[0] and id 3
    // returns 30 into out[1].
    ASSERT_EQ(OCIStmtExecute(db_->svc(), insert.get(), db_->err(), 2, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS)
        << db_->failure().text;
    EXPECT_EQ(out[0], 20);
    EXPECT_EQ(out[1], 30);
  }
  {
    // Several rows into host arrays with an element count.
    OciStatement update(*db_, "UPDATE ret_t SET name = name || '!' WHERE id > 1 RETURNING id, name INTO :ids, :names");
    // The arrays have 5 elements but only ids 2 and 3 match, so the counts must come back as 2.
    // Numbers are fetched as text here.
    HostArray ids(5, 8), names(5, 11);
    ub4 idCount = 0, nameCount = 0;
    BindTable(update.get(), ":ids", ids, SQLT_CHR, &idCount);
    BindTable(update.get(), ":names", names, SQLT_CHR, &nameCount);
    ASSERT_EQ(Execute(update.get()), OCI_SUCCESS) << db_->failure().text;
    ASSERT_EQ(idCount, 2u);
    EXPECT_EQ(nameCount, 2u);
    // The names are the updated ones: 'b' || 2 gave b2, and the update appended the exclamation
    // mark.
    EXPECT_EQ(ids.Text(0) + "," + names.Text(0) + ";" + ids.Text(1) + "," + names.Text(1), "2,b2!;3,b3!");
  }
  {
    // More rows than a plain bind takes: the statement fails and changes nothing.
    OciStatement update(*db_, "UPDATE ret_t SET name = 'x' RETURNING id INTO :one");
    int one = 0;
    BindScalar(update.get(), ":one", &one, sizeof one, SQLT_INT);
    // Three rows match, but :one has room for a single value, hence code 1422.
    EXPECT_EQ(Execute(update.get()), OCI_ERROR);
    EXPECT_EQ(db_->failure().code, 1422) << db_->failure().text;
    // The count of 0 shows that rows already updated when the error arose were put back.
    EXPECT_EQ(db_->Scalar("SELECT COUNT(*) FROM ret_t WHERE name = 'x'"), "0");
  }
  {
    OciStatement remove(*db_, "DELETE FROM ret_t WHERE id = 1 RETURNING name INTO :gone");
    char gone[11] = {};
    // Starts at -1, so the 0 expected below has to come from the execution.
    sb2 indicator = -1;
    BindScalar(remove.get(), ":gone", gone, sizeof gone, SQLT_STR, &indicator);
    ASSERT_EQ(Execute(remove.get()), OCI_SUCCESS) << db_->failure().text;
    EXPECT_STREQ(gone, "ann");
    EXPECT_EQ(indicator, 0);
    ub4 rows = 0;
    // The affected-row count must be available beside the returned values.
    OCIAttrGet(remove.get(), OCI_HTYPE_STMT, &rows, nullptr, OCI_ATTR_ROW_COUNT, db_->err());
    EXPECT_EQ(rows, 1u);
  }
  {
    // Two returned expressions with one target give code 947. OciStatement expects the prepare to
    // succeed, so the mismatch has to surface at execution.
    OciStatement wrong(*db_, "DELETE FROM ret_t RETURNING id, name INTO :only");
    EXPECT_EQ(Execute(wrong.get()), OCI_ERROR);
    EXPECT_EQ(db_->failure().code, 947) << db_->failure().text;
    // Outside PL/SQL every target must be a bind.
    OciStatement noBind(*db_, "DELETE FROM ret_t RETURNING id INTO x");
    EXPECT_EQ(Execute(noBind.get()), OCI_ERROR);
    EXPECT_EQ(db_->failure().code, 1744) << db_->failure().text;
  }
  {
    // The form the data layer posts a new row in, and a PL/SQL variable as the target.
    OciStatement block(*db_, "begin INSERT INTO ret_t (id, name) VALUES (:1, 'blk') RETURNING ROWID INTO :rid; end;");
    int id = 7;
    char rid[19] = {};
    BindScalar(block.get(), ":1", &id, sizeof id, SQLT_INT);
    BindScalar(block.get(), ":rid", rid, sizeof rid, SQLT_STR);
    ASSERT_EQ(Execute(block.get()), OCI_SUCCESS) << db_->failure().text;
    EXPECT_EQ(db_->Scalar("SELECT id FROM ret_t WHERE ROWID = '" + std::string(rid) + "'"), "7");
    // RETURNING sees the row after the update: id 7 becomes 8, and 8 * 2 gives 16.
    OciStatement variable(*db_,
                          "DECLARE v NUMBER; BEGIN UPDATE ret_t SET id = 8 WHERE id = 7 RETURNING id * 2 INTO v; "
                          ":out := v; END;");
    int out = 0;
    BindScalar(variable.get(), ":out", &out, sizeof out, SQLT_INT);
    ASSERT_EQ(Execute(variable.get()), OCI_SUCCESS) << db_->failure().text;
    EXPECT_EQ(out, 16);
  }
  {
    // Under a row trigger the rows come back as the trigger wrote them, through the same binds.
    ASSERT_EQ(db_->Exec("CREATE TRIGGER ret_t_bu BEFORE UPDATE ON ret_t FOR EACH ROW\n"
                        "BEGIN\n  :new.name := UPPER(:new.name);\nEND;"),
              OCI_SUCCESS);
    // The condition id < 5 leaves out the row with id 8, so two rows return. The trigger turns
    // b2!? into B2!?, and RETURNING must deliver that form.
    OciStatement update(*db_, "UPDATE ret_t SET name = name || '?' WHERE id < 5 RETURNING id, name INTO :ids, :names");
    HostArray ids(5, 8), names(5, 11);
    ub4 idCount = 0, nameCount = 0;
    BindTable(update.get(), ":ids", ids, SQLT_CHR, &idCount);
    BindTable(update.get(), ":names", names, SQLT_CHR, &nameCount);
    ASSERT_EQ(Execute(update.get()), OCI_SUCCESS) << db_->failure().text;
    ASSERT_EQ(idCount, 2u);
    EXPECT_EQ(ids.Text(0) + "," + names.Text(0) + ";" + ids.Text(1) + "," + names.Text(1), "2,B2!?;3,B3!?");
    // Rows 2, 3 and 8 match, again too many for one plain bind, this time with the trigger firing.
    OciStatement all(*db_, "UPDATE ret_t SET name = 'x' RETURNING id INTO :one");
    int one = 0;
    BindScalar(all.get(), ":one", &one, sizeof one, SQLT_INT);
    EXPECT_EQ(Execute(all.get()), OCI_ERROR);
    EXPECT_EQ(db_->failure().code, 1422) << db_->failure().text;
    // Looks for the upper-case X, because the trigger would have changed the x of any row that
    // stayed updated.
    EXPECT_EQ(db_->Scalar("SELECT COUNT(*) FROM ret_t WHERE name = 'X'"), "0");
    EXPECT_EQ(db_->Exec("DROP TRIGGER ret_t_bu"), OCI_SUCCESS);
  }
  db_->Exec("ROLLBACK");
  // Removes the table so that a later run against the same database can create it again.
  EXPECT_EQ(db_->Exec("DROP TABLE ret_t"), OCI_SUCCESS);
}

}  // namespace
