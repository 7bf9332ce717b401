/*
 * Ties a back end's paint session to an object's lifetime: construction begins it, DrawIcon draws
 * within it and destruction ends it.
 */
#include "platform/afx/paint_dc.h"

#include "platform/afx/backend.h"
#include "platform/afx/wnd.h"

CPaintDC::CPaintDC(CWnd* wnd) : wnd_(wnd) {
  font_window_ = wnd;
  afx::Backend* backend = afx::CurrentBackend();
  if (wnd_ != nullptr && wnd_->GetSafeHwnd() != nullptr && backend != nullptr) {
    m_hDC = backend->BeginPaint(*wnd_);
  }
}

CPaintDC::~CPaintDC() {
  afx::Backend* backend = afx::CurrentBackend();
  // The window can lose its handle while this object lives, so it is checked again before
  // EndPaint.
  if (m_hDC != nullptr && backend != nullptr && wnd_->GetSafeHwnd() != nullptr) {
    backend->EndPaint(*wnd_, m_hDC);
  }
}

BOOL CPaintDC::DrawIcon(int x, int y, HICON icon) {
  afx::Backend* backend = afx::CurrentBackend();
  if (m_hDC == nullptr || backend == nullptr || icon == nullptr) return FALSE;
  return backend->DrawIcon(m_hDC, x, y, icon);
}
