// A pipe of the C runtime's file descriptors, both ends closed with it: test_support::Pipe, one per
// system (pipe_system.h, in posix/ and windows/).
#pragma once

#include "pipe_system.h"
