#pragma once
// Where the link's dialogs appear: the dialogs are modal on the calling
// thread (dialog_window.h) and show themselves through a DialogPort, which
// puts them in front of a person (the terminal), answers them unattended,
// or lets a test drive them. A port answers by calling the dialog's press
// function with a button identifier, from any thread, at any time while
// the dialog is open; a press after Closed is ignored by the dialog.
//
// The current port is process-wide. With none installed, dialogs go to the
// program's interactive UI port when it installed one
// (platform/ui_port_hook.h), else to an unattended terminal port on
// standard error: every box takes its default answer at once, so a run
// without a person never waits on a box.

#include <functional>
#include <string>
#include <vector>

namespace linkdialogs {

// Dialog templates and controls of the library.
inline constexpr int kProgressTemplate = 164;
inline constexpr int kErrorTemplate = 184;
inline constexpr int kInfoTemplate = 190;
inline constexpr int kOverwriteQuestionTemplate = 182;
inline constexpr int kLockedQuestionTemplate = 185;
inline constexpr int kOkButton = 1;
inline constexpr int kCancelButton = 2;
inline constexpr int kProgressBarControl = 1045;
inline constexpr int kMessageTextControl = 1046;
inline constexpr int kFirstAnswerButton = 1053;  // to 1056

enum class DialogKind { kProgress, kError, kInformation, kQuestion };

struct DialogButton {
  int id = 0;
  std::string caption;
};

// What a port shows of a dialog. Texts are given as UTF-8 (the calculator
// characters in their Unicode form).
struct DialogView {
  DialogKind kind = DialogKind::kError;
  int templateId = 0;
  std::string title;
  std::string text;
  std::vector<DialogButton> buttons;
  int defaultButton = 0;  // the identifier a person's Enter, or an unattended run, chooses
};

using DialogPress = std::function<void(int buttonId)>;

class DialogPort {
 public:
  virtual ~DialogPort() = default;
  // A dialog opened (on the dialog's thread). `press` stays valid until
  // Closed returns.
  virtual void Opened(const DialogView& view, DialogPress press) = 0;
  // The open dialog's title or text changed.
  virtual void TextsChanged(const DialogView& view) = 0;
  // The open progress dialog's bar: position within low to high.
  virtual void ProgressChanged(int position, int low, int high) = 0;
  // The open dialog closed.
  virtual void Closed() = 0;
};

// The port dialogs use now; never null.
DialogPort& CurrentDialogPort();
// Installs `port` (nullptr: the program's UI port or the unattended
// default) and returns the previous one (nullptr when that was the
// default). The caller keeps it alive while installed; install it while no
// dialog is open.
DialogPort* SetDialogPort(DialogPort* port);

}  // namespace linkdialogs
