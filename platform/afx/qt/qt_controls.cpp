#include "platform/afx/qt/qt_controls.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

#include "platform/afx/dialog.h"
#include "platform/afx/qt/dialog_widget.h"
#include "platform/afx/qt/qt_native.h"
#include "platform/afx/resources.h"
#include "platform/afx/window_state.h"

namespace afx::qt {
namespace {

// A label as a static control shows it: mnemonic marks removed unless SS_NOPREFIX.
QString StaticText(const WindowState& state) {
  return FromUtf8((state.style & SS_NOPREFIX) != 0 ? state.text : StripMnemonics(state.text));
}

QString ButtonText(const WindowState& state) {
  std::string text = state.text;
  if ((state.style & BS_MULTILINE) == 0) std::replace(text.begin(), text.end(), '\n', ' ');
  return FromUtf8(text);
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
  } else if (!label->testAttribute(Qt::WA_SetFont)) {
    // The label already shows its dialog's font, inherited: setting the same font again would
    // only make Qt resolve and propagate it once more.
    return;
  }
  label->setFont(font);
}

const ControlTemplate& ControlTemplateOf(const WindowState& state) {
  const WindowState* dialog = WindowAccess::State(*state.parent);
  return dialog->dialog_template->controls[static_cast<size_t>(state.template_index)];
}

void SetFocusPolicy(const WindowState& state, QWidget* widget) {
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
void PlaceControl(const WindowState& state, QWidget* widget, const CRect& rect, BaseUnits base) {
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

void ConnectClick(QAbstractButton* button, HWND hwnd) {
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

// A multi-line edit takes CR LF line breaks, as the system's does; the view stays at the end when
// it was there (a history that grows), else where the operator scrolled it.
void ShowLines(const WindowState& state, QPlainTextEdit* lines) {
  const QString text = FromUtf8(state.text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  if (lines->toPlainText() == text) return;
  QScrollBar* bar = lines->verticalScrollBar();
  const bool at_end = bar->value() == bar->maximum();
  const int position = bar->value();
  lines->setPlainText(text);
  bar->setValue(at_end ? bar->maximum() : position);
}

void ShowText(const WindowState& state, QWidget* widget) {
  if (state.is_dialog) {
    widget->setWindowTitle(FromUtf8(state.text));
  } else if (auto* label = qobject_cast<QLabel*>(widget)) {
    if (state.kind == ControlKind::kStatic) {
      label->setText(StaticText(state));
      FitLabelText(label);
    }
  } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    if (edit->text() != FromUtf8(state.text)) edit->setText(FromUtf8(state.text));
  } else if (auto* lines = qobject_cast<QPlainTextEdit*>(widget)) {
    ShowLines(state, lines);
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
void ClearSelectionKeepingText(QComboBox* combo) {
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

void ShowCombo(const WindowState& state, QComboBox* combo, Change what) {
  const QSignalBlocker blocker(combo);
  if (what == Change::kItems) {
    // New items do not change what the edit part shows, whoever put it there.
    const QString shown = combo->currentText();
    // A list filled one AddString at a time grows at its end: only the new items are added, so
    // that filling a list of n items costs n insertions rather than n * n / 2.
    int kept = std::min(combo->count(), static_cast<int>(state.items.size()));
    for (int i = 0; i < kept; ++i) {
      if (combo->itemText(i) != FromUtf8(state.items[static_cast<size_t>(i)])) kept = i;
    }
    if (kept < combo->count()) {
      combo->clear();
      kept = 0;
    }
    for (size_t i = static_cast<size_t>(kept); i < state.items.size(); ++i) {
      combo->addItem(FromUtf8(state.items[i]));
    }
    combo->setCurrentIndex(state.cur_sel);
    combo->setEditText(shown);
    return;
  }
  combo->setCurrentIndex(state.cur_sel);
  combo->setEditText(FromUtf8(state.text));
}

void ShowIcons(const WindowState& state, QWidget* widget) {
  QIcon icon;
  for (const auto& [handle, size] :
       {std::pair{state.big_icon, 32}, std::pair{state.small_icon, 16}}) {
    const QPixmap pixmap = IconPixmap(handle, size);
    if (!pixmap.isNull()) icon.addPixmap(pixmap);
  }
  widget->setWindowIcon(icon);
}

}  // namespace

bool WheelGuard::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Wheel) {
    event->accept();
    return true;
  }
  return QObject::eventFilter(watched, event);
}

QWidget* CreateControl(CWnd& control, QWidget* dialog, BaseUnits base, WheelGuard& wheel_guard) {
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
      if ((state->style & ES_MULTILINE) != 0) {
        auto* lines = new QPlainTextEdit(dialog);
        lines->setReadOnly((state->style & ES_READONLY) != 0);
        lines->setLineWrapMode(QPlainTextEdit::NoWrap);
        // Tab moves the focus on, as in the system's dialogs.
        lines->setTabChangesFocus(true);
        ShowLines(*state, lines);
        const HWND hwnd = control.GetSafeHwnd();
        QObject::connect(lines, &QPlainTextEdit::textChanged, lines, [hwnd, lines] {
          CWnd* target = CWnd::FromHandle(hwnd);
          const WindowState* now = target != nullptr ? WindowAccess::State(*target) : nullptr;
          if (now == nullptr || lines->isReadOnly()) return;
          const std::string text = lines->toPlainText()
                                       .replace(QStringLiteral("\n"), QStringLiteral("\r\n"))
                                       .toStdString();
          if (text != now->text) WindowAccess::OperatorTyped(*target, text);
        });
        widget = lines;
        break;
      }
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
      // CBS_DROPDOWNLIST has no edit part: only the list chooses.
      const bool has_edit_part = (state->style & CBS_DROPDOWNLIST) != CBS_DROPDOWNLIST;
      combo->setEditable(has_edit_part);
      combo->setInsertPolicy(QComboBox::NoInsert);
      // The wheel over a closed list is no choice: it neither moves the selection nor notifies.
      combo->installEventFilter(&wheel_guard);
      const HWND hwnd = control.GetSafeHwnd();
      // A choice in the open list, or an arrow key in the focused closed list.
      QObject::connect(combo, &QComboBox::activated, combo, [hwnd](int index) {
        if (CWnd* target = CWnd::FromHandle(hwnd)) WindowAccess::OperatorSelected(*target, index);
      });
      if (has_edit_part) {
        combo->setCompleter(nullptr);
        // Nor is typed text: Qt would choose the item that matches the edit part's text when the
        // edit part loses the focus or takes Return. Only the list and the arrow keys choose.
        QObject::disconnect(combo->lineEdit(), SIGNAL(editingFinished()), combo, nullptr);
        QObject::disconnect(combo->lineEdit(), SIGNAL(returnPressed()), combo, nullptr);
        QObject::connect(combo->lineEdit(), &QLineEdit::textEdited, combo,
                         [hwnd, combo](const QString& text) {
                           ClearSelectionKeepingText(combo);
                           if (CWnd* target = CWnd::FromHandle(hwnd)) {
                             WindowAccess::OperatorTyped(*target, text.toStdString());
                           }
                         });
      }
      widget = combo;
      break;
    }
  }
  state->native = widget;
  widget->setObjectName(state->id != IDC_STATIC
                            ? QStringLiteral("ctl_%1").arg(state->id)
                            : QStringLiteral("static_%1").arg(state->template_index));
  widget->setAccessibleName(FromUtf8(AccessibleNameOf(control)));
  SetFocusPolicy(*state, widget);
  widget->setEnabled(state->enabled);
  PlaceControl(*state, widget, rect, base);
  if (state->kind == ControlKind::kStatic) FitLabelText(static_cast<QLabel*>(widget));
  if (state->kind == ControlKind::kComboBox) {
    ShowCombo(*state, static_cast<QComboBox*>(widget), Change::kItems);
  }
  return widget;
}

void ShowChange(CWnd& wnd, Change what) {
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
    case Change::kEnable:
      widget->setEnabled(state->enabled);
      break;
  }
}

}  // namespace afx::qt
