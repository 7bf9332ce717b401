// The SDK's error display: formats like printf and shows the text in an error box of the host.
#include <cstdarg>
#include <cstdio>
#include <string>

#include "sim/facade/facade_state.h"

ZSIM_EXPORT void ecUtl_ShowError_A(void* owner, const char* format, ...) {
  zsim::facade::CountCall(zsim::facade::EntryPoint::kShowError);
  if (format == nullptr) format = "";
  va_list values;
  va_start(values, format);
  va_list measuring;
  va_copy(measuring, values);
  const int length = std::vsnprintf(nullptr, 0, format, measuring);
  va_end(measuring);
  std::string text(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
  if (length > 0) std::vsnprintf(text.data(), text.size() + 1, format, values);
  va_end(values);
  zsim::facade::ShowMessage(owner, text.c_str(), "Error", 0x10 /* MB_OK | MB_ICONERROR */);
}
