// The localdb administration tool's entry point.
#include <iostream>

#include "localdb/tool/AdminTool.h"

int main(int argc, char** argv) {
  return localdb::tool::RunAdminTool(std::vector<std::string>(argv + 1, argv + argc), std::cin, std::cout, std::cerr);
}
