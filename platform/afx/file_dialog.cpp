#include "platform/afx/file_dialog.h"

#include "platform/afx/backend.h"
#include "platform/afx/program_end.h"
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
  // Once the program is ending no dialog asks the operator anything.
  if (afx::CheckEndRequest()) return IDCANCEL;
  request_.owner = parent_ != nullptr ? parent_->GetSafeHwnd() : nullptr;
  // The dialog itself adds the default extension (SaveFileRequest), so that its question about
  // replacing a file is about the file that will be written; nothing is added here afterwards.
  std::string path;
  if (!backend->AskSaveFileName(request_, path) || path.empty()) return IDCANCEL;
  path_ = path;
  return IDOK;
}

namespace afx {

std::string WithDefaultExtension(const std::string& path, const std::string& extension) {
  const std::size_t slash = path.find_last_of("/\\");
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (extension.empty() || name.empty() || name.find('.') != std::string::npos) return path;
  return path + "." + extension;
}

}  // namespace afx
