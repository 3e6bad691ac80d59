#include "localdb/tool/AdminTool.h"

#include <fstream>
#include <iostream>
#include <sstream>
#include <tuple>

#include "localdb/engine/DbError.h"
#include "localdb/storage/Accounts.h"
#include "localdb/session/TnsNames.h"
#include "localdb/storage/Catalog.h"
#include "localdb/storage/Paths.h"
#include "localdb/tool/HomeRegistration.h"
#include "localdb/sqlplus/InterruptWatch.h"
#include "localdb/sqlplus/Console.h"
#include "localdb/sqlplus/SqlPlus.h"
#include "localdb/sqlplus/SqlPlusError.h"

namespace localdb::tool {

namespace {

constexpr const char* kUsage =
    "usage: localdb [--dir DIR] create SERVICE      (SYS and SYSTEM passwords on standard input)\n"
    "       localdb [--dir DIR] run SERVICE USER FILE...  (the password on standard input)\n";

struct Arguments {
  std::filesystem::path folder;
  std::vector<std::string> words;
};

Arguments Parse(const std::vector<std::string>& arguments) {
  Arguments parsed;
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (arguments[i] == "--dir" && i + 1 < arguments.size()) parsed.folder = arguments[++i];
    else parsed.words.push_back(arguments[i]);
  }
  return parsed;
}

std::string ReadLine(std::istream& in) {
  std::string line;
  std::getline(in, line);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

int Create(const std::filesystem::path& folder, const std::string& service, std::istream& in, std::ostream& out,
           std::ostream& err) {
  const std::string sys = ReadLine(in);
  const std::string system = ReadLine(in);
  if (sys.empty() || system.empty()) {
    err << "localdb: the SYS and SYSTEM passwords must not be empty (one a line on standard input)\n";
    return 1;
  }
  const std::string name = NormalizeServiceName(service);
  CreateDatabase(ServiceFile(folder, name), name, sys, system);
  WriteTnsNames(TnsAdminFolder(folder), ListServices(folder));
  out << "Database " << name << " created in " << ServiceFile(folder, name).string() << "\n";
  // The library sits beside this program; its home is the folder above.
  const std::filesystem::path home = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path();
  try {
    if (RegisterOracleHome(home, TnsAdminFolder(folder)).empty())
      err << "localdb: all Oracle home keys HOME0..HOME4 are taken; localdb is not registered\n";
  } catch (const std::exception& e) {
    err << "localdb: not registered as an Oracle home: " << e.what() << "\n";
  }
  return 0;
}

// "USER" or "USER AS SYSDBA".
std::pair<std::string, ConnectMode> UserAndMode(const std::string& text) {
  std::istringstream words(text);
  std::string user, as, mode;
  words >> user >> as >> mode;
  for (char& c : mode) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (mode == "SYSDBA") return {user, ConnectMode::SysDba};
  if (mode == "SYSOPER") return {user, ConnectMode::SysOper};
  return {user, ConnectMode::Normal};
}

// The files run silently through the SQL*Plus script layer, as "sqlplus -S" would run them one
// after the other; the status is 1 when a statement failed and EXIT gave no code of its own.
int Run(const std::filesystem::path& folder, const std::vector<std::string>& words, std::istream& in, std::ostream& out,
        std::ostream& err) {
  const std::string name = NormalizeServiceName(words[1]);
  sqlplus::Credentials credentials;
  std::tie(credentials.user, credentials.mode) = UserAndMode(words[2]);
  credentials.password = ReadLine(in);
  credentials.identifier = name;
  sqlplus::Console console(in, out);
  sqlplus::SqlPlus plus(console, folder, true);
  if (!plus.Connect(credentials, true)) return 1;
  // Ctrl+C breaks the statement running, ends the run and rolls its open work back.
  sqlplus::InterruptWatch interrupt([&plus] { plus.Break(); });
  plus.SetStop(&interrupt.Interrupted());
  try {
    for (size_t i = 3; i < words.size() && !interrupt.Interrupted() && !plus.ExitCode(); ++i) {
      try {
        plus.RunFile(words[i], {});
      } catch (const sqlplus::SqlPlusError& e) {
        console.Print(std::string(e.what()) + "\n");
        return 1;
      }
    }
  } catch (const sqlplus::EndOfInput&) {
  }
  if (interrupt.Interrupted()) {
    plus.Rollback();
    err << "Rolled back.\n";
    return 1;
  }
  const bool exited = plus.ExitCode().has_value();
  const int code = plus.Finish();
  return exited ? code : plus.Failures() == 0 ? 0 : 1;
}

}  // namespace

int RunAdminTool(const std::vector<std::string>& arguments, std::istream& in, std::ostream& out, std::ostream& err) {
  const Arguments parsed = Parse(arguments);
  const std::vector<std::string>& words = parsed.words;
  try {
    const std::filesystem::path folder = DatabaseFolder(parsed.folder);
    if (words.size() == 2 && words[0] == "create") return Create(folder, words[1], in, out, err);
    if (words.size() >= 4 && words[0] == "run") return Run(folder, words, in, out, err);
  } catch (const ServerError& e) {
    err << e.what() << "\n";
    return 1;
  } catch (const std::exception& e) {
    err << "localdb: " << e.what() << "\n";
    return 1;
  }
  err << kUsage;
  return 2;
}

}  // namespace localdb::tool
