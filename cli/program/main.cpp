// vexo-drive: the drive layer of the panel on the command line.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "cli/program/interruptible_input.h"
#include "cli/program/terminal.h"
#include "cli/program/vexo_drive.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  // Standard input is read only by "run -", through a reader that a stop request interrupts.
  vexo_cli::InterruptibleInputBuffer input_buffer(fileno(stdin));
  std::istream input(&input_buffer);
  vexo_cli::Streams streams{std::cout, std::cerr, &input, vexo_cli::IsTerminal(stderr)};
  return vexo_cli::RunVexoDrive(args, streams);
}
