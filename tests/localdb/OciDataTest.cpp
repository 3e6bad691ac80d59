// Data through OCI: every bind and define type, NULL indicators, arrays, truncation, piecewise
// LONG fetch, LOB locators, break from another thread, transactions across sessions.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <thread>

#include "localdb/oci/EngineConfig.h"
#include "tests/localdb/LocalDbFixture.h"
#include "tests/localdb/OciHelpers.h"

using namespace localdb;
using namespace localdbtest;

namespace {

OCIBind* Bind(OCIStmt* stmt, OCIError* err, const char* name, void* value, sb4 size, ub2 type, sb2* indicator = nullptr,
              ub2* lengths = nullptr) {
  OCIBind* bind = nullptr;
  EXPECT_EQ(OCIBindByName(stmt, &bind, err, reinterpret_cast<const OraText*>(name), -1, value, size, type, indicator,
                          lengths, nullptr, 0, nullptr, OCI_DEFAULT),
            OCI_SUCCESS);
  return bind;
}

OCIDefine* Define(OCIStmt* stmt, OCIError* err, ub4 position, void* value, sb4 size, ub2 type, sb2* indicator,
                  ub2* length = nullptr, ub2* code = nullptr, ub4 mode = OCI_DEFAULT) {
  OCIDefine* define = nullptr;
  EXPECT_EQ(OCIDefineByPos(stmt, &define, err, position, value, size, type, indicator, length, code, mode),
            OCI_SUCCESS);
  return define;
}

class OciDataTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    const ConnectTarget target = EnsureDatabase("OCIDATA");
    RunAsSystem(target,
                "CREATE TABLE typed(id INTEGER, n NUMBER(8,2), f NUMBER, s VARCHAR2(20), c CHAR(5), d DATE, "
                "r RAW(8), cl CLOB, bl BLOB, lg LONG)");
  }
  void SetUp() override {
    oci::EngineConfig config;
    config.sessionOptions = TestSessionOptions(100);
    env_ = oci::CreateEnvironment(config);
    db_ = Connect();
    ASSERT_EQ(db_->Exec("DELETE FROM typed", OCI_COMMIT_ON_SUCCESS), OCI_SUCCESS) << db_->failure().text;
  }
  void TearDown() override {
    db_.reset();
    OCIHandleFree(env_, OCI_HTYPE_ENV);
  }
  std::unique_ptr<OciConnection> Connect() {
    auto connection = std::make_unique<OciConnection>(env_, "OCIDATA", "system", kSystemPassword);
    EXPECT_EQ(connection->status(), OCI_SUCCESS) << connection->failure().text;
    return connection;
  }

  OCIEnv* env_ = nullptr;
  std::unique_ptr<OciConnection> db_;
};

TEST_F(OciDataTest, EveryBindTypeAndBackThroughEveryDefineType) {
  OCIError* err = db_->err();
  {
    OciStatement insert(
        *db_, "INSERT INTO typed(id, n, f, s, c, d, r, cl, bl) VALUES (:id, :n, :f, :s, :c, :d, :r, :cl, :bl)");
    int32_t id = 1;
    // 1234.5 as VARNUM: length 4, C2 0D 23 33.
    unsigned char varnum[22] = {4, 0xC2, 0x0D, 0x23, 0x33};
    double f = -0.25;
    char s[] = "hello";
    char c[] = "ab";
    unsigned char date[7] = {120, 124, 2, 29, 14, 6, 10};
    unsigned char raw[3] = {0x00, 0xAB, 0xFF};
    OCILobLocator* clob = nullptr;
    OCILobLocator* blob = nullptr;
    OCIDescriptorAlloc(env_, reinterpret_cast<void**>(&clob), OCI_DTYPE_LOB, 0, nullptr);
    OCIDescriptorAlloc(env_, reinterpret_cast<void**>(&blob), OCI_DTYPE_LOB, 0, nullptr);
    OCILobCreateTemporary(db_->svc(), err, clob, 0, SQLCS_IMPLICIT, OCI_TEMP_CLOB, 0, OCI_DURATION_SESSION);
    OCILobCreateTemporary(db_->svc(), err, blob, 0, SQLCS_IMPLICIT, OCI_TEMP_BLOB, 0, OCI_DURATION_SESSION);
    std::string part1 = "h\xC3\xA9llo ", part2 = "w\xC3\xB6rld";
    oraub8 bytes = 0, chars = 0;
    EXPECT_EQ(OCILobWrite2(db_->svc(), err, clob, &bytes, &chars, 1, part1.data(), part1.size(), OCI_FIRST_PIECE,
                           nullptr, nullptr, 0, SQLCS_IMPLICIT),
              OCI_NEED_DATA);
    EXPECT_EQ(OCILobWrite2(db_->svc(), err, clob, &bytes, &chars, 1, part2.data(), part2.size(), OCI_LAST_PIECE,
                           nullptr, nullptr, 0, SQLCS_IMPLICIT),
              OCI_SUCCESS);
    unsigned char blobBytes[4] = {1, 2, 0, 4};
    OCILobWrite2(db_->svc(), err, blob, &bytes, &chars, 1, blobBytes, 4, OCI_ONE_PIECE, nullptr, nullptr, 0, 0);
    ub2 cLength = 2;
    Bind(insert.get(), err, ":ID", &id, sizeof id, SQLT_INT);
    Bind(insert.get(), err, ":n", varnum, sizeof varnum, SQLT_VNU);
    Bind(insert.get(), err, ":F", &f, sizeof f, SQLT_FLT);
    Bind(insert.get(), err, ":S", s, sizeof s, SQLT_STR);
    Bind(insert.get(), err, ":C", c, sizeof c, SQLT_AFC, nullptr, &cLength);
    Bind(insert.get(), err, ":D", date, sizeof date, SQLT_DAT);
    Bind(insert.get(), err, ":R", raw, sizeof raw, SQLT_BIN);
    Bind(insert.get(), err, ":CL", &clob, sizeof clob, SQLT_CLOB);
    Bind(insert.get(), err, ":BL", &blob, sizeof blob, SQLT_BLOB);
    ASSERT_EQ(OCIStmtExecute(db_->svc(), insert.get(), err, 1, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS)
        << db_->failure().text;
    ub4 rows = 0;
    OCIAttrGet(insert.get(), OCI_HTYPE_STMT, &rows, nullptr, OCI_ATTR_ROW_COUNT, err);
    EXPECT_EQ(rows, 1u);
    OCILobFreeTemporary(db_->svc(), err, clob);
    OCIDescriptorFree(clob, OCI_DTYPE_LOB);
    OCIDescriptorFree(blob, OCI_DTYPE_LOB);
  }
  OciStatement query(*db_, "SELECT n, n, n, f, s, c, d, r, cl, bl, d FROM typed");
  unsigned char varnum[22] = {};
  int64_t asInt = 0;
  char asText[32] = {};
  double f = 0;
  char s[32] = {};
  char c[8] = {};
  unsigned char date[7] = {};
  unsigned char raw[8] = {};
  char dateText[32] = {};
  ub2 rawLength = 0, textLength = 0;
  sb2 ind[11] = {};
  OCILobLocator* clob = nullptr;
  OCILobLocator* blob = nullptr;
  OCIDescriptorAlloc(env_, reinterpret_cast<void**>(&clob), OCI_DTYPE_LOB, 0, nullptr);
  OCIDescriptorAlloc(env_, reinterpret_cast<void**>(&blob), OCI_DTYPE_LOB, 0, nullptr);
  Define(query.get(), err, 1, varnum, sizeof varnum, SQLT_VNU, &ind[0]);
  Define(query.get(), err, 2, &asInt, sizeof asInt, SQLT_INT, &ind[1]);
  Define(query.get(), err, 3, asText, sizeof asText, SQLT_CHR, &ind[2], &textLength);
  Define(query.get(), err, 4, &f, sizeof f, SQLT_FLT, &ind[3]);
  Define(query.get(), err, 5, s, sizeof s, SQLT_STR, &ind[4]);
  Define(query.get(), err, 6, c, sizeof c - 1, SQLT_AFC, &ind[5]);
  Define(query.get(), err, 7, date, sizeof date, SQLT_DAT, &ind[6]);
  Define(query.get(), err, 8, raw, sizeof raw, SQLT_BIN, &ind[7], &rawLength);
  Define(query.get(), err, 9, &clob, sizeof clob, SQLT_CLOB, &ind[8]);
  Define(query.get(), err, 10, &blob, sizeof blob, SQLT_BLOB, &ind[9]);
  Define(query.get(), err, 11, dateText, sizeof dateText, SQLT_STR, &ind[10]);
  ASSERT_EQ(OCIStmtExecute(db_->svc(), query.get(), err, 0, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS);
  ASSERT_EQ(OCIStmtFetch2(query.get(), err, 1, OCI_FETCH_NEXT, 0, OCI_DEFAULT), OCI_SUCCESS) << db_->failure().text;
  const unsigned char expectedNumber[] = {4, 0xC2, 0x0D, 0x23, 0x33};
  EXPECT_EQ(std::memcmp(varnum, expectedNumber, sizeof expectedNumber), 0);
  EXPECT_EQ(asInt, 1235);  // 1234.5 rounds
  EXPECT_EQ(std::string(asText, textLength), "1234.5");
  EXPECT_EQ(f, -0.25);
  EXPECT_STREQ(s, "hello");
  EXPECT_EQ(std::string(c, 7), "ab     ");  // CHAR defines come back blank-padded
  const unsigned char expectedDate[7] = {120, 124, 2, 29, 14, 6, 10};
  EXPECT_EQ(std::memcmp(date, expectedDate, 7), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(raw), rawLength), std::string("\x00\xAB\xFF", 3));
  EXPECT_STREQ(dateText, "29-FEB-24");
  oraub8 length = 0;
  OCILobGetLength2(db_->svc(), err, clob, &length);
  EXPECT_EQ(length, 11u);  // characters, not bytes
  char piece[16] = {};
  oraub8 bytes = 0, chars = 4;
  ASSERT_EQ(OCILobRead2(db_->svc(), err, clob, &bytes, &chars, 2, piece, sizeof piece, OCI_ONE_PIECE, nullptr, nullptr,
                        0, SQLCS_IMPLICIT),
            OCI_SUCCESS);
  EXPECT_EQ(std::string(piece, bytes), "\xC3\xA9llo");
  OCILobGetLength2(db_->svc(), err, blob, &length);
  EXPECT_EQ(length, 4u);
  // A fetched locator is read-only: a write would change nothing stored, so it is refused.
  bytes = 1;
  EXPECT_EQ(OCILobWrite2(db_->svc(), err, clob, &bytes, &chars, 1, piece, 1, OCI_ONE_PIECE, nullptr, nullptr, 0,
                         SQLCS_IMPLICIT),
            OCI_ERROR);
  EXPECT_EQ(db_->failure().code, 3001) << db_->failure().text;
  EXPECT_EQ(OCIStmtFetch2(query.get(), err, 1, OCI_FETCH_NEXT, 0, OCI_DEFAULT), OCI_NO_DATA);
  OCIDescriptorFree(clob, OCI_DTYPE_LOB);
  OCIDescriptorFree(blob, OCI_DTYPE_LOB);
}

TEST_F(OciDataTest, NullIndicatorsArraysAndRowCounts) {
  OCIError* err = db_->err();
  OciStatement insert(*db_, "INSERT INTO typed(id, s) VALUES (:id, :s)");
  int32_t ids[3] = {1, 2, 3};
  char names[3][8] = {"one", "", "three"};
  ub2 lengths[3] = {3, 0, 5};
  sb2 nameInd[3] = {0, 0, -1};
  Bind(insert.get(), err, ":id", ids, sizeof ids[0], SQLT_INT);
  Bind(insert.get(), err, ":s", names, sizeof names[0], SQLT_CHR, nameInd, lengths);
  ASSERT_EQ(OCIStmtExecute(db_->svc(), insert.get(), err, 3, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS);
  ub4 rows = 0;
  OCIAttrGet(insert.get(), OCI_HTYPE_STMT, &rows, nullptr, OCI_ATTR_ROW_COUNT, err);
  EXPECT_EQ(rows, 3u);
  // Both the empty text and the -1 indicator arrive as NULL.
  EXPECT_EQ(db_->Scalar("SELECT count(*) FROM typed WHERE s IS NULL"), "2");

  OciStatement query(*db_, "SELECT id, s FROM typed ORDER BY id");
  int32_t outIds[2] = {};
  char outNames[2][8] = {};
  sb2 outInd[2] = {7, 7};
  ub2 outCodes[2] = {};
  Define(query.get(), err, 1, outIds, sizeof outIds[0], SQLT_INT, nullptr);
  Define(query.get(), err, 2, outNames, sizeof outNames[0], SQLT_STR, outInd, nullptr, outCodes);
  ASSERT_EQ(OCIStmtExecute(db_->svc(), query.get(), err, 0, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS);
  ASSERT_EQ(OCIStmtFetch2(query.get(), err, 2, OCI_FETCH_NEXT, 0, OCI_DEFAULT), OCI_SUCCESS);
  EXPECT_EQ(outIds[0], 1);
  EXPECT_STREQ(outNames[0], "one");
  EXPECT_EQ(outIds[1], 2);
  EXPECT_EQ(outInd[1], -1);
  EXPECT_EQ(outCodes[1], 1405);
  EXPECT_EQ(OCIStmtFetch2(query.get(), err, 2, OCI_FETCH_NEXT, 0, OCI_DEFAULT), OCI_NO_DATA);
  OCIAttrGet(query.get(), OCI_HTYPE_STMT, &rows, nullptr, OCI_ATTR_ROWS_FETCHED, err);
  EXPECT_EQ(rows, 1u);
  EXPECT_EQ(outIds[0], 3);
  OCIAttrGet(query.get(), OCI_HTYPE_STMT, &rows, nullptr, OCI_ATTR_ROW_COUNT, err);
  EXPECT_EQ(rows, 3u);
  // A NULL into a define without an indicator is an error.
  OciStatement strict(*db_, "SELECT s FROM typed WHERE id = 2");
  Define(strict.get(), err, 1, outNames, sizeof outNames[0], SQLT_STR, nullptr);
  EXPECT_EQ(OCIStmtExecute(db_->svc(), strict.get(), err, 1, 0, nullptr, nullptr, OCI_DEFAULT), OCI_ERROR);
  EXPECT_EQ(db_->failure().code, 1405);
}

TEST_F(OciDataTest, RepeatedExecutionsTakeEachValueAsBoundThen) {
  // One statement run again and again while the client changes its buffers and rebinds a name
  // with another type: every row gets the value of its own execution.
  OCIError* err = db_->err();
  OciStatement insert(*db_, "INSERT INTO typed(id, s) VALUES (:id, :s)");
  int32_t id = 0;
  char text[20] = {};
  int32_t number = 0;
  Bind(insert.get(), err, ":id", &id, sizeof id, SQLT_INT);
  const auto run = [&] {
    ++id;
    ASSERT_EQ(OCIStmtExecute(db_->svc(), insert.get(), err, 1, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS)
        << db_->failure().text;
  };
  Bind(insert.get(), err, ":s", text, sizeof text, SQLT_STR);
  for (const char* value : {"a longer text", "ab", "", "xyz"}) {
    std::snprintf(text, sizeof text, "%s", value);
    run();
  }
  Bind(insert.get(), err, ":s", &number, sizeof number, SQLT_INT);
  number = 42;
  run();
  Bind(insert.get(), err, ":s", text, sizeof text, SQLT_STR);
  std::snprintf(text, sizeof text, "%s", "back to text");
  run();
  EXPECT_EQ(
      db_->Scalar(
          "SELECT group_concat(id || '=' || coalesce(s, '<null>'), ';') FROM (SELECT id, s FROM typed ORDER BY id)"),
      "1=a longer text;2=ab;3=<null>;4=xyz;5=42;6=back to text");
}

TEST_F(OciDataTest, BcAndJulianDatesRoundTripAsSevenBytes) {
  // BC years have century and year bytes below 100 (4712 BC is 53, 88; 1 BC is 100, 99).
  OCIError* err = db_->err();
  const unsigned char dates[][7] = {
      {100, 99, 12, 31, 13, 31, 1},   // 31 December 1 BC 12:30
      {53, 88, 1, 1, 1, 1, 1},        // 1 January 4712 BC
      {115, 182, 10, 4, 24, 60, 60},  // 4 October 1582 23:59:59, the last Julian day
      {100, 56, 3, 15, 1, 1, 1},      // 15 March 44 BC
  };
  {
    OciStatement insert(*db_, "INSERT INTO typed(id, d) VALUES (:id, :d)");
    int32_t id = 0;
    unsigned char date[7] = {};
    Bind(insert.get(), err, ":id", &id, sizeof id, SQLT_INT);
    Bind(insert.get(), err, ":d", date, sizeof date, SQLT_DAT);
    for (const auto& value : dates) {
      ++id;
      std::memcpy(date, value, sizeof date);
      ASSERT_EQ(OCIStmtExecute(db_->svc(), insert.get(), err, 1, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS)
          << db_->failure().text;
    }
    const unsigned char yearZero[7] = {100, 100, 1, 1, 1, 1, 1};
    std::memcpy(date, yearZero, sizeof date);
    ++id;
    EXPECT_EQ(OCIStmtExecute(db_->svc(), insert.get(), err, 1, 0, nullptr, nullptr, OCI_DEFAULT), OCI_ERROR);
    EXPECT_NE(db_->failure().text.find("ORA-01841"), std::string::npos) << db_->failure().text;
  }
  // Ordered by the stored text itself, which sorts BC dates first.
  OciStatement query(*db_,
                     "SELECT d, ora_to_char_date(d, 'SYYYY-MM-DD HH24:MI:SS'), ora_to_char_date(d, 'J') FROM typed "
                     "ORDER BY d");
  unsigned char date[7] = {};
  char text[32] = {};
  char julian[16] = {};
  sb2 ind[3] = {};
  Define(query.get(), err, 1, date, sizeof date, SQLT_DAT, &ind[0]);
  Define(query.get(), err, 2, text, sizeof text, SQLT_STR, &ind[1]);
  Define(query.get(), err, 3, julian, sizeof julian, SQLT_STR, &ind[2]);
  ASSERT_EQ(OCIStmtExecute(db_->svc(), query.get(), err, 0, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS)
      << db_->failure().text;
  const struct {
    int index;
    const char* text;
    const char* julian;
  } expected[] = {
      {1, "-4712-01-01 00:00:00", "0000001"},
      {3, "-0044-03-15 00:00:00", "1705061"},
      {0, "-0001-12-31 12:30:00", "1721057"},
      {2, " 1582-10-04 23:59:59", "2299160"},
  };
  for (const auto& row : expected) {
    ASSERT_EQ(OCIStmtFetch2(query.get(), err, 1, OCI_FETCH_NEXT, 0, OCI_DEFAULT), OCI_SUCCESS) << db_->failure().text;
    EXPECT_EQ(std::memcmp(date, dates[row.index], 7), 0) << row.text;
    EXPECT_STREQ(text, row.text);
    EXPECT_STREQ(julian, row.julian);
  }
}

TEST_F(OciDataTest, TruncationAndPiecewiseLongFetch) {
  OCIError* err = db_->err();
  const std::string longText(1000, 'x');
  {
    OciStatement insert(*db_, "INSERT INTO typed(id, s, lg) VALUES (1, 'hello world', :lg)");
    Bind(insert.get(), err, ":lg", const_cast<char*>(longText.data()), static_cast<sb4>(longText.size()), SQLT_LNG);
    ASSERT_EQ(OCIStmtExecute(db_->svc(), insert.get(), err, 1, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS);
  }
  OciStatement query(*db_, "SELECT s, lg FROM typed");
  char small[5] = {};
  sb2 ind = 0;
  ub2 code = 0;
  Define(query.get(), err, 1, small, sizeof small, SQLT_STR, &ind, nullptr, &code);
  struct Pieces {
    std::string collected;
    char buffer[64];
    ub4 length = 0;
    sb2 indicator = 0;
    int calls = 0;
  } pieces;
  OCIDefine* longDefine =
      Define(query.get(), err, 2, nullptr, 1 << 20, SQLT_LNG, nullptr, nullptr, nullptr, OCI_DYNAMIC_FETCH);
  auto callback = [](void* context, OCIDefine*, ub4, void** buffer, ub4** length, ub1* piece, void** indicator,
                     ub2**) -> sb4 {
    auto* p = static_cast<Pieces*>(context);
    if (*piece != OCI_FIRST_PIECE) p->collected.append(p->buffer, p->length);
    p->length = sizeof p->buffer;
    *buffer = p->buffer;
    *length = &p->length;
    *indicator = &p->indicator;
    ++p->calls;
    return OCI_CONTINUE;
  };
  OCIDefineDynamic(longDefine, err, &pieces, callback);
  ASSERT_EQ(OCIStmtExecute(db_->svc(), query.get(), err, 0, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS);
  EXPECT_EQ(OCIStmtFetch2(query.get(), err, 1, OCI_FETCH_NEXT, 0, OCI_DEFAULT), OCI_SUCCESS_WITH_INFO);
  pieces.collected.append(pieces.buffer, pieces.length);
  EXPECT_EQ(db_->failure().code, 1406);
  EXPECT_STREQ(small, "hell");
  EXPECT_EQ(ind, 11);
  EXPECT_EQ(code, 1406);
  EXPECT_EQ(pieces.collected, longText);
  EXPECT_EQ(pieces.calls, 16);  // 1000 bytes in 64-byte pieces
}

TEST_F(OciDataTest, CursorsStayOpenAcrossOtherStatementsAndCommits) {
  ASSERT_EQ(db_->Exec("INSERT INTO typed(id) SELECT 1 UNION ALL SELECT 2 UNION ALL SELECT 3", OCI_COMMIT_ON_SUCCESS),
            OCI_SUCCESS);
  OciStatement query(*db_, "SELECT id FROM typed ORDER BY id");
  int32_t id = 0;
  sb2 ind = 0;
  Define(query.get(), db_->err(), 1, &id, sizeof id, SQLT_INT, &ind);
  ASSERT_EQ(OCIStmtExecute(db_->svc(), query.get(), db_->err(), 1, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS);
  EXPECT_EQ(id, 1);
  // Another query and a committed insert run while the first cursor is open.
  EXPECT_EQ(db_->Scalar("SELECT max(id) FROM typed"), "3");
  ASSERT_EQ(db_->Exec("INSERT INTO typed(id) VALUES (4)"), OCI_SUCCESS) << db_->failure().text;
  ASSERT_EQ(OCITransCommit(db_->svc(), db_->err(), OCI_DEFAULT), OCI_SUCCESS) << db_->failure().text;
  ASSERT_EQ(OCIStmtFetch2(query.get(), db_->err(), 1, OCI_FETCH_NEXT, 0, OCI_DEFAULT), OCI_SUCCESS);
  EXPECT_EQ(id, 2);
  // The session's Oracle functions see its user and schema.
  EXPECT_EQ(db_->Scalar("SELECT ora_user() || '/' || ora_sys_context('USERENV', 'CURRENT_SCHEMA')"), "SYSTEM/SYSTEM");
}

TEST_F(OciDataTest, UncommittedRowsStayPrivateUntilCommit) {
  auto other = Connect();
  ASSERT_EQ(db_->Exec("INSERT INTO typed(id) VALUES (7)"), OCI_SUCCESS);
  EXPECT_EQ(other->Scalar("SELECT count(*) FROM typed"), "0");
  // A second writer waits its bounded time, then gives up.
  EXPECT_EQ(other->Exec("INSERT INTO typed(id) VALUES (8)"), OCI_ERROR);
  EXPECT_EQ(other->failure().code, 30006);
  ASSERT_EQ(OCITransCommit(db_->svc(), db_->err(), OCI_DEFAULT), OCI_SUCCESS);
  EXPECT_EQ(other->Scalar("SELECT count(*) FROM typed"), "1");
  ASSERT_EQ(other->Exec("INSERT INTO typed(id) VALUES (8)"), OCI_SUCCESS);
  ASSERT_EQ(OCITransRollback(other->svc(), other->err(), OCI_DEFAULT), OCI_SUCCESS);
  EXPECT_EQ(db_->Scalar("SELECT count(*) FROM typed"), "1");
  // A clean session end commits open work.
  ASSERT_EQ(other->Exec("INSERT INTO typed(id) VALUES (9)"), OCI_SUCCESS);
  other->EndSession();
  EXPECT_EQ(db_->Scalar("SELECT count(*) FROM typed"), "2");
}

TEST_F(OciDataTest, BreakFromAnotherThreadCancelsTheCallAndKeepsTheSession) {
  ASSERT_EQ(db_->Exec("INSERT INTO typed(id) VALUES (1)"), OCI_SUCCESS);
  OciStatement slow(*db_,
                    "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 2000000000) "
                    "SELECT count(*) FROM c");
  int64_t count = 0;
  sb2 ind = 0;
  Define(slow.get(), db_->err(), 1, &count, sizeof count, SQLT_INT, &ind);
  std::atomic<bool> done{false};
  sword status = OCI_SUCCESS;
  std::thread worker([&] {
    status = OCIStmtExecute(db_->svc(), slow.get(), db_->err(), 1, 0, nullptr, nullptr, OCI_DEFAULT);
    done = true;
  });
  OCIError* breakErr = nullptr;
  OCIHandleAlloc(env_, reinterpret_cast<void**>(&breakErr), OCI_HTYPE_ERROR, 0, nullptr);
  while (!done) {
    OCIBreak(db_->svc(), breakErr);
    std::this_thread::yield();
  }
  worker.join();
  ASSERT_EQ(status, OCI_ERROR);
  EXPECT_EQ(db_->failure().text, "ORA-01013: user requested cancel of current operation");
  EXPECT_EQ(OCIReset(db_->svc(), breakErr), OCI_SUCCESS);
  OCIHandleFree(breakErr, OCI_HTYPE_ERROR);
  // The session is usable and its transaction is still open.
  EXPECT_EQ(db_->Scalar("SELECT count(*) FROM typed"), "1");
  ASSERT_EQ(OCITransRollback(db_->svc(), db_->err(), OCI_DEFAULT), OCI_SUCCESS);
  EXPECT_EQ(db_->Scalar("SELECT count(*) FROM typed"), "0");
}

// With the server's own compiler: an anonymous block hands what it assigns back through its binds.
TEST(OciPlsqlBinds, BlockHandsAssignedValuesBackThroughItsBinds) {
  EnsureDatabase("OCIDATA");
  OCIEnv* env = oci::CreateEnvironment(oci::DefaultEngineConfig());
  {
    OciConnection db(env, "OCIDATA", "system", kSystemPassword);
    ASSERT_EQ(db.status(), OCI_SUCCESS) << db.failure().text;
    OCIError* err = db.err();
    OciStatement block(db, "BEGIN :n := :a * 7; :s := 'v' || :a; :z := NULL; END;");
    int32_t a = 6;
    int32_t n = 0;
    char s[16] = {};
    sb2 sInd = 5;
    char z[8] = "keep";
    sb2 zInd = 0;
    ub2 zLength = 4;
    Bind(block.get(), err, ":a", &a, sizeof a, SQLT_INT);
    Bind(block.get(), err, ":n", &n, sizeof n, SQLT_INT);
    Bind(block.get(), err, ":s", s, sizeof s, SQLT_STR, &sInd);
    Bind(block.get(), err, ":z", z, sizeof z, SQLT_CHR, &zInd, &zLength);
    ASSERT_EQ(OCIStmtExecute(db.svc(), block.get(), err, 1, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS)
        << db.failure().text;
    EXPECT_EQ(n, 42);
    EXPECT_STREQ(s, "v6");
    EXPECT_EQ(sInd, 0);
    EXPECT_EQ(zInd, -1);
    EXPECT_EQ(a, 6) << "a bind the block only reads keeps its value";
  }
  OCIHandleFree(env, OCI_HTYPE_ENV);
}

}  // namespace
