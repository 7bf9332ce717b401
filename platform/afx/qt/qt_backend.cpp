#include "platform/afx/qt/qt_backend.h"

#include <QApplication>
#include <QBuffer>
#include <QByteArray>
#include <QComboBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSocketNotifier>
#include <QStyleFactory>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/afx/dialog.h"
#include "platform/afx/file_dialog.h"
#include "platform/afx/program_end.h"
#include "platform/afx/qt/dialog_widget.h"
#include "platform/afx/qt/font_family.h"
#include "platform/afx/qt/qt_controls.h"
#include "platform/afx/qt/qt_message_box.h"
#include "platform/afx/qt/qt_native.h"
#include "platform/afx/qt/qt_painting.h"
#include "platform/afx/qt/qt_timers.h"
#include "platform/afx/side_window_placement.h"
#include "platform/afx/window_state.h"
#include "platform/files/replacing_file.h"
#include "platform/winapi/dynamic_library.h"

namespace afx::qt {
namespace {

// The Windows alias for its dialog font, which the application's font stands in for.
constexpr const char kShellFace[] = "MS Shell Dlg";

BaseUnits BaseUnitsOfFont(const QFont& font) {
  const QFontMetrics metrics(font);
  const int width = metrics.horizontalAdvance(QString::fromLatin1(
      kBaseUnitAlphabet.data(), static_cast<qsizetype>(kBaseUnitAlphabet.size())));
  return BaseUnitsFromFontMetrics(width, metrics.ascent() + metrics.descent());
}

// Qt's X11 platform ends the process with exit(1) when the display connection breaks (the X
// server died, the remote display went away), from the GUI thread's event loop, after one warning
// that starts with these words. That warning is the last moment the program has: it is taken as
// the session's end, so every window closes and the application does its closing work (the panel
// closes the network) before Qt ends the process. Nothing unwinds; no loop runs again.
constexpr const char kDisplayLost[] = "The X11 connection broke";
QtMessageHandler g_previous_handler = nullptr;

void WatchForLostDisplay(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (g_previous_handler != nullptr) {
    g_previous_handler(type, context, text);
  } else {
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
  }
  const QCoreApplication* app = QCoreApplication::instance();
  if (type == QtWarningMsg && text.startsWith(QLatin1String(kDisplayLost)) && app != nullptr &&
      QThread::currentThread() == app->thread()) {
    EndSession();
  }
}

// Encoded into memory first, then saved whole or not at all: a failure at any step leaves an
// earlier file of that name as it was.
bool SavePng(const QImage& image, const std::string& path, std::string& error) {
  QByteArray png;
  QBuffer buffer(&png);
  if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) {
    error = path + ": encoding the image as PNG failed";
    return false;
  }
  return platform::WriteFileReplacing(
      path, std::string_view(png.constData(), static_cast<std::size_t>(png.size())), error);
}

class QtBackend final : public Backend {
 public:
  QtBackend() {
    g_previous_handler = qInstallMessageHandler(&WatchForLostDisplay);
    if (QApplication::instance() == nullptr) {
      // The program's own arguments stay out of Qt's hands: they change nothing.
      std::strncpy(arg0_, platform::ApplicationName(), sizeof(arg0_) - 1);
      app_ = std::make_unique<QApplication>(argc_, argv_);
    }
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Windows"))) {
      QApplication::setStyle(style);
    }
    // The application font is set before the first window is made; its family is looked up
    // meanwhile, while the program brings its network up.
    LookUpFontFamilyAhead(kShellFace);
  }

  ~QtBackend() override {
    FinishFontFamilyLookups();
    qInstallMessageHandler(g_previous_handler);
  }

  void CreateDialogWindow(CDialog& dialog) override {
    UseApplicationFont();
    WindowState* state = WindowAccess::State(dialog);
    const DialogTemplate* tmpl = state->dialog_template;
    QFont font(FromUtf8(MappedFontFamily(tmpl->font_face)));
    font.setPointSize(tmpl->font_points > 0 ? tmpl->font_points : 8);
    const BaseUnits base = BaseUnitsOfFont(font);

    // A modeless dialog belongs to its owner's window (so the owner's modality lets it take
    // input) and is no part of the modal stack.
    QWidget* parent = open_dialogs_.empty() ? nullptr : open_dialogs_.back();
    if (dialog.IsModeless() && dialog.GetOwnerWindow() != nullptr) {
      if (QWidget* owner = NativeOf(*dialog.GetOwnerWindow())) parent = owner->window();
    }
    auto* widget = new DialogWidget(dialog, base, parent);
    state->native = widget;
    if (!dialog.IsModeless()) open_dialogs_.push_back(widget);
    widget->setAttribute(Qt::WA_DeleteOnClose, false);
    widget->setFont(font);
    widget->setWindowTitle(FromUtf8(state->text));
    widget->setObjectName(QStringLiteral("dialog_%1").arg(dialog.GetTemplateId()));
    widget->setAccessibleName(FromUtf8(state->text));
    widget->setWindowModality(dialog.IsModeless() ? Qt::NonModal : Qt::ApplicationModal);
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if ((state->style & WS_SYSMENU) != 0) {
      flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    }
    widget->setWindowFlags(flags);
    const CRect client = DialogUnitsToPixels(state->dialog_units, base);
    widget->resize(client.Width(), client.Height());
    if ((state->style & WS_THICKFRAME) == 0) widget->setFixedSize(client.Width(), client.Height());

    std::vector<QWidget*> group_boxes;
    QWidget* previous_in_tab_order = nullptr;
    for (auto& child : state->children) {
      QWidget* control = CreateControl(*child, widget, base, wheel_guard_);
      if (control == nullptr) continue;
      const WindowState* child_state = WindowAccess::State(*child);
      if (child_state->kind == ControlKind::kGroupBox) group_boxes.push_back(control);
      if (control->focusPolicy() != Qt::NoFocus) {
        if (previous_in_tab_order != nullptr) QWidget::setTabOrder(previous_in_tab_order, control);
        previous_in_tab_order = control;
      }
    }
    // Group boxes are frames behind their neighbours and let the mouse through to them.
    for (QWidget* group : group_boxes) group->lower();
  }

  void ShowDialogWindow(CDialog& dialog) override {
    DialogWidget* widget = DialogWidgetOf(dialog);
    if (widget == nullptr) return;
    QWidget* parent = widget->parentWidget();
    const QRect area =
        parent != nullptr
            ? parent->frameGeometry()
            : (widget->screen() != nullptr ? widget->screen()->availableGeometry() : QRect());
    if (dialog.IsModeless() && parent != nullptr) {
      // Beside its owner, the owner moving aside where the work area holds both side by side.
      QScreen* screen = parent->screen() != nullptr ? parent->screen() : widget->screen();
      const QRect work = screen != nullptr ? screen->availableGeometry() : QRect();
      const QSize size = widget->frameGeometry().size();
      const SideBySide placed = PlaceBesideOwner(
          CRect(area.left(), area.top(), area.right() + 1, area.bottom() + 1),
          CSize(size.width(), size.height()),
          work.isValid() ? CRect(work.left(), work.top(), work.right() + 1, work.bottom() + 1)
                         : CRect(area.left(), area.top(), 1 << 20, 1 << 20));
      if (placed.owner.left != area.left() || placed.owner.top != area.top()) {
        parent->move(placed.owner.left, placed.owner.top);
      }
      widget->move(placed.side.left, placed.side.top);
    } else if (area.isValid()) {
      widget->move(area.center() - QPoint(widget->width() / 2, widget->height() / 2));
    }
    widget->show();
    if (QGuiApplication::platformName() != QStringLiteral("offscreen")) widget->raise();
    widget->activateWindow();
  }

  void RunModalLoop(CDialog& dialog) override {
    if (DialogWidget* widget = DialogWidgetOf(dialog)) widget->RunLoop();
  }

  void EndModalLoop(CDialog& dialog) override {
    if (DialogWidget* widget = DialogWidgetOf(dialog)) widget->EndLoop();
  }

  void DestroyDialogWindow(CDialog& dialog) override {
    DialogWidget* widget = DialogWidgetOf(dialog);
    WindowState* state = WindowAccess::State(dialog);
    std::vector<HWND> windows = {dialog.GetSafeHwnd()};
    for (auto& child : state->children) windows.push_back(child->GetSafeHwnd());
    timers_.StopAllOf(windows);
    for (auto& child : state->children) WindowAccess::State(*child)->native = nullptr;
    state->native = nullptr;
    std::erase(open_dialogs_, widget);
    if (dialog.IsModeless()) {
      // Its own key or button may be what closes it: the widget goes from the event loop.
      widget->Detach();
      return;
    }
    delete widget;
  }

  CRect MapDialogRect(const CDialog& dialog, const CRect& dialog_units) const override {
    const BaseUnits base = BaseUnitsOf(&dialog);
    return base.x > 0 ? DialogUnitsToPixels(dialog_units, base)
                      : Backend::MapDialogRect(dialog, dialog_units);
  }

  bool AskSaveFileName(const SaveFileRequest& request, std::string& path) override {
    UseApplicationFont();
    QWidget* parent = nullptr;
    if (CWnd* owner = CWnd::FromHandle(request.owner)) parent = NativeOf(*owner);
    if (parent != nullptr) parent = parent->window();
    // "Description|patterns|...|" becomes Qt's "Description (patterns);;...".
    QStringList filters;
    const QStringList parts = FromUtf8(request.filter).split(QLatin1Char('|'));
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
      if (parts[i].isEmpty()) break;
      QString patterns = parts[i + 1];
      patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
      filters << (parts[i].contains(QLatin1Char('('))
                      ? parts[i].section(QLatin1Char('('), 0, 0).trimmed()
                      : parts[i]) +
                     QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    // Qt's own dialog, not the desktop's: the same on every desktop and reachable by robots. It
    // adds the default suffix to a name typed without one before it asks about replacing a file.
    QFileDialog dialog(parent, QStringLiteral("Save As"), FromUtf8(request.file_name),
                       filters.join(QStringLiteral(";;")));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(FromUtf8(request.default_extension));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.overwrite_prompt);
    save_dialogs_.push_back(&dialog);
    struct Forget {
      std::vector<QFileDialog*>& open;
      QFileDialog* dialog;
      ~Forget() { std::erase(open, dialog); }
    } forget{save_dialogs_, &dialog};
    if (dialog.exec() != QDialog::Accepted || ClosingEveryWindow()) return false;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty() || chosen.first().isEmpty()) return false;
    path = chosen.first().toStdString();
    return true;
  }

  void CloseSaveDialogs() override {
    // Innermost first: a box of the dialog's own (its question about replacing a file) runs a
    // loop above the dialog's.
    for (auto it = save_dialogs_.rbegin(); it != save_dialogs_.rend(); ++it) {
      for (QDialog* inner : (*it)->findChildren<QDialog*>()) {
        if (inner->isVisible()) inner->reject();
      }
      (*it)->reject();
    }
  }

  void ShowWindowCommand(CWnd& wnd, int command) override {
    QWidget* widget = NativeOf(wnd);
    if (widget == nullptr) return;
    if (command == SW_HIDE) {
      widget->hide();
    } else if (command == SW_RESTORE || command == SW_SHOWNORMAL) {
      widget->showNormal();
    } else {
      widget->show();
    }
  }

  void BringToFront(CWnd& wnd) override {
    QWidget* widget = NativeOf(wnd);
    if (widget == nullptr) return;
    widget = widget->window();
    if (widget->isMinimized()) widget->showNormal();
    widget->show();
    widget->raise();
    widget->activateWindow();
  }

  void WindowChanged(CWnd& wnd, Change what) override { ShowChange(wnd, what); }

  bool ReadText(const CWnd& wnd, std::string& text) const override {
    QWidget* widget = NativeOf(wnd);
    if (widget == nullptr) return false;
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
      text = edit->text().toStdString();
      return true;
    }
    if (auto* lines = qobject_cast<QPlainTextEdit*>(widget)) {
      // Line breaks read back as the program writes them for a multi-line edit: CR LF.
      text =
          lines->toPlainText().replace(QStringLiteral("\n"), QStringLiteral("\r\n")).toStdString();
      return true;
    }
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
      text = combo->currentText().toStdString();
      return true;
    }
    // Labels, buttons and captions change only through the program: its record is theirs.
    return false;
  }

  bool ReadSelection(const CWnd& combo, int& index) const override {
    auto* widget = qobject_cast<QComboBox*>(NativeOf(combo));
    if (widget == nullptr) return false;
    index = widget->currentIndex() >= 0 ? widget->currentIndex() : CB_ERR;
    return true;
  }

  void FocusChanged(CWnd& control) override {
    QWidget* widget = NativeOf(control);
    if (widget == nullptr) return;
    if (widget->isWindow()) {
      widget->activateWindow();
      return;
    }
    widget->setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) edit->selectAll();
  }

  void TimerStarted(CWnd& wnd, UINT_PTR id, UINT elapse_ms) override {
    timers_.Start(wnd.GetSafeHwnd(), id, elapse_ms);
  }

  void TimerStopped(CWnd& wnd, UINT_PTR id) override { timers_.Stop(wnd.GetSafeHwnd(), id); }

  int ShowMessageBox(const platform::MessageBoxRequest& request) override {
    if (QThread::currentThread() != QApplication::instance()->thread()) {
      // Widgets live on the GUI thread only; a box from elsewhere is written out instead.
      return platform::PresentOnStandardError(request);
    }
    UseApplicationFont();
    QWidget* parent = nullptr;
    if (CWnd* owner = CWnd::FromHandle(request.owner)) parent = NativeOf(*owner);
    if (parent == nullptr && !open_dialogs_.empty()) parent = open_dialogs_.back();
    if (parent != nullptr) parent = parent->window();
    return RunMessageBox(request, parent);
  }

  void CloseMessageBoxes() override {
    // An open popup (the window menu, a dropped list) runs a loop of its own above the boxes.
    for (int open = 0; open < 16; ++open) {
      QWidget* popup = QApplication::activePopupWidget();
      if (popup == nullptr) break;
      popup->close();
    }
    CloseOpenMessageBoxes();
  }

  CRect ClientRect(const CWnd& wnd) const override {
    QWidget* widget = NativeOf(wnd);
    return widget != nullptr ? CRect(0, 0, widget->width(), widget->height()) : CRect();
  }

  BOOL IsIconic(const CWnd& wnd) const override {
    QWidget* widget = NativeOf(wnd);
    return widget != nullptr && widget->isMinimized() ? TRUE : FALSE;
  }

  HDC BeginPaint(CWnd& wnd) override {
    DialogWidget* widget = DialogWidgetOf(wnd);
    if (widget != nullptr && widget->ActivePainter() != nullptr) {
      return reinterpret_cast<HDC>(widget->ActivePainter());
    }
    static int outside_paint_cycle;
    return reinterpret_cast<HDC>(&outside_paint_cycle);
  }

  void EndPaint(CWnd& /*wnd*/, HDC /*dc*/) override {}

  BOOL DrawIcon(HDC dc, int x, int y, HICON icon) override {
    if (!DialogWidget::IsActivePainter(dc)) return TRUE;  // clipped away, as outside WM_PAINT
    const QPixmap pixmap = IconPixmap(icon, GetSystemMetrics(SM_CXICON));
    if (pixmap.isNull()) return FALSE;
    reinterpret_cast<QPainter*>(dc)->drawPixmap(x, y, pixmap);
    return TRUE;
  }

  void Draw(HDC dc, const DrawOp& op) override {
    if (!DialogWidget::IsActivePainter(dc)) return;  // outside a paint cycle: clipped away
    PaintOp(*reinterpret_cast<QPainter*>(dc), op);
  }

  CSize TextExtent(const CWnd* font_window, const std::string& text) const override {
    const QFontMetrics metrics(FontOf(font_window));
    return CSize(metrics.horizontalAdvance(FromUtf8(text)), metrics.height());
  }

  bool PaintToPng(CWnd* font_window, int width, int height, const std::function<void(HDC)>& paint,
                  const std::string& path, std::string& error) override {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
      QPainter painter(&image);
      painter.setFont(FontOf(font_window));
      DialogWidget::PushActivePainter(&painter);
      struct Pop {
        ~Pop() { DialogWidget::PopActivePainter(); }
      } pop;
      paint(reinterpret_cast<HDC>(&painter));
    }
    return SavePng(image, path, error);
  }

 private:
  int argc_ = 1;
  char arg0_[256] = {};
  char* argv_[2] = {arg0_, nullptr};
  QFont FontOf(const CWnd* font_window) const {
    const CWnd* dialog = font_window;
    if (dialog != nullptr && dialog->GetParent() != nullptr && WidgetFor(dialog) != nullptr &&
        !WidgetFor(dialog)->isWindow()) {
      dialog = dialog->GetParent();
    }
    QWidget* widget = dialog != nullptr ? NativeOf(*dialog) : nullptr;
    if (widget != nullptr) return widget->font();
    UseApplicationFont();
    return QApplication::font();
  }

  // Before the first widget: a widget takes the application font it finds when it is made.
  void UseApplicationFont() const {
    if (application_font_set_) return;
    QApplication::setFont(QFont(FromUtf8(MappedFontFamily(kShellFace)), 9));
    application_font_set_ = true;
  }

  std::unique_ptr<QApplication> app_;
  mutable bool application_font_set_ = false;  // the application's, set on first need
  std::vector<QFileDialog*> save_dialogs_;     // open, innermost last
  std::vector<DialogWidget*> open_dialogs_;
  WheelGuard wheel_guard_;
  WindowTimers timers_;  // after app_: stopped before the application goes
};

}  // namespace

void WatchDescriptor(int fd, std::function<void()> on_readable) {
  // Owned by the application: it goes with the back end that made it.
  auto* notifier = new QSocketNotifier(static_cast<qintptr>(fd), QSocketNotifier::Read,
                                       QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, notifier,
                   [on_readable = std::move(on_readable)] { on_readable(); });
}

std::unique_ptr<Backend> MakeQtBackend() {
  return std::make_unique<QtBackend>();
}

QWidget* WidgetFor(const CWnd* wnd) {
  return wnd != nullptr ? NativeOf(*wnd) : nullptr;
}

BaseUnits BaseUnitsOf(const CWnd* dialog) {
  DialogWidget* widget = dialog != nullptr ? DialogWidgetOf(*dialog) : nullptr;
  return widget != nullptr ? widget->Base() : BaseUnits{0, 0};
}

CRect ControlPixelRect(const CWnd* dialog, int id) {
  CWnd* control = dialog != nullptr ? dialog->GetDlgItem(id) : nullptr;
  QWidget* widget = control != nullptr ? NativeOf(*control) : nullptr;
  if (widget == nullptr) return CRect();
  const QRect g = widget->geometry();
  return CRect(g.left(), g.top(), g.left() + g.width(), g.top() + g.height());
}

bool RenderToPng(const CWnd* wnd, const std::string& path) {
  QWidget* widget = WidgetFor(wnd);
  if (widget == nullptr) return false;
  std::string error;
  return SavePng(widget->window()->grab().toImage(), path, error);
}

}  // namespace afx::qt
