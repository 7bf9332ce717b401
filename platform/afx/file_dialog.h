// The system's dialog that asks where to save a file, in the class library's shape:
//
//   CFileDialog dlg(FALSE, "csv", "scope.csv", OFN_OVERWRITEPROMPT, "CSV files (*.csv)|*.csv||",
//                   this);
//   if (dlg.DoModal() == IDOK) Save(dlg.GetPathName());
//
// Only saving is offered. The filter is "description|patterns|...|" as the class library takes it.
// Timers keep firing while it is open, as in every modal loop. Once the program has begun to end
// (afx::CloseEveryWindow) it opens no more, and an open one closes as cancelled.
#pragma once

#include <string>

#include "platform/afx/afx_defs.h"
#include "platform/afx/cstring.h"

class CWnd;

// OFN_OVERWRITEPROMPT: the system's own on Windows (file_dialog_system.h).
#include "file_dialog_system.h"

namespace afx {

// What a back end's save dialog is asked. Every back end hands the default extension to the
// dialog itself (Win32's lpstrDefExt, Qt's default suffix, the scripted back end through
// WithDefaultExtension), which adds it to a name typed without one before it checks for an existing
// file: so the question about replacing a file is asked about the name that will be written, and
// the path it returns is final.
struct SaveFileRequest {
  HWND owner = nullptr;
  std::string default_extension;  // without the dot
  std::string file_name;          // suggested
  std::string filter;             // "CSV files (*.csv)|*.csv||"
  bool overwrite_prompt = true;
};

// The rule the dialogs follow: `extension` is added to a file name that has no dot.
std::string WithDefaultExtension(const std::string& path, const std::string& extension);

}  // namespace afx

class CFileDialog {
 public:
  CFileDialog(BOOL open_file_dialog, const char* default_extension = nullptr,
              const char* file_name = nullptr, DWORD flags = OFN_OVERWRITEPROMPT,
              const char* filter = nullptr, CWnd* parent = nullptr);

  // IDOK with the chosen path, IDCANCEL when the operator cancelled (or the dialog could not
  // be shown: no back end, or an open-file dialog, which this framework does not offer).
  INT_PTR DoModal();
  CString GetPathName() const { return CString(path_); }

 private:
  bool open_;
  afx::SaveFileRequest request_;
  CWnd* parent_;
  std::string path_;
};
