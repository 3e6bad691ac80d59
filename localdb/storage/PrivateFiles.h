#pragma once
// The files and folders the server makes are its owner's alone: folders 0700, files 0600,
// whatever the process's umask, since they hold every row and the password hashes.
#include <filesystem>
#include <string_view>

namespace localdb {

// Makes folder (and its missing parents) unless it exists; the folder made here gets mode 0700.
// ORA-01034 when it cannot be made.
void CreatePrivateFolder(const std::filesystem::path& folder);

// Makes file, empty, with mode 0600; false when something of that name exists already (also a
// dangling link). Of several processes making one file at once, exactly one gets true.
// ORA-01034 when it cannot be made for another reason.
bool CreateNewPrivateFile(const std::filesystem::path& file);

// Replaces file by contents at once (a reader sees the old or the new text), with mode 0600.
void WritePrivateFile(const std::filesystem::path& file, std::string_view contents);

}  // namespace localdb
