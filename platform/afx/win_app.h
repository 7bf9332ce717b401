// The application object and the program's entry into the framework.
#pragma once

#include <functional>
#include <string>

#include "platform/afx/message_map.h"
#include "platform/afx/wnd.h"

class CWinApp : public CCmdTarget {
 public:
  // Without a name, the name is the executable's file name without extension.
  explicit CWinApp(const char* app_name = nullptr);
  ~CWinApp() override;

  // Called once by afx::RunApplication. FALSE ends the program without a message loop.
  virtual BOOL InitInstance();
  // Called after InitInstance (and the message loop, if any); its result is the exit code.
  virtual int ExitInstance();
  // The session ends while InitInstance still runs (afx::EndSession): every window has been
  // closed, and the system may end the process as soon as this returns, before InitInstance gets
  // past its DoModal. Called once; by default nothing is to be done.
  virtual void OnSessionEnding();

  HICON LoadIcon(UINT id) const;
  // Names the per-user settings key; kept as given, nothing is stored anywhere.
  void SetRegistryKey(const char* key);
  // The standard Help command; there is no help file, so it does nothing.
  void OnHelp();

  const char* m_pszAppName = nullptr;
  const char* m_pszRegistryKey = nullptr;
  CWnd* m_pMainWnd = nullptr;
  // With AFX_RESTART_MANAGER_SUPPORT_RESTART, InitInstance registers the process for a restart by
  // the system's Restart Manager, with the restart switch and no recovery callback.
  DWORD m_dwRestartManagerSupportFlags = 0;

  DECLARE_MESSAGE_MAP()

 private:
  std::string app_name_;
  std::string registry_key_;
  CWinApp* previous_;
};

// The application object (the most recently constructed one that still exists); null if none.
CWinApp* AfxGetApp();
// A box owned by the active dialog, captioned with the application name.
int AfxMessageBox(const char* text, UINT type = MB_OK, UINT help_id = 0);
// No control container is needed; accepted for the shape of start-up.
BOOL AfxEnableControlContainer(void* occ_manager = nullptr);

// The class library's shell manager; nothing of the shell is managed here.
class CShellManager {
 public:
  CShellManager() = default;
};

namespace afx {
// The switch a restart by the Restart Manager starts the program with. The program takes no
// arguments, so it changes nothing.
inline constexpr const wchar_t* kRestartSwitch = L"/restart";
// Registers the process for a restart with this command line and these flags: the system's
// RegisterApplicationRestart on Windows, nothing elsewhere (there is no restart manager). Tests put
// a recorder in; SetRestartRegistrar returns the one it replaces, and an empty one restores the
// system's.
using RestartRegistrar = std::function<long(const wchar_t* command_line, DWORD flags)>;
RestartRegistrar SetRestartRegistrar(RestartRegistrar registrar);

// Runs the application object: InitInstance once; a FALSE result ends without a message loop;
// then ExitInstance, whose result is returned as the exit code. Arguments change nothing.
int RunApplication(int argc, char** argv);
// The application's name for captions: the application object's, or the executable's.
const char* ApplicationName();
}  // namespace afx
