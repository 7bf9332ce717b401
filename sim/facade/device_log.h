// An observable of the device's life for a test that watches the program from outside: when the
// environment variable ZERKA_SIM_DEVICE_LOG names a file, the library appends one line to it when
// the device is loaded ("load") and one when it has been unloaded and the network closed
// ("unload"), each written and closed at once, so the file tells what happened even when the
// process ended right after.
#pragma once

namespace zsim::facade {

void LogDeviceEvent(const char* line);

}  // namespace zsim::facade
