// A save over an existing file that the system refuses, for the tests that a failed save keeps
// the earlier file byte for byte. On POSIX the file's folder takes no new file: it is made
// read-only, and a test run as root also gives up, on the calling thread and for the object's
// life, the capabilities that pass over permissions. On Windows, where a read-only folder still
// takes new files, the file itself is made read-only and held open without sharing, as another
// program holding it would (Wine replaces a read-only file, but not one that is open).
#pragma once

// test_support::RefusedSave, one per system (refused_save_system.h, in posix/ and windows/).
#include "refused_save_system.h"
