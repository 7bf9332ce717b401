// Combo boxes: sorted and unsorted lists, search, selection and the edit part.
#include <gtest/gtest.h>

#include "platform/afx/scripted/scripted_ui.h"
#include "tests/afx/test_dialog.h"

namespace afx_test {
namespace {

using afx::scripted::ScriptedUi;
using Items = std::vector<std::string>;

// Gives each test its own dialog and scripted operator. Combo() does an unchecked cast on a
// control of the dialog, so it belongs inside a WithDialog body, while the dialog is open.
class ComboBoxTest : public ::testing::Test {
 protected:
  void SetUp() override { UseTestResources(); }
  // Runs `body` on the open test dialog.
  void WithDialog(const std::function<void(ScriptedUi&)>& body) { ui.RunModal(dlg, body); }
  CComboBox& Combo(int id) { return *static_cast<CComboBox*>(dlg.GetDlgItem(id)); }
  ScriptedUi ui;
  CTestDlg dlg;
};

TEST_F(ComboBoxTest, SortedListInsertsInTextOrderIgnoringCaseUnsortedKeepsOrder) {
  const Items added = {"b10", "A2", "11", "a1", "100", "09", "B1"};
  WithDialog([&](ScriptedUi&) {
    for (const auto& item : added) {
      Combo(kSorted).AddString(item.c_str());
      Combo(kUnsorted).AddString(item.c_str());
    }
    // Digits compare as characters, so "100" comes before "11", and "a1" precedes "A2" only
    // because case is ignored: by character code "A2" and "B1" would come before it.
    EXPECT_EQ(ui.ComboItems(kSorted), (Items{"09", "100", "11", "a1", "A2", "B1", "b10"}));
    // The dialog's own eight items come first; added ones follow in the order they were added.
    Items unsorted = {"17", "18", "24", "28", "-1", "-2", "-3", "-4"};
    unsorted.insert(unsorted.end(), added.begin(), added.end());
    EXPECT_EQ(ui.ComboItems(kUnsorted), unsorted);
  });
}

TEST_F(ComboBoxTest, TypingOverTheChosenItemLeavesNoItemChosenUntilOneIsChosenAgain) {
  WithDialog([&](ScriptedUi&) {
    ui.SelectText(kUnsorted, "17");
    ASSERT_EQ(Combo(kUnsorted).GetCurSel(), 0);
    ui.Type(kUnsorted, "18");  // the text of another item: typed, not chosen
    EXPECT_EQ(Combo(kUnsorted).GetCurSel(), CB_ERR);
    EXPECT_EQ(ui.Text(kUnsorted), "18");
    ui.SelectText(kUnsorted, "24");
    EXPECT_EQ(Combo(kUnsorted).GetCurSel(), 2);
  });
  // The typed "18" leaves no selendok entry. The log is read after the dialog has closed, which
  // adds OnCancel.
  EXPECT_EQ(dlg.log,
            (std::vector<std::string>{"selendok 17 text 17", "selendok 24 text 24", "OnCancel"}))
      << "typing chooses nothing";
}

TEST_F(ComboBoxTest, InitialisationDataFillsTheListWithNothingSelected) {
  WithDialog([&](ScriptedUi&) {
    EXPECT_EQ(ui.ComboItems(kUnsorted), (Items{"17", "18", "24", "28", "-1", "-2", "-3", "-4"}));
    EXPECT_EQ(Combo(kUnsorted).GetCurSel(), CB_ERR);
    EXPECT_EQ(ui.Text(kUnsorted), "");
    char buffer[16] = "untouched";
    // The two overloads differ on a bad index: the char buffer is left as it was, while the
    // CString is emptied.
    EXPECT_EQ(Combo(kUnsorted).GetLBText(CB_ERR, buffer), CB_ERR);
    EXPECT_STREQ(buffer, "untouched");
    CString text = "old";
    Combo(kUnsorted).GetLBText(99, text);
    EXPECT_TRUE(text.IsEmpty());
  });
}

TEST_F(ComboBoxTest, FindStringExactSearchesAfterStartWrapsAndIgnoresCase) {
  WithDialog([&](ScriptedUi&) {
    CComboBox& combo = Combo(kUnsorted);
    combo.ResetContent();
    for (const char* item : {"Axis", "17", "axis", "1"}) combo.AddString(item);
    struct Case {
      int start_after;
      const char* text;
      int expected;
    };
    // The search starts one past start_after and wraps round: after 2, "axis" doesn't match item 3
    // and is found at 0. Whole items must match, so "Axi" fails, and a start of 99, beyond the
    // end, still finds "17" at 1.
    for (const Case& c :
         {Case{-1, "axis", 0}, Case{0, "AXIS", 2}, Case{2, "axis", 0}, Case{3, "17", 1},
          Case{-1, "1", 3}, Case{-1, "Axi", CB_ERR}, Case{99, "17", 1}, Case{-1, "", CB_ERR}}) {
      EXPECT_EQ(combo.FindStringExact(c.start_after, c.text), c.expected)
          << "after " << c.start_after << " \"" << c.text << "\"";
    }
  });
}

TEST_F(ComboBoxTest, SelectionSetsTheEditPartAndBadIndexesClearIt) {
  WithDialog([&](ScriptedUi&) {
    CComboBox& combo = Combo(kUnsorted);
    EXPECT_EQ(combo.SetCurSel(2), 2);
    EXPECT_EQ(ui.Text(kUnsorted), "24");
    // The list has eight items, so 8 is the first index past the end.
    EXPECT_EQ(combo.SetCurSel(8), CB_ERR);
    EXPECT_EQ(combo.GetCurSel(), CB_ERR);
    EXPECT_EQ(ui.Text(kUnsorted), "");

    combo.SetCurSel(1);
    // Inserting at 0 moves the selected "18" from index 1 to 2.
    combo.InsertString(0, "0");
    EXPECT_EQ(combo.GetCurSel(), 2) << "the selected item keeps its selection when moved";
    combo.SetWindowText("typed");
    EXPECT_EQ(combo.GetCurSel(), 2) << "the edit part's text is independent of the selection";

    combo.ResetContent();
    EXPECT_EQ(combo.GetCount(), 0);
    EXPECT_EQ(combo.GetCurSel(), CB_ERR);
    EXPECT_EQ(ui.Text(kUnsorted), "") << "emptying the list empties its edit part";
  });
}

TEST_F(ComboBoxTest, OperatorSelectionSendsSelEndOkWithTheNewSelection) {
  WithDialog([&](ScriptedUi&) {
    // Item 4 is the text "-1", so "selendok -1" in the log shows an item's text, not CB_ERR.
    ui.SelectItem(kUnsorted, 4);
    ui.SelectText(kUnsorted, "28");
    // A refused choice throws and changes neither the selection, still 3 for "28", nor the log.
    EXPECT_THROW(ui.SelectText(kUnsorted, "99"), std::out_of_range);
    EXPECT_THROW(ui.SelectItem(kUnsorted, 8), std::out_of_range);
    EXPECT_EQ(ui.ComboSelection(kUnsorted), 3);
  });
  EXPECT_EQ(dlg.log,
            (std::vector<std::string>{"selendok -1 text -1", "selendok 28 text 28", "OnCancel"}));
}

}  // namespace
}  // namespace afx_test
