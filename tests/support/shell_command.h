// Runs a command line through the system's shell and gives its exit status (-1 when it did not
// exit), one way per system (shell_command_system.h, in posix/ and windows/).
#pragma once

#include "shell_command_system.h"
