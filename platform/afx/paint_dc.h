// A paint context for a window, as handed out by WM_PAINT.
#pragma once

#include "platform/afx/afx_defs.h"
#include "platform/afx/dc.h"

class CWnd;

class CPaintDC : public CDC {
 public:
  explicit CPaintDC(CWnd* wnd);
  ~CPaintDC() override;
  CPaintDC(const CPaintDC&) = delete;
  CPaintDC& operator=(const CPaintDC&) = delete;

  // Draws the icon with its top-left corner at (x, y) in client pixels.
  BOOL DrawIcon(int x, int y, HICON icon);

 private:
  CWnd* wnd_;
};
