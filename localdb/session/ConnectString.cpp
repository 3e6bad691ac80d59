#include "localdb/session/ConnectString.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <optional>

#include "localdb/engine/DbError.h"
#include "localdb/session/TnsNames.h"
#include "localdb/storage/Paths.h"
#include "localdb/values/Utf8.h"

namespace localdb {

namespace {

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// A service name that names an existing database, or the error code for an unknown one.
ConnectTarget Existing(const std::filesystem::path& folder, std::string_view service, int unknownCode) {
  std::string name;
  try {
    name = NormalizeServiceName(service);
  } catch (const ServerError&) {
    throw DbError(unknownCode);
  }
  if (!ServiceExists(folder, name)) throw DbError(unknownCode);
  return {name, ServiceFile(folder, name)};
}

ConnectTarget FromDescriptor(std::string_view descriptor, const std::filesystem::path& folder) {
  const std::optional<std::string> host = DescriptorValue(descriptor, "HOST");
  if (!host || !IsLocalHost(*host)) throw DbError(12541);
  if (auto sid = DescriptorValue(descriptor, "SID")) return Existing(folder, *sid, 12505);
  if (auto service = DescriptorValue(descriptor, "SERVICE_NAME")) return Existing(folder, *service, 12514);
  throw DbError(12154);
}

// "[//]host[:port]/service"
ConnectTarget FromEasyConnect(std::string_view text, const std::filesystem::path& folder) {
  if (text.substr(0, 2) == "//") text.remove_prefix(2);
  const size_t slash = text.find('/');
  std::string_view address = text.substr(0, slash);
  const std::string_view service = text.substr(slash + 1);
  const size_t colon = address.rfind(':');
  if (colon != std::string_view::npos && address.find(']') == std::string_view::npos)
    address = address.substr(0, colon);
  if (!IsLocalHost(address)) throw DbError(12541);
  return Existing(folder, service, 12514);
}

std::optional<std::string> FindAlias(const std::filesystem::path& tnsAdmin, const std::string& alias) {
  if (tnsAdmin.empty()) return std::nullopt;
  for (const char* name : {"Tnsnames.ora", "tnsnames.ora"}) {
    const auto aliases = ReadTnsNames(tnsAdmin / name);
    std::string key = alias;
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::toupper(c); });
    if (auto found = aliases.find(key); found != aliases.end()) return found->second;
  }
  return std::nullopt;
}

}  // namespace

bool IsLocalHost(std::string_view host) {
  std::string name = Lower(TrimSpaces(host));
  if (name.size() > 2 && name.front() == '[' && name.back() == ']') name = name.substr(1, name.size() - 2);
  if (name == "localhost" || name == "::1" || name.rfind("127.", 0) == 0 || name == "localhost.localdomain")
    return true;
  char buffer[256] = {};
  if (gethostname(buffer, sizeof buffer - 1) != 0) return false;
  const std::string self = Lower(buffer);
  return name == self || name == self.substr(0, self.find('.'));
}

ConnectTarget ResolveConnectString(std::string_view connect, const std::filesystem::path& folder,
                                   const std::filesystem::path& tnsAdmin) {
  const std::string text = TrimSpaces(connect);
  if (text.empty()) return {std::string(kDefaultService), ServiceFile(folder, kDefaultService)};
  if (text.front() == '(') return FromDescriptor(text, folder);
  if (text.find('/') != std::string::npos) return FromEasyConnect(text, folder);
  if (auto descriptor = FindAlias(tnsAdmin, text)) return FromDescriptor(*descriptor, folder);
  return Existing(folder, text, 12154);
}

}  // namespace localdb
