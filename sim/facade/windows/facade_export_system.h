// What the library exports: the DLL's exports, by C names.
#pragma once

#define ZSIM_EXPORT extern "C" __declspec(dllexport)
