/*
 * Turns the Qt events of a dialog's top-level widget into the dialog's own commands and messages,
 * and finds the window that a widget shows. Escape and Enter reach the dialog inside the key
 * handler, while the close box and window menu go through PostToDialog and run on a later turn of
 * the event loop. RunLoop blocks in a local QEventLoop until EndLoop or Detach makes it return.
 * Once Detach has set detached_, the event handlers pass nothing on. The list of active painters,
 * shared by all the widgets, decides which device contexts can be drawn with.
 */
#include "platform/afx/qt/dialog_widget.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QEventLoop>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QShortcut>
#include <algorithm>
#include <vector>

#include "platform/afx/dialog.h"
#include "platform/afx/menu.h"
#include "platform/afx/window_state.h"

namespace afx::qt {
namespace {

std::vector<QPainter*>& ActivePainters() {
  static std::vector<QPainter*> painters;
  return painters;
}

}  // namespace

CWnd* WindowOfWidget(QWidget* widget) {
  // The windows are found through the dialogs' records of their controls' widgets rather than
  // through a tag on every widget: tagging each one cost the dialog's construction a dynamic
  // property and its change event per control.
  for (QWidget* holder = widget; holder != nullptr; holder = holder->parentWidget()) {
    const auto* dialog = dynamic_cast<const DialogWidget*>(holder);
    if (dialog == nullptr) continue;
    if (const WindowState* state = WindowAccess::State(dialog->Dialog())) {
      // A control's inner parts are not in the records: for the line edit inside an editable combo
      // box the first pass matches nothing, and the second compares the combo box and returns its
      // window.
      for (QWidget* shown = widget; shown != holder; shown = shown->parentWidget()) {
        for (const auto& child : state->children) {
          const WindowState* child_state = WindowAccess::State(*child);
          if (child_state != nullptr && child_state->native == shown) {
            return CWnd::FromHandle(child->GetSafeHwnd());
          }
        }
      }
    }
    return CWnd::FromHandle(dialog->Handle());
  }
  return nullptr;
}

DialogWidget::DialogWidget(CDialog& dialog, BaseUnits base_units, QWidget* parent)
    : QDialog(parent), dialog_(dialog), hwnd_(dialog.GetSafeHwnd()), base_units_(base_units) {
  // Alt+Space opens the window menu, as it does on Windows.
  auto* menu_key = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Space), this);
  menu_key->setContext(Qt::WindowShortcut);
  connect(menu_key, &QShortcut::activated, this,
          [this] { ShowSystemMenu(mapToGlobal(QPoint(0, 0))); });
}

DialogWidget::~DialogWidget() {
  if (loop_ != nullptr) loop_->exit();
}

void DialogWidget::RunLoop() {
  // If the dialog ended before its loop began, EndLoop found loop_ null and did nothing; without
  // this test exec would wait for an end already past.
  if (dialog_.IsModalEnded()) return;
  QEventLoop loop;
  loop_ = &loop;
  loop.exec(QEventLoop::DialogExec);
  // The loop is a local of this call, so the pointer must not outlive it.
  loop_ = nullptr;
}

void DialogWidget::EndLoop() {
  if (loop_ != nullptr) loop_->exit();
}

void DialogWidget::PushActivePainter(QPainter* painter) {
  ActivePainters().push_back(painter);
}

// Removes the latest painter, so each call must match an earlier push, in reverse order.
void DialogWidget::PopActivePainter() {
  ActivePainters().pop_back();
}

void DialogWidget::Detach() {
  // Set first, because hide() and events before the deferred deletion can still reach the
  // handlers.
  detached_ = true;
  if (loop_ != nullptr) loop_->exit();
  hide();
  deleteLater();
}

// Compares addresses without reading through `dc`, so the placeholder BeginPaint returns outside a
// paint cycle simply gives false.
bool DialogWidget::IsActivePainter(const void* dc) {
  const auto& painters = ActivePainters();
  return dc != nullptr && std::find(painters.begin(), painters.end(), dc) != painters.end();
}

void DialogWidget::PostToDialog(std::function<void(CDialog&)> action) {
  // Later, from the event loop, and only if the dialog still has its window then.
  const HWND hwnd = hwnd_;
  QMetaObject::invokeMethod(
      this,
      [hwnd, action = std::move(action)] {
        if (auto* dialog = dynamic_cast<CDialog*>(CWnd::FromHandle(hwnd))) action(*dialog);
      },
      Qt::QueuedConnection);
}

void DialogWidget::ShowSystemMenu(const QPoint& global_pos) {
  if (detached_) return;
  CMenu* menu = dialog_.GetSystemMenu(FALSE);
  if (menu == nullptr) return;
  QMenu popup(this);
  for (const CMenu::Item& item : menu->Items()) {
    if ((item.flags & MF_SEPARATOR) != 0) {
      popup.addSeparator();
      continue;
    }
    QAction* action = popup.addAction(QString::fromStdString(item.text));
    action->setData(QVariant::fromValue(static_cast<qulonglong>(item.id)));
    // Either flag disables the entry: MF_GRAYED is 1 and MF_DISABLED is 2, so flags of 1, 2 or 3
    // all leave the mask non-zero.
    action->setEnabled((item.flags & (MF_GRAYED | MF_DISABLED)) == 0);
    if ((item.flags & MF_CHECKED) != 0) {
      action->setCheckable(true);
      action->setChecked(true);
    }
  }
  QAction* chosen = popup.exec(global_pos);
  if (chosen == nullptr) return;
  const auto command = static_cast<UINT>(chosen->data().toULongLong());
  PostToDialog([command](CDialog& dialog) { WindowAccess::SystemCommand(dialog, command); });
}

void DialogWidget::keyPressEvent(QKeyEvent* event) {
  if (detached_) {
    event->accept();
    return;
  }
  // The keypad's Enter carries KeypadModifier, which is masked out so that it counts as plain;
  // Shift+Enter keeps ShiftModifier and goes to QWidget.
  const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  if (event->key() == Qt::Key_Escape && plain) {
    event->accept();
    WindowAccess::PressEscape(dialog_);
    return;
  }
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && plain) {
    event->accept();
    WindowAccess::PressEnter(dialog_, WindowOfWidget(QApplication::focusWidget()));
    return;
  }
  QWidget::keyPressEvent(event);  // not QDialog's: it would close or press buttons its own way
}

void DialogWidget::closeEvent(QCloseEvent* event) {
  // The close box is a window-menu command; the dialog decides whether it closes.
  event->ignore();
  if (detached_) return;
  PostToDialog([](CDialog& dialog) { WindowAccess::SystemCommand(dialog, SC_CLOSE); });
}

void DialogWidget::contextMenuEvent(QContextMenuEvent* event) {
  // The dialog's background (labels and frames are part of it), or the menu key.
  if (event->reason() == QContextMenuEvent::Mouse) {
    QWidget* under = childAt(event->pos());
    if (under != nullptr && qobject_cast<QLabel*>(under) == nullptr &&
        qobject_cast<QGroupBox*>(under) == nullptr) {
      event->ignore();
      return;
    }
  }
  event->accept();
  ShowSystemMenu(event->globalPos());
}

void DialogWidget::paintEvent(QPaintEvent* event) {
  QDialog::paintEvent(event);
  if (detached_) return;
  QPainter painter(this);
  painter_ = &painter;
  // BeginPaint hands out painter_, and the drawing calls check this list, so both are set before
  // WM_PAINT is sent and cleared before the local painter is destroyed.
  ActivePainters().push_back(&painter);
  WindowAccess::Send(dialog_, WM_PAINT);
  ActivePainters().pop_back();
  painter_ = nullptr;
}

// QDialog's version would hide the widget without ending RunLoop's loop; this takes the same path
// as the Escape key.
void DialogWidget::reject() {
  if (detached_) return;
  WindowAccess::PressEscape(dialog_);
}

}  // namespace afx::qt
