/*
 * Builds the drive's failure texts; one too long for the 160-byte buffer is cut at 159 characters.
 */
#include "drive/failure_text.h"

#include <cstdio>

std::string DriveFailureText(const char* operation, int32_t code) {
  char text[160];
  std::snprintf(text, sizeof(text), "%s function fail!, ec = %d", operation,
                static_cast<int>(code));
  return text;
}

const char* ServoFailureFormat(bool on) {
  return on ? "SERVO-ON Fail! err_code = %d" : "SERVO-OFF Fail! err_code = %d";
}
