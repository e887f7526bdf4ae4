// A UI port shared by a program and the dialogs of the libraries it loads:
// input goes to the dialog in front, the program's screen comes back when
// the last dialog closes, and the process-wide hook.
#include "platform/ui_port_share.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/ui_port_hook.h"
#include "platform/ui_scripted.h"
#include "platform/ui_terminal.h"

namespace {

using platform::SharedUiPort;
using platform::UiAnswer;
using platform::UiButton;
using platform::UiInput;
using platform::UiScripted;

// Collects the input a handler hears, as "who:what".
struct Heard {
  std::vector<std::string> inputs;
  platform::UiPort::InputHandler For(std::string who) {
    return [this, who](const UiInput& input) {
      inputs.push_back(who + ":" +
                       (input.kind == UiInput::Kind::kButton ? "button" + std::to_string(static_cast<int>(input.button))
                                                             : "answer" + std::to_string(static_cast<int>(input.answer))));
    };
  }
};

platform::UiBox QuestionBox(const char* text, UiAnswer defaultAnswer = UiAnswer::kNo) {
  return {text, "Question", true, platform::UiIcon::kWarning, defaultAnswer};
}

TEST(SharedUiPort, InputGoesToTheNewestOpenLeaseAndBackToTheOwner) {
  UiScripted inner;
  SharedUiPort shared(inner);
  Heard heard;
  shared.SetInputHandler(heard.For("owner"));
  shared.SetWizardButtons(platform::kUiNextButton);
  ASSERT_TRUE(inner.Press(UiButton::kNext));

  auto progress = shared.Lease();
  progress->SetInputHandler(heard.For("progress"));
  progress->EnableCancel(true);
  ASSERT_TRUE(inner.Press(UiButton::kCancel));

  auto question = shared.Lease();
  question->SetInputHandler(heard.For("question"));
  question->ShowBox(QuestionBox("Overwrite?"));
  ASSERT_TRUE(inner.Answer(UiAnswer::kYes));
  EXPECT_EQ(shared.OpenLeases(), 2);

  question.reset();
  ASSERT_TRUE(inner.Press(UiButton::kCancel));
  progress->Close();
  EXPECT_EQ(shared.OpenLeases(), 0);
  ASSERT_TRUE(inner.Press(UiButton::kNext));
  progress.reset();  // a closed lease ends once

  EXPECT_EQ(heard.inputs, (std::vector<std::string>{"owner:button1", "progress:button3", "question:answer1",
                                                    "progress:button3", "owner:button1"}));
}

TEST(SharedUiPort, LeasesEndingOutOfOrderGiveInputToTheNewestStillOpen) {
  UiScripted inner;
  SharedUiPort shared(inner);
  Heard heard;
  shared.SetInputHandler(heard.For("owner"));
  auto older = shared.Lease();
  older->SetInputHandler(heard.For("older"));
  auto newer = shared.Lease();
  newer->SetInputHandler(heard.For("newer"));
  newer->EnableCancel(true);
  older.reset();
  ASSERT_TRUE(inner.Press(UiButton::kCancel));
  EXPECT_EQ(heard.inputs, (std::vector<std::string>{"newer:button3"}));
}

// While a dialog is in front, the program's own screen changes are kept
// back and its box waits; when the dialog closes, the screen is shown as it
// stands then and the box goes up, answered to the program.
TEST(SharedUiPort, TheOwnersScreenComesBackAsItStandsWhenTheLastLeaseEnds) {
  UiScripted inner;
  SharedUiPort shared(inner);
  Heard heard;
  shared.SetInputHandler(heard.For("owner"));
  shared.SetTitle("Wizard");
  shared.ShowPage({"backup", {"Backing up"}, false, false});
  shared.SetWizardButtons(platform::kUiBackButton);
  shared.EnableCancel(true);
  shared.SetStatusText("Waiting");

  {
    auto lease = shared.Lease();
    lease->SetInputHandler(heard.For("dialog"));
    lease->SetTitle("Receiving");
    lease->ShowPage({"progress", {"Receiving"}, true, true});
    lease->SetWizardButtons(0);
    lease->SetStatusText("main\\A");
    lease->SetProgress(3, 10);

    shared.SetStatusText("Backed up");
    shared.SetWizardButtons(platform::kUiNextButton);
    shared.ShowBox({"Failed", "Romwright", false, platform::UiIcon::kError, UiAnswer::kOk});
    const UiScripted::Snapshot during = inner.State();
    EXPECT_EQ(during.pages.back(), "progress");
    EXPECT_EQ(during.statusTexts.back(), "main\\A");
    EXPECT_EQ(during.buttons, 0u);
    EXPECT_TRUE(during.boxes.empty()) << "the program's box waits behind the dialog";
  }

  const UiScripted::Snapshot after = inner.State();
  EXPECT_EQ(after.title, "Wizard");
  EXPECT_EQ(after.pages, (std::vector<std::string>{"backup", "progress", "backup"}));
  EXPECT_EQ(after.statusTexts.back(), "Backed up");
  EXPECT_EQ(after.buttons, platform::kUiNextButton);
  ASSERT_EQ(after.boxes.size(), 1u);
  EXPECT_EQ(after.boxes[0].text, "Failed");
  ASSERT_TRUE(inner.Answer(UiAnswer::kOk));
  EXPECT_EQ(heard.inputs, (std::vector<std::string>{"owner:answer0"}));
}

// An unattended terminal answers a box from inside ShowBox; the answer
// must reach the dialog that asked, without a deadlock.
TEST(SharedUiPort, AnUnattendedInnerPortAnswersTheLeaseAtOnce) {
  std::FILE* sink = std::tmpfile();
  ASSERT_NE(sink, nullptr);
  platform::UiTerminalOptions options;
  options.unattended = true;
  options.screen = sink;
  options.progress = sink;
  platform::UiTerminal terminal(options);
  SharedUiPort shared(terminal);
  Heard heard;
  shared.SetInputHandler(heard.For("owner"));
  {
    auto lease = shared.Lease();
    lease->SetInputHandler(heard.For("dialog"));
    lease->ShowBox(QuestionBox("Overwrite?", UiAnswer::kNo));
  }
  shared.ShowBox({"Done", "Romwright", false, platform::UiIcon::kInformation, UiAnswer::kOk});
  shared.Close();
  EXPECT_EQ(heard.inputs, (std::vector<std::string>{"dialog:answer2", "owner:answer0"}));
  std::fclose(sink);
}

// Once the program's screen is closed a dialog still open draws nothing,
// and its box answers its default at once instead of waiting for ever.
TEST(SharedUiPort, AfterCloseLeasesDrawNothingAndBoxesTakeTheirDefault) {
  UiScripted inner;
  SharedUiPort shared(inner);
  Heard heard;
  shared.SetInputHandler(heard.For("owner"));
  auto lease = shared.Lease();
  lease->SetInputHandler(heard.For("dialog"));
  shared.Close();
  lease->ShowPage({"progress", {}, true, true});
  lease->ShowBox(QuestionBox("Overwrite?", UiAnswer::kNo));
  lease.reset();
  EXPECT_TRUE(inner.State().closed);
  EXPECT_TRUE(inner.State().pages.empty());
  EXPECT_TRUE(inner.State().boxes.empty());
  EXPECT_EQ(heard.inputs, (std::vector<std::string>{"dialog:answer2"}));
}

// The owner stops (deadline, signal): an open box takes its default, a
// progress dialog hears Cancel, and whatever opens afterwards is cancelled
// or answered at once; the owner hears none of it.
TEST(SharedUiPort, CancelledGuestsHearCancelOrTheirDefaultNowAndLater) {
  UiScripted inner;
  SharedUiPort shared(inner);
  Heard heard;
  shared.SetInputHandler(heard.For("owner"));
  auto progress = shared.Lease();
  progress->SetInputHandler(heard.For("progress"));
  progress->EnableCancel(true);
  auto question = shared.Lease();
  question->SetInputHandler(heard.For("question"));
  question->ShowBox(QuestionBox("Overwrite?", UiAnswer::kNo));
  shared.CancelGuests();
  EXPECT_EQ(heard.inputs, (std::vector<std::string>{"question:answer2", "progress:button3"}));

  progress->SetStatusText("still going");  // already cancelled: not again
  question.reset();
  heard.inputs.clear();
  auto notice = shared.Lease();
  notice->SetInputHandler(heard.For("notice"));
  notice->SetStatusText("Closing Connection");
  notice->SetStatusText("again");
  auto error = shared.Lease();
  error->SetInputHandler(heard.For("error"));
  error->ShowBox({"Send All failed", "Error", false, platform::UiIcon::kError, UiAnswer::kOk});
  EXPECT_EQ(heard.inputs, (std::vector<std::string>{"notice:button3", "error:answer0"}));
}

TEST(ProcessUiPort, InstallingReturnsThePreviousPortAndTheScopeRestoresIt) {
  UiScripted innerA, innerB;
  SharedUiPort a(innerA), b(innerB);
  ASSERT_EQ(platform::ProcessUiPort(), nullptr);
  EXPECT_EQ(platform::InstallProcessUiPort(&a), nullptr);
  {
    platform::ScopedProcessUiPort scope(&b);
    EXPECT_EQ(platform::ProcessUiPort(), &b);
  }
  EXPECT_EQ(platform::ProcessUiPort(), &a);
  EXPECT_EQ(platform::InstallProcessUiPort(nullptr), &a);
  EXPECT_EQ(platform::ProcessUiPort(), nullptr);
}

}  // namespace
