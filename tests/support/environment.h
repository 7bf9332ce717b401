// Setting and removing the variables that the simulated library reads with getenv, one way per
// system (environment_system.h, in posix/ and windows/): test_support::SetEnvironmentVariableTo
// and test_support::RemoveEnvironmentVariable.
#pragma once

#include "environment_system.h"
