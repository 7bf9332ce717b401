// vexo-drive: the drive layer of the panel on the command line.
#include <iostream>
#include <string>
#include <vector>

#include "cli/terminal.h"
#include "cli/vexo_drive.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  vexo_cli::Streams streams{std::cout, std::cerr, &std::cin, vexo_cli::IsTerminal(stderr)};
  return vexo_cli::RunVexoDrive(args, streams);
}
