// The Scope's saves on the Qt back end beside the panel, on the simulated controller in real time:
// the save dialog asks before it replaces a file, about the name that will be written, even when
// the operator typed it without its extension; and the program's ending closes an open save
// dialog, then the Scope, and opens no other.
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "panel/operator_panel_dlg.h"
#include "platform/afx/program_end.h"
#include "tests/panel_qt/qt_panel_support.h"

namespace panel_qt_test {
namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

QFileDialog* OpenSaveDialog() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* dialog = qobject_cast<QFileDialog*>(widget);
    if (dialog != nullptr && dialog->isVisible()) return dialog;
  }
  return nullptr;
}

// The question the save dialog asks, when one is up.
QMessageBox* QuestionOf(QFileDialog* dialog) {
  for (QMessageBox* box : dialog->findChildren<QMessageBox*>()) {
    if (box->isVisible()) return box;
  }
  return nullptr;
}

class QtScopeSaveTest : public QtPanelTest {
 protected:
  void SetUp() override {
    QtPanelTest::SetUp();
    dir_ =
        fs::temp_directory_path() / ("vexo_scope_save_" + std::to_string(std::random_device{}()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
    QtPanelTest::TearDown();
  }

  // Clicks the Scope's "Save CSV..." and, inside the dialog's loop, types `name` into its folder
  // and presses Save; `question` then sees the question about replacing (null when none came)
  // and answers it. Returns when the dialog has closed.
  void SaveCsvTyping(CWnd& scope, const QString& name,
                     const std::function<void(QMessageBox*)>& question) {
    QTimer::singleShot(0, [&] {
      QFileDialog* open = nullptr;
      ASSERT_TRUE(WaitUntil([&] { return (open = OpenSaveDialog()) != nullptr; }, 5000));
      const QPointer<QFileDialog> dialog(open);
      dialog->setDirectory(QString::fromStdString(dir_.string()));
      auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      ASSERT_NE(edit, nullptr);
      edit->setText(name);
      QTimer::singleShot(
          300, [&question, dialog] { question(dialog.isNull() ? nullptr : QuestionOf(dialog)); });
      // Save (the dialog's own slot): returns once the question, if any, has been answered.
      static_cast<QDialog*>(dialog.data())->accept();
      if (!dialog.isNull() && dialog->isVisible()) dialog->reject();
      QTest::qWait(400);  // the question's timer has fired, whatever happened
    });
    QWidget* window = afx::qt::WidgetFor(&scope);
    QTest::mouseClick(Control<QPushButton>(window, IDC_SCOPE_SAVE_CSV), Qt::LeftButton);
  }

  fs::path dir_;
};

TEST_F(QtScopeSaveTest, ANameTypedWithoutItsExtensionOverAnExistingFileIsAskedAbout) {
  const fs::path keep = dir_ / "keep.csv";
  std::ofstream(keep, std::ios::binary) << "yesterday's recording\n";
  COperatorPanelDlg dlg;
  RunModalWithSteps(dlg, [&] {
    dlg.SendMessage(WM_SYSCOMMAND, IDM_SCOPE, 0);
    ASSERT_NE(dlg.ScopeWindow(), nullptr);
    CScopeWindow& scope = *dlg.ScopeWindow();
    QTest::qWait(200);

    std::string asked;
    SaveCsvTyping(scope, QStringLiteral("keep"), [&](QMessageBox* box) {
      ASSERT_NE(box, nullptr) << "keep.csv was replaced without a question";
      asked = box->text().toStdString();
      box->button(QMessageBox::No)->click();
    });
    EXPECT_NE(asked.find("keep.csv"), std::string::npos) << asked;
    EXPECT_EQ(ReadBytes(keep), "yesterday's recording\n");

    SaveCsvTyping(scope, QStringLiteral("keep"), [&](QMessageBox* box) {
      ASSERT_NE(box, nullptr);
      box->button(QMessageBox::Yes)->click();
    });
    EXPECT_EQ(ReadBytes(keep).rfind("time_s", 0), 0u) << ReadBytes(keep);
    // Saved as typed and completed, nothing else: no "keep" beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
  });
}

TEST_F(QtScopeSaveTest, TheEndingClosesTheOpenSaveDialogThenTheScopeAndOpensNoOther) {
  COperatorPanelDlg dlg;
  bool dialog_was_open = false;
  bool scope_gone_before_the_panel_ended = false;
  const INT_PTR result = RunModalWithSteps(dlg, [&] {
    dlg.SendMessage(WM_SYSCOMMAND, IDM_SCOPE, 0);
    ASSERT_NE(dlg.ScopeWindow(), nullptr);
    CScopeWindow& scope = *dlg.ScopeWindow();
    QTest::qWait(200);
    QTimer::singleShot(0, [&] {
      ASSERT_TRUE(WaitUntil([&] { return OpenSaveDialog() != nullptr; }, 5000));
      dialog_was_open = true;
      afx::CloseEveryWindow();  // as a signal's request does
    });
    QTest::mouseClick(Control<QPushButton>(afx::qt::WidgetFor(&scope), IDC_SCOPE_SAVE_CSV),
                      Qt::LeftButton);
    // The handler has returned: the Scope has gone with it, and the panel is ending.
    scope_gone_before_the_panel_ended = scope.GetSafeHwnd() == nullptr;
    EXPECT_EQ(OpenSaveDialog(), nullptr);
    CFileDialog again(FALSE, "csv", "scope.csv", OFN_OVERWRITEPROMPT, "CSV files (*.csv)|*.csv||");
    EXPECT_EQ(again.DoModal(), IDCANCEL);
    EXPECT_EQ(OpenSaveDialog(), nullptr);
  });
  afx::ResetClosingEveryWindow();
  EXPECT_TRUE(dialog_was_open);
  EXPECT_TRUE(scope_gone_before_the_panel_ended);
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_TRUE(afx::ModelessDialogs().empty());
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 0);
}

}  // namespace
}  // namespace panel_qt_test
