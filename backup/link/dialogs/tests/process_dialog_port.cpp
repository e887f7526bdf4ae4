// The dialogs on the program's own UI port, installed process-wide: shown
// in front of the program's page, answered from its input, nested per
// thread; and with no port installed, their defaults at once.
#include "backup/link/dialogs/process_dialog_port.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "backup/link/dialogs/error_dialog.h"
#include "backup/link/dialogs/progress_dialog.h"
#include "backup/link/dialogs/question_dialog.h"
#include "backup/link/dialogs/ui_dialog_port.h"
#include "platform/ui_port_hook.h"
#include "platform/ui_scripted.h"

using platform::UiAnswer;

namespace {

// The members are built in order, the scripted screen, the shared port over it, then the hook that
// publishes it, and are destroyed in reverse. So the process stops pointing at the shared port
// before that port and its screen go away.
class ProgramPort : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(linkdialogs::SetDialogPort(nullptr), nullptr) << "no port of the dialogs' own";
    // Counts the inputs that reach the program itself, so a test can tell whether a dialog kept
    // its answer. The counter is atomic because a press may come from a worker thread.
    shared_.SetInputHandler([this](const platform::UiInput&) { ++programInputs_; });
    shared_.ShowPage({"backup", {"Backing up"}, false, false});
    shared_.SetWizardButtons(0);
    shared_.EnableCancel(true);
  }

  platform::UiScripted ui_;
  platform::SharedUiPort shared_{ui_};
  platform::ScopedProcessUiPort hook_{&shared_};
  std::atomic<int> programInputs_{0};
};

TEST_F(ProgramPort, QuestionsAreAnsweredFromTheProgramsInput) {
  const struct {
    UiAnswer answer;
    int expected;
  } rows[] = {{UiAnswer::kYes, 1}, {UiAnswer::kNo, 3}};
  for (const auto& row : rows) {
    SCOPED_TRACE(static_cast<int>(row.answer));
    // Queued before Ask, which returns only once the question has an answer.
    ui_.QueueAnswer(row.answer);
    QuestionDialog question(linkdialogs::kOverwriteQuestionTemplate);
    question.SetTitle("Overwrite Existing File?");
    question.SetText("Overwrite file main\\A?");
    EXPECT_EQ(question.Ask(), row.expected);
    const auto box = ui_.LastBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text, "Overwrite file main\\A?");
    EXPECT_TRUE(box->yesNo);
  }
  EXPECT_EQ(programInputs_.load(), 0) << "the answers went to the dialog, not to the program";
  // Each question has handed the port back by now, so no lease stays open.
  EXPECT_EQ(shared_.OpenLeases(), 0);
}

// A transfer's progress dialog on the caller's thread, and a question its
// worker asks meanwhile: the bar shows on the program's port, Cancel and
// the answer reach the right dialog, and the program's page returns.
TEST_F(ProgramPort, ProgressWithANestedQuestionThenTheProgramsPageAgain) {
  ProgressDialog progress;
  std::atomic<bool> cancelled{false};
  std::atomic<int> answer{-1};
  progress.SetCancelHandler([&] { cancelled = true; });
  progress.SetTitle("Receiving");
  progress.SetTask([&] {
    progress.SetText("main\\A");
    progress.SetStep(1);
    progress.SetRange(0, 4);
    progress.StepIt();
    progress.StepIt();
    ui_.QueueAnswer(UiAnswer::kYes);
    // The question opens on the worker while Run still holds the caller's thread, so two dialogs
    // are open at once.
    QuestionDialog question(linkdialogs::kOverwriteQuestionTemplate);
    question.SetText("Overwrite file main\\A?");
    answer = question.Ask();
    while (!ui_.Press(platform::UiButton::kCancel)) std::this_thread::yield();
    while (!cancelled) std::this_thread::yield();
    // The end is posted only after the cancel handler ran; posted earlier, it could close the
    // dialog before the press arrived.
    progress.PostEnd(1);
  });
  // Cancel only calls the handler. The result comes from PostEnd(1), so it is still 1.
  EXPECT_EQ(progress.Run(), 1);
  EXPECT_EQ(answer.load(), 1);
  EXPECT_EQ(programInputs_.load(), 0);

  const auto state = ui_.State();
  // The question adds no page of its own, as it is a box. The second "backup" is the program's
  // page shown again after the progress dialog ends.
  EXPECT_EQ(state.pages, (std::vector<std::string>{"backup", "progress", "backup"}));
  // Two steps of 1 from 0 leave the bar at 2 of 4.
  EXPECT_EQ(state.progress.back(), 2);
  EXPECT_EQ(state.progressHigh, 4);
  ASSERT_EQ(state.boxes.size(), 1u);
  EXPECT_EQ(shared_.OpenLeases(), 0);

  // The program hears its own input again.
  EXPECT_TRUE(ui_.Press(platform::UiButton::kCancel));
  // The earlier Cancel went to the dialog and was not counted, so this press is the first one the
  // program sees.
  EXPECT_EQ(programInputs_.load(), 1);
}

TEST_F(ProgramPort, ThePortOfTheDialogsOwnComesFirst) {
  platform::UiScripted own;
  linkdialogs::UiDialogPort port(own);
  ASSERT_EQ(linkdialogs::SetDialogPort(&port), nullptr);
  own.QueueAnswer(UiAnswer::kOk);
  ErrorDialog error;
  error.SetText("Send All failed");
  EXPECT_EQ(error.Run(), 1);
  // The port lives on this test's stack, so it must be taken out before the test returns.
  linkdialogs::SetDialogPort(nullptr);
  EXPECT_EQ(own.State().boxes.size(), 1u);
  EXPECT_TRUE(ui_.State().boxes.empty());
}

TEST(NoProgramPort, BoxesTakeTheirDefaultsWithoutWaiting) {
  // This test uses no fixture, so nothing publishes a port here. One left behind by another test
  // would make the boxes wait for input.
  ASSERT_EQ(platform::ProcessUiPort(), nullptr);
  ASSERT_EQ(linkdialogs::SetDialogPort(nullptr), nullptr);
  QuestionDialog question(linkdialogs::kLockedQuestionTemplate);
  question.SetText("Can't overwrite locked file main\\L");
  EXPECT_EQ(question.Ask(), 3);
  ErrorDialog error;
  error.SetText("Connection closed unexpectedly");
  EXPECT_EQ(error.Run(), 1);
}

}  // namespace
