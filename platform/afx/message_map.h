// Message maps: each class that handles messages has a static table of {message, notification,
// control id, handler} in declaration order, chained to its base class's table. Dispatch walks the
// most derived table first, then the bases, and calls the first entry that matches.
//
// Usage, in the class:           DECLARE_MESSAGE_MAP()
// and in its source file:        BEGIN_MESSAGE_MAP(CMyDlg, CDialogEx)
//                                  ON_WM_TIMER()
//                                  ON_BN_CLICKED(IDC_GO, &CMyDlg::OnBnClickedGo)
//                                END_MESSAGE_MAP()
// Handlers are named as pointers to members (`&Class::Handler`); the entry calls them with the
// signature the message has, so a wrong signature does not compile.
#pragma once

#include "platform/afx/afx_defs.h"

class CCmdTarget;

struct AFX_MSGMAP_ENTRY {
  using Handler = LRESULT (*)(CCmdTarget* target, WPARAM wparam, LPARAM lparam);
  UINT nMessage;  // WM_*
  UINT nCode;     // notification code, for WM_COMMAND
  UINT nID;       // control or command id, for WM_COMMAND
  Handler pfn;    // null in the terminating entry
};

struct AFX_MSGMAP {
  const AFX_MSGMAP* (*pfnGetBaseMap)();
  const AFX_MSGMAP_ENTRY* lpEntries;
};

// The root of every class that receives messages: windows and the application object.
class CCmdTarget {
 public:
  CCmdTarget() = default;
  CCmdTarget(const CCmdTarget&) = delete;
  CCmdTarget& operator=(const CCmdTarget&) = delete;
  virtual ~CCmdTarget() = default;

  virtual const AFX_MSGMAP* GetMessageMap() const { return GetThisMessageMap(); }

  // Finds the first matching entry, most derived table first. For WM_COMMAND, code and id must
  // match too (BN_CLICKED is 0, so ON_COMMAND and ON_BN_CLICKED entries are the same thing).
  static const AFX_MSGMAP_ENTRY* FindEntry(const AFX_MSGMAP* map, UINT message, UINT code, UINT id);

  // Calls the handler of the first matching entry; FALSE when no entry matches.
  BOOL DispatchMapped(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result);

 protected:
  static const AFX_MSGMAP* GetThisMessageMap();
};

#define DECLARE_MESSAGE_MAP()                   \
 protected:                                     \
  static const AFX_MSGMAP* GetThisMessageMap(); \
  const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)        \
  const AFX_MSGMAP* theClass::GetMessageMap() const { \
    return GetThisMessageMap();                       \
  }                                                   \
  const AFX_MSGMAP* theClass::GetThisMessageMap() {   \
    using ThisClass [[maybe_unused]] = theClass;      \
    using TheBaseClass [[maybe_unused]] = baseClass;  \
    static const AFX_MSGMAP_ENTRY _messageEntries[] = {
#define END_MESSAGE_MAP()                                                                       \
  { 0, 0, 0, nullptr }                                                                          \
  }                                                                                             \
  ;                                                                                             \
  static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
  return &messageMap;                                                                           \
  }

// WM_COMMAND entries: a command id, or a control id with a notification code.
#define ON_CONTROL(code, id, memberFxn)                        \
  {WM_COMMAND, static_cast<UINT>(code), static_cast<UINT>(id), \
   [](CCmdTarget* target, WPARAM, LPARAM) -> LRESULT {         \
     (static_cast<ThisClass*>(target)->*(memberFxn))();        \
     return 0;                                                 \
   }},
#define ON_COMMAND(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_SELENDOK(id, memberFxn) ON_CONTROL(CBN_SELENDOK, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)

// Window messages with the class library's handler names and signatures.
#define ON_WM_SYSCOMMAND()                                                                \
  {WM_SYSCOMMAND, 0, 0, [](CCmdTarget* target, WPARAM wparam, LPARAM lparam) -> LRESULT { \
     static_cast<ThisClass*>(target)->OnSysCommand(static_cast<UINT>(wparam), lparam);    \
     return 0;                                                                            \
   }},
#define ON_WM_PAINT()                                                  \
  {WM_PAINT, 0, 0, [](CCmdTarget* target, WPARAM, LPARAM) -> LRESULT { \
     static_cast<ThisClass*>(target)->OnPaint();                       \
     return 0;                                                         \
   }},
#define ON_WM_QUERYDRAGICON()                                                              \
  {WM_QUERYDRAGICON, 0, 0, [](CCmdTarget* target, WPARAM, LPARAM) -> LRESULT {             \
     return reinterpret_cast<LRESULT>(static_cast<ThisClass*>(target)->OnQueryDragIcon()); \
   }},
#define ON_WM_TIMER()                                                         \
  {WM_TIMER, 0, 0, [](CCmdTarget* target, WPARAM wparam, LPARAM) -> LRESULT { \
     static_cast<ThisClass*>(target)->OnTimer(static_cast<UINT_PTR>(wparam)); \
     return 0;                                                                \
   }},
#define ON_WM_CLOSE()                                                  \
  {WM_CLOSE, 0, 0, [](CCmdTarget* target, WPARAM, LPARAM) -> LRESULT { \
     static_cast<ThisClass*>(target)->OnClose();                       \
     return 0;                                                         \
   }},
#define ON_WM_QUERYENDSESSION()                                                  \
  {WM_QUERYENDSESSION, 0, 0, [](CCmdTarget* target, WPARAM, LPARAM) -> LRESULT { \
     return static_cast<ThisClass*>(target)->OnQueryEndSession();                \
   }},
#define ON_WM_ENDSESSION()                                                         \
  {WM_ENDSESSION, 0, 0, [](CCmdTarget* target, WPARAM wparam, LPARAM) -> LRESULT { \
     static_cast<ThisClass*>(target)->OnEndSession(static_cast<BOOL>(wparam));     \
     return 0;                                                                     \
   }},
