// The overwrite questions with their remembered answers, and the scopes.
#include "backup/link/exchange/exchange_prompts.h"

#include <gtest/gtest.h>

#include "backup/link/dialogs/tests/support/dialog_fixture.h"
#include "backup/link/protocol/link_connection.h"

namespace {

// Checks how an overwrite request becomes a question, a remembered answer or no question at all.
// ExchangeAskOverwrite looks at the shared OverwriteAnswers set first and opens a dialog on the
// recording port when it has no answer. That set outlives a test, so the fixture clears it on both
// sides, and AnswerScope limits answers to one job.
class PromptsTest : public ::testing::Test {
 protected:
  PromptsTest() : previous_(linkdialogs::SetDialogPort(&port_)) { OverwriteAnswers() = OverwriteAnswerSet{}; }
  ~PromptsTest() override {
    linkdialogs::SetDialogPort(previous_);
    OverwriteAnswers() = OverwriteAnswerSet{};
  }
  int Asked() {
    int count = 0;
    for (const auto& event : port_.Events()) count += event.what == "open";
    return count;
  }
  TransferRecord Request(const std::string& item) {
    TransferRecord record;
    record.folder = "/tmp/x.mcs$main";
    record.item = item;
    return record;
  }

  dialogtest::RecordingPort port_;
  linkdialogs::DialogPort* previous_;
};

TEST_F(PromptsTest, OverwriteAllIsRememberedForTheRestOfTheJob) {
  {
    AnswerScope job;
    // Buttons count from 0 and answers from 1, so button offset 1 returns answer 2.
    port_.QueuePress(linkdialogs::kFirstAnswerButton + 1);  // overwrite all
    EXPECT_EQ(ExchangeAskOverwrite(Request("A"), 1), 2);
    ASSERT_EQ(Asked(), 1);
    const auto view = port_.Events().front().view;
    EXPECT_EQ(view.title, "Overwrite Existing File?");
    EXPECT_EQ(view.text, "Overwrite file main\\A?");
    EXPECT_EQ(ExchangeAskOverwrite(Request("B"), 1), 2);
    EXPECT_EQ(Asked(), 1) << "answered from memory";
  }
  port_.QueuePress(linkdialogs::kFirstAnswerButton + 2);  // skip
  EXPECT_EQ(ExchangeAskOverwrite(Request("C"), 1), 3) << "the job's answers ended with its scope";
  EXPECT_EQ(Asked(), 2);
}

TEST_F(PromptsTest, PresetsAnswerWithoutAQuestionAndTheFlagsPickTheQuestion) {
  struct Row {
    int flags;
    int expected;
  };
  // Opened before the presets are stored, so they belong to this scope.
  AnswerScope job;
  auto& answers = OverwriteAnswers();
  answers.existing = 2;
  answers.inUse = 2;
  answers.used = 2;
  answers.locked = 4;
  // Flags 1 | 2 give 4, so the locked preset wins over the existing one; flags 0 give 0 with no
  // question.
  const Row rows[] = {{1, 2}, {1 | 2, 4}, {1 | 4, 2}, {1 | 8, 2}, {0, 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.flags);
    EXPECT_EQ(ExchangeAskOverwrite(Request("A"), row.flags), row.expected);
  }
  EXPECT_EQ(Asked(), 0);
}

TEST_F(PromptsTest, TheLockedQuestionRemembersEveryAnswer) {
  AnswerScope job;
  port_.QueuePress(linkdialogs::kFirstAnswerButton + 2);  // skip
  EXPECT_EQ(ExchangeAskOverwrite(Request("L"), 3), 3);
  ASSERT_EQ(Asked(), 1);
  EXPECT_EQ(port_.Events().front().view.text, "Can't overwrite locked file main\\L");
  // Even a plain skip is stored here, not just the "all" answers.
  EXPECT_EQ(OverwriteAnswers().locked, 3);
}

}  // namespace
