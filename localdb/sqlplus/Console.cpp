#include "localdb/sqlplus/Console.h"

#include <termios.h>
#include <unistd.h>

#include <iostream>
#include <istream>
#include <ostream>

#include "localdb/sqlplus/SqlPlusError.h"

namespace localdb::sqlplus {

namespace {

// Turns the terminal's echo off for its lifetime.
class EchoOff {
public:
  EchoOff() {
    if (tcgetattr(STDIN_FILENO, &saved_) != 0) return;
    termios quiet = saved_;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    active_ = tcsetattr(STDIN_FILENO, TCSANOW, &quiet) == 0;
  }
  ~EchoOff() {
    if (active_) tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
  }
  EchoOff(const EchoOff&) = delete;
  EchoOff& operator=(const EchoOff&) = delete;
  bool Active() const { return active_; }

private:
  termios saved_{};
  bool active_ = false;
};

}  // namespace

Console::Console(std::istream& in, std::ostream& out) : in_(in), out_(out) {}

void Console::Print(std::string_view text) {
  if (!silenced_) {
    out_ << text;
    out_.flush();
  }
  if (spool_.is_open()) spool_ << text;
}

void Console::SpoolTo(const std::filesystem::path& file, bool append) {
  SpoolOff();
  spool_.open(file, append ? std::ios::app : std::ios::trunc);
  if (!spool_) throw OsError("SP2-0606: Cannot create SPOOL file \"" + file.string() + "\"");
  spoolName_ = file;
}

bool Console::SpoolOff() {
  if (!spool_.is_open()) return false;
  spool_.close();
  spoolName_.reset();
  return true;
}

std::optional<std::string> Console::ReadLine(std::string_view prompt, bool hidden) {
  out_ << prompt;
  out_.flush();
  if (spool_.is_open()) spool_ << prompt;
  std::string line;
  const bool terminal = hidden && &in_ == &std::cin && isatty(STDIN_FILENO);
  std::optional<EchoOff> echoOff;
  if (terminal) echoOff.emplace();
  const bool read = static_cast<bool>(std::getline(in_, line));
  if (echoOff && echoOff->Active()) out_ << "\n";
  if (!read) return std::nullopt;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

}  // namespace localdb::sqlplus
