// libFuzzer target: whatever text the formatter accepts, it changes only blanks, line breaks and
// the case of words (the same statements with the same tokens), and the result formats to itself.
// The input's length picks one of the sets of settings the tests use, so the whole input is text.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <vector>

#include "tests/sqllang/FormatMeaning.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::vector<sqllang::testing::Settings> settings = sqllang::testing::AllSettings();
  const sqllang::testing::Settings& chosen = settings[size % settings.size()];
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const sqllang::testing::FormatCheck check = sqllang::testing::CheckFormatting(text, chosen.options);
  if (!check.fault.empty()) {
    std::fprintf(stderr, "formatting with %s settings: %s\n", chosen.name, check.fault.c_str());
    __builtin_trap();
  }
  return 0;
}
