#pragma once
// The common base of the link's dialogs: a modal dialog whose title and
// message text are calculator text, measured and drawn with the module's
// basic calculator font (calc_font_pointers.h) and shown through the
// current dialog port (dialog_port.h).
//
// Run opens the dialog on the calling thread, runs a modal loop there
// until the dialog ends and returns the result. While it runs, other
// threads may set the title and text (the change is carried out on the
// dialog's thread) and a port may press buttons from any thread.
//
// Each dialog is made on its caller's stack, set up, run once and
// destroyed; destruction gives up the glyphs of its title and text.

#include <atomic>
#include <cstdint>
#include <string>

#include "backup/link/dialogs/dialog_port.h"
#include "backup/link/fonts/pixel_surface.h"
#include "platform/message.h"

namespace platform {
class ModalLoop;
}

class CalcTextDialog {
 public:
  // The messages a dialog's window takes besides the layer's own.
  static constexpr std::uint32_t kEndMessage = 1026;  // first: the result
  static constexpr std::uint32_t kPressMessage = 0x7F01;  // first: the button
  static constexpr std::uint32_t kSetTitleMessage = 0x7F02;
  static constexpr std::uint32_t kSetTextMessage = 0x7F03;

  explicit CalcTextDialog(int templateId);
  virtual ~CalcTextDialog();
  CalcTextDialog(const CalcTextDialog&) = delete;
  CalcTextDialog& operator=(const CalcTextDialog&) = delete;

  // Calculator text of the title. The glyphs of the new title are taken
  // into use in the basic font and those of the old one given up.
  void SetTitle(const std::string& title);
  // Tokenised calculator text of the message, kept as plain calculator
  // text (token codes become their names); glyphs as for the title.
  void SetText(const std::string& tokens);
  const std::string& Title() const { return title_; }
  const std::string& Text() const { return text_; }

  // Runs the dialog modally and returns the result it ended with; -1 when
  // the library has no template of this number (nothing is shown).
  virtual int Run();
  bool IsOpen() const { return window_.load() != platform::kNoWindow; }
  int TemplateId() const { return templateId_; }

  // Owner drawing of the message control: fills the control with the
  // background colour and draws the text in its bottom 11 pixels,
  // horizontally centred but never left of the control's left edge.
  void DrawMessage(linkfonts::PixelSurface& surface, const linkfonts::CalcRect& control) const;

 protected:
  // What the port shows; subclasses give kind and buttons.
  virtual linkdialogs::DialogView View() const;
  // Called on the dialog's thread as it opens, before the port shows it.
  virtual void OnInitDialog() {}
  // A button: 1 ends with 1, 2 (Cancel) calls OnCancel; others nothing.
  virtual void OnCommand(int buttonId);
  virtual void OnCancel() { EndDialog(linkdialogs::kCancelButton); }
  virtual void OnTimer(std::uint32_t /*timerId*/) {}
  // Called on the dialog's thread after the loop ended, while the window
  // still exists.
  virtual void OnClosing() {}
  // Any other message of the window.
  virtual std::intptr_t OnMessage(const platform::Message& message);
  // Called after the window is gone and the port told, before Run returns.
  virtual void AfterClose() {}

  // Ends the modal loop with `result` (the first end counts). Dialog thread.
  void EndDialog(int result);
  platform::WindowHandle Window() const { return window_.load(); }
  // The port's view of this dialog with its current texts.
  linkdialogs::DialogView CurrentView() const;

 private:
  std::intptr_t dispatch(const platform::Message& message);
  void applyTitle(const std::string& title);
  void applyText(const std::string& text);
  // Swaps the uses of `oldText` for those of `newText` in the basic font.
  static void swapGlyphs(const std::string& oldText, const std::string& newText);

  int templateId_;
  std::string title_;
  std::string text_;
  std::atomic<platform::WindowHandle> window_{platform::kNoWindow};
  platform::ModalLoop* loop_ = nullptr;
};
