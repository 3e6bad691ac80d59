// A database as a crash leaves it: its file and write-ahead log copied while a session had them
// open, then put back as the next logon finds them. Committed data the log holds is never refused;
// a damaged log that hides committed transactions is never passed over silently.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "localdb/oci/EngineConfig.h"
#include "tests/localdb/LocalDbFixture.h"
#include "tests/localdb/OciHelpers.h"

using namespace localdb;
using namespace localdbtest;

namespace {

namespace fs = std::filesystem;

struct CrashCopy {
  fs::path file, log;
};

class CrashStateTest : public ::testing::Test {
protected:
  void SetUp() override { env_ = oci::CreateEnvironment(oci::DefaultEngineConfig()); }
  void TearDown() override { OCIHandleFree(env_, OCI_HTYPE_ENV); }

  // A fresh database with table kept(n, pad); the last session closed, so all of it is in its file.
  ConnectTarget Fresh(const std::string& service) {
    const ConnectTarget target = EnsureDatabase(service);
    OciConnection db(env_, service, "system", kSystemPassword);
    EXPECT_EQ(db.Exec("CREATE TABLE kept(n NUMBER, pad VARCHAR2(4000))"), OCI_SUCCESS) << db.failure().text;
    return target;
  }
  // Commits rows 1..count, one transaction each, and copies the file and its log while the session
  // that wrote them is still open (a crash now would leave them so).
  CrashCopy CommitAndCopy(const ConnectTarget& target, int count) {
    OciConnection db(env_, target.service, "system", kSystemPassword);
    for (int i = 1; i <= count; ++i)
      EXPECT_EQ(
          db.Exec("INSERT INTO kept VALUES (" + std::to_string(i) + ", RPAD('x', 3000, 'x'))", OCI_COMMIT_ON_SUCCESS),
          OCI_SUCCESS)
          << db.failure().text;
    const fs::path folder = target.file.parent_path() / ("crash-" + target.service);
    fs::create_directories(folder);
    CrashCopy copy{folder / "file", folder / "log"};
    fs::copy_file(target.file, copy.file, fs::copy_options::overwrite_existing);
    fs::copy_file(target.file.string() + "-wal", copy.log, fs::copy_options::overwrite_existing);
    return copy;
  }
  // Puts file and log in place of the database's (no session may have it open).
  static void Restore(const ConnectTarget& target, const fs::path& file, const fs::path& log) {
    fs::remove(target.file.string() + "-shm");
    fs::copy_file(file, target.file, fs::copy_options::overwrite_existing);
    fs::copy_file(log, target.file.string() + "-wal", fs::copy_options::overwrite_existing);
  }
  static std::uint32_t PageSize(const fs::path& log) {
    std::ifstream in(log, std::ios::binary);
    unsigned char header[12] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    return std::uint32_t{header[8]} << 24 | std::uint32_t{header[9]} << 16 | std::uint32_t{header[10]} << 8 |
           header[11];
  }

  OCIEnv* env_ = nullptr;
};

// Killed while a checkpoint copied the log into the file: the file's header already counts pages
// that are only in the log.
TEST_F(CrashStateTest, AFileTheLogCompletesOpensWithEveryRow) {
  const ConnectTarget target = Fresh("CRASHSHORT");
  const CrashCopy crash = CommitAndCopy(target, 50);
  // With its last session gone the checkpoint has run to its end: the file as it was meant to be.
  const fs::path whole = crash.file.parent_path() / "whole";
  fs::copy_file(target.file, whole, fs::copy_options::overwrite_existing);
  const std::uintmax_t before = fs::file_size(crash.file);
  ASSERT_GT(fs::file_size(whole), before);
  const std::uint32_t page = PageSize(crash.log);
  struct Case {
    std::uintmax_t size;  // the checkpointed file cut to this size
    bool opens;
  } cases[] = {{before, true}, {before + page, true}, {before / 2 / page * page, false}};
  for (const Case& c : cases) {
    const fs::path cut = crash.file.parent_path() / "cut";
    fs::copy_file(whole, cut, fs::copy_options::overwrite_existing);
    fs::resize_file(cut, c.size);
    Restore(target, cut, crash.log);
    OciConnection db(env_, target.service, "system", kSystemPassword);
    if (c.opens) {
      ASSERT_EQ(db.status(), OCI_SUCCESS) << c.size << ": " << db.failure().text;
      EXPECT_EQ(db.Scalar("SELECT count(*) || '/' || sum(LENGTH(pad)) FROM kept"), "50/150000") << c.size;
    } else {
      EXPECT_EQ(db.status(), OCI_ERROR) << c.size;
      EXPECT_EQ(db.failure().text.rfind("ORA-01200: actual file size of ", 0), 0u) << db.failure().text;
    }
  }
}

TEST_F(CrashStateTest, ADamagedLogThatHidesCommittedTransactionsIsReported) {
  const ConnectTarget target = Fresh("CRASHFLIP");
  const CrashCopy crash = CommitAndCopy(target, 10);
  const std::uint32_t page = PageSize(crash.log);
  const std::uintmax_t frame = 24 + page;
  const std::uintmax_t frames = (fs::file_size(crash.log) - 32) / frame;
  ASSERT_GE(frames, 10u);
  const fs::path damaged = crash.file.parent_path() / "damaged";
  const std::string kept = target.file.string() + "-wal.damaged-";
  auto keptCopies = [&] {
    int n = 0;
    for (const auto& entry : fs::directory_iterator(target.file.parent_path()))
      n += entry.path().string().rfind(kept, 0) == 0;
    return n;
  };

  // The log as the crash left it: every row, nothing to report.
  Restore(target, crash.file, crash.log);
  {
    OciConnection db(env_, target.service, "system", kSystemPassword);
    ASSERT_EQ(db.status(), OCI_SUCCESS) << db.failure().text;
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM kept"), "10");
  }
  // Its last frame torn by the crash: that transaction was never reported committed.
  fs::copy_file(crash.log, damaged, fs::copy_options::overwrite_existing);
  fs::resize_file(damaged, fs::file_size(crash.log) - page / 2);
  Restore(target, crash.file, damaged);
  {
    OciConnection db(env_, target.service, "system", kSystemPassword);
    EXPECT_EQ(db.status(), OCI_SUCCESS) << db.failure().text;
  }
  EXPECT_EQ(keptCopies(), 0);

  // One bit flipped in a frame in the middle.
  fs::copy_file(crash.log, damaged, fs::copy_options::overwrite_existing);
  {
    std::fstream file(damaged, std::ios::in | std::ios::out | std::ios::binary);
    const std::streamoff at = static_cast<std::streamoff>(32 + frames / 2 * frame + 24 + 200);
    file.seekg(at);
    char byte = 0;
    file.read(&byte, 1);
    byte ^= 0x10;
    file.seekp(at);
    file.write(&byte, 1);
  }
  Restore(target, crash.file, damaged);
  {
    OciConnection db(env_, target.service, "system", kSystemPassword);
    ASSERT_EQ(db.status(), OCI_SUCCESS_WITH_INFO) << db.failure().text;
    const std::string text = db.failure().text;
    EXPECT_EQ(text.rfind("ORA-00368: checksum error in redo log block\n", 0), 0u) << text;
    EXPECT_NE(text.find("may be missing"), std::string::npos) << text;
    EXPECT_NE(text.find(kept), std::string::npos) << text;
    EXPECT_LT(std::stoi(db.Scalar("SELECT count(*) FROM kept")), 10);
    // Reported once; the damaged log is kept as it was.
    OciConnection again(env_, target.service, "system", kSystemPassword);
    EXPECT_EQ(again.status(), OCI_SUCCESS) << again.failure().text;
  }
  EXPECT_EQ(keptCopies(), 1);
}

}  // namespace
