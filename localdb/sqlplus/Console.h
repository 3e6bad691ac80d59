#pragma once
// Where the client writes and reads: the terminal output (which SET TERMOUT OFF silences while a
// script runs), the spool file that receives the same text, and standard input read line by line,
// so that answers to prompts are taken exactly when they are asked for.
#include <filesystem>
#include <fstream>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace localdb::sqlplus {

class Console {
public:
  Console(std::istream& in, std::ostream& out);

  // Written to the terminal unless it is silenced, and to the spool file when one is open.
  void Print(std::string_view text);
  void SetSilenced(bool silenced) { silenced_ = silenced; }

  // Opens (creating or replacing, or appending to) the spool file; OsError when it cannot.
  void SpoolTo(const std::filesystem::path& file, bool append);
  // False when no spool file was open.
  bool SpoolOff();
  std::optional<std::filesystem::path> SpoolFile() const { return spoolName_; }

  // Shows prompt (also when silenced) and reads one line without its line break; empty at the end
  // of the input. A hidden answer is not echoed when the input is a terminal.
  std::optional<std::string> ReadLine(std::string_view prompt, bool hidden = false);

private:
  std::istream& in_;
  std::ostream& out_;
  bool silenced_ = false;
  std::ofstream spool_;
  std::optional<std::filesystem::path> spoolName_;
};

}  // namespace localdb::sqlplus
