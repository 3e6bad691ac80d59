#include "localdb/storage/Paths.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "localdb/engine/DbError.h"

namespace localdb {

namespace {

constexpr std::string_view kExtension = ".ldb";

std::filesystem::path FromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? std::filesystem::path(value) : std::filesystem::path();
}

}  // namespace

std::filesystem::path DatabaseFolder(const std::filesystem::path& override) {
  if (!override.empty()) return override;
  if (auto home = FromEnvironment("LOCALDB_HOME"); !home.empty()) return home;
  std::filesystem::path data = FromEnvironment("XDG_DATA_HOME");
  if (data.empty()) data = FromEnvironment("HOME") / ".local" / "share";
  return data / "Brenmoor8" / "localdb";
}

std::string NormalizeServiceName(std::string_view service) {
  std::string name;
  for (char c : service) name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const bool valid = !name.empty() && name.size() <= 30 && std::isalpha(static_cast<unsigned char>(name[0])) &&
                     std::all_of(name.begin(), name.end(), [](char c) {
                       return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '#';
                     });
  if (!valid) throw DbError(12154);
  return name;
}

std::filesystem::path ServiceFile(const std::filesystem::path& folder, std::string_view service) {
  return folder / (NormalizeServiceName(service) + std::string(kExtension));
}

bool ServiceExists(const std::filesystem::path& folder, std::string_view service) {
  std::error_code ignored;
  return std::filesystem::is_regular_file(ServiceFile(folder, service), ignored);
}

std::vector<std::string> ListServices(const std::filesystem::path& folder) {
  std::vector<std::string> services;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error))
    if (entry.is_regular_file() && entry.path().extension() == kExtension)
      services.push_back(entry.path().stem().string());
  std::sort(services.begin(), services.end());
  return services;
}

std::filesystem::path TnsAdminFolder(const std::filesystem::path& folder) { return folder / "network" / "admin"; }

}  // namespace localdb
