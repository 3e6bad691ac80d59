#pragma once
// Where localdb keeps its databases: one SQLite file per service below the database folder, and
// the Tnsnames.ora that lists every service below the same folder.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace localdb {

// The database folder: override when not empty, else the environment variable LOCALDB_HOME,
// else "$XDG_DATA_HOME/Brenmoor8/localdb" (XDG_DATA_HOME defaulting to ~/.local/share).
std::filesystem::path DatabaseFolder(const std::filesystem::path& override = {});

// A service name as stored: upper-cased; throws DbError ORA-12154 unless it is a plain name
// (a letter, then letters, digits, "_", "$", "#"; at most 30 bytes), so it can never name a path.
std::string NormalizeServiceName(std::string_view service);

std::filesystem::path ServiceFile(const std::filesystem::path& folder, std::string_view service);
bool ServiceExists(const std::filesystem::path& folder, std::string_view service);
// Every service with a database file in folder, sorted.
std::vector<std::string> ListServices(const std::filesystem::path& folder);

// The name-resolution folder localdb writes its Tnsnames.ora to: folder/network/admin.
std::filesystem::path TnsAdminFolder(const std::filesystem::path& folder);

// The service the empty connect string means.
constexpr std::string_view kDefaultService = "LOCALDB";

}  // namespace localdb
