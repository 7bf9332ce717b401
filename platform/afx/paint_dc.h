// A paint context for a window, as handed out by WM_PAINT.
#pragma once

#include "platform/afx/afx_defs.h"

class CWnd;

class CPaintDC {
 public:
  explicit CPaintDC(CWnd* wnd);
  ~CPaintDC();
  CPaintDC(const CPaintDC&) = delete;
  CPaintDC& operator=(const CPaintDC&) = delete;

  HDC GetSafeHdc() const { return m_hDC; }
  // Draws the icon with its top-left corner at (x, y) in client pixels.
  BOOL DrawIcon(int x, int y, HICON icon);

  HDC m_hDC = nullptr;

 private:
  CWnd* wnd_;
};
