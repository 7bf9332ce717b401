// Loading the SDK library, and the two steps that bracket the program's life on the network.
#pragma once

#include <cstdint>

// The SDK library's file name, looked up beside the executable, then on the system's search path.
inline constexpr const char* kSdkLibraryName = "ZerkaEcatSdk.DLL";

// Loads the library and fills every slot of SdkEntryTable (null where the library lacks a name).
// True when the library loaded, false (no slot touched) when it did not.
bool LoadSdkLibrary();
// The same for a library of another name or path (a bare name is looked up like the default one).
bool LoadSdkLibraryFrom(const char* file_name);
// Frees the library if one is held; always true. The slots keep their values.
bool UnloadSdkLibrary();
// 1 while a library handle is held, else 0.
int32_t IsSdkLibraryLoaded();

// Loads the library, opens the device and requests Operational for network 0, showing each failure
// to the operator. 1 when the device is open (whether or not Operational was reached), else 0.
int32_t OpenNetwork();
// Closes the device and frees the library; always 1.
int32_t CloseNetwork();
