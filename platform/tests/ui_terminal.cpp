// The terminal front end: keys to buttons and answers, unattended defaults,
// the end of input, and what it writes for a terminal and for a log.
#include "platform/ui_terminal.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

using platform::UiAnswer;
using platform::UiBox;
using platform::UiButton;
using platform::UiInput;
using platform::UiTerminal;

std::string Describe(const UiInput& in) {
  if (in.kind == UiInput::Kind::kAnswer)
    return in.answer == UiAnswer::kYes ? "Yes" : in.answer == UiAnswer::kNo ? "No" : "OK";
  switch (in.button) {
    case UiButton::kBack: return "Back";
    case UiButton::kNext: return "Next";
    case UiButton::kFinish: return "Finish";
    case UiButton::kCancel: return "Cancel";
  }
  return "?";
}

// Collects input from the reader thread.
class Inputs {
 public:
  platform::UiPort::InputHandler Handler() {
    return [this](const UiInput& in) {
      std::lock_guard lock(mutex_);
      seen_.push_back(Describe(in));
      cv_.notify_all();
    };
  }
  // Waits (real time, bounded) until `count` inputs have arrived.
  std::vector<std::string> WaitFor(std::size_t count) {
    std::unique_lock lock(mutex_);
    cv_.wait_for(lock, std::chrono::seconds(5), [&] { return seen_.size() >= count; });
    return seen_;
  }
  std::vector<std::string> Now() {
    std::lock_guard lock(mutex_);
    return seen_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  std::vector<std::string> seen_;
};

// Memory streams for the screen and the progress output.
struct Captured {
  char* screenText = nullptr;
  std::size_t screenSize = 0;
  char* progressText = nullptr;
  std::size_t progressSize = 0;
  std::FILE* screen = open_memstream(&screenText, &screenSize);
  std::FILE* progress = open_memstream(&progressText, &progressSize);
  ~Captured() {
    std::fclose(screen);
    std::fclose(progress);
    std::free(screenText);
    std::free(progressText);
  }
  std::string Screen() {
    std::fflush(screen);
    return std::string(screenText, screenSize);
  }
  std::string Progress() {
    std::fflush(progress);
    return std::string(progressText, progressSize);
  }
};

platform::UiPageView InstallPage() { return {"install", {"<Your operations on Tesselon>"}, true, true}; }

TEST(UiTerminal, KeysMeanButtonsOrAnswers) {
  UiBox question{"Sure?", "Title", true, platform::UiIcon::kWarning, UiAnswer::kNo};
  UiBox notice{"Done.", "Title", false, platform::UiIcon::kNone, UiAnswer::kOk};
  const unsigned next = platform::kUiNextButton, finish = platform::kUiFinishButton;
  struct Case {
    char key;
    const UiBox* box;
    unsigned buttons;
    bool cancel;
    const char* expected;  // "" for no input
  };
  const Case cases[] = {
      {'n', nullptr, next, true, "Next"},
      {'n', nullptr, finish, true, ""},
      {'\n', nullptr, next, true, "Next"},
      {'\n', nullptr, finish, true, "Finish"},
      {'\n', nullptr, 0, true, ""},
      {'f', nullptr, finish, false, "Finish"},
      {'f', nullptr, next, true, ""},
      {'b', nullptr, platform::kUiBackButton, true, "Back"},
      {'c', nullptr, 0, true, "Cancel"},
      {'c', nullptr, next, false, ""},
      {0x03, nullptr, 0, true, "Cancel"},
      {0x1B, nullptr, 0, true, "Cancel"},
      {'x', nullptr, next | finish, true, ""},
      {'y', &question, next, true, "Yes"},
      {'n', &question, next, true, "No"},
      {'\n', &question, next, true, "No"},
      {0x1B, &question, 0, true, "No"},
      {'c', &question, 0, true, ""},
      {'y', &notice, 0, true, ""},
      {'\n', &notice, 0, true, "OK"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("key ") + std::to_string(c.key) + (c.box ? " in a box" : ""));
    auto input = UiTerminal::KeyToInput(c.key, c.box, c.buttons, c.cancel);
    EXPECT_EQ(input ? Describe(*input) : std::string(), c.expected);
  }
}

TEST(UiTerminal, BarLineShowsPositionPercentAndStatus) {
  struct Case {
    int position, high;
    const char* expected;
  };
  const Case cases[] = {
      {0, 100, "[------------------------------]   0%  | Writing..."},
      {45, 100, "[#############-----------------]  45%  | Writing..."},
      {100, 100, "[##############################] 100%  | Writing..."},
      {150, 100, "[##############################] 100%  | Writing..."},
      {-5, 100, "[------------------------------]   0%  | Writing..."},
      {1, 0, "[##############################] 100%  | Writing..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.position) + "/" + std::to_string(c.high));
    EXPECT_EQ(UiTerminal::BarLine(c.position, c.high, "Writing...", '|'), c.expected);
  }
}

TEST(UiTerminal, ReadsKeysFromItsInputAndAnswersBoxes) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  Captured out;
  Inputs inputs;
  {
    UiTerminal ui({fds[0], out.screen, out.progress, false, false, false, false, {}});
    ui.SetInputHandler(inputs.Handler());
    ui.SetTitle("Tesselon OS Update");
    ui.ShowPage({"connect", {"Connect Tesselon to PC by USB cable. To continue, click Next."}});
    ui.SetWizardButtons(platform::kUiNextButton);
    ASSERT_EQ(::write(fds[1], "fn", 2), 2);  // Finish is disabled
    EXPECT_EQ(inputs.WaitFor(1), std::vector<std::string>{"Next"});

    ui.ShowBox({"Are you sure you want to cancel installation?", "Tesselon OS Update", true,
                platform::UiIcon::kWarning, UiAnswer::kNo});
    ASSERT_EQ(::write(fds[1], "cy", 2), 2);  // c means nothing in a box
    EXPECT_EQ(inputs.WaitFor(2), (std::vector<std::string>{"Next", "Yes"}));
    ui.Close();
  }
  ::close(fds[0]);
  ::close(fds[1]);
  std::string screen = out.Screen();
  EXPECT_NE(screen.find("== Tesselon OS Update =="), std::string::npos);
  EXPECT_NE(screen.find("Connect Tesselon to PC by USB cable. To continue, click Next."), std::string::npos);
  EXPECT_NE(screen.find("[n] Next   [c] Cancel"), std::string::npos);
  EXPECT_NE(screen.find("Tesselon OS Update: Are you sure you want to cancel installation?"), std::string::npos);
  EXPECT_NE(screen.find("-> Yes"), std::string::npos);
}

TEST(UiTerminal, EndOfInputGivesDefaultsAndFinish) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  Captured out;
  Inputs inputs;
  UiTerminal ui({fds[0], out.screen, out.progress, false, false, false, false, {}});
  ui.SetInputHandler(inputs.Handler());
  ui.ShowPage({"connect", {}});
  ui.ShowBox({"Question?", "T", true, platform::UiIcon::kWarning, UiAnswer::kNo});
  ::close(fds[1]);
  EXPECT_EQ(inputs.WaitFor(1), std::vector<std::string>{"No"});
  ui.ShowBox({"Invalid data format!", "Romwright", false, platform::UiIcon::kError, UiAnswer::kOk});
  ui.SetWizardButtons(platform::kUiFinishButton);
  EXPECT_EQ(inputs.WaitFor(3), (std::vector<std::string>{"No", "OK", "Finish"}));
  ui.Close();
  ::close(fds[0]);
}

TEST(UiTerminal, UnattendedTakesDefaultsPressesFinishOnlyAndLogsPlainLines) {
  Captured out;
  Inputs inputs;
  {
    platform::UiTerminalOptions options{-1, out.screen, out.progress, true, false, false, false, {}};
    UiTerminal ui(options);
    ui.SetInputHandler(inputs.Handler());
    ui.SetTitle("Tesselon OS Update");
    ui.ShowPage(InstallPage());
    ui.SetWizardButtons(platform::kUiNextButton);
    ui.ShowBox({"Are you sure?", "Tesselon OS Update", true, platform::UiIcon::kWarning, UiAnswer::kNo});
    ui.SetStatusText("Waiting for Connection.");
    ui.SetStatusText("Writing...");
    for (int p = 0; p <= 45; ++p) ui.SetProgress(p, 100);
    ui.SetWizardButtons(platform::kUiFinishButton);
    ui.Close();
  }
  EXPECT_EQ(inputs.Now(), (std::vector<std::string>{"No", "Finish"}));
  EXPECT_EQ(out.Progress(),
            "Status: Waiting for Connection.\nStatus: Writing...\n"
            "Progress: 0%\nProgress: 10%\nProgress: 20%\nProgress: 30%\nProgress: 40%\n");
  std::string screen = out.Screen();
  EXPECT_NE(screen.find("<Your operations on Tesselon>"), std::string::npos);
  EXPECT_EQ(screen.find("[n] Next"), std::string::npos) << "no keys to offer without input";
  EXPECT_NE(screen.find("-> No"), std::string::npos);
}

TEST(UiTerminal, OnATerminalTheBarIsRedrawnInPlace) {
  Captured out;
  Inputs inputs;
  {
    platform::UiTerminalOptions options{-1, out.screen, out.progress, true, true, true, false, {}};
    UiTerminal ui(options);
    ui.SetInputHandler(inputs.Handler());
    ui.ShowPage(InstallPage());
    ui.SetStatusText("Writing...");
    ui.SetProgress(22, 100);
    ui.Close();
  }
  std::string progress = out.Progress();
  EXPECT_EQ(progress.find("Status:"), std::string::npos);
  EXPECT_NE(progress.find("\r\x1b[K[######------------------------]  22%"), std::string::npos);
  EXPECT_EQ(progress.back(), '\n') << "closing ends the bar's line";
  EXPECT_EQ(out.Screen().find("\x1b[2J"), std::string::npos) << "the screen is never cleared whole";
}

std::size_t CountOf(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// On a terminal a page is drawn once and, when it changes, drawn again on
// the same rows: the cursor goes up over the rows it took (a long line
// counts the rows it wraps to, and the bar's row once the bar line ended)
// and the new drawing covers them. Showing it unchanged draws nothing.
TEST(UiTerminal, OnATerminalAPageIsRedrawnInPlaceOnlyWhenItChanges) {
  Captured out;
  {
    platform::UiTerminalOptions options{-1, out.screen, out.progress, true, true, true, false, {}};
    options.progressColumns = 40;
    UiTerminal ui(options);
    ui.SetTitle("Tesselon OS Update");
    ui.ShowPage(InstallPage());  // 4 rows: title, blank, text, blank
    ui.SetStatusText("Writing...");
    ui.ShowPage(InstallPage());
    ui.SetTitle("Tesselon OS Update");
    ui.EnableCancel(true);
    std::fflush(out.screen);
    EXPECT_EQ(CountOf(out.Screen(), "== Tesselon OS Update =="), 1u) << "unchanged: not drawn again";
    // A text of 50 characters wraps to two rows of 40.
    ui.ShowPage({"finish", {std::string(50, 'x')}, false, false});
    ui.ShowBox({"Backed up.", "Tesselon OS Update", false, platform::UiIcon::kInformation, UiAnswer::kOk});
    ui.ShowPage(InstallPage());
    ui.Close();
  }
  const std::string screen = out.Screen();
  EXPECT_EQ(CountOf(screen, "== Tesselon OS Update =="), 3u) << screen;
  // Back over the first page's 4 rows; then over the finish page's 5 rows,
  // the box's 2 (blank, text; no keys unattended) and the answer's line.
  // Each row erases the rest of what it covers, and what is left below the
  // new drawing is erased after it.
  EXPECT_NE(screen.find("\r\x1b[4A== Tesselon OS Update ==\x1b[K\n"), std::string::npos) << screen;
  EXPECT_NE(screen.find("\r\x1b[8A== Tesselon OS Update ==\x1b[K\n"), std::string::npos) << screen;
  EXPECT_EQ(CountOf(screen, "\x1b[J"), 3u) << "after each drawing";
  EXPECT_EQ(screen.find("\x1b[2J"), std::string::npos);
}

// Without a terminal each page's text goes to the log once, however often
// the page comes back (a library's dialog in between), and each status once.
TEST(UiTerminal, WithoutATerminalEachPageAndStatusIsPrintedOnce) {
  Captured out;
  {
    platform::UiTerminalOptions options{-1, out.screen, out.progress, true, false, false, false, {}};
    UiTerminal ui(options);
    ui.SetTitle("Tesselon OS Update");
    for (int round = 0; round < 3; ++round) {
      ui.ShowPage(InstallPage());
      ui.SetStatusText("Waiting for Connection.");
      ui.SetStatusText("Waiting for Connection.");
      ui.ShowPage({"guest", {"Copying variable main\\A"}, true, true});
    }
    ui.ShowPage({"finish", {"The calculator was backed up to:"}, false, false});
    ui.ShowPage({"finish", {"The calculator was backed up to:"}, false, false});
    ui.Close();
  }
  const std::string screen = out.Screen();
  EXPECT_EQ(CountOf(screen, "== Tesselon OS Update =="), 3u) << screen;
  EXPECT_EQ(CountOf(screen, "<Your operations on Tesselon>"), 1u) << screen;
  EXPECT_EQ(CountOf(screen, "The calculator was backed up to:"), 1u) << screen;
  // A status set again after another page is a new report; set twice in a
  // row it is one.
  EXPECT_EQ(CountOf(out.Progress(), "Status: Waiting for Connection."), 3u) << out.Progress();
}

// A long status on a narrow terminal: every drawing of the bar fits one
// line, so "\r" and erase-line really replace it; and a new page starts
// with an empty bar rather than the last page's.
TEST(UiTerminal, TheBarNeverWrapsAndEachPageStartsItAfresh) {
  Captured out;
  {
    platform::UiTerminalOptions options{-1, out.screen, out.progress, true, true, true, false, {}};
    options.progressColumns = 40;
    UiTerminal ui(options);
    ui.ShowPage(InstallPage());
    ui.SetProgress(100, 100);
    ui.SetStatusText("Copying variable work\xE2\x80\xA2 with a long name to the calculator");
    ui.ShowPage(InstallPage());
    ui.SetStatusText("Writing...");
    ui.Close();
  }
  std::string progress = out.Progress();
  std::size_t drawings = 0;
  for (std::size_t at = progress.find("\r\x1b[K"); at != std::string::npos; at = progress.find("\r\x1b[K", at + 1)) {
    std::size_t end = progress.find_first_of("\r\n", at + 4);
    std::string line = progress.substr(at + 4, end == std::string::npos ? std::string::npos : end - at - 4);
    std::size_t characters = 0;
    for (unsigned char c : line) characters += (c & 0xC0) != 0x80;
    EXPECT_LT(characters, 40u) << line;
    ++drawings;
  }
  EXPECT_GE(drawings, 3u);
  EXPECT_NE(progress.rfind("[------------------------------]   0%"), std::string::npos)
      << "the second page's bar starts empty";
  EXPECT_EQ(UiTerminal::FitLine("ab\xE2\x80\xA2" "cd", 4), "ab\xE2\x80\xA2") << "a character is never cut in two";
}

}  // namespace
