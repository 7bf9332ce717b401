// The save dialog's flags are the system's own (commdlg.h, through windows.h).
#pragma once

#include "platform/afx/afx_defs.h"
