// libFuzzer target: the OCI statement path as a client drives it. The input's first bytes choose
// how a client binds and defines (types, buffer sizes, lengths, indicators, rows per fetch); the
// rest is the statement. Every call must answer a status (an ORA error on the error handle at
// worst), never crash, never write outside the buffers the client gave (each is allocated to its
// exact size, so the address sanitizer sees any overflow), never hang.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ociapi/OciApi.h"
#include "localdb/oci/EngineConfig.h"
#include "tests/localdb/FuzzSupport.h"

namespace {

// Runs fuzzed statements through prepare, bind, define, execute, fetch and rollback over one
// long-lived session. The fixture logs in and fills a small table once; each input then supplies a
// seven-byte header, the bytes of the bind buffer and, from what remains, the statement text. Call
// statuses steer the flow but are not checked for correctness, so a finding is a crash, a
// sanitizer report or a hang. Host objects hold the client buffers and must outlive the statement
// that points at them.
constexpr ub2 kTypes[] = {SQLT_CHR, SQLT_STR, SQLT_AFC, SQLT_INT,  SQLT_FLT,  SQLT_NUM, SQLT_VNU,
                          SQLT_DAT, SQLT_BIN, SQLT_LNG, SQLT_CLOB, SQLT_BLOB, SQLT_RDD, 0};

// Members are built in declaration order before the constructor body runs, so the database and its
// password are ready for the login. A failed attach or login aborts, since fuzzing without a
// session would exercise nothing but error paths.
struct Fixture {
  Fixture() {
    localdb::oci::EngineConfig config = localdb::oci::DefaultEngineConfig();
    // 32 << 20 is 33554432 bytes. This limit and the 100 ms lock wait stay small so that one
    // greedy input cannot stall the run.
    config.sessionOptions.plsqlMemoryLimit = std::size_t{32} << 20;
    config.sessionOptions.lockTimeoutMs = 100;
    env = localdb::oci::CreateEnvironment(config);
    OCIHandleAlloc(env, reinterpret_cast<void**>(&err), OCI_HTYPE_ERROR, 0, nullptr);
    OCIHandleAlloc(env, reinterpret_cast<void**>(&server), OCI_HTYPE_SERVER, 0, nullptr);
    OCIHandleAlloc(env, reinterpret_cast<void**>(&svc), OCI_HTYPE_SVCCTX, 0, nullptr);
    OCIHandleAlloc(env, reinterpret_cast<void**>(&user), OCI_HTYPE_SESSION, 0, nullptr);
    const std::string service = "FUZZ", name = "system";
    if (OCIServerAttach(server, err, reinterpret_cast<const OraText*>(service.data()), static_cast<sb4>(service.size()),
                        OCI_DEFAULT) != OCI_SUCCESS)
      std::abort();
    // The service context must know its server before the session begins on it.
    OCIAttrSet(svc, OCI_HTYPE_SVCCTX, server, 0, OCI_ATTR_SERVER, err);
    OCIAttrSet(user, OCI_HTYPE_SESSION, const_cast<char*>(name.data()), static_cast<ub4>(name.size()),
               OCI_ATTR_USERNAME, err);
    OCIAttrSet(user, OCI_HTYPE_SESSION, const_cast<char*>(database.password().data()),
               static_cast<ub4>(database.password().size()), OCI_ATTR_PASSWORD, err);
    if (OCISessionBegin(svc, err, user, OCI_CRED_RDBMS, OCI_DEFAULT) != OCI_SUCCESS) std::abort();
    // One row has every column filled and one is NULL except for n, where 3000000000 is above the
    // signed 32-bit maximum of 2147483647. The COMMIT keeps both rows through the rollback that
    // ends each input.
    for (const char* setup : {"CREATE TABLE t(n NUMBER, s VARCHAR2(30), d DATE, c CLOB, b BLOB, r RAW(16))",
                              "INSERT INTO t VALUES (1, 'one', DATE '2001-02-03', 'clob', HEXTORAW('0A0B'), "
                              "HEXTORAW('FF'))",
                              "INSERT INTO t VALUES (3000000000, NULL, NULL, NULL, NULL, NULL)", "COMMIT"})
      Execute(setup, 1);
  }
  sword Execute(const std::string& text, ub4 iters) {
    OCIStmt* stmt = nullptr;
    OCIStmtPrepare2(svc, &stmt, err, reinterpret_cast<const OraText*>(text.data()), static_cast<ub4>(text.size()),
                    nullptr, 0, OCI_NTV_SYNTAX, OCI_DEFAULT);
    const sword status = OCIStmtExecute(svc, stmt, err, iters, 0, nullptr, nullptr, OCI_DEFAULT);
    OCIStmtRelease(stmt, err, nullptr, 0, OCI_DEFAULT);
    return status;
  }

  localdbfuzz::FuzzDatabase database;
  OCIEnv* env = nullptr;
  OCIError* err = nullptr;
  OCIServer* server = nullptr;
  OCISvcCtx* svc = nullptr;
  OCISession* user = nullptr;
  // The callback reads svc when it is called, not when it is created, so it sees the handle that
  // the constructor body sets later.
  localdbfuzz::Watchdog watchdog{std::chrono::milliseconds(2000), [this] { OCIBreak(svc, nullptr); }};
};

// A function-local static is built on the first call, which LLVMFuzzerInitialize makes, so setup
// time is not charged to an input.
Fixture& TheFixture() {
  static Fixture fixture;
  return fixture;
}

// A buffer of exactly size bytes (none when size is 0), filled from the input.
std::unique_ptr<unsigned char[]> Buffer(std::size_t size, const std::uint8_t*& data, std::size_t& left) {
  // Moves data and left past the bytes it takes, so the caller goes on with the remainder. If the
  // input runs short, the rest of the buffer stays zero: size 10 with 4 bytes left copies 4 and
  // leaves 6 zeros.
  if (size == 0) return nullptr;
  auto buffer = std::make_unique<unsigned char[]>(size);
  const std::size_t n = std::min(size, left);
  std::memcpy(buffer.get(), data, n);
  data += n;
  left -= n;
  return buffer;
}

// Storage for one bind or define position. lob is a raw handle that has to be freed with
// OCIDescriptorFree, unlike value, which frees itself.
struct Host {
  std::unique_ptr<unsigned char[]> value;
  sb2 indicator = 0;
  ub2 length = 0;
  ub2 code = 0;
  OCILobLocator* lob = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  TheFixture();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Header: bind type, bind size, bind length, define type, define size, indicator, rows per fetch.
  constexpr std::size_t kHeader = 7;
  if (size < kHeader) return 0;
  const std::uint8_t* header = data;
  const std::uint8_t* rest = data + kHeader;
  std::size_t left = size - kHeader;
  Fixture& f = TheFixture();
  // The modulo maps any byte to a valid entry: with 14 types, 15 selects index 1, SQLT_STR.
  const ub2 bindType = kTypes[header[0] % std::size(kTypes)];
  const ub2 defineType = kTypes[header[3] % std::size(kTypes)];
  // Sizes run from 0 to 47, and 0 leads to a null buffer pointer.
  const sb4 bindSize = header[1] % 48;
  const sb4 defineSize = header[4] % 48;
  const bool lobDefine = defineType == SQLT_CLOB || defineType == SQLT_BLOB;
  // A LOB define has room for one locator: one row per fetch.
  const ub4 rows = lobDefine ? 1 : 1 + header[6] % 4;
  Host bind, define[2];
  bind.value = Buffer(static_cast<std::size_t>(bindSize), rest, left);
  // Not limited to bindSize: a header byte of 200 claims far more than the 47 bytes a buffer can
  // have.
  bind.length = header[2];
  // An indicator of -1 marks the bind value as NULL.
  bind.indicator = header[5] % 5 == 0 ? -1 : 0;
  const std::string text(reinterpret_cast<const char*>(rest), left);
  f.watchdog.Run([&] {
    OCIStmt* stmt = nullptr;
    // Leaves before the locators are allocated, so this path has nothing to free.
    if (OCIStmtPrepare2(f.svc, &stmt, f.err, reinterpret_cast<const OraText*>(text.data()),
                        static_cast<ub4>(text.size()), nullptr, 0, OCI_NTV_SYNTAX, OCI_DEFAULT) != OCI_SUCCESS)
      return;
    // LOB binds and defines take a locator.
    for (Host* host : {&bind, &define[0]}) {
      OCIDescriptorAlloc(f.env, reinterpret_cast<void**>(&host->lob), OCI_DTYPE_LOB, 0, nullptr);
    }
    const bool lobBind = bindType == SQLT_CLOB || bindType == SQLT_BLOB;
    OCIBind* bindHandle = nullptr;
    // The three names are tried blindly and share one buffer; a name that the statement lacks just
    // yields an error status, which is ignored.
    for (const char* name : {":1", ":b", ":s"}) {
      OCIBindByName(stmt, &bindHandle, f.err, reinterpret_cast<const OraText*>(name), -1,
                    lobBind ? static_cast<void*>(&bind.lob) : bind.value.get(),
                    lobBind ? static_cast<sb4>(sizeof bind.lob) : bindSize, bindType, &bind.indicator,
                    header[2] % 3 == 0 ? nullptr : &bind.length, nullptr, 0, nullptr, OCI_DEFAULT);
    }
    for (ub4 position = 1; position <= 2; ++position) {
      Host& host = define[position - 1];
      if (!lobDefine) {
        // Room for every row of a fetch: 10 bytes and 3 rows need 30.
        host.value =
            defineSize > 0 ? std::make_unique<unsigned char[]>(static_cast<std::size_t>(defineSize) * rows) : nullptr;
      }
      OCIDefine* defineHandle = nullptr;
      // Host has a single indicator, length and code, while a fetch of several rows writes one of
      // each per row, so they are passed only when rows is 1.
      OCIDefineByPos(stmt, &defineHandle, f.err, position, lobDefine ? static_cast<void*>(&host.lob) : host.value.get(),
                     lobDefine ? static_cast<sb4>(sizeof host.lob) : defineSize, defineType,
                     rows == 1 ? &host.indicator : nullptr, rows == 1 ? &host.length : nullptr,
                     rows == 1 ? &host.code : nullptr, OCI_DEFAULT);
    }
    ub2 type = 0;
    OCIAttrGet(stmt, OCI_HTYPE_STMT, &type, nullptr, OCI_ATTR_STMT_TYPE, f.err);
    // A SELECT runs with 0 iterations, which executes it without fetching and leaves the rows to
    // the loop below; other statements need at least 1.
    sword status =
        OCIStmtExecute(f.svc, stmt, f.err, type == OCI_STMT_SELECT ? 0 : 1, 0, nullptr, nullptr, OCI_DEFAULT);
    // The cap of 50 fetches, at most 200 rows, bounds queries that produce rows without end.
    for (int fetch = 0; type == OCI_STMT_SELECT && status != OCI_ERROR && status != OCI_NO_DATA && fetch < 50; ++fetch)
      status = OCIStmtFetch2(stmt, f.err, rows, OCI_FETCH_NEXT, 0, OCI_DEFAULT);
    oraub8 length = 0;
    if (define[0].lob) OCILobGetLength2(f.svc, f.err, define[0].lob, &length);
    // Release the statement before the locators, because its binds and defines still point at
    // them.
    OCIStmtRelease(stmt, f.err, nullptr, 0, OCI_DEFAULT);
    for (Host* host : {&bind, &define[0]}) OCIDescriptorFree(host->lob, OCI_DTYPE_LOB);
    // Undoes uncommitted changes so that they do not leak into the next input.
    OCITransRollback(f.svc, f.err, OCI_DEFAULT);
  });
  return 0;
}
