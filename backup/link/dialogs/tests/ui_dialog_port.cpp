// The dialogs through the UI port: the scripted port of tests, the
// terminal with a person's keys, and unattended runs where every box takes
// its default at once.
#include "backup/link/dialogs/ui_dialog_port.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <thread>

#include "backup/link/dialogs/error_dialog.h"
#include "backup/link/dialogs/info_dialog.h"
#include "backup/link/dialogs/progress_dialog.h"
#include "backup/link/dialogs/question_dialog.h"
#include "backup/link/dialogs/tests/support/dialog_fixture.h"
#include "platform/manual_clock.h"
#include "platform/ui_scripted.h"
#include "platform/ui_terminal.h"

using platform::UiAnswer;

namespace {

// The port wraps the screen and is then installed. Destruction runs the other way, so the dialogs
// lose the port first, and its destructor can still clear the input handler on a live screen.
class ScriptedDialogs : public ::testing::Test {
 protected:
  platform::UiScripted ui_;
  linkdialogs::UiDialogPort port_{ui_};
  dialogtest::ScopedPort installed_{port_};
};

TEST_F(ScriptedDialogs, ErrorBoxIsABoxWithOkAndTheErrorIcon) {
  // The answer must be waiting before Run, which blocks this thread until the box is answered.
  ui_.QueueAnswer(UiAnswer::kOk);
  ErrorDialog dialog;
  dialog.SetText("Insufficient space");
  EXPECT_EQ(dialog.Run(), 1);
  const auto box = ui_.LastBox();
  ASSERT_TRUE(box);
  EXPECT_EQ(box->caption, "Error");
  EXPECT_EQ(box->text, "Insufficient space");
  // Not a yes/no box: OK is the one answer, and it makes Run return 1.
  EXPECT_FALSE(box->yesNo);
  EXPECT_EQ(box->icon, platform::UiIcon::kError);
}

TEST_F(ScriptedDialogs, QuestionIsYesForOverwriteAndNoForSkipByDefault) {
  struct Case {
    UiAnswer answer;
    int expected;
  };
  // Yes presses the first answer button and No the one two above it, so Ask gives 1 and 3.
  for (const Case c : {Case{UiAnswer::kYes, 1}, Case{UiAnswer::kNo, 3}}) {
    SCOPED_TRACE(static_cast<int>(c.answer));
    ui_.QueueAnswer(c.answer);
    QuestionDialog dialog(linkdialogs::kOverwriteQuestionTemplate);
    dialog.SetTitle("Overwrite");
    dialog.SetText("main\\\xED\x67 exists");  // alpha
    EXPECT_EQ(dialog.Ask(), c.expected);
    const auto box = ui_.LastBox();
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->yesNo);
    // The default comes from the dialog's template and not from the queued answer, so it is No in
    // both rows.
    EXPECT_EQ(box->defaultAnswer, UiAnswer::kNo);
    // The two-byte character given to SetText has become the Unicode letter by the time the port
    // sees the text.
    EXPECT_EQ(box->text, "main\\\u03B1 exists");
  }
}

TEST_F(ScriptedDialogs, ProgressIsAPageWithStatusBarAndCancel) {
  ProgressDialog dialog;
  std::atomic<bool> cancelled{false};
  dialog.SetCancelHandler([&] { cancelled = true; });
  dialog.SetTitle("Copying File");
  dialog.SetTask([&] {
    dialog.SetText("Copying file \xEC\x67");  // capital alpha
    dialog.SetStep(1);
    dialog.SetRange(0, 4);
    dialog.StepIt();
    while (!ui_.Press(platform::UiButton::kCancel)) std::this_thread::yield();
    while (!cancelled) std::this_thread::yield();
    // Posted only once the handler has run, so the press is sure to have been delivered while the
    // dialog was open.
    dialog.PostEnd(2);
  });
  // Only an end of 1 counts as success; the posted 2 makes Run return 0.
  EXPECT_EQ(dialog.Run(), 0);
  const auto state = ui_.State();
  ASSERT_FALSE(state.pages.empty());
  EXPECT_EQ(state.pages.back(), "progress");
  EXPECT_EQ(state.title, "Copying File");
  EXPECT_EQ(state.statusTexts.back(), "Copying file \u0391");
  // One step of 1 in the range 0 to 4 reaches the screen as position 1 of 4.
  EXPECT_EQ(state.progress.back(), 1);
  EXPECT_EQ(state.progressHigh, 4);
  EXPECT_FALSE(state.cancelEnabled);  // the dialog has closed
  EXPECT_EQ(state.buttons, 0u);
}

// A transfer's progress dialog without a caption leaves the screen's title
// as the program set it, through its texts changing too.
TEST_F(ScriptedDialogs, ProgressWithoutATitleKeepsTheScreensTitle) {
  // Set straight on the screen, as a program would before the dialog opens. The dialog port must
  // skip its empty title both on opening and when the text changes, or this one would be blanked.
  ui_.SetTitle("Tesselon OS Update");
  ProgressDialog dialog;
  dialog.SetTask([&] {
    dialog.SetText("Copying variable main\\A");
    dialog.PostEnd(1);
  });
  EXPECT_EQ(dialog.Run(), 1);
  const auto state = ui_.State();
  EXPECT_EQ(state.title, "Tesselon OS Update");
  EXPECT_EQ(state.pages.back(), "progress");
  EXPECT_EQ(state.statusTexts.back(), "Copying variable main\\A");
}

TEST_F(ScriptedDialogs, InformationIsAStatusLineAndClosesOnTheClock) {
  // With a manual clock the dialog's time passes only through Advance, so the test can stop
  // exactly one millisecond short of the closing time.
  platform::ManualClock clock;
  platform::ScopedClock useClock(clock);
  InfoDialog dialog;
  dialog.SetTitle("Closing Connection");
  dialog.SetText("Closing Connection to the Tesselon");
  // Run blocks the test's thread until the dialog closes, so the clock has to be moved from
  // another one.
  std::thread time([&] {
    // The port shows the box after its timer started.
    while (ui_.LastStatus().empty()) std::this_thread::yield();
    clock.Advance(InfoDialog::kShowMs - 1);
    // A real pause while the manual clock stands still: a dialog that closed too early would have
    // time to do so and fail the next check.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(dialog.IsOpen());
    clock.Advance(1);
  });
  // Closing on the timer gives 0, as no button was pressed.
  EXPECT_EQ(dialog.Run(), 0);
  time.join();
  EXPECT_EQ(ui_.LastStatus(), "Closing Connection: Closing Connection to the Tesselon");
  EXPECT_TRUE(ui_.State().boxes.empty());
}

// A terminal port writing to a temporary file.
class TerminalDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    screen_ = std::tmpfile();
    ASSERT_NE(screen_, nullptr);
  }
  void TearDown() override { std::fclose(screen_); }
  // Both output streams go to the one temporary file and none is marked as a terminal, so a run
  // does not depend on where the tests are started. An inputFd of -1 stands for no input at all.
  platform::UiTerminalOptions options(bool unattended, int inputFd = -1) {
    platform::UiTerminalOptions o;
    o.unattended = unattended;
    o.inputFd = inputFd;
    o.screen = screen_;
    o.progress = screen_;
    o.screenIsTerminal = false;
    o.progressIsTerminal = false;
    o.inputIsTerminal = false;
    return o;
  }
  // Flushes first, so that buffered output is in the file, then reads it from the start. The read
  // leaves the position at the end of the file.
  std::string screenText() {
    std::fflush(screen_);
    std::rewind(screen_);
    std::string text;
    // The character is held in an int so that EOF stays distinct from a byte of value 0xFF, which
    // the UTF-8 check on a narrower type could confuse.
    for (int c; (c = std::fgetc(screen_)) != EOF;) text += static_cast<char>(c);
    return text;
  }
  std::FILE* screen_ = nullptr;
};

TEST_F(TerminalDialogs, UnattendedRunTakesEveryDefaultAtOnce) {
  platform::UiTerminal terminal(options(true));
  linkdialogs::UiDialogPort port(terminal);
  dialogtest::ScopedPort installed(port);

  QuestionDialog question(linkdialogs::kLockedQuestionTemplate);
  question.SetText("main\\\xEE\x04 is locked");
  EXPECT_EQ(question.Ask(), 3);  // skip: nothing overwritten for the user

  ErrorDialog error;
  error.SetText("Send All failed");
  // An error box has OK as its default, so an unattended run gets 1, the same as a person pressing
  // it.
  EXPECT_EQ(error.Run(), 1);

  ProgressDialog progress;
  progress.SetTitle("Connecting");
  progress.SetTask([&] {
    progress.SetText("Connecting to the Tesselon");
    progress.PostEnd(1);
  });
  EXPECT_EQ(progress.Run(), 1);
  terminal.Close();

  const std::string text = screenText();
  EXPECT_NE(text.find("main\\\u03C0 is locked"), std::string::npos) << text;
  EXPECT_NE(text.find("Send All failed"), std::string::npos) << text;
  EXPECT_NE(text.find("Connecting to the Tesselon"), std::string::npos) << text;
}

// Passes everything on to a port and counts the boxes put up, so that a
// test presses a key only once the box is there (a key with no box open
// means nothing).
class BoxCounter final : public platform::UiPort {
 public:
  // Keeps only a reference, so the wrapped port must outlive the counter.
  explicit BoxCounter(platform::UiPort& inner) : inner_(inner) {}
  void SetInputHandler(InputHandler handler) override { inner_.SetInputHandler(std::move(handler)); }
  void SetTitle(const std::string& title) override { inner_.SetTitle(title); }
  void ShowPage(const platform::UiPageView& page) override { inner_.ShowPage(page); }
  void SetWizardButtons(unsigned mask) override { inner_.SetWizardButtons(mask); }
  void EnableCancel(bool enabled) override { inner_.EnableCancel(enabled); }
  void SetStatusText(const std::string& text) override { inner_.SetStatusText(text); }
  void SetProgress(int position, int high) override { inner_.SetProgress(position, high); }
  void SetAnimation(const std::string& file, bool playing) override { inner_.SetAnimation(file, playing); }
  void ShowBox(const platform::UiBox& box) override {
    // The box is passed on before it is counted. A count of n therefore means that the terminal
    // already has the nth box, and a key sent after that cannot come too early.
    inner_.ShowBox(box);
    ++boxes;
  }
  void Close() override { inner_.Close(); }
  std::atomic<int> boxes{0};

 private:
  platform::UiPort& inner_;
};

TEST_F(TerminalDialogs, PersonAnswersWithKeys) {
  // The pipe stands in for the keyboard: the terminal reads keys[0] and the test types into
  // keys[1].
  int keys[2];
  ASSERT_EQ(pipe(keys), 0);
  platform::UiTerminal terminal(options(false, keys[0]));
  BoxCounter counter(terminal);
  linkdialogs::UiDialogPort port(counter);
  dialogtest::ScopedPort installed(port);

  // Ask blocks the test's thread, so the keys come from another one. Each key waits for its own
  // box, "y" for a count of 1 and "n" for 2. Sent together, "n" could arrive with no box open, be
  // dropped, and leave the second question waiting.
  std::thread person([&] {
    int box = 0;
    for (const char* key : {"y", "n"}) {
      ++box;
      while (counter.boxes.load() < box) std::this_thread::yield();
      ASSERT_EQ(write(keys[1], key, 1), 1);
    }
  });
  QuestionDialog question(linkdialogs::kOverwriteQuestionTemplate);
  question.SetText("main\\A exists");
  EXPECT_EQ(question.Ask(), 1);
  QuestionDialog again(linkdialogs::kOverwriteQuestionTemplate);
  EXPECT_EQ(again.Ask(), 3);
  // Joined before the write end is closed, since the thread still writes to it.
  person.join();

  close(keys[1]);  // input ends: defaults from now on
  QuestionDialog last(linkdialogs::kOverwriteQuestionTemplate);
  // The third question finds the input at its end and takes its default, No, which is 3.
  EXPECT_EQ(last.Ask(), 3);
  terminal.Close();
  // The read end is closed after the terminal, which may use it until then.
  close(keys[0]);
}

TEST(DefaultDialogPort, WithNoPortInstalledBoxesAnswerTheirDefaultsWithoutWaiting) {
  // Makes sure that nothing is installed, as a port left over from another test would be asked
  // instead.
  ASSERT_EQ(linkdialogs::SetDialogPort(nullptr), nullptr);
  QuestionDialog question(linkdialogs::kOverwriteQuestionTemplate);
  question.SetText("main\\A exists");
  // With no one to ask, the question falls back on its template's default, No, so nothing is
  // overwritten.
  EXPECT_EQ(question.Ask(), 3);
  ErrorDialog error;
  error.SetText("Connection closed unexpectedly");
  EXPECT_EQ(error.Run(), 1);
}

}  // namespace
