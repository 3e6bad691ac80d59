#include "localdb/session/TnsNames.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

#include "localdb/storage/PrivateFiles.h"
#include "localdb/values/Utf8.h"
#include "sqllang/Keywords.h"

namespace localdb {

namespace {

std::string StripComments(const std::string& text) {
  std::string out;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const size_t hash = line.find('#');
    out += (hash == std::string::npos ? line : line.substr(0, hash)) + "\n";
  }
  return out;
}

}  // namespace

std::map<std::string, std::string> ReadTnsNames(const std::filesystem::path& file) {
  std::map<std::string, std::string> aliases;
  std::ifstream in(file);
  if (!in) return aliases;
  std::stringstream content;
  content << in.rdbuf();
  const std::string text = StripComments(content.str());
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t equals = text.find('=', pos);
    const size_t open = equals == std::string::npos ? equals : text.find('(', equals);
    if (open == std::string::npos) break;
    int depth = 0;
    size_t end = open;
    for (; end < text.size(); ++end) {
      if (text[end] == '(') ++depth;
      if (text[end] == ')' && --depth == 0) break;
    }
    const std::string names = text.substr(pos, equals - pos);
    const std::string descriptor = text.substr(open, end + 1 - open);
    std::istringstream list(names);
    for (std::string name; std::getline(list, name, ',');)
      if (!TrimSpaces(name).empty()) aliases[sqllang::ToUpperAscii(TrimSpaces(name))] = descriptor;
    pos = end + 1;
  }
  return aliases;
}

std::optional<std::string> DescriptorValue(std::string_view descriptor, std::string_view key) {
  std::string compact;
  for (char c : descriptor)
    if (!std::isspace(static_cast<unsigned char>(c))) compact += c;
  const std::string wanted = "(" + sqllang::ToUpperAscii(key) + "=";
  const size_t at = sqllang::ToUpperAscii(compact).find(wanted);
  if (at == std::string::npos) return std::nullopt;
  const size_t start = at + wanted.size();
  const size_t end = compact.find(')', start);
  if (end == std::string::npos) return std::nullopt;
  return compact.substr(start, end - start);
}

std::string ServiceDescriptor(std::string_view service) {
  return "(DESCRIPTION=(ADDRESS=(PROTOCOL=TCP)(HOST=localhost)(PORT=1521))(CONNECT_DATA=(SERVICE_NAME=" +
         std::string(service) + ")))";
}

void WriteTnsNames(const std::filesystem::path& folder, const std::vector<std::string>& services) {
  CreatePrivateFolder(folder.parent_path());
  CreatePrivateFolder(folder);
  std::string text = "# Written by localdb: one entry per local database service.\n";
  for (const std::string& service : services) text += service + " = " + ServiceDescriptor(service) + "\n";
  WritePrivateFile(folder / "Tnsnames.ora", text);
}

}  // namespace localdb
