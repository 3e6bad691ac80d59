#pragma once
// Registers localdb as an Oracle home in the machine hive of the registry store, so that clients
// find its library and its Tnsnames.ora: a key "\SOFTWARE\ORACLE\HOMEn" (n = 0..4) with
// ORACLE_HOME (the folder above the library's folder), ORACLE_HOME_NAME "localdb" and TNS_ADMIN
// (the folder of localdb's Tnsnames.ora), and "\SOFTWARE\ORACLE" TNS_ADMIN when that is unset.
#include <filesystem>
#include <string>

namespace localdb::tool {

// The HOMEn key used, e.g. "HOME0"; empty when all five are taken by other homes.
std::string RegisterOracleHome(const std::filesystem::path& home, const std::filesystem::path& tnsAdmin);

}  // namespace localdb::tool
