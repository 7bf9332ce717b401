// The top-level window of one dialog: routes keys, the close box, the context menu (the window
// menu on Linux) and painting to the dialog's messages, and runs its modal loop.
#pragma once

#include <QDialog>
#include <functional>

#include "platform/afx/afx_defs.h"
#include "platform/afx/dialog_units.h"

class CDialog;
class CWnd;
class QEventLoop;
class QPainter;

namespace afx::qt {

class DialogWidget final : public QDialog {
 public:
  DialogWidget(CDialog& dialog, BaseUnits base_units, QWidget* parent);
  ~DialogWidget() override;

  CDialog& Dialog() const { return dialog_; }
  HWND Handle() const { return hwnd_; }
  BaseUnits Base() const { return base_units_; }

  // Runs until EndLoop; returns at once when the dialog has already ended.
  void RunLoop();
  void EndLoop();

  // The painter of the paint cycle in progress; null outside one.
  QPainter* ActivePainter() const { return painter_; }
  static bool IsActivePainter(const void* dc);

  // Painters drawn with through a CDC: a paint cycle's, or an image's (PaintToPng).
  static void PushActivePainter(QPainter* painter);
  static void PopActivePainter();

  // Shows the window menu at `global_pos`; a chosen entry reaches the dialog as WM_SYSCOMMAND.
  void ShowSystemMenu(const QPoint& global_pos);

  // The dialog's window has been destroyed while this widget may still be in one of its own
  // event handlers (a modeless dialog closed by its Escape key): from now on it passes nothing
  // to the dialog, and it goes later, from the event loop.
  void Detach();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void reject() override;

 private:
  void PostToDialog(std::function<void(CDialog&)> action);

  CDialog& dialog_;
  HWND hwnd_;
  BaseUnits base_units_;
  QEventLoop* loop_ = nullptr;
  QPainter* painter_ = nullptr;
  bool detached_ = false;
};

// The window of a widget (the control or dialog it shows), found through the widget or the
// nearest ancestor that shows one; null when none.
CWnd* WindowOfWidget(QWidget* widget);

}  // namespace afx::qt
