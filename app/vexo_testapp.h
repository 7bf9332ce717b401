// The application object: brings the network up, runs the operator panel modally and shuts the
// network down again when the panel has closed.
#pragma once

#include "platform/afx/afxwin.h"

class CVexo_TestAppApp : public CWinApp {
 public:
  CVexo_TestAppApp();

  BOOL InitInstance() override;

  DECLARE_MESSAGE_MAP()
};

// The one application object of the process.
extern CVexo_TestAppApp theApp;
