/*
 * Builds a modal QMessageBox from a Windows-style request, runs it in a nested event loop and
 * turns the button chosen back into a Windows id. A stack of open boxes links the two entry
 * points: RunMessageBox pushes its box before the loop and pops it afterwards, while
 * CloseOpenMessageBoxes marks and ends the boxes found there. The mark makes RunMessageBox answer
 * with ClosedBoxAnswer instead of looking for a clicked button.
 */
#include "platform/afx/qt/qt_message_box.h"

#include <QAbstractButton>
#include <QIcon>
#include <QMessageBox>
#include <QPushButton>
#include <vector>

#include "platform/afx/program_end.h"
#include "platform/afx/qt/qt_native.h"

namespace afx::qt {
namespace {

// The box is a local of RunMessageBox, so an entry's pointer is good only until that call pops it.
struct OpenBox {
  QMessageBox* box;
  bool closed_by_program;
};

// The boxes in their modal loops, innermost last (GUI thread only).
std::vector<OpenBox>& OpenBoxes() {
  static std::vector<OpenBox> boxes;
  return boxes;
}

}  // namespace

// done() only tells a box's loop to end. The entry is popped after exec() has returned, so the
// vector does not shrink during this walk.
void CloseOpenMessageBoxes() {
  auto& boxes = OpenBoxes();
  for (auto it = boxes.rbegin(); it != boxes.rend(); ++it) {
    // A second call before the loops have unwound passes over boxes already told to close.
    if (it->closed_by_program) continue;
    it->closed_by_program = true;
    it->box->done(QDialog::Rejected);
  }
}

int RunMessageBox(const platform::MessageBoxRequest& request, QWidget* parent) {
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
  // Qt would otherwise guess the format and could render a text with tags as rich text.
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
    // An unlisted type gets OK alone, so answers is not empty and front() below is valid.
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
  OpenBoxes().push_back({&box, false});
  box.exec();
  // Boxes opened from inside this loop have popped their entries by now, so the last one is ours
  // again. It is looked up afresh because their pushes may have moved the vector's storage.
  const bool closed_by_program = OpenBoxes().back().closed_by_program;
  OpenBoxes().pop_back();
  if (closed_by_program) return ClosedBoxAnswer(request.type);
  QAbstractButton* clicked = box.clickedButton();
  for (const Answer& answer : answers) {
    if (clicked != nullptr && clicked == box.button(answer.button)) return answer.id;
  }
  return answers.size() == 1 ? answers.front().id : IDCANCEL;
}

}  // namespace afx::qt
