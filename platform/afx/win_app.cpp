#include "platform/afx/win_app.h"

#include <cstdio>
#include <utility>

#include "platform/afx/backend.h"
#include "platform/afx/dialog.h"
#include "platform/afx/resources.h"
#include "platform/afx/restart_registration.h"
#include "platform/winapi/dynamic_library.h"
#include "platform/winapi/message_box.h"

namespace {

CWinApp* g_app = nullptr;

afx::RestartRegistrar& Registrar() {
  static afx::RestartRegistrar registrar = &afx::RegisterRestartWithTheSystem;
  return registrar;
}

}  // namespace

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
END_MESSAGE_MAP()

CWinApp::CWinApp(const char* app_name) : previous_(g_app) {
  app_name_ = app_name != nullptr ? app_name : platform::ApplicationName();
  m_pszAppName = app_name_.c_str();
  g_app = this;
}

CWinApp::~CWinApp() {
  if (g_app == this) g_app = previous_;
}

BOOL CWinApp::InitInstance() {
  // A restart after a crash, a hang or an update starts the program with the switch; no recovery
  // callback: there is nothing of the operator's to save.
  if ((m_dwRestartManagerSupportFlags & AFX_RESTART_MANAGER_SUPPORT_RESTART) != 0) {
    Registrar()(afx::kRestartSwitch, 0);
  }
  return TRUE;
}

int CWinApp::ExitInstance() {
  return 0;
}

void CWinApp::OnSessionEnding() {}

HICON CWinApp::LoadIcon(UINT id) const {
  return afx::IconHandle(id);
}

void CWinApp::SetRegistryKey(const char* key) {
  registry_key_ = key != nullptr ? key : "";
  m_pszRegistryKey = registry_key_.c_str();
}

void CWinApp::OnHelp() {}

CWinApp* AfxGetApp() {
  return g_app;
}

int AfxMessageBox(const char* text, UINT type, UINT /*help_id*/) {
  HWND owner = nullptr;
  if (CDialog* active = afx::ActiveDialog()) {
    owner = active->GetSafeHwnd();
  } else if (CWinApp* app = AfxGetApp(); app != nullptr && app->m_pMainWnd != nullptr) {
    owner = app->m_pMainWnd->GetSafeHwnd();
  }
  return platform::ShowMessageBox(owner, text, afx::ApplicationName(), type);
}

BOOL AfxEnableControlContainer(void* /*occ_manager*/) {
  return TRUE;
}

namespace afx {

RestartRegistrar SetRestartRegistrar(RestartRegistrar registrar) {
  if (!registrar) registrar = &afx::RegisterRestartWithTheSystem;
  return std::exchange(Registrar(), std::move(registrar));
}

const char* ApplicationName() {
  CWinApp* app = AfxGetApp();
  return app != nullptr && app->m_pszAppName != nullptr ? app->m_pszAppName
                                                        : platform::ApplicationName();
}

int RunApplication(int /*argc*/, char** /*argv*/) {
  CWinApp* app = AfxGetApp();
  if (app == nullptr) {
    std::fprintf(stderr, "%s: there is no application object to run.\n",
                 platform::ApplicationName());
    return 1;
  }
  // Every window here is a modal dialog that runs its own loop inside InitInstance, so a TRUE
  // result finds no window left to serve and goes straight on, as FALSE does.
  app->InitInstance();
  const int exit_code = app->ExitInstance();
  // A back end handed to the framework ends with the application, before static destruction.
  ReleaseOwnedBackend();
  return exit_code;
}

}  // namespace afx
