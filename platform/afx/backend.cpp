#include "platform/afx/backend.h"

#include <atomic>

#include <utility>
#include "platform/afx/dialog_units.h"

#include "platform/afx/program_end.h"

namespace afx {
namespace {

std::atomic<Backend*> g_current{nullptr};

std::unique_ptr<Backend>& Owned() {
  static std::unique_ptr<Backend> owned;
  return owned;
}

int PresentThroughBackend(const platform::MessageBoxRequest& request) {
  if (ClosingEveryWindow()) {
    // The program is ending and opens no window; the text is kept where a log would see it.
    platform::PresentOnStandardError(request);
    return ClosedBoxAnswer(request.type);
  }
  Backend* backend = g_current.load(std::memory_order_acquire);
  return backend != nullptr ? backend->ShowMessageBox(request)
                            : platform::PresentOnStandardError(request);
}

}  // namespace

Backend* CurrentBackend() {
  return g_current.load(std::memory_order_acquire);
}

Backend* SetBackend(Backend* backend) {
  Backend* previous = g_current.exchange(backend, std::memory_order_acq_rel);
  // While a back end is in use, boxes go through it; when none is, the presenter that was there
  // before comes back (a test's recorder, or standard error).
  static platform::MessageBoxPresenter replaced;
  if (previous == nullptr && backend != nullptr) {
    replaced = platform::SetMessageBoxPresenter(&PresentThroughBackend);
  } else if (previous != nullptr && backend == nullptr) {
    platform::SetMessageBoxPresenter(std::move(replaced));
    replaced = nullptr;
  }
  return previous;
}

void SetBackend(std::unique_ptr<Backend> backend) {
  std::unique_ptr<Backend> old = std::exchange(Owned(), std::move(backend));
  SetBackend(Owned().get());
}

void ResetBackend() {
  SetBackend(static_cast<Backend*>(nullptr));
  Owned().reset();
}

void ReleaseOwnedBackend() {
  if (Owned() && CurrentBackend() == Owned().get()) ResetBackend();
}

CSize Backend::TextExtent(const CWnd* /*font_window*/, const std::string& text) const {
  // A fixed cell of a classic 8-point dialog font, where a back end measures no text.
  constexpr LONG kCellWidth = 6;
  constexpr LONG kCellHeight = 13;
  return CSize(static_cast<LONG>(text.size()) * kCellWidth, kCellHeight);
}

CRect Backend::MapDialogRect(const CDialog& /*dialog*/, const CRect& dialog_units) const {
  // The base units of a classic 8-point dialog font at 96 dpi.
  return DialogUnitsToPixels(dialog_units, BaseUnits{6, 13});
}

bool Backend::PaintToPng(CWnd* /*font_window*/, int /*width*/, int /*height*/,
                         const std::function<void(HDC)>& /*paint*/, const std::string& /*path*/,
                         std::string& error) {
  error = "this window system has no image writer";
  return false;
}

ScopedBackend::ScopedBackend(std::unique_ptr<Backend> backend)
    : owned_(std::move(backend)), previous_(SetBackend(owned_.get())) {}

ScopedBackend::ScopedBackend(Backend& backend) : previous_(SetBackend(&backend)) {}

ScopedBackend::~ScopedBackend() {
  SetBackend(previous_);
}

}  // namespace afx
