/*
 * Shows each dialog on a platform UI port and turns that port's input back into button presses.
 * Opened stores the press callback and the kind, then puts up a page, a box or a status line;
 * later calls update it, and onInput passes answers on until Closed. The stored callback, kind and
 * open flag are shared between threads under mutex_. Calls to the port and to the callback are
 * made without the lock, since either may lead straight back into this object.
 */
#include "backup/link/dialogs/ui_dialog_port.h"

#include <string>
#include <vector>

namespace linkdialogs {

namespace {
constexpr int kYesButton = kFirstAnswerButton;      // overwrite
// Two above Yes, so 1055 when the first answer button is 1053; the box has no choice for the
// button between them.
constexpr int kNoButton = kFirstAnswerButton + 2;   // skip
}  // namespace

UiDialogPort::UiDialogPort(platform::UiPort& port) : port_(port) {
  port_.SetInputHandler([this](const platform::UiInput& input) { onInput(input); });
}

// The handler holds a pointer to this object, so it must be removed before the object is gone.
UiDialogPort::~UiDialogPort() { port_.SetInputHandler({}); }

void UiDialogPort::Opened(const DialogView& view, DialogPress press) {
  {
    std::lock_guard lock(mutex_);
    // Stored before anything is shown: an answer given inside ShowBox would otherwise find no open
    // dialog and be dropped by onInput.
    press_ = std::move(press);
    kind_ = view.kind;
    open_ = true;
  }
  // The port may answer at once (unattended): no lock held from here on.
  switch (view.kind) {
    case DialogKind::kProgress:
      // A transfer's dialog often has no caption: the screen then keeps
      // the program's title rather than going blank.
      if (!view.title.empty()) port_.SetTitle(view.title);
      port_.ShowPage({"progress", view.title.empty() ? std::vector<std::string>{} : std::vector<std::string>{view.title},
                      true, true});
      port_.SetWizardButtons(0);
      port_.EnableCancel(true);
      port_.SetStatusText(view.text);
      port_.SetProgress(0, 0);
      break;
    case DialogKind::kError:
      port_.ShowBox({view.text, view.title, false, platform::UiIcon::kError, platform::UiAnswer::kOk});
      break;
    case DialogKind::kInformation:
      port_.SetStatusText(view.title + ": " + view.text);
      break;
    case DialogKind::kQuestion:
      // Yes is the default only if the view names the first answer button; any other default
      // becomes No.
      port_.ShowBox({view.text, view.title, true, platform::UiIcon::kWarning,
                     view.defaultButton == kYesButton ? platform::UiAnswer::kYes : platform::UiAnswer::kNo});
      break;
  }
}

// Boxes are not updated: a changed text of an error or question already on screen is ignored.
void UiDialogPort::TextsChanged(const DialogView& view) {
  if (view.kind == DialogKind::kProgress) {
    if (!view.title.empty()) port_.SetTitle(view.title);
    port_.SetStatusText(view.text);
  } else if (view.kind == DialogKind::kInformation) {
    port_.SetStatusText(view.title + ": " + view.text);
  }
}

void UiDialogPort::ProgressChanged(int position, int low, int high) {
  // Shifts the range to start at 0: position 3 in 2 to 4 is sent as 1 of 2.
  port_.SetProgress(position - low, high - low);
}

void UiDialogPort::Closed() {
  DialogKind kind;
  {
    std::lock_guard lock(mutex_);
    press_ = nullptr;
    open_ = false;
    kind = kind_;
  }
  if (kind == DialogKind::kProgress) port_.EnableCancel(false);
}

void UiDialogPort::onInput(const platform::UiInput& input) {
  DialogPress press;
  DialogKind kind;
  {
    std::lock_guard lock(mutex_);
    if (!open_) return;
    // Copied so that the press runs unlocked. It may end in Closed, which takes the same
    // non-recursive mutex and would deadlock.
    press = press_;
    kind = kind_;
  }
  int button = 0;
  if (input.kind == platform::UiInput::Kind::kButton) {
    if (input.button == platform::UiButton::kCancel) button = kCancelButton;
  } else if (kind == DialogKind::kQuestion) {
    // Any answer but Yes counts as No, so nothing is overwritten without a clear Yes.
    button = input.answer == platform::UiAnswer::kYes ? kYesButton : kNoButton;
  } else if (kind == DialogKind::kError) {
    button = kOkButton;
  }
  if (button != 0 && press) press(button);
}

}  // namespace linkdialogs
