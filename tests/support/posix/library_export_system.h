// A visible symbol of a C name.
#pragma once

#define TEST_LIBRARY_EXPORT extern "C" __attribute__((visibility("default")))
