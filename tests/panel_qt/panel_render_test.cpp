// Both dialogs on real widgets: every control where its dialog-unit rectangle says, converted with
// the dialog font's base units; the Korean texts drawn with a font that has their glyphs; renders
// saved as artefacts.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <cmath>

#include "panel/about_dlg.h"
#include "panel/vexo_testappdlg.h"
#include "platform/afx/qt/font_family.h"
#include "res/dialog_templates.h"
#include "res/program_resources.h"
#include "tests/panel_qt/qt_panel_support.h"

namespace panel_qt_test {
namespace {

int Scale(int units, int base, int divisor) {
  return static_cast<int>(std::lround(static_cast<double>(units) * base / divisor));
}

class QtRenderTest : public QtDialogTest {
 protected:
  // Checks every control of `dialog_template` against the open dialog.
  void ExpectControlsOnTheirRectangles(const CDialog& dialog,
                                       const afx::DialogTemplate& dialog_template) {
    const afx::BaseUnits base = afx::qt::BaseUnitsOf(&dialog);
    ASSERT_GT(base.x, 0);
    ASSERT_GT(base.y, 0);
    for (std::size_t i = 0; i < dialog_template.controls.size(); ++i) {
      const afx::ControlTemplate& control = dialog_template.controls[i];
      QWidget* widget = ControlWidget(dialog, control, i);
      ASSERT_NE(widget, nullptr) << "control " << i;
      const QRect g = widget->geometry();
      const std::string what =
          "control " + std::to_string(i) + " (id " + std::to_string(control.id) + ")";
      EXPECT_EQ(g.left(), Scale(control.x, base.x, 4)) << what;
      EXPECT_EQ(g.top(), Scale(control.y, base.y, 8)) << what;
      if (control.kind == afx::ControlKind::kIcon) {
        EXPECT_EQ(g.width(), GetSystemMetrics(SM_CXICON)) << what << ": the icon's own size";
        continue;
      }
      EXPECT_EQ(g.width(), Scale(control.cx, base.x, 4)) << what;
      if (control.kind == afx::ControlKind::kComboBox) {
        // A drop-down shows its closed height; the template's is that of the opened list.
        EXPECT_LE(g.height(), Scale(control.cy, base.y, 8)) << what;
      } else {
        EXPECT_EQ(g.height(), Scale(control.cy, base.y, 8)) << what;
      }
    }
    QWidget* window = afx::qt::WidgetFor(&dialog);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->width(), Scale(dialog_template.cx, base.x, 4));
    EXPECT_EQ(window->height(), Scale(dialog_template.cy, base.y, 8));
  }
};

TEST_F(QtRenderTest, MainDialogRendersWithEveryControlInPlace) {
  CVexo_TestAppDlg dlg;  // no SDK library: an empty axis list
  RunModalWithSteps(dlg, [&] {
    ExpectControlsOnTheirRectangles(dlg, res::kMainDialogTemplate);
    QWidget* window = afx::qt::WidgetFor(&dlg);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle().toStdString(), "Vexo_TestApp");
    EXPECT_TRUE(afx::qt::RenderToPng(&dlg, ArtefactPath("main_dialog.png")));
    const QImage image(QString::fromStdString(ArtefactPath("main_dialog.png")));
    EXPECT_EQ(image.width(), window->width());
  });
}

TEST_F(QtRenderTest, AboutBoxRendersItsKoreanTexts) {
  EXPECT_EQ(afx::qt::MappedFontFamily("MS Shell Dlg"), "NanumGothic");
  CAboutDlg about;
  RunModalWithSteps(about, [&] {
    ExpectControlsOnTheirRectangles(about, res::kAboutDialogTemplate);
    QWidget* window = afx::qt::WidgetFor(&about);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle().toStdString(), "Vexo_TestApp 정보");
    ASSERT_TRUE(afx::qt::RenderToPng(&about, ArtefactPath("about_box.png")));
    const QImage image = window->grab().toImage();

    // Each Korean label: every character has a glyph in the label's font, and the label's
    // rectangle holds drawn pixels darker than the background.
    int korean_labels = 0;
    for (QLabel* label : window->findChildren<QLabel*>()) {
      const QString text = label->text();
      if (text.toStdString().find("\xEB\xB2\x84") == std::string::npos &&  // 버
          text.toStdString().find("\xED\x8C\xA8") == std::string::npos) {  // 패
        continue;
      }
      ++korean_labels;
      const QFontMetrics metrics(label->font());
      for (const QChar c : text) {
        EXPECT_TRUE(metrics.inFont(c))
            << "no glyph for U+" << std::hex << static_cast<int>(c.unicode());
      }
      const QRect area = label->geometry();
      int dark = 0;
      for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
          if (qGray(image.pixel(x, y)) < 96) ++dark;
        }
      }
      EXPECT_GT(dark, 20) << text.toStdString();
    }
    EXPECT_EQ(korean_labels, 2);
    QWidget* ok = window->findChild<QWidget*>(QStringLiteral("ctl_%1").arg(IDOK));
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->property("text").toString().toStdString(), "확인");
  });
}

}  // namespace
}  // namespace panel_qt_test
