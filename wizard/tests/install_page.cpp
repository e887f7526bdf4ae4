// The install page against the updating library's messages: status texts,
// Cancel and OSDead, progress, the verify creep, success, and the retry
// after a failure. The library is a recording stand-in; its messages are
// posted to the page as its thread would post them.
#include "wizard/install_page.h"

#include "wizard/tests/wizard_fixture.h"

namespace wizard_test {
namespace {

using platform::UiButton;

constexpr std::uint32_t kStatus = 0x600, kFinished = 0x601, kProgress = 0x602;

class InstallPage : public WizardFixture {
 protected:
  // Starts the wizard and lets the connect page find the calculator.
  void StartOnInstallPage() {
    WriteDataFile();
    present_ = true;
    Start();
    ASSERT_TRUE(WaitPage("connect"));
    Tick();
    PassBackupPage();
  ASSERT_TRUE(WaitPage("install"));
    InstallWindow();
  }
  // Posts a message and waits until the page shows `statusCount` texts.
  void PostStatus(std::uintptr_t code) {
    std::size_t before = ui_.State().statusTexts.size();
    PostFromLibrary(kStatus, code);
    ASSERT_TRUE(WaitStatusCount(before + 1));
  }
  void PostProgress(std::uintptr_t done, std::intptr_t total) {
    std::size_t before = ui_.State().progress.size();
    PostFromLibrary(kProgress, done, total);
    ASSERT_TRUE(Eventually([&] { return ui_.State().progress.size() > before; }));
  }
  int Bar() { return ui_.State().progress.back(); }
  // Waits until the wizard thread sleeps with its deadline `ms` ahead.
  bool WaitSleeping(std::uint64_t ms) {
    return Eventually([&] {
      auto next = clock_.NextDeadline();
      return clock_.TimedWaits() == 1 && next && *next == clock_.NowMs() + ms;
    });
  }
  int Executions() { return gFake.With([](FakeUpdater& f) { return f.execute; }); }
};

TEST(InstallPageText, EachStatusCodeHasItsText) {
  const std::pair<std::uintptr_t, const char*> cases[] = {
      {0, "Connection Error."},  {1, "Transfer Canceled."},       {2, "Protocol Error."},
      {3, ""},                   {4, "Waiting for Connection."},  {5, "Negotiation..."},
      {6, "Preparing for update..."}, {7, "Writing..."},          {8, ""},
      {9, "Updating FAT..."},    {10, "Analyzing FAT..."},        {11, "Verifying ..."},
      {12, ""},                  {0xFFFFFFFF, ""},
  };
  for (const auto& [code, text] : cases) {
    SCOPED_TRACE(code);
    EXPECT_EQ(CMyPropertyPage1::StatusText(code), text);
  }
}

TEST_F(InstallPage, WaitingLeavesCancelAndOsDeadAloneAnyOtherStatusTakesThem) {
  StartOnInstallPage();
  PostStatus(4);
  EXPECT_EQ(ui_.LastStatus(), "Waiting for Connection.");
  EXPECT_TRUE(ui_.State().cancelEnabled);
  EXPECT_TRUE(ui_.State().animationPlaying);
  EXPECT_FALSE(OsDead());

  PostStatus(5);
  EXPECT_EQ(ui_.LastStatus(), "Negotiation...");
  EXPECT_FALSE(ui_.State().cancelEnabled);
  EXPECT_FALSE(ui_.State().animationPlaying);
  EXPECT_EQ(OsDead(), 1u);
  EXPECT_FALSE(ui_.Press(UiButton::kCancel)) << "the write cannot be cancelled";

  PostStatus(3);  // device information: its data is not used
  EXPECT_EQ(ui_.LastStatus(), "");
}

TEST_F(InstallPage, ProgressFillsAtMost45StepsPerTransfer) {
  StartOnInstallPage();
  const std::tuple<std::uintptr_t, std::intptr_t, int> cases[] = {
      {512, 1024, 22}, {1024, 1024, 45}, {0, 4096, 0}, {4000000000u, 4000000000, 45}, {1, 3, 15},
  };
  for (const auto& [done, total, bar] : cases) {
    SCOPED_TRACE(std::to_string(done) + "/" + std::to_string(total));
    PostProgress(done, total);
    EXPECT_EQ(Bar(), bar);
  }
  // A report without a total moves nothing (and divides by nothing).
  std::size_t shown = ui_.State().progress.size();
  PostFromLibrary(kProgress, 10, 0);
  PostProgress(2048, 4096);
  EXPECT_EQ(ui_.State().progress.size(), shown + 1);
  EXPECT_EQ(Bar(), 22);
}

TEST_F(InstallPage, SuccessCreepsShowsCompleteAndMovesToTheFinishPage) {
  StartOnInstallPage();
  PostStatus(5);
  PostStatus(7);
  PostProgress(1024, 1024);
  PostStatus(11);
  EXPECT_EQ(ui_.LastStatus(), "Verifying ...");
  for (int tick = 1; tick <= 3; ++tick) {
    Tick();
    EXPECT_EQ(Bar(), 45 + tick) << "the bar creeps while the calculator verifies";
  }

  std::size_t texts = ui_.State().statusTexts.size();
  PostFromLibrary(kFinished, 0);
  ASSERT_TRUE(WaitStatusCount(texts + 1));
  EXPECT_EQ(ui_.LastStatus(), "Closing connection.");
  // The status is shown first; the rest of the handler runs on after it.
  ASSERT_TRUE(Eventually([] { return gFake.With([](FakeUpdater& f) { return f.finalize; }) == 1; }));
  EXPECT_EQ(OsDead(), 0u);
  gFake.With([](FakeUpdater& f) {
    EXPECT_EQ(f.abort, 1);
    EXPECT_EQ(f.finalize, 1);
    EXPECT_EQ(std::vector<std::string>(f.calls.end() - 2, f.calls.end()),
              (std::vector<std::string>{"Abort", "FinalizeModule"}));
    return 0;
  });

  // Counter 2 to 34 steps the bar 33 times; 35 completes.
  int bar = Bar();
  for (int counter = 2; counter <= 34; ++counter) {
    Tick();
    bar = bar + 1 > 100 ? 0 : bar + 1;
    ASSERT_EQ(Bar(), bar) << "counter " << counter;
    ASSERT_FALSE(ui_.State().cancelEnabled);
  }
  Tick();
  EXPECT_EQ(ui_.LastStatus(), "Complete.");
  EXPECT_EQ(Bar(), 100);
  EXPECT_TRUE(ui_.State().cancelEnabled);
  for (int counter = 36; counter <= 38; ++counter) {
    Tick();
    EXPECT_EQ(ui_.CurrentPage(), "install");
  }
  Tick();
  ASSERT_TRUE(WaitPage("finish"));
  EXPECT_TRUE(Eventually([&] { return ui_.State().buttons == platform::kUiFinishButton; }));
  EXPECT_FALSE(ui_.State().cancelEnabled);

  // The library's late messages reach a page that is no longer active.
  std::size_t shown = ui_.State().statusTexts.size();
  PostFromLibrary(kStatus, 0);
  PostFromLibrary(kFinished, 1);
  Tick(7000);
  EXPECT_EQ(ui_.State().statusTexts.size(), shown);
  EXPECT_EQ(Executions(), 1);

  ASSERT_TRUE(ui_.Press(UiButton::kFinish));
  ASSERT_TRUE(WaitEnd());
  EXPECT_EQ(outcome_, WizardOutcome::kInstalled);
  EXPECT_EQ(gFake.With([](FakeUpdater& f) { return f.finalize; }), 1) << "a freed library is not finalised again";
}

TEST_F(InstallPage, GivingUpAfterTheCalculatorConfirmedStillCountsAsInstalled) {
  StartOnInstallPage();
  PostStatus(11);
  std::size_t texts = ui_.State().statusTexts.size();
  PostFromLibrary(kFinished, 0);
  ASSERT_TRUE(WaitStatusCount(texts + 1));
  ASSERT_TRUE(Settle());
  clock_.Advance(3'600'000);  // the fixture's give-up limit
  ASSERT_TRUE(WaitEnd());
  EXPECT_EQ(outcome_, WizardOutcome::kInstalled);
}

TEST_F(InstallPage, GivingUpWhileWritingLeavesOsDeadSet) {
  StartOnInstallPage();
  PostStatus(7);
  ASSERT_TRUE(Settle());
  clock_.Advance(3'600'000);
  ASSERT_TRUE(WaitEnd());
  EXPECT_EQ(outcome_, WizardOutcome::kTimedOut);
  EXPECT_EQ(OsDead(), 1u);
  EXPECT_EQ(gFake.With([](FakeUpdater& f) { return f.finalize; }), 1) << "the library is finalised with the sheet";
}

TEST_F(InstallPage, FailureWaitsSixSecondsAndStartsAgainFromZero) {
  StartOnInstallPage();
  PostStatus(5);
  PostProgress(1024, 1024);
  PostStatus(11);
  Tick();
  EXPECT_EQ(Bar(), 46);
  PostStatus(2);
  std::size_t progressShown = ui_.State().progress.size();
  PostFromLibrary(kFinished, 1);
  // The page now sleeps 6 s on the user-interface thread.
  ASSERT_TRUE(WaitSleeping(6000));
  EXPECT_EQ(Executions(), 1);
  clock_.Advance(5999);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Executions(), 1);
  clock_.Advance(1);
  ASSERT_TRUE(Eventually([&] { return Executions() == 2; }));
  ASSERT_TRUE(Settle());
  auto state = ui_.State();
  EXPECT_EQ(state.progress.size(), progressShown + 1);
  EXPECT_EQ(state.progress.back(), 0) << "the next attempt starts with the bar at 0";
  EXPECT_EQ(state.statusTexts.back(), "Protocol Error.") << "the last text stays";
  EXPECT_TRUE(state.animationPlaying);
  EXPECT_FALSE(state.cancelEnabled);
  EXPECT_EQ(OsDead(), 1u) << "the interrupted write stays marked";
  Tick();
  Tick();
  EXPECT_EQ(Bar(), 0) << "the creep stopped with the failure";
  gFake.With([](FakeUpdater& f) {
    EXPECT_EQ(std::count(f.calls.begin(), f.calls.end(), "SetInterface"), 2);
    EXPECT_EQ(std::count(f.calls.begin(), f.calls.end(), "LoadUpdateFile"), 2);
    return 0;
  });

  // A later success clears the mark.
  PostStatus(11);
  PostFromLibrary(kFinished, 0);
  ASSERT_TRUE(Eventually([&] { return OsDead() == 0u; }));
}

// Failures the wizard can explain are explained once per cause, however
// often the run fails for it; a run that lost the calculator says so.
TEST_F(InstallPage, FailuresSayTheirCauseOnceAndALostCalculatorIsNamed) {
  second_ = true;
  filesProblem_ = "The file romwright.bin ... is missing";
  StartOnInstallPage();
  for (int attempt = 1; attempt <= 3; ++attempt) {
    SCOPED_TRACE(attempt);
    PostStatus(0);
    PostFromLibrary(kFinished, 1, attempt == 3 ? 1 : 0);
    if (attempt == 1) {
      // Two boxes, one after the other: the calculators, then the file.
      ASSERT_TRUE(Eventually([&] { return ui_.State().boxOpen; }));
      ASSERT_TRUE(ui_.Answer(platform::UiAnswer::kOk));
      ASSERT_TRUE(Eventually([&] { return ui_.State().boxes.size() == 2 && ui_.State().boxOpen; }));
      ASSERT_TRUE(ui_.Answer(platform::UiAnswer::kOk));
    }
    // The 6 s pause before the next attempt is running.
    ASSERT_TRUE(Eventually([&] { return clock_.NextDeadline() == clock_.NowMs() + 6000; }));
    Tick(6000);
    ASSERT_TRUE(Eventually([&] { return Executions() == attempt + 1; }));
  }
  auto state = ui_.State();
  ASSERT_EQ(state.boxes.size(), 2u);
  EXPECT_EQ(state.boxes[0].text, "Only one calculator may be attached: please detach the others.");
  EXPECT_EQ(state.boxes[1].text, filesProblem_);
  EXPECT_NE(std::find(state.statusTexts.begin(), state.statusTexts.end(), "The calculator was disconnected."),
            state.statusTexts.end());
  EXPECT_EQ(outcome_, WizardOutcome::kRunning) << "a notice does not end the wizard";
}

// At the deadline a running update is aborted through the library and the
// libraries' dialogs are cancelled; a signal's stop ends the run as a
// cancel, without the question.
TEST_F(InstallPage, TheDeadlineAbortsTheUpdateAndCancelsTheLibrariesWork) {
  StartOnInstallPage();
  PostStatus(7);
  Tick();
  clock_.Advance(3'600'000);
  ASSERT_TRUE(WaitEnd());
  EXPECT_EQ(outcome_, WizardOutcome::kTimedOut);
  EXPECT_EQ(libraryCancels_.load(), 1);
  EXPECT_GE(gFake.With([](FakeUpdater& f) { return f.abort; }), 1);
}

TEST_F(InstallPage, AStopRequestEndsTheRunAsACancelWithoutAsking) {
  StartOnInstallPage();
  PostStatus(7);
  Tick();
  ASSERT_TRUE(Eventually([&] { return sheet_.load() != nullptr; }));
  sheet_.load()->RequestStop();
  ASSERT_TRUE(WaitEnd());
  EXPECT_EQ(outcome_, WizardOutcome::kCancelled);
  EXPECT_TRUE(ui_.State().boxes.empty()) << "no question";
  EXPECT_EQ(libraryCancels_.load(), 1);
}

// After the calculator accepted the system a stop request (a signal) ends
// the wizard as installed, not as a cancel.
TEST_F(InstallPage, AStopRequestAfterTheCalculatorConfirmedCountsAsInstalled) {
  StartOnInstallPage();
  PostStatus(11);
  std::size_t texts = ui_.State().statusTexts.size();
  PostFromLibrary(kFinished, 0);
  ASSERT_TRUE(WaitStatusCount(texts + 1));
  ASSERT_TRUE(Settle());
  ASSERT_TRUE(Eventually([&] { return sheet_.load() != nullptr; }));
  sheet_.load()->RequestStop();
  ASSERT_TRUE(WaitEnd());
  EXPECT_EQ(outcome_, WizardOutcome::kInstalled);
}

TEST_F(InstallPage, NothingToDoCountsAsAFailureAndRetries) {
  StartOnInstallPage();
  PostStatus(5);
  PostFromLibrary(kFinished, 2);
  ASSERT_TRUE(WaitSleeping(6000));
  clock_.Advance(6000);
  EXPECT_TRUE(Eventually([&] { return Executions() == 2; }));
}

}  // namespace
}  // namespace wizard_test
