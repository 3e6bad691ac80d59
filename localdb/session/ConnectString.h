#pragma once
// Resolving the connect string a client passes to OCIServerAttach to one local database.
#include <filesystem>
#include <string>
#include <string_view>

namespace localdb {

struct ConnectTarget {
  std::string service;
  std::filesystem::path file;
};

// "" is the default service; an alias of folder tnsAdmin's Tnsnames.ora; a service name;
// "host[:port]/service"; a descriptor "(DESCRIPTION=...(HOST=h)...(CONNECT_DATA=(SID=s)))".
// Hosts must be this machine (else ORA-12541); unknown services give ORA-12514 (service name),
// ORA-12505 (SID) or ORA-12154 (neither alias nor service).
ConnectTarget ResolveConnectString(std::string_view connect, const std::filesystem::path& folder,
                                   const std::filesystem::path& tnsAdmin);

// localhost, a loopback address, or this machine's host name.
bool IsLocalHost(std::string_view host);

}  // namespace localdb
