// The program asked to end from outside its windows: a signal on Linux, the end of the session on
// Windows. It ends as the operator would end it: every window closes, so each modal loop returns
// and the code after each DoModal runs (the application object closes the network there).
#pragma once

#include <functional>

#include "platform/afx/afx_defs.h"

namespace afx {

// Closes every window of the program, innermost first: the open message boxes (each answered as
// ClosedBoxAnswer says) and save dialogs (cancelled), then the modeless dialogs (their timers
// stopped, destroyed: EndModelessDialogs), then the modal dialogs (their timers stopped, ended with
// IDCANCEL). From then on none opens: DoModal and a save dialog return IDCANCEL without a window,
// and a box is answered at once, its text written to standard error so that it is not lost. The
// loops return once the caller goes back to them. Only the first call does anything.
void CloseEveryWindow();
// True once CloseEveryWindow has run (from any thread).
bool ClosingEveryWindow();
// The program runs as before again (tests that run several programs in one process).
void ResetClosingEveryWindow();

// The answer of a box that the program closed: Cancel where the box has one, No for a yes/no box,
// Abort for abort/retry/ignore, else OK: what the operator's leaving would mean.
int ClosedBoxAnswer(UINT type);

// Where end requests arrive outside the event loop (a signal's pipe, read when the loop is back):
// `check` says whether one is waiting. Asked before a dialog opens, so that a request made while
// the program was busy (bring-up) ends it before a window shows. An empty function removes it.
void SetEndRequestCheck(std::function<bool()> check);
// Asks the check, and closes every window if a request is waiting; true when the program ends.
bool CheckEndRequest();

// The session ends under the program (WM_ENDSESSION with a true wParam: log-off, shut-down, the
// Restart Manager closing it): every window closes, then the application object does what it does
// after its windows have closed (CWinApp::OnSessionEnding), at once, because the system may end
// the process as soon as the message has been answered. Only the first call does anything.
void EndSession();

}  // namespace afx
