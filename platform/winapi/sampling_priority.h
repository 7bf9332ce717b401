// A thread that samples on deadlines a few milliseconds apart is only as punctual as the system
// lets it run: on a machine busy with other work an ordinary thread can wait a hundred
// milliseconds for a processor, and its samples are then gaps. The sampling thread asks to run
// ahead of ordinary threads (Linux: the lowest real-time priority, where the user may have it;
// Windows: time-critical). It only copies a few bytes per deadline and sleeps in between, so it
// takes nothing from the others. Where the system refuses, the thread runs as before.
#pragma once

namespace platform {

// For the calling thread, until it ends. True when the system granted it.
bool RunAheadOfOrdinaryThreads();

}  // namespace platform
