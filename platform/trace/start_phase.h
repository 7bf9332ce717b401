// Where the program's start-up goes, for the start-up probe: the steps of start-up mark their end
// here, and a probe that wants the breakdown installs an observer that takes the time. Without an
// observer a mark costs one atomic load, so the marks stay in the program the operator runs.
#pragma once

namespace platform {

// Called with the name of the step that has just finished (a string literal), on the thread that
// runs start-up. Set before start-up begins.
using StartPhaseObserver = void (*)(const char* phase);

void SetStartPhaseObserver(StartPhaseObserver observer);
void MarkStartPhase(const char* phase);

}  // namespace platform
