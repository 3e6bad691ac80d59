// Replays the inputs a fuzz target once failed on (tests/fuzz/<target>/) through the target's own
// entry point, so that every test run checks them, not only the fuzzing runs. The target's source
// is compiled into the test with FUZZ_TARGET naming it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// Optional in a target.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

TEST(FuzzRegressions, EveryKeptInputRunsThrough) {
  const char* source = std::getenv("BM_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  const std::filesystem::path folder = std::filesystem::path(source) / "tests" / "fuzz" / FUZZ_TARGET;
  ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
  // Through a pointer: where the target defines it in the same batch, the address is known not to be null.
  int (*volatile initialize)(int*, char***) = LLVMFuzzerInitialize;
  if (initialize) initialize(nullptr, nullptr);
  int inputs = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    SCOPED_TRACE(entry.path().filename().string());
    EXPECT_EQ(LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 0);
    ++inputs;
  }
  EXPECT_GT(inputs, 0);
}

}  // namespace
