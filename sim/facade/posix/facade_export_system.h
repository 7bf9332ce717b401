// What the library exports: visible symbols of C names (the rest is hidden by the build).
#pragma once

#define ZSIM_EXPORT extern "C" __attribute__((visibility("default")))
