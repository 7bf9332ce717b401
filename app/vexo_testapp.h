// The application object: brings the network up, runs the operator panel modally and shuts the
// network down again when the panel has closed.
#pragma once

#include "platform/afx/afxwin.h"

class CVexo_TestAppApp : public CWinApp {
 public:
  CVexo_TestAppApp();

  BOOL InitInstance() override;
  // The session ends while the panel is open (log-off, shut-down, the Restart Manager): its
  // windows have closed, and the system may end the process before InitInstance gets past its
  // DoModal, so the network closes now; InitInstance then leaves it closed. During the bring-up
  // (a box of it open) the devices close now and the library goes when the bring-up returns;
  // the panel then never opens.
  void OnSessionEnding() override;

  DECLARE_MESSAGE_MAP()
};

// The one application object of the process.
extern CVexo_TestAppApp theApp;
