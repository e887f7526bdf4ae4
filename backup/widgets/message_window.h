#pragma once
// The kit's message box: a small framed window with an optional title bar,
// an optional icon, a message text (or one or two text boxes) and a row of at most three
// captioned buttons chosen by style and flag bits. Run modally it answers
// the id of the button pressed (1000 when closed); shown without a modal
// run it reports that id to its owner (message 37) and destroys itself.
#include <cstdint>
#include <string>
#include <vector>

#include "backup/widgets/buttons.h"
#include "backup/widgets/frame_window.h"
#include "backup/widgets/text_mixin.h"
#include "backup/widgets/window.h"

// Style bits asking for buttons (besides the window's own style bits).
namespace gui_msgbox {
inline constexpr std::uint16_t kOk = 0x0020;
inline constexpr std::uint16_t kYes = 0x0040;
inline constexpr std::uint16_t kNo = 0x0080;
inline constexpr std::uint16_t kAbort = 0x0100;
inline constexpr std::uint16_t kRetry = 0x0200;
inline constexpr std::uint16_t kCancel = 0x0400;
inline constexpr std::uint16_t kStyleButtons = 0x07E0;
// Button flags (the second group).
inline constexpr std::uint16_t kSet = 0x0001;
inline constexpr std::uint16_t kInput = 0x0002;
inline constexpr std::uint16_t kCopyButton = 0x0004;
inline constexpr std::uint16_t kExe = 0x0008;
inline constexpr std::uint16_t kGoto = 0x0010;
inline constexpr std::uint16_t kEsc = 0x0020;
inline constexpr std::uint16_t kFlagButtons = 0x003F;
inline constexpr int kButtonWidth = 39;
inline constexpr int kButtonGap = 8;
inline constexpr int kMaxButtons = 3;
// The title and the style of the error box of the GUI root.
inline constexpr int kErrorTitleMessage = 340;
inline constexpr std::uint16_t kErrorStyle = 0x0022;
}  // namespace gui_msgbox

class MessageWindow : public Window, public TextMixin {
 public:
  // In the caller's rectangle.
  MessageWindow(const Rect& bounds, const char* title, const char* text, std::uint16_t style,
                std::uint16_t buttonFlags, const GuiBitmap* icon, Widget* owner);
  // Sized to its contents and placed by the owner (centred in it), or at
  // the left of the screen with its bottom on row 130 without one.
  MessageWindow(const char* title, const char* text, std::uint16_t style, std::uint16_t buttonFlags,
                const GuiBitmap* icon, Widget* owner);
  // Fixed size at the bottom of the screen with up to two text boxes:
  // layout 0 puts text 1 beside the icon (dropped without one) and text 2
  // below it, scrolled when long; layout 1 stacks two short boxes. Other
  // layouts build no text box. The texts are not copied.
  MessageWindow(const char* title, const char* text1, const char* text2, std::uint16_t style,
                std::uint16_t buttonFlags, const GuiBitmap* icon, int layout);
  ~MessageWindow() override;

  std::uint16_t Message(GuiMessage& message) override;
  void Draw() override;
  std::uint16_t RunModal(int dispatchPending, int destroyAfter) override;
  std::uint16_t ModalMessage(GuiMessage& message) override;
  virtual void SetButtonFlags(std::uint16_t flags) { buttonFlags_ = flags; }
  virtual std::uint16_t ButtonFlags() { return buttonFlags_; }

  void RemoveCloseButton();
  TitleBar* Title() const { return titleBar_; }
  Widget* Owner() const { return owner_; }
  DefaultCancelKeys& Keys() { return keys_; }
  std::uint16_t RowWidth() const { return rowWidth_; }
  std::uint16_t TextWidthField() const { return textWidth_; }
  const char* Text1() const { return text1_; }
  const char* Text2() const { return text2_; }
  std::uint16_t Width2() const { return width2_; }
  std::uint16_t Height1() const { return height1_; }
  std::uint16_t Height2() const { return height2_; }
  // The lines the computed-size form shows a message text in when it
  // breaks it (empty: the text stands on one line as it is).
  const std::vector<std::string>& WrappedLines() const { return wrapped_; }
  // Lines of at most maxWidth pixels in the font: breaks at CR and LF, and
  // between words where the next word would pass the width (a word wider
  // than the width stands alone).
  static std::vector<std::string> BreakIntoLines(const Widget& measurer, const char* text, const GuiFont* font,
                                                 int maxWidth);

 private:
  void InitCommon(const GuiBitmap* icon, std::uint16_t flags, Widget* owner);
  void AddTitle(const char* title);
  void AddButtons();
  void LayOutTexts(int layout);
  void AddTextBox(const Rect& r, std::uint16_t boxStyle, const char* text, bool scrolled);

  TitleBar* titleBar_ = nullptr;
  Widget* owner_ = nullptr;
  const GuiBitmap* icon_ = nullptr;
  std::uint16_t rowWidth_ = 0;
  std::uint16_t buttonWidth_ = gui_msgbox::kButtonWidth;
  std::uint16_t textWidth_ = 0;
  const char* text1_ = nullptr;
  const char* text2_ = nullptr;
  std::uint16_t width2_ = 0;
  std::uint16_t height1_ = 0;
  std::uint16_t height2_ = 0;
  std::uint16_t buttonFlags_ = 0;
  DefaultCancelKeys keys_;
  std::vector<std::string> wrapped_;
};

// Shows a message window for a pending error code of the GUI root: the
// title "ERROR!" over the code's message text with an OK button, run
// modally and destroyed.
void GuiShowErrorMessage(std::int32_t code);
