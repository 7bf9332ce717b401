// The Qt back end on the offscreen platform: layout in pixels from the dialog font, rendering
// (Korean included), keys, the close box, the window menu and message boxes.
#include <QAccessible>
#include <QAccessibleEditableTextInterface>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRawFont>
#include <QTest>
#include <QWheelEvent>
#include <filesystem>
#include <fstream>
#include <random>
#include <span>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "platform/afx/icon_file.h"
#include "platform/afx/qt/font_family.h"
#include "platform/afx/qt/qt_native.h"
#include "res/embedded_icon.h"
#include "tests/afx/qt_test_support.h"
#include "tests/support/refused_save.h"

namespace afx_test {
namespace {

::testing::Environment* const kQt = ::testing::AddGlobalTestEnvironment(new QtBackendEnvironment);

// The cast yields null when the control's widget is of another class, and callers dereference the
// result at once, so T has to match the widget the back end made for that id.
template <typename T>
T* Widget(CDialog& dialog, int id) {
  return qobject_cast<T*>(afx::qt::WidgetFor(dialog.GetDlgItem(id)));
}

// Takes the top-left pixel as the background and counts each pixel that differs from it, smoothed
// glyph edges included. A blank image of one colour gives 0. The image must not be empty, since
// the corner is read before any size check.
int InkPixels(const QImage& image) {
  const QRgb background = image.pixel(0, 0);
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) count += image.pixel(x, y) != background ? 1 : 0;
  }
  return count;
}

TEST(QtBackend, ControlsSitAtTheirDialogUnitRectanglesInTheFontsBaseUnits) {
  CTestDlg dlg;
  // Each step is a function that returns whether it is done. False asks for another try later,
  // which is how steps further down wait for a menu or an answer; true moves on to the next step.
  RunWithSteps(
      dlg, {[&] {
        auto* window = afx::qt::WidgetFor(&dlg);
        // Base units measured here, from the font the dialog shows.
        const QFontMetrics metrics(window->font());
        const int alphabet = metrics.horizontalAdvance(
            QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
        // The horizontal unit is the average width of the 52 letters, rounded to the nearest pixel
        // in integer steps. An alphabet 338 pixels wide gives 338 / 26 = 13 and (13 + 1) / 2 = 7,
        // where the exact average is 6.5.
        const afx::BaseUnits base{(alphabet / 26 + 1) / 2, metrics.ascent() + metrics.descent()};
        EXPECT_EQ(afx::qt::BaseUnitsOf(&dlg), base);
        // Lower bounds for both units. With units of zero each expected rectangle would shrink to
        // nothing, and the comparisons below could agree without showing anything.
        EXPECT_GT(base.x, 3);
        EXPECT_GT(base.y, 8);
        const afx::DialogTemplate& t = TestDialogTemplate();
        // A horizontal dialog unit is a quarter of base.x and a vertical one an eighth of base.y.
        // With a base.x of 7, a dialog 200 units wide is 200 * 7 / 4 = 350 pixels wide.
        EXPECT_EQ(window->width(), afx::MulDiv(t.cx, base.x, 4));
        EXPECT_EQ(window->height(), afx::MulDiv(t.cy, base.y, 8));

        for (const afx::ControlTemplate& c : t.controls) {
          // IDC_STATIC is the id that plain labels share, so a lookup by it could not tell which
          // control was found.
          if (c.id == IDC_STATIC) continue;
          // The template holds a position and a size, while CRect takes the right and bottom
          // edges: x 7 with cx 10 becomes the span 7 to 17.
          const CRect expected =
              afx::DialogUnitsToPixels(CRect(c.x, c.y, c.x + c.cx, c.y + c.cy), base);
          const CRect actual = afx::qt::ControlPixelRect(&dlg, c.id);
          EXPECT_EQ(actual.TopLeft(), expected.TopLeft()) << "control " << c.id;
          EXPECT_EQ(actual.Width(), expected.Width()) << "control " << c.id;
          // The template height of a combo box includes its dropped list, so only the corner and
          // the width can match exactly; the closed widget has to be lower than the template says.
          if (c.kind == afx::ControlKind::kComboBox) {
            EXPECT_LT(actual.Height(), expected.Height()) << "closed, not the list";
          } else {
            EXPECT_EQ(actual.Height(), expected.Height()) << "control " << c.id;
          }
        }
        EXPECT_TRUE(afx::qt::RenderToPng(&dlg, ArtefactPath("test_dialog.png")));
        // Nothing else in this test closes the dialog, so the last step ends it and lets
        // RunWithSteps return.
        dlg.EndDialog(IDOK);
        return true;
      }});
  // file_size throws when the file does not exist, which fails the test just as a file too small
  // to hold a real picture does.
  EXPECT_TRUE(std::filesystem::file_size(ArtefactPath("test_dialog.png")) > 1000);
}

TEST(QtBackend, KoreanTextRendersWithRealGlyphs) {
  CTestDlg dlg;
  RunWithSteps(dlg, {[&] {
                 auto* label = Widget<QLabel>(dlg, kKorean);
                 EXPECT_EQ(label->text(), QStringLiteral("한국어 정보 표시"));
                 // A QRawFont stands for one physical font without Qt's fallback fonts, so these
                 // checks show that the label's own font holds the syllables and not that some
                 // other font filled in for it.
                 const QRawFont raw = QRawFont::fromFont(label->font());
                 for (char32_t c : {U'한', U'국', U'정', U'보'}) {
                   EXPECT_TRUE(raw.supportsCharacter(c)) << "U+" << std::hex << int(c);
                 }
                 // The family is pinned down only where NanumGothic is installed. QFontInfo
                 // reports the font that was really matched, whereas the label's QFont would only
                 // repeat the name asked for.
                 if (QFontDatabase::hasFamily(QStringLiteral("NanumGothic"))) {
                   EXPECT_EQ(QFontInfo(label->font()).family(), QStringLiteral("NanumGothic"));
                 }
                 const QImage image = label->grab().toImage();
                 image.save(QString::fromStdString(ArtefactPath("korean_label.png")));
                 // A blank label would count 0. Boxes drawn for missing glyphs would leave ink as
                 // well, so this check needs the character checks above beside it.
                 EXPECT_GT(InkPixels(image), 100) << "the glyphs leave ink";
                 dlg.EndDialog(IDOK);
                 return true;
               }});
}

TEST(QtBackend, ControlsShowTheirStylesNamesAndTabOrder) {
  CTestDlg dlg;
  RunWithSteps(
      dlg, {[&] {
        auto* status = Widget<QLineEdit>(dlg, kStatus);
        auto* speed = Widget<QLineEdit>(dlg, kSpeed);
        EXPECT_TRUE(status->isReadOnly());
        EXPECT_EQ(status->palette().color(QPalette::Base),
                  status->palette().color(QPalette::Window))
            << "read-only edits are grey";
        // The counterpart of the check above: with a palette that had the same colour in both
        // roles, the read-only edit would pass without having been greyed.
        EXPECT_NE(speed->palette().color(QPalette::Base), speed->palette().color(QPalette::Window));
        EXPECT_EQ(Widget<QPushButton>(dlg, kGo)->text(), QStringLiteral("Go\nNow"));
        EXPECT_EQ(speed->objectName(), QStringLiteral("ctl_101"));
        EXPECT_EQ(speed->accessibleName(), QStringLiteral("Speed"));
        EXPECT_EQ(Widget<QComboBox>(dlg, kUnsorted)->count(), 8);
        // QComboBox selects the first item by itself when items are added to an empty box, so an
        // empty text here shows that the back end has undone or prevented that.
        EXPECT_EQ(Widget<QComboBox>(dlg, kUnsorted)->currentText(), QString());
        EXPECT_EQ(afx::qt::WidgetFor(&dlg)->focusWidget(), speed) << "the first tab stop";

        // The focus chain is a ring that also runs through labels and inner helper widgets. Only
        // widgets with a ctl_ name that accept the focus are collected. The walk ends on coming
        // back to speed, and the limit of 20 stops it if it keeps collecting controls without
        // getting there.
        std::vector<QString> order;
        QWidget* w = speed;
        do {
          if (w->objectName().startsWith(QStringLiteral("ctl_")) &&
              w->focusPolicy() != Qt::NoFocus) {
            order.push_back(w->objectName());
          }
          w = w->nextInFocusChain();
        } while (w != speed && order.size() < 20);
        EXPECT_EQ(order,
                  (std::vector<QString>{"ctl_101", "ctl_102", "ctl_103", "ctl_104", "ctl_110",
                                        "ctl_111", "ctl_120", "ctl_130", "ctl_131"}));

        QWidget* window = afx::qt::WidgetFor(&dlg);
        // A window that cannot be resized has equal minimum and maximum sizes; the nested dialog
        // is checked for that opposite case further down.
        EXPECT_NE(window->minimumSize(), window->maximumSize()) << "WS_THICKFRAME: resizable";
        EXPECT_FALSE(window->windowIcon().isNull()) << "icon 128, set in OnInitDialog";
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Framework Test"));

        // Every label shows its whole text inside its rectangle.
        for (QLabel* label : afx::qt::WidgetFor(&dlg)->findChildren<QLabel*>()) {
          if (label->text().isEmpty()) continue;
          EXPECT_LE(QFontMetrics(label->font()).horizontalAdvance(label->text()),
                    label->contentsRect().width())
              << label->text().toStdString();
        }

        // Set through the framework's control and read from the Qt widget in the same step, so the
        // text has to arrive at once and not on a later round of the event loop.
        dlg.GetDlgItem(kStatus)->SetToolTipText("Operation enabled");
        EXPECT_EQ(status->toolTip(), QStringLiteral("Operation enabled"));
        dlg.EndDialog(IDOK);
        return true;
      }});
}

TEST(QtBackend, OperatorInputReachesTheFrameworkAndEnterEndsAfterTheExchange) {
  CTestDlg dlg;
  const INT_PTR result =
      RunWithSteps(dlg, {[&] {
                     auto* speed = Widget<QLineEdit>(dlg, kSpeed);
                     speed->setFocus();
                     // With everything selected, the insert replaces the old text; otherwise 42
                     // would be joined to whatever the edit held.
                     speed->selectAll();
                     speed->insert(QStringLiteral("42"));  // as typed: textEdited
                     Widget<QCheckBox>(dlg, kEnable)->click();
                     auto* combo = Widget<QComboBox>(dlg, kUnsorted);
                     // Setting the index from code does not send activated, which Qt keeps for a
                     // choice made by the user, so the signal is sent by hand. Index 3 is the item
                     // "28" that the log expects.
                     combo->setCurrentIndex(3);
                     emit combo->activated(3);
                     QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                     // sendEvent delivers the key before it returns. The step does not call
                     // EndDialog: the Return key itself has to confirm and close the dialog.
                     QApplication::sendEvent(speed, &enter);
                     return true;
                   }});
  EXPECT_EQ(result, IDOK);
  // Read after the dialog has closed, so the number can only have got here through the data
  // exchange that goes with OK.
  EXPECT_EQ(dlg.speed, 42);
  // The log is compared as a whole, which also fixes the order: the check box, then the combo box,
  // then OnOK as the last entry.
  EXPECT_EQ(dlg.log, (std::vector<std::string>{"enable on", "selendok 28 text 28", "OnOK"}));
}

TEST(QtBackend, EscapeAndTheCloseBoxCancelEnterInAComboConfirms) {
  enum class Act { kEscape, kCloseBox, kEnterInCombo };
  for (const Act act : {Act::kEscape, Act::kCloseBox, Act::kEnterInCombo}) {
    // Each act ends its dialog, so every round starts with a new one and an empty log.
    CTestDlg dlg;
    const INT_PTR result =
        RunWithSteps(dlg, {[&] {
                       QWidget* window = afx::qt::WidgetFor(&dlg);
                       if (act == Act::kCloseBox) {
                         window->close();
                       } else if (act == Act::kEscape) {
                         QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                         QApplication::sendEvent(window, &escape);
                       } else {
                         auto* combo = Widget<QComboBox>(dlg, kUnsorted);
                         combo->setFocus();
                         QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                         // In an editable combo box the keyboard focus belongs to the inner line
                         // edit, so that is where a real Return key would arrive.
                         QApplication::sendEvent(combo->lineEdit(), &enter);
                         // An editable QComboBox can by default turn typed text into a new list
                         // item on Return; the count has to stay at the 8 items it started with.
                         EXPECT_EQ(combo->count(), 8) << "Enter adds no item to the list";
                       }
                       return true;
                     }});
    EXPECT_EQ(result, act == Act::kEnterInCombo ? IDOK : IDCANCEL);
    EXPECT_EQ(dlg.log.back(), act == Act::kEnterInCombo ? "OnOK" : "OnCancel");
    if (act == Act::kEnterInCombo) {
      // OnOK has to be the only entry. If Return in the combo box also counted as choosing an
      // item, a "selendok" entry would come before it.
      EXPECT_EQ(dlg.log.size(), 1u) << "nothing but the exchange";
    }
  }
}

TEST(QtBackend, MessageBoxesArePlainUnlessAskedAndOwnedByTheDialog) {
  CTestDlg dlg;
  // 0 means that the box has not been answered yet: the third step waits for as long as it sees 0,
  // and IDOK is not 0.
  int answer = 0;
  bool asked = false;
  RunWithSteps(dlg, {[&] {
                       // The flag keeps a second box from being opened if this step should run
                       // more than once.
                       if (!asked) {
                         asked = true;
                         // Runs the box's own loop; the next steps run inside it.
                         QTimer::singleShot(0,
                                            [&] { answer = AfxMessageBox("한국어 box", MB_OK); });
                       }
                       return true;
                     },
                     [&] {
                       QMessageBox* box = OpenMessageBox();
                       // The box appears only after the timer has fired, so until then the step
                       // asks to be run again.
                       if (box == nullptr) return false;
                       EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
                       EXPECT_EQ(box->windowTitle(), QString::fromUtf8(afx::ApplicationName()));
                       EXPECT_EQ(box->text(), QStringLiteral("한국어 box"));
                       EXPECT_EQ(box->parentWidget(), afx::qt::WidgetFor(&dlg));
                       for (QAbstractButton* button : box->buttons()) {
                         EXPECT_TRUE(button->icon().isNull());
                       }
                       box->grab().save(QString::fromStdString(ArtefactPath("message_box.png")));
                       box->button(QMessageBox::Ok)->click();
                       return true;
                     },
                     [&] {
                       // The click ends the box's loop, but answer is set only once AfxMessageBox
                       // has returned. Ending the dialog before that would close it underneath the
                       // call that is still finishing.
                       if (answer == 0) return false;
                       dlg.EndDialog(IDOK);
                       return true;
                     }});
  EXPECT_EQ(answer, IDOK);
}

TEST(QtBackend, ContextMenuIsTheWindowMenuAndItsEntryOpensTheNestedDialog) {
  CTestDlg dlg;
  bool menu_requested = false;
  RunWithSteps(
      dlg, {[&] {
              if (!menu_requested) {
                menu_requested = true;
                // The menu runs its own loop while the event is being delivered. Sent directly,
                // the event would keep this step from returning until the menu was closed; from
                // the timer, the step finishes first and the following steps run while the menu is
                // open.
                QTimer::singleShot(0, [&] {
                  QWidget* window = afx::qt::WidgetFor(&dlg);
                  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                                          window->mapToGlobal(QPoint(5, 5)));
                  QApplication::sendEvent(window, &event);
                });
              }
              return true;
            },
            [&] {
              auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
              if (menu == nullptr) return false;
              QStringList texts;
              QAction* entry = nullptr;
              for (QAction* action : menu->actions()) {
                texts << action->text();
                if (action->text() == QStringLiteral("Nested 정보(&A)...")) entry = action;
              }
              // The empty text is the separator between the standard entry and the dialog's own.
              // In a QAction text the part after the tab is shown as the shortcut.
              EXPECT_EQ(texts, (QStringList{"&Close\tAlt+F4", "", "Nested 정보(&A)..."}));
              // Without the entry there is nothing to choose. Closing the menu ends its loop, so
              // the run can go on and report the mismatch above.
              if (entry == nullptr) {
                menu->close();
                return true;
              }
              // Return triggers the action that is current in the menu, so the entry has to be
              // made current first.
              menu->setActiveAction(entry);
              QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
              QApplication::sendEvent(menu, &enter);
              return true;
            },
            [&] {
              auto* modal = QApplication::activeModalWidget();
              // The outer dialog is modal too and is the active one until the nested dialog opens,
              // so a non-null widget is not enough and the title has to tell them apart.
              if (modal == nullptr || modal->windowTitle() != QStringLiteral("Nested 정보")) {
                return false;
              }
              modal->grab().save(QString::fromStdString(ArtefactPath("nested_dialog.png")));
              EXPECT_EQ(modal->minimumSize(), modal->maximumSize()) << "no WS_THICKFRAME: fixed";
              EXPECT_EQ(modal->parentWidget(), afx::qt::WidgetFor(&dlg))
                  << "owned by the outer one";
              QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
              QApplication::sendEvent(modal, &enter);  // its default button, IDOK
              return true;
            },
            [&] {
              // The outer dialog becomes the active modal widget again only when the nested one
              // has closed. Ending it earlier would do so while the nested loop was still running.
              if (QApplication::activeModalWidget() != afx::qt::WidgetFor(&dlg)) return false;
              dlg.EndDialog(IDOK);
              return true;
            }});
  // front() on an empty vector is undefined, so the test has to stop here when nothing was logged.
  ASSERT_FALSE(dlg.log.empty());
  EXPECT_EQ(dlg.log.front(), "syscommand " + std::to_string(kOpenNestedCommand));
}

TEST(QtBackend, RightClickOnAButtonOpensNoWindowMenu) {
  CTestDlg dlg;
  int idle_rounds = 0;
  RunWithSteps(dlg,
               {[&] {
                  QTimer::singleShot(0, [&] {
                    QWidget* window = afx::qt::WidgetFor(&dlg);
                    // geometry() is in the parent's coordinates, used here as positions in the
                    // window. The event goes to the window itself and not to the button, so the
                    // window has to find out from the position that a control lies there.
                    const QPoint on_button = Widget<QPushButton>(dlg, kGo)->geometry().center();
                    QContextMenuEvent event(QContextMenuEvent::Mouse, on_button,
                                            window->mapToGlobal(on_button));
                    QApplication::sendEvent(window, &event);
                  });
                  return true;
                },
                [&] {
                  // An unexpected menu is closed so that its loop ends, and the step then starts
                  // another round instead of leaving the popup open.
                  if (auto* menu = QApplication::activePopupWidget()) {
                    ADD_FAILURE() << "a menu opened over a button";
                    menu->close();
                    return false;
                  }
                  // That nothing opens cannot be waited for, so the step gives a menu several
                  // rounds to show up: the counter makes calls one to five return false, and the
                  // sixth moves on.
                  return ++idle_rounds > 5;
                },
                [&] {
                  dlg.EndDialog(IDOK);
                  return true;
                }},
               std::chrono::seconds(3));
}

TEST(QtBackend, AltSpaceOpensTheWindowMenu) {
  CTestDlg dlg;
  bool pressed = false;
  RunWithSteps(dlg,
               {[&] {
                  if (!pressed) {
                    pressed = true;
                    QTimer::singleShot(0, [&] {
                      QWidget* window = afx::qt::WidgetFor(&dlg);
                      window->activateWindow();
                      QKeyEvent key(QEvent::KeyPress, Qt::Key_Space, Qt::AltModifier);
                      // A real key press arrives at the widget with the focus and not at the
                      // window, so the shortcut has to work from inside a child control.
                      QApplication::sendEvent(window->focusWidget(), &key);
                    });
                  }
                  return true;
                },
                [&] {
                  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                  if (menu == nullptr) return false;
                  // The three actions are the close entry, the separator and the entry for the
                  // nested dialog, as the context menu test spells them out.
                  EXPECT_EQ(menu->actions().size(), 3);
                  menu->close();
                  return true;
                },
                [&] {
                  // Waits until the popup is gone, so that the dialog is not ended while the
                  // menu's loop is still running inside it.
                  if (QApplication::activePopupWidget() != nullptr) return false;
                  dlg.EndDialog(IDOK);
                  return true;
                }},
               std::chrono::seconds(3));
}

TEST(QtBackend, MinimisedIconPathPaintsTheIconInsideAPaintCycleOnly) {
  CTestDlg dlg;
  RunWithSteps(dlg, {[&] {
                 QWidget* window = afx::qt::WidgetFor(&dlg);
                 EXPECT_FALSE(dlg.IsIconic());
                 // No paint event is being handled at this point, so this device context has
                 // nothing visible to draw on; DrawIcon must report success all the same.
                 CPaintDC outside(&dlg);
                 EXPECT_TRUE(outside.DrawIcon(0, 0, dlg.icon)) << "clipped away, not an error";

                 // The dialog is not minimised, as the IsIconic check shows, so this flag is what
                 // leads the paint handler to draw the icon.
                 dlg.paint_icon_always = true;
                 const QImage image =
                     window->grab().toImage();  // a paint cycle: WM_PAINT reaches OnPaint
                 image.save(QString::fromStdString(ArtefactPath("icon_painted.png")));
                 // The icon (a filled circle) centred as the handler computes it.
                 const int x = (window->width() - 32 + 1) / 2;
                 // In integer steps a height of 201 gives (201 - 32 + 1) / 2 = 85, the top edge of
                 // a 32-pixel icon.
                 const int y = (window->height() - 32 + 1) / 2;
                 // 16 pixels in from the left and the top is the middle of the icon, well inside
                 // the circle and away from its smoothed rim.
                 EXPECT_EQ(image.pixelColor(x + 16, y + 16), QColor(0, 90, 160));
                 dlg.EndDialog(IDOK);
                 return true;
               }});
}

// Sends wheel notches over the middle of `widget`, as a mouse wheel does: positive ones turn it
// towards the operator (down the list), negative ones away.
void Wheel(QWidget* widget, int notches) {
  const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
  for (int i = 0; i < std::abs(notches); ++i) {
    // Qt counts one wheel notch as an angle of 120, and a negative y scrolls down, hence the
    // swapped sign: 5 notches send five events of -120. The pixel delta stays empty, as it does
    // for a plain mouse wheel.
    QWheelEvent wheel(at, widget->mapToGlobal(at), QPoint(), QPoint(0, notches > 0 ? -120 : 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &wheel);
  }
}

TEST(QtBackend, TypingOverAChosenItemLeavesNoItemSelectedUntilOneIsChosenAgain) {
  CTestDlg dlg;
  // -2 is neither an item index nor CB_ERR, which is -1, so a step that never ran cannot pass for
  // one that found no selection.
  int selection_after_typing = -2;
  std::string text_after_typing;
  int selection_after_choice = -2;
  RunWithSteps(dlg, {[&] {
                 auto* combo = Widget<QComboBox>(dlg, kUnsorted);
                 auto* list = static_cast<CComboBox*>(dlg.GetDlgItem(kUnsorted));
                 combo->setCurrentIndex(0);
                 emit combo->activated(0);  // "17" chosen
                 EXPECT_EQ(list->GetCurSel(), 0);
                 // Typed keys into the edit part, over the chosen item's text.
                 combo->lineEdit()->setFocus();
                 combo->lineEdit()->selectAll();
                 // "18" is on purpose the text of another item, at index 1. QComboBox looks for a
                 // matching item when Return is pressed in its edit part, so this text would show
                 // up a selection that nobody made.
                 QTest::keyClicks(combo->lineEdit(), QStringLiteral("18"));
                 // What the edit part sends when the focus leaves it, or on Return.
                 emit combo->lineEdit()->editingFinished();
                 emit combo->lineEdit()->returnPressed();
                 selection_after_typing = list->GetCurSel();
                 CString text;
                 list->GetWindowText(text);
                 text_after_typing = text.str();
                 EXPECT_EQ(combo->lineEdit()->text(), QStringLiteral("18"))
                     << "the typed text stays";
                 // Choosing from the list selects again.
                 combo->setCurrentIndex(2);
                 emit combo->activated(2);
                 selection_after_choice = list->GetCurSel();
                 dlg.EndDialog(IDOK);
                 return true;
               }});
  EXPECT_EQ(selection_after_typing, CB_ERR) << "typing over \"17\" must not leave 17 chosen";
  EXPECT_EQ(text_after_typing, "18");
  EXPECT_EQ(selection_after_choice, 2);
  // The two entries come from the two activated signals. Keys, editingFinished and returnPressed
  // must add none between them.
  EXPECT_EQ(dlg.log, (std::vector<std::string>{"selendok 17 text 17", "selendok 24 text 24"}))
      << "typing sends no choice";
}

TEST(QtBackend, TheWheelOverAComboBoxNeitherChoosesNorNotifiesFocusedOrNot) {
  CTestDlg dlg;
  std::vector<int> selections;
  RunWithSteps(
      dlg, {[&] {
        auto* unsorted = Widget<QComboBox>(dlg, kUnsorted);
        auto* sorted = static_cast<CComboBox*>(dlg.GetDlgItem(kSorted));
        sorted->AddString("01");
        sorted->AddString("02");
        sorted->AddString("03");
        // The chosen item has a neighbour on both sides, so a turn of the wheel in either
        // direction would be able to move the selection.
        sorted->SetCurSel(1);
        auto* sorted_widget = Widget<QComboBox>(dlg, kSorted);
        Widget<QLineEdit>(dlg, kSpeed)->setFocus();  // neither combo has the focus
        Wheel(unsorted, 5);
        Wheel(sorted_widget, -5);
        selections.push_back(static_cast<CComboBox*>(dlg.GetDlgItem(kUnsorted))->GetCurSel());
        selections.push_back(sorted->GetCurSel());
        sorted_widget->setFocus();  // focused: the wheel is still no choice
        Wheel(sorted_widget, 3);
        // The edit part is a widget of its own and gets its own wheel events, so it is tried
        // separately from the box around it.
        Wheel(sorted_widget->lineEdit(), -3);
        selections.push_back(sorted->GetCurSel());
        selections.push_back(sorted_widget->currentIndex());
        dlg.EndDialog(IDOK);
        return true;
      }});
  // In order: the unsorted box with nothing chosen, the sorted box without the focus, and the
  // sorted box with it, first as the framework sees it and then as the Qt widget does.
  EXPECT_EQ(selections, (std::vector<int>{CB_ERR, 1, 1, 1}));
  // The macro evaluates the streamed message only when the check fails, so front() is never called
  // on an empty log.
  EXPECT_TRUE(dlg.log.empty()) << "no notification: " << dlg.log.front();
}

TEST(QtBackend, AnArrowKeyInAFocusedClosedListChoosesTheNextItem) {
  CTestDlg dlg;
  int selection = -2;
  RunWithSteps(dlg, {[&] {
                 auto* combo = Widget<QComboBox>(dlg, kUnsorted);
                 combo->setCurrentIndex(0);
                 emit combo->activated(0);
                 combo->setFocus();
                 // Unlike the wheel, a key counts as a choice: Down goes from index 0 to 1, and
                 // the log must show "18" although the list was never opened.
                 QTest::keyClick(combo, Qt::Key_Down);
                 selection = static_cast<CComboBox*>(dlg.GetDlgItem(kUnsorted))->GetCurSel();
                 dlg.EndDialog(IDOK);
                 return true;
               }});
  EXPECT_EQ(selection, 1);
  EXPECT_EQ(dlg.log, (std::vector<std::string>{"selendok 17 text 17", "selendok 18 text 18"}));
}

TEST(QtBackend, TheExchangeTakesWhatTheControlHoldsWhoeverPutItThere) {
  CTestDlg dlg;
  BOOL exchanged = FALSE;
  RunWithSteps(dlg, {[&] {
                 // An assistive tool sets the edits' values; the framework is not told.
                 auto* speed = Widget<QLineEdit>(dlg, kSpeed);
                 QAccessibleInterface* access = QAccessible::queryAccessibleInterface(speed);
                 EXPECT_NE(access, nullptr);
                 // EXPECT does not stop the step, so the pointer is tested again before use.
                 // ASSERT cannot be used here: it returns without a value, and the step has to
                 // return a bool.
                 if (access != nullptr)
                   access->setText(QAccessible::Value, QStringLiteral("23000"));
                 EXPECT_EQ(speed->text(), QStringLiteral("23000"));
                 QAccessibleInterface* accel =
                     QAccessible::queryAccessibleInterface(Widget<QLineEdit>(dlg, kAccel));
                 QAccessibleEditableTextInterface* editable =
                     accel != nullptr ? accel->editableTextInterface() : nullptr;
                 EXPECT_NE(editable, nullptr);
                 // Replaces the characters from position 0 up to 1. For the edit to hold exactly
                 // -45 afterwards, it must have held no more than one character before.
                 if (editable != nullptr) editable->replaceText(0, 1, QStringLiteral("-45"));
                 // setText does not send textEdited, so a framework that kept its own copy of the
                 // text and refreshed it only on that signal would miss this value.
                 Widget<QLineEdit>(dlg, kDecel)->setText(QStringLiteral("7"));  // a service
                 // TRUE moves the values from the controls into the dialog's members. Calling it
                 // directly tests the exchange without going through OK.
                 exchanged = dlg.UpdateData(TRUE);
                 dlg.EndDialog(IDOK);
                 return true;
               }});
  EXPECT_TRUE(exchanged);
  EXPECT_EQ(dlg.speed, 23000);
  EXPECT_EQ(dlg.accel, -45);
  EXPECT_EQ(dlg.decel, 7);
}

// The write end of a pipe watched the way the program watches its signals' pipe: a byte in it is
// a request to end. Both ends stay open: the watcher lives as long as the application, and a
// closed write end would keep the read end readable.
int EndRequestPipe() {
  // The static is set up on the first call only, so later calls, from any test, get the same write
  // end and no second watcher is added. A failed pipe2 is remembered as -1, which the tests check
  // for before they start a dialog.
  static const int write_end = [] {
    int ends[2];
    if (pipe2(ends, O_NONBLOCK) != 0) return -1;
    const int read_end = ends[0];
    afx::qt::WatchDescriptor(read_end, [read_end] {
      char byte;
      // The pipe is read until it is empty, so several waiting bytes count as one request. A byte
      // left behind would keep the descriptor readable and wake the watcher again. The read end
      // does not block, so the last read returns -1 instead of waiting.
      bool requested = false;
      while (read(read_end, &byte, 1) == 1) requested = true;
      if (requested) afx::CloseEveryWindow();
    });
    return ends[1];
  }();
  return write_end;
}

// A request to end arrives (as a signal's does) while a handler is busy: the handler finishes its
// work, and the request takes effect at the next wait: the box it opens closes at once (answered
// as by Escape) and the dialog ends.
TEST(QtBackend, AnEndRequestFromAWatchedPipeTakesEffectAtTheNextWait) {
  ASSERT_GE(EndRequestPipe(), 0);
  CTestDlg dlg;
  std::vector<std::string> steps;
  int answer = 0;
  // ASSERT can be used in this handler because it returns nothing.
  dlg.on_timer = [&](UINT_PTR) {
    steps.push_back("tick");
    // The write only puts a byte into the pipe. The watcher runs from the event loop, which gets
    // no turn until this handler opens the message box below.
    ASSERT_EQ(write(EndRequestPipe(), "x", 1), 1);
    steps.push_back("work after the request");
    answer = AfxMessageBox("Busy", MB_OKCANCEL);
  };
  const INT_PTR result = RunWithSteps(dlg, {[&] {
                                        // The step only starts the timer, and no step calls
                                        // EndDialog, so the dialog can end only through the
                                        // request.
                                        dlg.SetTimer(1, 10, nullptr);
                                        return true;
                                      }});
  // Comes before the checks, so that the tests that follow in the same process start without a
  // request to close, whatever the checks find.
  afx::ResetClosingEveryWindow();
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(answer, IDCANCEL);
  // A single "tick" also shows that the timer did not run the handler again after the request.
  EXPECT_EQ(steps, (std::vector<std::string>{"tick", "work after the request"}));
}

// The window menu is open (a popup with a loop of its own) when the request comes: it closes too.
TEST(QtBackend, AnEndRequestClosesAnOpenWindowMenu) {
  ASSERT_GE(EndRequestPipe(), 0);
  CTestDlg dlg;
  bool menu_requested = false;
  const INT_PTR result =
      RunWithSteps(dlg, {[&] {
                           if (!menu_requested) {
                             menu_requested = true;
                             QTimer::singleShot(0, [&] {
                               QWidget* window = afx::qt::WidgetFor(&dlg);
                               QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                                                       window->mapToGlobal(QPoint(5, 5)));
                               QApplication::sendEvent(window, &event);
                             });
                           }
                           return true;
                         },
                         [&] {
                           // The byte must not be written before the menu is open, or the dialog
                           // could end without the menu ever having been part of the test.
                           if (QApplication::activePopupWidget() == nullptr) return false;
                           EXPECT_EQ(write(EndRequestPipe(), "x", 1), 1);
                           return true;
                         }});
  afx::ResetClosingEveryWindow();
  // No step ends the dialog or closes the menu, so both results come from the request.
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

// Over yesterday's picture: a PNG save that the system refuses (the folder takes no new file)
// keeps it byte for byte; one that it takes replaces it with the whole image, and nothing else is
// left in the folder.
TEST(QtBackend, APngSavedOverAnEarlierOneIsWholeOrNotAtAll) {
  namespace fs = std::filesystem;
  // The random number keeps test runs that share the temporary folder out of each other's way,
  // which matters because the files in the folder are counted at the end.
  const fs::path folder =
      fs::temp_directory_path() / ("qt_png_" + std::to_string(std::random_device{}()));
  fs::create_directories(folder);
  const fs::path file = folder / "scope.png";
  // The length is given because the text ends in a zero byte, which a plain C string would drop: 9
  // letters, \r, \n and \0 make 12. These bytes also show up any text conversion on the way.
  const std::string earlier("yesterday\r\n\0", 12);
  // The stream is a temporary and closes at the end of this statement, so the file is complete
  // before a save is tried over it.
  std::ofstream(file, std::ios::binary) << earlier;
  const auto read = [&] {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  const auto paint = [](CDC& dc) { dc.FillSolidRect(0, 0, 20, 30, RGB(213, 94, 0)); };
  std::string error;
  {
    // The refusal lasts only as long as this object, and the block ends it before the second save,
    // which has to succeed.
    const test_support::RefusedSave refused(file);
    EXPECT_FALSE(afx::PaintToPng(nullptr, 40, 30, paint, file.string(), error));
  }
  EXPECT_EQ(read(), earlier);
  EXPECT_EQ(error, file.string() + ": creating a new file in its folder failed: Permission denied");

  ASSERT_TRUE(afx::PaintToPng(nullptr, 40, 30, paint, file.string(), error)) << error;
  const QImage saved(QString::fromStdString(file.string()));
  EXPECT_EQ(saved.size(), QSize(40, 30));
  EXPECT_EQ(saved.pixel(5, 5), qRgb(213, 94, 0));
  // The paint function fills x from 0 to 19 in an image 40 wide. Pixel (5, 5) lies in the filled
  // half, and (30, 5) in the half it never touches, which has to come out white.
  EXPECT_EQ(saved.pixel(30, 5), qRgb(255, 255, 255));
  // Counts the entries in the folder: the picture alone makes 1, and a temporary file left by
  // either save would make it more.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
  fs::remove_all(folder);
}

// Icons are read with the system's PNG library directly: each kind of PNG gives the pixels Qt's
// own reader gives, and bytes that are no whole PNG give no image.
QByteArray PngOf(const QImage& image) {
  // The buffer writes straight into this array. If the image cannot be encoded the array stays
  // empty, which the caller checks for.
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// The span points into the array's own memory and copies nothing, so the array has to outlive it.
// A temporary passed in a call lasts until the end of that full expression, which is long enough
// here.
std::span<const unsigned char> SpanOf(const QByteArray& bytes) {
  return {reinterpret_cast<const unsigned char*>(bytes.constData()),
          static_cast<std::size_t>(bytes.size())};
}

TEST(QtBackend, IconPngsDecodeToTheSamePixelsAsQtsOwnReader) {
  QImage translucent(17, 9, QImage::Format_ARGB32);
  for (int y = 0; y < translucent.height(); ++y) {
    for (int x = 0; x < translucent.width(); ++x) {
      // The factors spread the values without running over: x goes up to 16 * 15 = 240 and y up to
      // 8 * 28 = 224. Alpha varies from pixel to pixel, the last one giving 680 % 256 = 168, so
      // swapped channels or colours multiplied by alpha would show.
      translucent.setPixel(x, y, qRgba(x * 15, y * 28, (x * y) % 256, (x * 37 + y * 11) % 256));
    }
  }
  QImage opaque(5, 3, QImage::Format_RGB32);
  opaque.fill(qRgb(12, 200, 99));
  opaque.setPixel(4, 2, qRgb(255, 0, 7));
  QImage paletted(6, 4, QImage::Format_Indexed8);
  // One clear, one solid and one half-transparent entry, all used by the (x + y) % 3 pattern
  // below, so the transparency of palette entries is tested too.
  paletted.setColorTable({qRgba(0, 0, 0, 0), qRgba(250, 10, 10, 255), qRgba(10, 10, 250, 128)});
  for (int y = 0; y < paletted.height(); ++y) {
    for (int x = 0; x < paletted.width(); ++x) paletted.setPixel(x, y, (x + y) % 3);
  }
  QImage grey(4, 4, QImage::Format_Grayscale8);
  for (int y = 0; y < grey.height(); ++y) {
    for (int x = 0; x < grey.width(); ++x) grey.setPixel(x, y, qRgb(x * 60, x * 60, x * 60));
  }
  const std::vector<std::pair<const char*, QImage>> cases = {
      {"translucent", translucent}, {"opaque", opaque}, {"paletted", paletted}, {"grey", grey}};
  for (const auto& [name, source] : cases) {
    SCOPED_TRACE(name);
    const QByteArray png = PngOf(source);
    ASSERT_FALSE(png.isEmpty());
    // Qt reads the same bytes instead of the source image being used, so anything the encoding
    // changes is the same on both sides.
    const QImage expected = QImage::fromData(png, "PNG").convertToFormat(QImage::Format_ARGB32);
    const QImage decoded = afx::qt::DecodePng(SpanOf(png));
    // The sizes have to agree before the loop, which reads both images at the positions of the
    // expected one.
    ASSERT_EQ(decoded.size(), expected.size());
    ASSERT_EQ(decoded.format(), QImage::Format_ARGB32);
    int differing = 0;
    for (int y = 0; y < expected.height(); ++y) {
      for (int x = 0; x < expected.width(); ++x) {
        // Differences are added up, so a wrong decoder gives one failure with a number instead of
        // one for each pixel.
        differing += decoded.pixel(x, y) != expected.pixel(x, y) ? 1 : 0;
      }
    }
    EXPECT_EQ(differing, 0);
  }

  const QByteArray whole = PngOf(translucent);
  const QByteArray not_png("GIF89a not a picture");
  EXPECT_TRUE(afx::qt::DecodePng(SpanOf(not_png)).isNull());
  EXPECT_TRUE(afx::qt::DecodePng({}).isNull());
  // The first half still starts as a proper PNG, so the decoder has to notice that the data breaks
  // off and must not return the rows it has already read.
  EXPECT_TRUE(afx::qt::DecodePng(SpanOf(whole.left(whole.size() / 2))).isNull());
}

// The font family a face maps to is the same whether it was looked up ahead, on a thread of its
// own, or when first asked for; a lookup still running is waited for.
TEST(QtBackend, FontFamiliesLookedUpAheadAreTheOnesLookedUpWhenAsked) {
  // value(0) gives an empty string for an empty list, where at(0) would be out of range; the next
  // line turns that into a clear failure.
  const QString installed = QFontDatabase::families().value(0);
  ASSERT_FALSE(installed.isEmpty()) << "no font is installed";
  // What a face that is not installed has to map to: NanumGothic where the system has it,
  // otherwise the system's general font.
  const std::string stand_in =
      QFontDatabase::hasFamily(QStringLiteral("NanumGothic"))
          ? "NanumGothic"
          : QFontDatabase::systemFont(QFontDatabase::GeneralFont).family().toStdString();
  struct Case {
    std::string face;
    bool ahead;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"MS Shell Dlg 2", true, stand_in},
      {"A face nobody installed", true, stand_in},
      {"Another face nobody installed", false, stand_in},
      {installed.toStdString(), true, installed.toStdString()},
  };
  for (const Case& c : cases) {
    // The case without this call gets its answer only when MappedFontFamily is asked, so both ways
    // are compared within one run.
    if (c.ahead) afx::qt::LookUpFontFamilyAhead(c.face.c_str());
  }
  // Started right before the call that finishes the lookups, so it may well still be running then
  // and has to be waited for.
  afx::qt::LookUpFontFamilyAhead("Yet another face nobody installed");
  afx::qt::FinishFontFamilyLookups();  // keeps the answers
  for (const Case& c : cases) {
    EXPECT_EQ(afx::qt::MappedFontFamily(c.face.c_str()), c.expected) << c.face;
  }
  EXPECT_EQ(afx::qt::MappedFontFamily("Yet another face nobody installed"), stand_in);
}

// The icon file's bitmaps (the sizes the windows ask for at start) give the pixels Qt's own icon
// file reader gives for them.
TEST(QtBackend, IconBitmapsDecodeToTheSamePixelsAsQtsIconReader) {
  const std::span<const unsigned char> icon = res::MainFrameIcon();
  QByteArray bytes(reinterpret_cast<const char*>(icon.data()), static_cast<qsizetype>(icon.size()));
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "ICO");
  ASSERT_TRUE(reader.canRead()) << "Qt's icon reader is missing";
  int bitmaps = 0;
  const std::vector<afx::IconImage> images = afx::ReadIconFile(icon);
  for (std::size_t i = 0; i < images.size(); ++i) {
    // PNG entries are passed over here. The index still counts them, so it stays in step with the
    // image numbers that Qt's reader uses.
    if (images[i].png) continue;
    SCOPED_TRACE(images[i].width);
    ++bitmaps;
    ASSERT_TRUE(reader.jumpToImage(static_cast<int>(i)));
    const QImage expected = reader.read().convertToFormat(QImage::Format_ARGB32);
    const QImage decoded = afx::qt::ImageOfBitmap(images[i].bytes);
    ASSERT_EQ(decoded.size(), expected.size());
    int differing = 0;
    for (int y = 0; y < expected.height(); ++y) {
      for (int x = 0; x < expected.width(); ++x) {
        differing += decoded.pixel(x, y) != expected.pixel(x, y) ? 1 : 0;
      }
    }
    EXPECT_EQ(differing, 0);
  }
  // Without this count the test would also pass if the file gave no images or only PNG ones,
  // because the loop would compare nothing.
  EXPECT_EQ(bitmaps, 3);
  EXPECT_TRUE(afx::qt::ImageOfBitmap({}).isNull());
}

}  // namespace
}  // namespace afx_test
