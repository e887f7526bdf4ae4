// The error box, the self-closing information box and the question
// dialogs: what they show, how they end and what they answer.
#include <gtest/gtest.h>

#include <thread>

#include "backup/link/dialogs/error_dialog.h"
#include "backup/link/dialogs/info_dialog.h"
#include "backup/link/dialogs/question_dialog.h"
#include "backup/link/dialogs/tests/support/dialog_fixture.h"
#include "platform/manual_clock.h"

using dialogtest::RecordingPort;

namespace {

class MessageDialogs : public ::testing::Test {
 protected:
  RecordingPort port_;
  dialogtest::ScopedPort installed_{port_};
};

TEST_F(MessageDialogs, ErrorBoxShowsItsTextsAndEndsWithOk) {
  port_.QueuePress(linkdialogs::kOkButton);
  ErrorDialog dialog;
  dialog.SetTitle("Error");
  dialog.SetText("Send All failed");
  EXPECT_EQ(dialog.Run(), 1);
  const auto events = port_.Events();
  ASSERT_EQ(events.size(), 2u);
  const auto& view = events[0].view;
  EXPECT_EQ(view.kind, linkdialogs::DialogKind::kError);
  EXPECT_EQ(view.templateId, 184);
  EXPECT_EQ(view.title, "Error");
  EXPECT_EQ(view.text, "Send All failed");
  ASSERT_EQ(view.buttons.size(), 1u);
  EXPECT_EQ(view.buttons[0].caption, "OK");
  EXPECT_EQ(view.defaultButton, 1);
  EXPECT_EQ(events[1].what, "close");
}

TEST_F(MessageDialogs, PressesTheDialogDoesNotKnowChangeNothing) {
  // An unknown button first, then OK: only OK ends the box.
  ErrorDialog dialog;
  std::thread user([&] {
    ASSERT_TRUE(port_.WaitOpen());
    port_.Press(1053);
    port_.Press(linkdialogs::kOkButton);
  });
  EXPECT_EQ(dialog.Run(), 1);
  user.join();
}

TEST_F(MessageDialogs, InformationBoxClosesItselfAfterTwoSecondsWithoutInput) {
  platform::ManualClock clock;
  platform::ScopedClock useClock(clock);
  InfoDialog dialog;
  dialog.SetTitle("Closing Connection");
  dialog.SetText("Closing Connection to the Tesselon");
  std::thread time([&] {
    ASSERT_TRUE(port_.WaitOpen());
    port_.Press(linkdialogs::kOkButton);      // no buttons: nothing happens
    port_.Press(linkdialogs::kCancelButton);
    clock.Advance(1999);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(dialog.IsOpen());
    clock.Advance(1);
  });
  EXPECT_EQ(dialog.Run(), 0);
  time.join();
  EXPECT_EQ(clock.NowMs(), 2000u);
  const auto events = port_.Events();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events[0].view.kind, linkdialogs::DialogKind::kInformation);
  EXPECT_EQ(events[0].view.templateId, 190);
  EXPECT_TRUE(events[0].view.buttons.empty());
  EXPECT_EQ(events[0].view.text, "Closing Connection to the Tesselon");
}

TEST_F(MessageDialogs, QuestionAnswersByButton) {
  struct Case {
    int button;
    int answer;
  };
  const Case cases[] = {{1053, 1}, {1054, 2}, {1055, 3}, {1056, 4}, {linkdialogs::kCancelButton, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    port_.QueuePress(c.button);
    QuestionDialog dialog(linkdialogs::kOverwriteQuestionTemplate);
    dialog.SetTitle("Overwrite");
    dialog.SetText("main\\A exists");
    EXPECT_EQ(dialog.Ask(), c.answer);
    EXPECT_FALSE(dialog.IsOpen());
  }
}

TEST_F(MessageDialogs, QuestionsOfferFourAnswersAndCancelWithSkipAsDefault) {
  for (int templateId : {linkdialogs::kOverwriteQuestionTemplate, linkdialogs::kLockedQuestionTemplate}) {
    SCOPED_TRACE(templateId);
    port_.QueuePress(linkdialogs::kCancelButton);
    QuestionDialog dialog(templateId);
    EXPECT_EQ(dialog.Ask(), 5);
    const auto view = port_.Events().at(port_.Events().size() - 2).view;
    EXPECT_EQ(view.kind, linkdialogs::DialogKind::kQuestion);
    EXPECT_EQ(view.templateId, templateId);
    std::vector<int> ids;
    for (const auto& b : view.buttons) ids.push_back(b.id);
    EXPECT_EQ(ids, (std::vector<int>{1053, 1054, 1055, 1056, 2}));
    EXPECT_EQ(view.defaultButton, 1055);
  }
}

TEST_F(MessageDialogs, QuestionWithoutTemplateAnswersZeroAndShowsNothing) {
  for (int templateId : {0, 164 + 1, 183, 999}) {
    SCOPED_TRACE(templateId);
    QuestionDialog dialog(templateId);
    EXPECT_EQ(dialog.Ask(), 0);
    EXPECT_EQ(dialog.Run(), -1);
  }
  EXPECT_TRUE(port_.Events().empty());
}

}  // namespace
