// A stand-in for SQL*Plus: reports what it was given (its arguments, the script it was asked to
// run, the first line of its standard input) and prints a line with non-ASCII letters, one
// ending in CR LF and one in LF alone.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
  std::string args;
  std::string script;
  for (int i = 1; i < argc; ++i) {
    args += (i > 1 ? "|" : "") + std::string(argv[i]);
    if (argv[i][0] == '@') script = argv[i] + 1;
  }
  std::cout << "args: " << args << "\n";
  std::ifstream file(script);
  for (std::string line; std::getline(file, line);) std::cout << "script: " << line << "\n";
  std::string input;
  if (std::getline(std::cin, input)) std::cout << "stdin: " << input << "\n";
  std::cout << "Gr\xc3\xbc\xc3\x9f"
               "e\r\n"
            << "end\n";
  return 0;
}
