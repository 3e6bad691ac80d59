// What a client binds beyond plain values: a statement handle a PL/SQL block opens a cursor for
// (SQLT_RSET), and INTERVAL values in descriptors (SQLT_INTERVAL_YM, SQLT_INTERVAL_DS), in and out.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "localdb/oci/EngineConfig.h"
#include "tests/localdb/LocalDbFixture.h"
#include "localdb/oci/OciIntervalApi.h"
#include "tests/localdb/OciHelpers.h"

using namespace localdb;
using namespace localdbtest;

namespace {

class OciCursorIntervalTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { EnsureDatabase("OCIDATA"); }
  void SetUp() override {
    env_ = oci::CreateEnvironment(oci::DefaultEngineConfig());
    db_ = std::make_unique<OciConnection>(env_, "OCIDATA", "system", kSystemPassword);
    ASSERT_EQ(db_->status(), OCI_SUCCESS) << db_->failure().text;
    // The table of the first test stays for the next (ORA-00955 then).
    if (db_->Exec("CREATE TABLE spans (id INTEGER, ym INTERVAL YEAR TO MONTH, ds INTERVAL DAY TO SECOND(3))") !=
        OCI_SUCCESS) {
      ASSERT_EQ(db_->failure().code, 955) << db_->failure().text;
    }
    ASSERT_EQ(db_->Exec("DELETE FROM spans", OCI_COMMIT_ON_SUCCESS), OCI_SUCCESS) << db_->failure().text;
  }
  void TearDown() override {
    db_.reset();
    OCIHandleFree(env_, OCI_HTYPE_ENV);
  }
  sword Bind(OCIStmt* stmt, const char* name, void* value, sb4 size, ub2 type, sb2* indicator = nullptr) {
    OCIBind* bind = nullptr;
    return OCIBindByName(stmt, &bind, db_->err(), reinterpret_cast<const OraText*>(name), -1, value, size, type,
                         indicator, nullptr, nullptr, 0, nullptr, OCI_DEFAULT);
  }
  sword Define(OCIStmt* stmt, ub4 position, void* value, sb4 size, ub2 type, sb2* indicator = nullptr) {
    OCIDefine* define = nullptr;
    return OCIDefineByPos(stmt, &define, db_->err(), position, value, size, type, indicator, nullptr, nullptr,
                          OCI_DEFAULT);
  }
  sword Execute(OCIStmt* stmt, ub4 iters = 1) {
    return OCIStmtExecute(db_->svc(), stmt, db_->err(), iters, 0, nullptr, nullptr, OCI_DEFAULT);
  }
  OCIInterval* NewInterval(ub4 type) {
    void* descriptor = nullptr;
    EXPECT_EQ(OCIDescriptorAlloc(env_, &descriptor, type, 0, nullptr), OCI_SUCCESS);
    return static_cast<OCIInterval*>(descriptor);
  }

  OCIEnv* env_ = nullptr;
  std::unique_ptr<OciConnection> db_;
};

// A block opens a cursor for a bound statement handle; the client describes and fetches it there.
TEST_F(OciCursorIntervalTest, BlockOpensACursorForABoundStatementHandle) {
  OciStatement block(*db_,
                     "BEGIN OPEN :rc FOR SELECT level AS n, 'row ' || level AS label FROM dual "
                     "CONNECT BY level <= :count ORDER BY 1 DESC; END;");
  OCIStmt* cursor = nullptr;
  ASSERT_EQ(OCIHandleAlloc(env_, reinterpret_cast<void**>(&cursor), OCI_HTYPE_STMT, 0, nullptr), OCI_SUCCESS);
  int32_t count = 3;
  ASSERT_EQ(Bind(block.get(), ":rc", &cursor, 0, SQLT_RSET), OCI_SUCCESS);
  ASSERT_EQ(Bind(block.get(), ":count", &count, sizeof count, SQLT_INT), OCI_SUCCESS);
  ASSERT_EQ(Execute(block.get()), OCI_SUCCESS) << db_->failure().text;

  ub4 columns = 0;
  ASSERT_EQ(OCIAttrGet(cursor, OCI_HTYPE_STMT, &columns, nullptr, OCI_ATTR_PARAM_COUNT, db_->err()), OCI_SUCCESS);
  EXPECT_EQ(columns, 2u);
  int32_t n = 0;
  char label[16] = {};
  ASSERT_EQ(Define(cursor, 1, &n, sizeof n, SQLT_INT), OCI_SUCCESS);
  ASSERT_EQ(Define(cursor, 2, label, sizeof label, SQLT_STR), OCI_SUCCESS);
  std::string rows;
  while (OCIStmtFetch2(cursor, db_->err(), 1, OCI_FETCH_NEXT, 0, OCI_DEFAULT) == OCI_SUCCESS)
    rows += std::to_string(n) + ":" + label + ";";
  EXPECT_EQ(rows, "3:row 3;2:row 2;1:row 1;");
  // The handle holds rows, not a statement to run again.
  EXPECT_EQ(Execute(cursor, 0), OCI_ERROR);
  EXPECT_EQ(db_->failure().code, 24338);
  EXPECT_EQ(OCIHandleFree(cursor, OCI_HTYPE_STMT), OCI_SUCCESS);
}

// Interval descriptors bind in, come back from a fetch and out of a block, with their sign.
TEST_F(OciCursorIntervalTest, IntervalDescriptorsBindFetchAndReturn) {
  OCIInterval* ym = NewInterval(OCI_DTYPE_INTERVAL_YM);
  OCIInterval* ds = NewInterval(OCI_DTYPE_INTERVAL_DS);
  OCIError* err = db_->err();
  ASSERT_EQ(OCIIntervalSetYearMonth(env_, err, -2, -3, ym), OCI_SUCCESS);
  ASSERT_EQ(OCIIntervalSetDaySecond(env_, err, 1, 2, 3, 4, 567000000, ds), OCI_SUCCESS);
  {
    OciStatement insert(*db_, "INSERT INTO spans VALUES (1, :ym, :ds)");
    ASSERT_EQ(Bind(insert.get(), ":ym", &ym, sizeof ym, SQLT_INTERVAL_YM), OCI_SUCCESS);
    ASSERT_EQ(Bind(insert.get(), ":ds", &ds, sizeof ds, SQLT_INTERVAL_DS), OCI_SUCCESS);
    ASSERT_EQ(Execute(insert.get()), OCI_SUCCESS) << db_->failure().text;
  }
  EXPECT_EQ(db_->Scalar("SELECT TO_CHAR(ym) || ' ' || TO_CHAR(ds) FROM spans"), "-02-03 +01 02:03:04.567");

  OCIInterval* readYm = NewInterval(OCI_DTYPE_INTERVAL_YM);
  OCIInterval* readDs = NewInterval(OCI_DTYPE_INTERVAL_DS);
  {
    OciStatement query(*db_, "SELECT ym, ds + INTERVAL '1' SECOND FROM spans");
    ASSERT_EQ(Define(query.get(), 1, &readYm, sizeof readYm, SQLT_INTERVAL_YM), OCI_SUCCESS);
    ASSERT_EQ(Define(query.get(), 2, &readDs, sizeof readDs, SQLT_INTERVAL_DS), OCI_SUCCESS);
    ASSERT_EQ(Execute(query.get()), OCI_SUCCESS) << db_->failure().text;
  }
  sb4 years = 0, months = 0, days = 0, hours = 0, minutes = 0, seconds = 0, fraction = 0;
  ASSERT_EQ(OCIIntervalGetYearMonth(env_, err, &years, &months, readYm), OCI_SUCCESS);
  ASSERT_EQ(OCIIntervalGetDaySecond(env_, err, &days, &hours, &minutes, &seconds, &fraction, readDs), OCI_SUCCESS);
  EXPECT_EQ(std::to_string(years) + "-" + std::to_string(months), "-2--3");
  EXPECT_EQ(std::to_string(days) + " " + std::to_string(hours) + ":" + std::to_string(minutes) + ":" +
                std::to_string(seconds) + "." + std::to_string(fraction),
            "1 2:3:5.567000000");

  // A block's interval result comes back through an OUT bind; NULL through the indicator.
  {
    OciStatement block(*db_, "BEGIN :out := NUMTODSINTERVAL(90, 'MINUTE'); :none := NULL; END;");
    OCIInterval* none = NewInterval(OCI_DTYPE_INTERVAL_DS);
    sb2 noneIndicator = 0;
    ASSERT_EQ(Bind(block.get(), ":out", &readDs, sizeof readDs, SQLT_INTERVAL_DS), OCI_SUCCESS);
    ASSERT_EQ(Bind(block.get(), ":none", &none, sizeof none, SQLT_INTERVAL_DS, &noneIndicator), OCI_SUCCESS);
    ASSERT_EQ(Execute(block.get()), OCI_SUCCESS) << db_->failure().text;
    EXPECT_EQ(noneIndicator, -1);
    OCIDescriptorFree(none, OCI_DTYPE_INTERVAL_DS);
  }
  ASSERT_EQ(OCIIntervalGetDaySecond(env_, err, &days, &hours, &minutes, &seconds, &fraction, readDs), OCI_SUCCESS);
  EXPECT_EQ(std::to_string(days) + " " + std::to_string(hours) + ":" + std::to_string(minutes), "0 1:30");

  // Fields out of range, or of mixed signs, are refused; a descriptor of the other kind is no interval.
  EXPECT_EQ(OCIIntervalSetDaySecond(env_, err, 0, 24, 0, 0, 0, ds), OCI_ERROR);
  EXPECT_EQ(OCIIntervalSetDaySecond(env_, err, 1, -1, 0, 0, 0, ds), OCI_ERROR);
  EXPECT_EQ(OCIIntervalSetYearMonth(env_, err, 1, 12, ym), OCI_ERROR);
  // Nine digits of days or years, either sign, and no more.
  EXPECT_EQ(OCIIntervalSetDaySecond(env_, err, 999999999, 23, 59, 59, 999999999, ds), OCI_SUCCESS);
  EXPECT_EQ(OCIIntervalSetDaySecond(env_, err, -999999999, 0, 0, 0, 0, ds), OCI_SUCCESS);
  EXPECT_EQ(OCIIntervalSetDaySecond(env_, err, 1000000000, 0, 0, 0, 0, ds), OCI_ERROR);
  EXPECT_EQ(OCIIntervalSetDaySecond(env_, err, -1000000000, 0, 0, 0, 0, ds), OCI_ERROR);
  EXPECT_EQ(OCIIntervalSetYearMonth(env_, err, 999999999, 11, ym), OCI_SUCCESS);
  EXPECT_EQ(OCIIntervalSetYearMonth(env_, err, -999999999, -11, ym), OCI_SUCCESS);
  EXPECT_EQ(OCIIntervalSetYearMonth(env_, err, 1000000000, 0, ym), OCI_ERROR);
  EXPECT_EQ(OCIIntervalSetYearMonth(env_, err, -1000000000, 0, ym), OCI_ERROR);
  EXPECT_EQ(OCIIntervalSetYearMonth(env_, err, 1, 1, reinterpret_cast<OCIInterval*>(ds)), OCI_INVALID_HANDLE);
  for (OCIInterval* interval : {ds, readDs}) EXPECT_EQ(OCIDescriptorFree(interval, OCI_DTYPE_INTERVAL_DS), OCI_SUCCESS);
  for (OCIInterval* interval : {ym, readYm}) EXPECT_EQ(OCIDescriptorFree(interval, OCI_DTYPE_INTERVAL_YM), OCI_SUCCESS);
}

}  // namespace
