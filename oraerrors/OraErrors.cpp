#include "oraerrors/OraErrors.h"

#include <cstdio>

namespace ora {
namespace {

std::string Filled(std::string_view pattern, std::initializer_list<std::string_view> args) {
  std::string text;
  text.reserve(pattern.size() + 32);
  const std::string_view* next = args.begin();
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 's') {
      if (next != args.end()) text += *next++;
      ++i;
    } else {
      text += pattern[i];
    }
  }
  return text;
}

}  // namespace

std::string Message(int code, std::initializer_list<std::string_view> args) {
  return Filled(MessageTemplate(code), args);
}

std::string PlsText(int code, std::initializer_list<std::string_view> args) {
  char prefix[16];
  std::snprintf(prefix, sizeof prefix, "PLS-%05d: ", code);
  return std::string(prefix).append(Filled(PlsTemplate(code), args));
}

std::string FormatError(int code, std::string_view message) {
  char prefix[16];
  std::snprintf(prefix, sizeof prefix, "ORA-%05d: ", code);
  return std::string(prefix).append(message);
}

std::string ErrorText(int code, std::initializer_list<std::string_view> args) {
  return FormatError(code, Message(code, args));
}

std::optional<int> ParseErrorCode(std::string_view text) {
  if (text.size() < 10 || text.substr(0, 4) != "ORA-" || text[9] != ':') return std::nullopt;
  int code = 0;
  for (char c : text.substr(4, 5)) {
    if (c < '0' || c > '9') return std::nullopt;
    code = code * 10 + (c - '0');
  }
  return code;
}

}  // namespace ora
