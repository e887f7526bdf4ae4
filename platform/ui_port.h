#pragma once
// The UI port: how a wizard shows its sheet and pages and hears the user,
// without knowing whether a terminal, an unattended run or a test script is
// on the other side. The wizard calls the display operations on its own
// thread; what the user does (a button, the answer to a box) comes back
// through the input handler, possibly from another thread, so the wizard
// turns it into a message for its own queue.
//
// Boxes never block the caller: ShowBox puts the box up and returns, and the
// answer arrives later as input, so the wizard keeps handling its timers and
// messages while a box is open, as a modal box of a windowing system does.
// Buttons that are disabled produce no input.

#include <functional>
#include <string>
#include <vector>

namespace platform {

enum class UiButton { kBack, kNext, kFinish, kCancel };

// Mask of the wizard buttons (Cancel is enabled separately).
inline constexpr unsigned kUiBackButton = 1;
inline constexpr unsigned kUiNextButton = 2;
inline constexpr unsigned kUiFinishButton = 4;

enum class UiAnswer { kOk, kYes, kNo };
enum class UiIcon { kNone, kInformation, kWarning, kError };

struct UiBox {
  std::string text;
  std::string caption;
  bool yesNo = false;  // Yes and No buttons; otherwise OK alone
  UiIcon icon = UiIcon::kNone;
  UiAnswer defaultAnswer = UiAnswer::kOk;
};

struct UiPageView {
  std::string name;                // short name of the page, e.g. "install"
  std::vector<std::string> texts;  // the page's fixed texts, in order
  bool hasStatus = false;          // the page shows a status line
  bool hasProgress = false;        // the page shows a progress bar
};

struct UiInput {
  enum class Kind { kButton, kAnswer };
  Kind kind = Kind::kButton;
  UiButton button = UiButton::kNext;  // for kButton
  UiAnswer answer = UiAnswer::kOk;    // for kAnswer
};

class UiPort {
 public:
  using InputHandler = std::function<void(const UiInput&)>;

  virtual ~UiPort() = default;

  // Where input goes. Set it before the first page is shown; the handler
  // may be called from any thread until Close returns.
  virtual void SetInputHandler(InputHandler handler) = 0;

  virtual void SetTitle(const std::string& title) = 0;
  // Makes `page` the visible page (one screen per page).
  virtual void ShowPage(const UiPageView& page) = 0;
  // Which of Back, Next and Finish are enabled (kUi*Button mask).
  virtual void SetWizardButtons(unsigned mask) = 0;
  virtual void EnableCancel(bool enabled) = 0;
  virtual void SetStatusText(const std::string& text) = 0;
  // Position of the progress bar within 0 to `high`.
  virtual void SetProgress(int position, int high) = 0;
  // The page's animation: its file and whether it plays.
  virtual void SetAnimation(const std::string& file, bool playing) = 0;
  // Puts a box up; its answer comes through the input handler.
  virtual void ShowBox(const UiBox& box) = 0;
  // The sheet has closed: no more input; restores whatever the port changed.
  virtual void Close() = 0;
};

}  // namespace platform
