#pragma once
// The "Tnsnames.ora" name-resolution file: reading aliases with their descriptors, and writing
// the file that lists every localdb service.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace localdb {

// Aliases (upper-cased) and their descriptor texts; a missing file gives none.
std::map<std::string, std::string> ReadTnsNames(const std::filesystem::path& file);
// The value of "(KEY=value)" inside a descriptor, key compared without case.
std::optional<std::string> DescriptorValue(std::string_view descriptor, std::string_view key);
// The descriptor localdb writes for a service.
std::string ServiceDescriptor(std::string_view service);
// Rewrites folder/Tnsnames.ora with one "NAME = (DESCRIPTION=...)" entry per service (through a
// temporary file renamed into place, so a reader never sees half a file).
void WriteTnsNames(const std::filesystem::path& folder, const std::vector<std::string>& services);

}  // namespace localdb
