// A DLL export of a C name.
#pragma once

#define TEST_LIBRARY_EXPORT extern "C" __declspec(dllexport)
