// The failure texts of the drive's operations, one form each, which the panel shows in its boxes
// and the command-line tool prints.
#pragma once

#include <cstdint>
#include <string>

// "<operation> function fail!, ec = <code>", the form of every drive operation's failure text.
std::string DriveFailureText(const char* operation, int32_t code);

// The servo's own forms, a printf format that takes the code: "SERVO-ON Fail! err_code = %d" when
// switching on, "SERVO-OFF Fail! err_code = %d" when switching off.
const char* ServoFailureFormat(bool on);
