#include "platform/afx/file_dialog.h"

#include "platform/afx/backend.h"
#include "platform/afx/wnd.h"

CFileDialog::CFileDialog(BOOL open_file_dialog, const char* default_extension,
                         const char* file_name, DWORD flags, const char* filter, CWnd* parent)
    : open_(open_file_dialog != FALSE), parent_(parent) {
  request_.default_extension = default_extension != nullptr ? default_extension : "";
  request_.file_name = file_name != nullptr ? file_name : "";
  request_.filter = filter != nullptr ? filter : "";
  request_.overwrite_prompt = (flags & OFN_OVERWRITEPROMPT) != 0;
}

INT_PTR CFileDialog::DoModal() {
  afx::Backend* backend = afx::CurrentBackend();
  if (open_ || backend == nullptr) return IDCANCEL;
  request_.owner = parent_ != nullptr ? parent_->GetSafeHwnd() : nullptr;
  std::string path;
  if (!backend->AskSaveFileName(request_, path) || path.empty()) return IDCANCEL;
  const auto slash = path.find_last_of("/\\");
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (!request_.default_extension.empty() && name.find('.') == std::string::npos) {
    path += "." + request_.default_extension;
  }
  path_ = path;
  return IDOK;
}
