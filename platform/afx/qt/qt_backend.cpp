#include "platform/afx/qt/qt_backend.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPixmapCache>
#include <QPushButton>
#include <QScreen>
#include <QStyleFactory>
#include <QThread>
#include <QTimer>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

#include "platform/afx/dialog.h"
#include "platform/afx/icon_file.h"
#include "platform/afx/qt/dialog_widget.h"
#include "platform/afx/window_state.h"
#include "platform/win32/dynamic_library.h"

namespace afx::qt {
namespace {

QString FromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QWidget* NativeOf(const CWnd& wnd) {
  const WindowState* state = WindowAccess::State(wnd);
  return state != nullptr ? static_cast<QWidget*>(state->native) : nullptr;
}

DialogWidget* DialogWidgetOf(const CWnd& wnd) {
  return dynamic_cast<DialogWidget*>(NativeOf(wnd));
}

QPixmap IconPixmap(HICON icon, int size) {
  const IconResource* resource = IconFromHandle(icon);
  QPixmap pixmap;
  if (resource == nullptr) return pixmap;
  // A dialog asks for its big and its small icon each time either is set, and a minimised one
  // draws its icon on every paint: each size is made once.
  const QString key =
      QStringLiteral("afx_icon_%1_%2").arg(reinterpret_cast<quintptr>(resource)).arg(size);
  if (QPixmapCache::find(key, &pixmap)) return pixmap;
  // The image made for this size where the resource has one: decoding a large picture and
  // smoothing it down cost the program's start a few milliseconds for each size.
  const std::span<const unsigned char> image = IconImageForSize(resource->image, size, true);
  if (image.empty()) return pixmap;
  // Qt's built-in PNG reader, asked for by name: with format detection on, the image reader
  // first loads every image-format plugin to ask whether it reads PNG.
  QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(image.data()),
                                             static_cast<qsizetype>(image.size()));
  QBuffer buffer(&bytes);
  QImageReader reader(&buffer, "png");
  reader.setAutoDetectImageFormat(false);
  pixmap = QPixmap::fromImage(reader.read());
  if (!pixmap.isNull() && size > 0 && (pixmap.width() != size || pixmap.height() != size)) {
    pixmap = pixmap.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  }
  QPixmapCache::insert(key, pixmap);
  return pixmap;
}

// A label as a static control shows it: mnemonic marks removed unless SS_NOPREFIX.
QString StaticText(const WindowState& state) {
  return FromUtf8((state.style & SS_NOPREFIX) != 0 ? state.text : StripMnemonics(state.text));
}

QString ButtonText(const WindowState& state) {
  std::string text = state.text;
  if ((state.style & BS_MULTILINE) == 0) std::replace(text.begin(), text.end(), '\n', ' ');
  return FromUtf8(text);
}

BaseUnits BaseUnitsOfFont(const QFont& font) {
  const QFontMetrics metrics(font);
  const int width = metrics.horizontalAdvance(QString::fromLatin1(
      kBaseUnitAlphabet.data(), static_cast<qsizetype>(kBaseUnitAlphabet.size())));
  return BaseUnitsFromFontMetrics(width, metrics.ascent() + metrics.descent());
}

QRect ToQRect(const CRect& r) {
  return QRect(r.left, r.top, r.Width(), r.Height());
}

// The templates were laid out for the Windows dialog font, whose Latin letters are a
// little narrower than those of the font standing in for it here, so a label may come out a few
// pixels wider than its rectangle. Rather than clip it or move anything, such a label's letters
// are set slightly closer (down to 85 % of their advance) until the text fits.
void FitLabelText(QLabel* label) {
  QFont font = label->parentWidget() != nullptr ? label->parentWidget()->font() : label->font();
  const QFontMetrics metrics(font);
  int needed = 0;
  for (const QString& line : label->text().split(QLatin1Char('\n'))) {
    needed = std::max(needed, metrics.horizontalAdvance(line));
  }
  const int available = label->contentsRect().width();
  if (needed > available && available > 0) {
    constexpr double kTightest = 85.0;
    const double percent = std::floor(1000.0 * available / needed) / 10.0;
    font.setLetterSpacing(QFont::PercentageSpacing, std::max(kTightest, percent));
  }
  label->setFont(font);
}

class QtBackend final : public Backend {
 public:
  QtBackend() {
    if (QApplication::instance() == nullptr) {
      // The program's own arguments stay out of Qt's hands: they change nothing.
      std::strncpy(arg0_, platform::ApplicationName(), sizeof(arg0_) - 1);
      app_ = std::make_unique<QApplication>(argc_, argv_);
    }
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Windows"))) {
      QApplication::setStyle(style);
    }
    QApplication::setFont(QFont(FromUtf8(MappedFontFamily("MS Shell Dlg")), 9));
  }

  ~QtBackend() override {
    for (auto& [key, timer] : timers_) delete timer;
    timers_.clear();
  }

  void CreateDialogWindow(CDialog& dialog) override {
    WindowState* state = WindowAccess::State(dialog);
    const DialogTemplate* tmpl = state->dialog_template;
    QFont font(FromUtf8(MappedFontFamily(tmpl->font_face)));
    font.setPointSize(tmpl->font_points > 0 ? tmpl->font_points : 8);
    const BaseUnits base = BaseUnitsOfFont(font);

    QWidget* parent = open_dialogs_.empty() ? nullptr : open_dialogs_.back();
    auto* widget = new DialogWidget(dialog, base, parent);
    state->native = widget;
    open_dialogs_.push_back(widget);
    widget->setAttribute(Qt::WA_DeleteOnClose, false);
    widget->setFont(font);
    widget->setWindowTitle(FromUtf8(state->text));
    widget->setObjectName(QStringLiteral("dialog_%1").arg(dialog.GetTemplateId()));
    widget->setAccessibleName(FromUtf8(state->text));
    widget->setWindowModality(Qt::ApplicationModal);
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
      QWidget* control = CreateControl(*child, widget, base);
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
    if (area.isValid()) {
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
    for (auto it = timers_.begin(); it != timers_.end();) {
      if (std::find(windows.begin(), windows.end(), it->first.first) != windows.end()) {
        delete it->second;
        it = timers_.erase(it);
      } else {
        ++it;
      }
    }
    for (auto& child : state->children) WindowAccess::State(*child)->native = nullptr;
    state->native = nullptr;
    std::erase(open_dialogs_, widget);
    delete widget;
  }

  void WindowChanged(CWnd& wnd, Change what) override {
    QWidget* widget = NativeOf(wnd);
    const WindowState* state = WindowAccess::State(wnd);
    if (widget == nullptr || state == nullptr) return;
    switch (what) {
      case Change::kText:
        ShowText(*state, widget);
        if (state->accessible_name.empty()) {
          widget->setAccessibleName(FromUtf8(AccessibleNameOf(wnd)));
        }
        break;
      case Change::kCheck:
        if (auto* box = qobject_cast<QCheckBox*>(widget)) {
          const QSignalBlocker blocker(box);
          box->setChecked(state->check == BST_CHECKED);
        }
        break;
      case Change::kItems:
      case Change::kSelection:
        if (auto* combo = qobject_cast<QComboBox*>(widget)) ShowCombo(*state, combo, what);
        break;
      case Change::kIcon:
        ShowIcons(*state, widget);
        break;
      case Change::kToolTip:
        widget->setToolTip(FromUtf8(state->tool_tip));
        break;
      case Change::kAccessibleName:
        widget->setAccessibleName(FromUtf8(AccessibleNameOf(wnd)));
        break;
      case Change::kRepaint:
        widget->update();
        break;
    }
  }

  bool ReadText(const CWnd& wnd, std::string& text) const override {
    QWidget* widget = NativeOf(wnd);
    if (widget == nullptr) return false;
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
      text = edit->text().toStdString();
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
    const auto key = std::make_pair(wnd.GetSafeHwnd(), id);
    QTimer*& timer = timers_[key];
    if (timer == nullptr) {
      timer = new QTimer();
      timer->setTimerType(Qt::PreciseTimer);
      const HWND hwnd = wnd.GetSafeHwnd();
      QObject::connect(timer, &QTimer::timeout, [hwnd, id] { OnTimerDue(hwnd, id); });
    }
    timer->start(static_cast<int>(std::min<UINT>(elapse_ms, 0x7FFFFFFF)));
  }

  void TimerStopped(CWnd& wnd, UINT_PTR id) override {
    auto it = timers_.find(std::make_pair(wnd.GetSafeHwnd(), id));
    if (it == timers_.end()) return;
    delete it->second;
    timers_.erase(it);
  }

  int ShowMessageBox(const platform::MessageBoxRequest& request) override {
    if (QThread::currentThread() != QApplication::instance()->thread()) {
      // Widgets live on the GUI thread only; a box from elsewhere is written out instead.
      return platform::PresentOnStandardError(request);
    }
    QWidget* parent = nullptr;
    if (CWnd* owner = CWnd::FromHandle(request.owner)) parent = NativeOf(*owner);
    if (parent == nullptr && !open_dialogs_.empty()) parent = open_dialogs_.back();
    if (parent != nullptr) parent = parent->window();
    return RunMessageBox(request, parent);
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

 private:
  static void OnTimerDue(HWND hwnd, UINT_PTR id) {
    CWnd* wnd = CWnd::FromHandle(hwnd);
    if (wnd == nullptr || !WindowAccess::MarkPending(*wnd, id)) return;
    // Posted, so that the tick runs in whatever loop pumps next, nested ones included, and can
    // itself be re-entered from a box its handler opens.
    QWidget* context = NativeOf(*wnd);
    QObject* receiver =
        context != nullptr ? static_cast<QObject*>(context->window()) : QApplication::instance();
    QMetaObject::invokeMethod(
        receiver,
        [hwnd, id] {
          if (CWnd* target = CWnd::FromHandle(hwnd)) WindowAccess::Dispatch(*target, id);
        },
        Qt::QueuedConnection);
  }

  QWidget* CreateControl(CWnd& control, QWidget* dialog, BaseUnits base) {
    WindowState* state = WindowAccess::State(control);
    const CRect rect = DialogUnitsToPixels(state->dialog_units, base);
    QWidget* widget = nullptr;
    switch (state->kind) {
      case ControlKind::kStatic: {
        auto* label = new QLabel(dialog);
        label->setTextFormat(Qt::PlainText);
        const uint32_t type = state->style & SS_TYPEMASK;
        Qt::Alignment align = type == SS_CENTER  ? Qt::AlignHCenter
                              : type == SS_RIGHT ? Qt::AlignRight
                                                 : Qt::AlignLeft;
        const bool centre_vertically = (state->style & SS_CENTERIMAGE) != 0;
        align |= centre_vertically ? Qt::AlignVCenter : Qt::AlignTop;
        label->setAlignment(align);
        label->setWordWrap(!centre_vertically);
        label->setText(StaticText(*state));
        widget = label;
        break;
      }
      case ControlKind::kIcon: {
        auto* label = new QLabel(dialog);
        const UINT icon_id = IconIdOf(ControlTemplateOf(*state));
        label->setPixmap(IconPixmap(IconHandle(icon_id), GetSystemMetrics(SM_CXICON)));
        widget = label;
        break;
      }
      case ControlKind::kEdit: {
        auto* edit = new QLineEdit(dialog);
        edit->setFrame(true);
        edit->setText(FromUtf8(state->text));
        if ((state->style & ES_READONLY) != 0) {
          edit->setReadOnly(true);
          QPalette palette = edit->palette();
          palette.setColor(QPalette::Base, palette.color(QPalette::Window));
          edit->setPalette(palette);
        }
        const HWND hwnd = control.GetSafeHwnd();
        QObject::connect(edit, &QLineEdit::textEdited, edit, [hwnd](const QString& text) {
          if (CWnd* target = CWnd::FromHandle(hwnd)) {
            WindowAccess::OperatorTyped(*target, text.toStdString());
          }
        });
        widget = edit;
        break;
      }
      case ControlKind::kPushButton:
      case ControlKind::kDefPushButton: {
        auto* button = new QPushButton(ButtonText(*state), dialog);
        button->setAutoDefault(false);
        button->setDefault(false);
        ConnectClick(button, control.GetSafeHwnd());
        widget = button;
        break;
      }
      case ControlKind::kCheckBox: {
        auto* box = new QCheckBox(ButtonText(*state), dialog);
        box->setChecked(state->check == BST_CHECKED);
        ConnectClick(box, control.GetSafeHwnd());
        widget = box;
        break;
      }
      case ControlKind::kGroupBox: {
        auto* group = new QGroupBox(FromUtf8(StripMnemonics(state->text)), dialog);
        group->setAttribute(Qt::WA_TransparentForMouseEvents);
        widget = group;
        break;
      }
      case ControlKind::kComboBox: {
        auto* combo = new QComboBox(dialog);
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->setCompleter(nullptr);
        // The wheel over a closed list is no choice: it neither moves the selection nor notifies.
        combo->installEventFilter(&wheel_guard_);
        // Nor is typed text: Qt would choose the item that matches the edit part's text when the
        // edit part loses the focus or takes Return. Only the list and the arrow keys choose.
        QObject::disconnect(combo->lineEdit(), SIGNAL(editingFinished()), combo, nullptr);
        QObject::disconnect(combo->lineEdit(), SIGNAL(returnPressed()), combo, nullptr);
        const HWND hwnd = control.GetSafeHwnd();
        // A choice in the open list, or an arrow key in the focused closed list.
        QObject::connect(combo, &QComboBox::activated, combo, [hwnd](int index) {
          if (CWnd* target = CWnd::FromHandle(hwnd)) WindowAccess::OperatorSelected(*target, index);
        });
        QObject::connect(combo->lineEdit(), &QLineEdit::textEdited, combo,
                         [hwnd, combo](const QString& text) {
                           ClearSelectionKeepingText(combo);
                           if (CWnd* target = CWnd::FromHandle(hwnd)) {
                             WindowAccess::OperatorTyped(*target, text.toStdString());
                           }
                         });
        widget = combo;
        break;
      }
    }
    state->native = widget;
    TagWidget(widget, control.GetSafeHwnd());
    widget->setObjectName(state->id != IDC_STATIC
                              ? QStringLiteral("ctl_%1").arg(state->id)
                              : QStringLiteral("static_%1").arg(state->template_index));
    widget->setAccessibleName(FromUtf8(AccessibleNameOf(control)));
    SetFocusPolicy(*state, widget);
    PlaceControl(*state, widget, rect, base);
    if (state->kind == ControlKind::kStatic) FitLabelText(static_cast<QLabel*>(widget));
    if (state->kind == ControlKind::kComboBox) {
      ShowCombo(*state, static_cast<QComboBox*>(widget), Change::kItems);
    }
    return widget;
  }

  static const ControlTemplate& ControlTemplateOf(const WindowState& state) {
    const WindowState* dialog = WindowAccess::State(*state.parent);
    return dialog->dialog_template->controls[static_cast<size_t>(state.template_index)];
  }

  static void SetFocusPolicy(const WindowState& state, QWidget* widget) {
    switch (state.kind) {
      case ControlKind::kStatic:
      case ControlKind::kIcon:
      case ControlKind::kGroupBox:
        widget->setFocusPolicy(Qt::NoFocus);
        break;
      default:
        widget->setFocusPolicy((state.style & WS_TABSTOP) != 0 ? Qt::StrongFocus : Qt::ClickFocus);
        break;
    }
  }

  // Where the control sits: its template rectangle, except that an icon takes the icon's size
  // and a drop-down combo box its closed height (the template's height is the opened list's).
  static void PlaceControl(const WindowState& state, QWidget* widget, const CRect& rect,
                           BaseUnits base) {
    QRect geometry = ToQRect(rect);
    if (state.kind == ControlKind::kIcon) {
      geometry.setSize(QSize(GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON)));
    } else if (state.kind == ControlKind::kComboBox) {
      auto* combo = static_cast<QComboBox*>(widget);
      const int closed = combo->sizeHint().height();
      geometry.setHeight(closed);
      const int item_height = std::max(1, QFontMetrics(combo->font()).height() + 2);
      combo->setMaxVisibleItems(std::max(1, (rect.Height() - closed) / item_height));
      (void)base;
    }
    widget->setGeometry(geometry);
  }

  static void ConnectClick(QAbstractButton* button, HWND hwnd) {
    QObject::connect(button, &QAbstractButton::clicked, button, [hwnd, button] {
      CWnd* target = CWnd::FromHandle(hwnd);
      if (target == nullptr) return;
      WindowAccess::OperatorClicked(*target);
      // The framework decides the check state (BS_CHECKBOX does not toggle by itself).
      if (auto* box = qobject_cast<QCheckBox*>(button)) {
        if (const WindowState* state = WindowAccess::State(*target)) {
          const QSignalBlocker blocker(box);
          box->setChecked(state->check == BST_CHECKED);
        }
      }
    });
  }

  static void ShowText(const WindowState& state, QWidget* widget) {
    if (state.is_dialog) {
      widget->setWindowTitle(FromUtf8(state.text));
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
      if (state.kind == ControlKind::kStatic) {
        label->setText(StaticText(state));
        FitLabelText(label);
      }
    } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
      if (edit->text() != FromUtf8(state.text)) edit->setText(FromUtf8(state.text));
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
      const QSignalBlocker blocker(combo);
      combo->setEditText(FromUtf8(state.text));
    } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
      group->setTitle(FromUtf8(StripMnemonics(state.text)));
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
      button->setText(ButtonText(state));
    }
  }

  // Typing over the edit part leaves no item selected, as the original system's combo box does;
  // Qt would keep the last chosen item current. Qt empties the edit part when it drops the
  // current item, so the typed text and the cursor are put back.
  static void ClearSelectionKeepingText(QComboBox* combo) {
    if (combo->currentIndex() < 0) return;
    QLineEdit* edit = combo->lineEdit();
    const QString text = edit->text();
    const int cursor = edit->cursorPosition();
    const QSignalBlocker blocker(combo);
    const QSignalBlocker edit_blocker(edit);
    combo->setCurrentIndex(-1);
    edit->setText(text);
    edit->setCursorPosition(cursor);
  }

  static void ShowCombo(const WindowState& state, QComboBox* combo, Change what) {
    const QSignalBlocker blocker(combo);
    if (what == Change::kItems) {
      // New items do not change what the edit part shows, whoever put it there.
      const QString shown = combo->currentText();
      combo->clear();
      for (const std::string& item : state.items) combo->addItem(FromUtf8(item));
      combo->setCurrentIndex(state.cur_sel);
      combo->setEditText(shown);
      return;
    }
    combo->setCurrentIndex(state.cur_sel);
    combo->setEditText(FromUtf8(state.text));
  }

  // Eats wheel events of the combo boxes it watches (their edit parts pass the wheel up to them).
  class WheelGuard final : public QObject {
   protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
      if (event->type() == QEvent::Wheel) {
        event->accept();
        return true;
      }
      return QObject::eventFilter(watched, event);
    }
  };

  static void ShowIcons(const WindowState& state, QWidget* widget) {
    QIcon icon;
    for (const auto& [handle, size] :
         {std::pair{state.big_icon, 32}, std::pair{state.small_icon, 16}}) {
      const QPixmap pixmap = IconPixmap(handle, size);
      if (!pixmap.isNull()) icon.addPixmap(pixmap);
    }
    widget->setWindowIcon(icon);
  }

  static int RunMessageBox(const platform::MessageBoxRequest& request, QWidget* parent) {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    switch (request.type & MB_ICONMASK) {
      case MB_ICONERROR:
        icon = QMessageBox::Critical;
        break;
      case MB_ICONQUESTION:
        icon = QMessageBox::Question;
        break;
      case MB_ICONWARNING:
        icon = QMessageBox::Warning;
        break;
      case MB_ICONINFORMATION:
        icon = QMessageBox::Information;
        break;
      default:
        break;
    }
    QMessageBox box(icon, FromUtf8(request.caption), FromUtf8(request.text), QMessageBox::NoButton,
                    parent);
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    struct Answer {
      QMessageBox::StandardButton button;
      int id;
    };
    std::vector<Answer> answers;
    switch (request.type & MB_TYPEMASK) {
      case MB_OKCANCEL:
        answers = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
        break;
      case MB_ABORTRETRYIGNORE:
        answers = {{QMessageBox::Abort, IDABORT},
                   {QMessageBox::Retry, IDRETRY},
                   {QMessageBox::Ignore, IDIGNORE}};
        break;
      case MB_YESNOCANCEL:
        answers = {
            {QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
        break;
      case MB_YESNO:
        answers = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
        break;
      case MB_RETRYCANCEL:
        answers = {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
        break;
      default:
        answers = {{QMessageBox::Ok, IDOK}};
        break;
    }
    for (const Answer& answer : answers) {
      QAbstractButton* button = box.addButton(answer.button);
      button->setIcon(QIcon());  // plain buttons, as Windows message boxes have
    }
    box.setDefaultButton(answers.front().button);
    // Escape answers Cancel where there is one, and the only button of an OK box.
    for (const Answer& answer : answers) {
      if (answer.id == IDCANCEL || answers.size() == 1) box.setEscapeButton(answer.button);
    }
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    for (const Answer& answer : answers) {
      if (clicked != nullptr && clicked == box.button(answer.button)) return answer.id;
    }
    return answers.size() == 1 ? answers.front().id : IDCANCEL;
  }

  int argc_ = 1;
  char arg0_[256] = {};
  char* argv_[2] = {arg0_, nullptr};
  std::unique_ptr<QApplication> app_;
  std::vector<DialogWidget*> open_dialogs_;
  WheelGuard wheel_guard_;
  std::map<std::pair<HWND, UINT_PTR>, QTimer*> timers_;
};

}  // namespace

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
  return widget->window()->grab().save(QString::fromStdString(path), "PNG");
}

std::string MappedFontFamily(const char* face_name) {
  // The dialog templates name "MS Shell Dlg", the Windows alias for its dialog font.
  // Linux has no such face; NanumGothic (fonts-nanum) has similar metrics and renders the
  // Korean texts, and the system's sans-serif font stands in where it is missing. A face that is
  // installed is used as it is.
  const QString face = face_name != nullptr ? QString::fromUtf8(face_name) : QString();
  const bool shell_alias = face.isEmpty() || face == QStringLiteral("MS Shell Dlg") ||
                           face == QStringLiteral("MS Shell Dlg 2");
  if (!shell_alias && QFontDatabase::hasFamily(face)) return face.toStdString();
  if (QFontDatabase::hasFamily(QStringLiteral("NanumGothic"))) return "NanumGothic";
  return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family().toStdString();
}

}  // namespace afx::qt
