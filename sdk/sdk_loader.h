// Loading the SDK library, and the two steps that bracket the program's life on the network.
#pragma once

#include <cstdint>

// The SDK library's file name, looked up beside the executable, then on the system's search path.
inline constexpr const char* kSdkLibraryName = "ZerkaEcatSdk.DLL";

// Loads the library and fills every slot of SdkEntryTable (null where the library lacks a name).
// A library already held is freed first (its slots emptied). True when the library loaded, false
// when it did not (then every slot is empty if a library was held before, else untouched).
bool LoadSdkLibrary();
// The same for a library of another name or path (a bare name is looked up like the default one).
bool LoadSdkLibraryFrom(const char* file_name);
// Frees the library if one is held and empties every slot of SdkEntryTable, so that a later call
// reports ErrSdkEntryMissing like any empty slot; always true.
bool UnloadSdkLibrary();
// 1 while a library handle is held, else 0.
int32_t IsSdkLibraryLoaded();
// A name the held library exports beyond the SDK's entry points (a host setting of the simulated
// controller, for a tool or a test); null when no library is held or it lacks the name.
void (*SdkLibraryExport(const char* name))();

// Loads the library, opens the device and requests Operational for network 0, showing each failure
// to the operator. 1 when the device is open (whether or not Operational was reached), else 0.
int32_t OpenNetwork();
// Closes the device and frees the library; always 1.
int32_t CloseNetwork();
