#include "backup/link/dialogs/question_dialog.h"

namespace {
constexpr int kSkipButton = linkdialogs::kFirstAnswerButton + 2;
}

QuestionDialog::QuestionDialog(int templateId) : CalcTextDialog(templateId) {}

linkdialogs::DialogView QuestionDialog::View() const {
  const bool locked = TemplateId() == linkdialogs::kLockedQuestionTemplate;
  linkdialogs::DialogView view;
  view.kind = linkdialogs::DialogKind::kQuestion;
  view.buttons = {{linkdialogs::kFirstAnswerButton, locked ? "Replace" : "Overwrite"},
                  {linkdialogs::kFirstAnswerButton + 1, locked ? "Replace All" : "Overwrite All"},
                  {kSkipButton, "Skip"},
                  {linkdialogs::kFirstAnswerButton + 3, "Skip All"},
                  {linkdialogs::kCancelButton, "Cancel"}};
  view.defaultButton = kSkipButton;
  return view;
}

void QuestionDialog::OnCommand(int buttonId) {
  if ((buttonId >= linkdialogs::kFirstAnswerButton && buttonId <= linkdialogs::kFirstAnswerButton + 3) ||
      buttonId == linkdialogs::kCancelButton) {
    EndDialog(buttonId);
  }
}

int QuestionDialog::Ask() {
  if (TemplateId() != linkdialogs::kOverwriteQuestionTemplate && TemplateId() != linkdialogs::kLockedQuestionTemplate) {
    return 0;
  }
  const int result = Run();
  if (result >= linkdialogs::kFirstAnswerButton && result <= linkdialogs::kFirstAnswerButton + 3) {
    return result - linkdialogs::kFirstAnswerButton + 1;
  }
  return result == linkdialogs::kCancelButton ? 5 : 0;
}
