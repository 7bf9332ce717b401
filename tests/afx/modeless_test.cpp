// Modeless dialogs from templates as data beside a running modal one, their keys, their end with
// their owner, and what a device context draws, on the scripted back end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/afx/afxwin.h"
#include "platform/afx/scripted/scripted_ui.h"

namespace {

using afx::ControlKind;
using afx::DrawOp;
using afx::scripted::ScriptedUi;
using Log = std::vector<std::string>;

constexpr UINT kOwnerId = 910;
constexpr UINT kToolId = 911;
constexpr int kApply = 201;     // push button
constexpr int kLabel = 202;     // static
constexpr int kFollow = 203;    // auto check box
constexpr int kDisabled = 204;  // disabled push button
constexpr int kLines = 205;     // read-only multi-line edit
// Both dialogs use this same id. Timers belong to their window, so the two run at their own
// periods without disturbing each other.
constexpr UINT_PTR kTimer = 7;

constexpr uint32_t kChild = WS_CHILD | WS_VISIBLE;
constexpr afx::ControlTemplate kOwnerControls[] = {
    {IDOK, ControlKind::kDefPushButton, "OK", 4, 4, 40, 14, kChild | WS_TABSTOP, 0},
};
// The order of the entries is the tab order that the keyboard test relies on: Apply, Follow, the
// multi-line edit, Close, then Apply again. The label has no tab stop and the disabled button is
// passed over.
constexpr afx::ControlTemplate kToolControls[] = {
    {kLabel, ControlKind::kStatic, "State", 4, 4, 40, 10, kChild, 0},
    {kApply, ControlKind::kPushButton, "Apply", 4, 16, 40, 14, kChild | WS_TABSTOP, 0},
    {kDisabled, ControlKind::kPushButton, "Reset", 48, 16, 40, 14,
     kChild | WS_TABSTOP | WS_DISABLED, 0},
    {kFollow, ControlKind::kCheckBox, "Follow", 4, 32, 40, 10,
     kChild | WS_TABSTOP | BS_AUTOCHECKBOX, 0},
    {kLines, ControlKind::kEdit, nullptr, 4, 44, 80, 40,
     kChild | WS_TABSTOP | ES_MULTILINE | ES_READONLY | WS_VSCROLL, 0},
    {IDCANCEL, ControlKind::kPushButton, "Close", 90, 16, 40, 14, kChild | WS_TABSTOP, 0},
};
const afx::DialogTemplate kDialogs[] = {
    {kOwnerId, "Owner", 200, 100, "MS Shell Dlg", 8, WS_POPUP | WS_CAPTION | WS_SYSMENU, 0,
     kOwnerControls},
    {kToolId, "Tool", 140, 90, "MS Shell Dlg", 8, WS_POPUP | WS_CAPTION | WS_SYSMENU, 0,
     kToolControls},
};

// The modeless window under test. It writes to a log owned by the test, so that the entry made
// while its window is being destroyed can still be read afterwards; that log must outlive the
// dialog.
class CToolDlg : public CDialogEx {
 public:
  explicit CToolDlg(Log& log) : CDialogEx(kToolId), log_(log) {}
  int ticks = 0;

 protected:
  BOOL OnInitDialog() override {
    CDialogEx::OnInitDialog();
    // At a period of 10 this ticks ten times for each tick of the owner's timer, which has a
    // period of 100.
    SetTimer(kTimer, 10);
    return TRUE;
  }
  void OnApply() { log_.push_back("apply"); }
  void OnReset() { log_.push_back("reset"); }
  void OnTimer(UINT_PTR) { ++ticks; }
  // Makes one call of each kind in a fixed order, and the painting test compares the recorded
  // operations by index. A call added or moved here changes those indexes.
  void OnPaint() {
    CPaintDC dc(this);
    CPen red(PS_SOLID, 2, RGB(255, 0, 0));
    // The previous pen is kept and selected again below, so the rectangle is drawn in black and
    // the context no longer uses the local pen when that is destroyed.
    CPen* old = dc.SelectObject(&red);
    dc.MoveTo(1, 2);
    dc.LineTo(30, 40);
    const POINT trace[] = {{0, 10}, {5, 8}, {10, 3}};
    dc.Polyline(trace, 3);
    dc.SelectObject(old);
    // Without a filling brush the rectangle is an outline only.
    dc.SelectStockObject(NULL_BRUSH);
    dc.Rectangle(2, 3, 50, 60);
    // Takes a corner and a size, so 5, 6, 7, 8 covers the rectangle from (5, 6) to (12, 14). The
    // list further down holds edges instead.
    dc.FillSolidRect(5, 6, 7, 8, RGB(0, 0, 255));
    dc.SetTextColor(RGB(0, 128, 0));
    dc.TextOut(9, 11, "1000 counts");
    const RECT columns[] = {{20, 1, 21, 9}, {21, 4, 30, 5}};
    dc.FillSolidRects(columns, 2, RGB(0, 158, 115));
  }
  // Looks at the owner at the moment this window goes. "open" means the owner still had its
  // window, which is how the tests prove the order of closing; no owner at all counts as "closed".
  void PostNcDestroy() override {
    const CWnd* owner = GetOwnerWindow();
    log_.push_back(std::string("gone; owner ") +
                   (owner != nullptr && owner->GetSafeHwnd() != nullptr ? "open" : "closed"));
  }
  DECLARE_MESSAGE_MAP()

 private:
  Log& log_;
};

BEGIN_MESSAGE_MAP(CToolDlg, CDialogEx)
ON_WM_TIMER()
ON_WM_PAINT()
ON_BN_CLICKED(kApply, &CToolDlg::OnApply)
ON_BN_CLICKED(kDisabled, &CToolDlg::OnReset)
END_MESSAGE_MAP()

class COwnerDlg : public CDialogEx {
 public:
  COwnerDlg() : CDialogEx(kOwnerId) {}
  int ticks = 0;

 protected:
  BOOL OnInitDialog() override {
    CDialogEx::OnInitDialog();
    SetTimer(kTimer, 100);
    return TRUE;
  }
  void OnTimer(UINT_PTR) { ++ticks; }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(COwnerDlg, CDialogEx)
ON_WM_TIMER()
END_MESSAGE_MAP()

class ModelessTest : public ::testing::Test {
 protected:
  // The resources hold just the two dialog templates; the other two lists stay empty.
  void SetUp() override { afx::UseResources({kDialogs, {}, {}}); }
  ScriptedUi ui;
  // Declared before the tool dialog, which keeps a reference to it and is therefore destroyed
  // first.
  Log log;
  COwnerDlg owner;
  CToolDlg tool{log};
};

// Advancing by 200 gives the owner 200 / 100 = 2 ticks and the tool 200 / 10 = 20. The script does
// not close the tool, so its "gone" entry comes from the end of the owner.
TEST_F(ModelessTest, OpensBesideTheModalLoopAndBothWindowsTick) {
  ui.RunModal(owner, [&](ScriptedUi&) {
    ASSERT_TRUE(tool.Create(kToolId, &owner));
    EXPECT_FALSE(tool.Create(kToolId, &owner)) << "one window per object";
    EXPECT_TRUE(tool.IsModeless());
    EXPECT_TRUE(tool.IsWindowVisible());
    EXPECT_EQ(ui.ActiveDialog(), &tool) << "a new window is the active one";
    EXPECT_EQ(ui.Caption(), "Tool");
    ui.AdvanceTime(200);
    EXPECT_EQ(owner.ticks, 2);
    EXPECT_EQ(tool.ticks, 20);
    ui.Click(kApply);
    // Activating nothing hands the input back to the modal dialog, as the caption then shows.
    ui.Activate(nullptr);
    EXPECT_EQ(ui.Caption(), "Owner");
    EXPECT_EQ(ui.OpenDialogCount(), 1) << "the modeless window is no modal dialog";
  });
  EXPECT_EQ(log, (Log{"apply", "gone; owner open"}));
}

TEST_F(ModelessTest, EscapeClosesOnlyThatWindowAndTheOwnerGoesOn) {
  ui.RunModal(owner, [&](ScriptedUi&) {
    ASSERT_TRUE(tool.Create(kToolId, &owner));
    // The new window is the active one, so Escape goes to it and not to the owner's modal loop.
    ui.PressEscape();
    EXPECT_EQ(tool.GetSafeHwnd(), nullptr);
    EXPECT_TRUE(ui.ModelessWindows().empty());
    EXPECT_EQ(ui.Caption(), "Owner");
    EXPECT_FALSE(owner.IsModalEnded());
    ui.AdvanceTime(100);
    EXPECT_EQ(owner.ticks, 1);
    EXPECT_EQ(tool.ticks, 0) << "its timer went with it";
    ASSERT_TRUE(tool.Create(kToolId, &owner)) << "and it opens again";
  });
  // One entry is from Escape and the other from the owner's end, which closes the window opened
  // the second time. The same object can thus be created again after its window has gone.
  EXPECT_EQ(log, (Log{"gone; owner open", "gone; owner open"}));
}

TEST_F(ModelessTest, TabEnterAndTheCloseButtonWorkInTheModelessWindow) {
  ui.RunModal(owner, [&](ScriptedUi&) {
    ASSERT_TRUE(tool.Create(kToolId, &owner));
    EXPECT_EQ(ui.FocusedControl(), kApply) << "the first tab stop";
    ui.PressTab();
    EXPECT_EQ(ui.FocusedControl(), kFollow) << "the disabled button is skipped";
    ui.PressTab();
    // The second Tab lands on the read-only edit, which is still a tab stop, and this one moves on
    // to Close.
    ui.PressTab();
    EXPECT_EQ(ui.FocusedControl(), IDCANCEL);
    ui.PressTab();
    EXPECT_EQ(ui.FocusedControl(), kApply) << "round again";
    ui.PressTab(true);
    EXPECT_EQ(ui.FocusedControl(), IDCANCEL);
    ui.PressEnter(kApply);
    // The click is ignored rather than refused with an exception, unlike typing into a read-only
    // edit. After EnableWindow the same click reaches OnReset.
    ui.Click(kDisabled);
    EXPECT_EQ(log, (Log{"apply"})) << "a disabled button takes no click";
    EXPECT_FALSE(ui.IsEnabled(kDisabled));
    tool.GetDlgItem(kDisabled)->EnableWindow(TRUE);
    ui.Click(kDisabled);
    // Enter on the Close button clicks it, and that destroys the window.
    ui.PressEnter(IDCANCEL);
    EXPECT_EQ(tool.GetSafeHwnd(), nullptr);
  });
  EXPECT_EQ(log, (Log{"apply", "reset", "gone; owner open"}));
}

TEST_F(ModelessTest, TheOwnersEndClosesItFirst) {
  ui.RunModal(owner, [&](ScriptedUi&) {
    ASSERT_TRUE(tool.Create(kToolId, &owner));
    // Needed so that the Escape below reaches the owner; otherwise it would close the tool window
    // alone.
    ui.Activate(nullptr);
    ui.PressEscape();
  });
  EXPECT_EQ(tool.GetSafeHwnd(), nullptr);
  // "owner open" shows that the tool was destroyed while the owner still had its window.
  EXPECT_EQ(log, (Log{"gone; owner open"}));
  EXPECT_TRUE(afx::ModelessDialogs().empty());
}

// Both windows are opened without an owner and outside any modal loop, so nothing else would close
// them here. Separate logs show that each one got its own PostNcDestroy.
TEST_F(ModelessTest, DestroyAllClosesEveryModelessWindow) {
  Log other_log;
  CToolDlg other(other_log);
  ASSERT_TRUE(tool.Create(kToolId, nullptr));
  ASSERT_TRUE(other.Create(kToolId, nullptr));
  EXPECT_EQ(afx::ModelessDialogs().size(), 2u);
  afx::DestroyAllModelessDialogs();
  EXPECT_EQ(log, (Log{"gone; owner closed"}));
  EXPECT_EQ(other_log, (Log{"gone; owner closed"}));
  EXPECT_TRUE(ui.ModelessWindows().empty());
}

TEST_F(ModelessTest, BringingToTheFrontActivatesIt) {
  Log other_log;
  CToolDlg other(other_log);
  ui.RunModal(owner, [&](ScriptedUi&) {
    ASSERT_TRUE(tool.Create(kToolId, &owner));
    ASSERT_TRUE(other.Create(kToolId, &owner));
    // The last window in the list is the front one, so a new window is added at the end and
    // BringWindowToTop moves the tool there.
    EXPECT_EQ(ui.ModelessWindows().back(), &other);
    tool.BringWindowToTop();
    EXPECT_EQ(ui.ModelessWindows().back(), &tool);
    EXPECT_EQ(ui.ActiveDialog(), &tool);
  });
}

TEST_F(ModelessTest, MultiLineTextAndNamesReadAsStandardControls) {
  ASSERT_TRUE(tool.Create(kToolId, nullptr));
  // The program may set the text of a read-only edit; only typing by the operator is refused. The
  // line break comes back as the same two characters.
  tool.SetDlgItemText(kLines, "first\r\nsecond");
  CString text;
  tool.GetDlgItem(kLines)->GetWindowText(text);
  EXPECT_EQ(std::string(text), "first\r\nsecond");
  EXPECT_EQ(ui.AccessibleName(kApply), "Apply");
  EXPECT_THROW(ui.Type(kLines, "x"), std::logic_error) << "read-only";
  tool.DestroyWindow();
}

TEST_F(ModelessTest, PaintingIsRecordedWithItsPensColoursAndPoints) {
  ASSERT_TRUE(tool.Create(kToolId, nullptr));
  // Sending the message directly runs OnPaint, yet its drawing is dropped because no paint cycle
  // is open. ui.Paint() opens one.
  tool.SendMessage(WM_PAINT);
  EXPECT_TRUE(ui.Drawn().empty()) << "outside a paint cycle nothing is drawn";
  ui.Paint();
  const std::vector<DrawOp>& ops = ui.Drawn();
  // Six operations, since MoveTo and the selecting of pens, brushes and colours record nothing
  // themselves, and the list of filled rectangles counts as one. The count is asserted first
  // because the checks below index the list.
  ASSERT_EQ(ops.size(), 6u);
  EXPECT_EQ(ops[0].kind, DrawOp::Kind::kLine);
  EXPECT_EQ(ops[0].points, (std::vector<CPoint>{CPoint(1, 2), CPoint(30, 40)}));
  EXPECT_EQ(ops[0].pen_color, RGB(255, 0, 0));
  EXPECT_EQ(ops[0].pen_width, 2);
  EXPECT_EQ(ops[1].kind, DrawOp::Kind::kPolyline);
  EXPECT_EQ(ops[1].points.size(), 3u);
  EXPECT_EQ(ops[2].kind, DrawOp::Kind::kRectangle);
  EXPECT_EQ(ops[2].pen_color, RGB(0, 0, 0)) << "the pen selected before came back";
  EXPECT_TRUE(ops[2].brush_hollow);
  EXPECT_EQ(ops[2].rect, CRect(2, 3, 50, 60));
  EXPECT_EQ(ops[3].kind, DrawOp::Kind::kFillRect);
  EXPECT_EQ(ops[3].rect, CRect(5, 6, 12, 14));
  EXPECT_EQ(ops[3].fill_color, RGB(0, 0, 255));
  EXPECT_EQ(ops[4].kind, DrawOp::Kind::kText);
  EXPECT_EQ(ops[4].text, "1000 counts");
  EXPECT_EQ(ops[4].text_color, RGB(0, 128, 0));
  EXPECT_EQ(ops[5].kind, DrawOp::Kind::kFillRects);
  EXPECT_EQ(ops[5].rects, (std::vector<CRect>{CRect(20, 1, 21, 9), CRect(21, 4, 30, 5)}));
  EXPECT_EQ(ops[5].fill_color, RGB(0, 158, 115));
  tool.DestroyWindow();
}

// The same CDC calls that paint a window are recorded here as an image with its path and size. A
// width of 0 is refused with a reason in the error text.
TEST_F(ModelessTest, AnImageIsPaintedThroughTheSameContext) {
  std::string error;
  ASSERT_TRUE(afx::PaintToPng(
      nullptr, 80, 60, [](CDC& dc) { dc.FillSolidRect(0, 0, 10, 10, RGB(1, 2, 3)); }, "plot.png",
      error));
  ASSERT_EQ(ui.Images().size(), 1u);
  EXPECT_EQ(ui.Images()[0].path, "plot.png");
  EXPECT_EQ(ui.Images()[0].width, 80);
  ASSERT_EQ(ui.Images()[0].ops.size(), 1u);
  EXPECT_EQ(ui.Images()[0].ops[0].fill_color, RGB(1, 2, 3));
  EXPECT_FALSE(afx::PaintToPng(
      nullptr, 0, 60, [](CDC&) {}, "empty.png", error));
  EXPECT_EQ(error, "the image has no pixels");
}

}  // namespace
