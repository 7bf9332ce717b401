// The dialog framework: everything the program's dialog code is written against.
#pragma once

#include "platform/afx/afx_defs.h"
#include "platform/afx/backend.h"
#include "platform/afx/combo_box.h"
#include "platform/afx/cstring.h"
#include "platform/afx/data_exchange.h"
#include "platform/afx/dialog.h"
#include "platform/afx/dialog_units.h"
#include "platform/afx/menu.h"
#include "platform/afx/message_map.h"
#include "platform/afx/paint_dc.h"
#include "platform/afx/program_end.h"
#include "platform/afx/resources.h"
#include "platform/afx/win_app.h"
#include "platform/afx/wnd.h"
#include "platform/winapi/message_box.h"
#include "platform/winapi/win_types.h"
