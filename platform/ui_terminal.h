#pragma once
// The terminal front end of the UI port. Each page is one screen with the
// sheet's title, the page's texts and the keys of the enabled buttons. On a
// terminal a page is drawn once and, when it changes, drawn again over the
// same rows (cursor moves, no clearing of the whole screen); without one
// each page's text is printed once, however often the page comes back. The
// status line and the progress bar go to the progress stream (standard
// error), as a live bar redrawn in place when that stream is a terminal and
// as plain lines ("Status: ...", "Progress: 40%") otherwise. The live bar
// is kept to one line of the terminal's width and starts empty on each page.
//
// Keys: n or Enter Next, f Finish, b Back, c, q, Esc or Ctrl-C Cancel; in a
// box y Yes, n No, Enter the box's default. When the input is a terminal it
// is switched to single-key input while the port is open and restored by
// Close. When the input ends, or in unattended mode, every box takes its
// default answer and Finish is pressed as soon as it is offered; nothing
// else is pressed for the user.
//
// A reader thread (interactive mode only) waits on the input and hands
// input to the handler; Close ends it.

#include <cstdio>
#include <memory>
#include <optional>

#include "platform/ui_port.h"

namespace platform {

struct UiTerminalOptions {
  int inputFd = 0;                // read for keys unless unattended
  std::FILE* screen = stdout;     // page screens
  std::FILE* progress = stderr;   // status line and progress bar
  bool unattended = false;        // boxes take their default; Finish pressed when offered
  // Whether the streams are terminals; nothing means ask the system.
  std::optional<bool> screenIsTerminal;
  std::optional<bool> progressIsTerminal;
  std::optional<bool> inputIsTerminal;
  // Width of the progress terminal in columns; nothing means ask the
  // system (80 when it cannot say).
  std::optional<int> progressColumns;
};

class UiTerminal final : public UiPort {
 public:
  explicit UiTerminal(UiTerminalOptions options = {});
  ~UiTerminal() override;
  UiTerminal(const UiTerminal&) = delete;
  UiTerminal& operator=(const UiTerminal&) = delete;

  void SetInputHandler(InputHandler handler) override;
  void SetTitle(const std::string& title) override;
  void ShowPage(const UiPageView& page) override;
  void SetWizardButtons(unsigned mask) override;
  void EnableCancel(bool enabled) override;
  void SetStatusText(const std::string& text) override;
  void SetProgress(int position, int high) override;
  void SetAnimation(const std::string& file, bool playing) override;
  void ShowBox(const UiBox& box) override;
  void Close() override;

  // What a key means now; nothing for keys without a meaning or for
  // disabled buttons.
  static std::optional<UiInput> KeyToInput(char key, const UiBox* openBox, unsigned buttons, bool cancelEnabled);

  // The bar line drawn on a terminal, e.g. "[#######-------]  45%  Writing...".
  static std::string BarLine(int position, int high, const std::string& status, char spinner);
  // `line` cut to fewer than `columns` characters (UTF-8 sequences kept
  // whole), so that it never wraps: a wrapped line could not be redrawn in
  // place, and each redraw would leave its first rows standing.
  static std::string FitLine(const std::string& line, int columns);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace platform
