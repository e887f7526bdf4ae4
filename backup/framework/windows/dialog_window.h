#pragma once
// DialogWindow: the base of the calculator's pop-up dialogs. A titled
// window that sizes and places itself by a size class (0-3) and a
// placement (0 top, 1 the class's fixed top, 2 bottom edge at 229), and
// that works with the soft keyboard: it can ask for the keyboard on a page
// (mode 3 and above: page mode - 3), shown below it (mode 1, the dialog
// moves up out of its way), or hidden (mode 2); the keyboard and the main
// window's layout are put back when the dialog ends. While it runs
// modally, pointer input is taken inside the dialog and inside a shown
// keyboard. One thread.
#include <cstdint>

#include "backup/widgets/frame_window.h"

struct GuiBitmap;

namespace dialog_mode {
inline constexpr int kLeaveKeyboard = 0;
inline constexpr int kKeyboardBelow = 1;
inline constexpr int kKeyboardHidden = 2;
inline constexpr int kKeyboardPage0 = 3;
}  // namespace dialog_mode

class DialogWindow : public TitledWindow {
 public:
  // Size classes above 3 count as 3 and placements above 2 as 2: the
  // calculator defines no others.
  DialogWindow(int sizeClass, int placement, const char* title, const GuiBitmap* icon, std::uint16_t style,
               int keyboardMode);
  // The caller sets the Rect itself.
  DialogWindow(const char* title, const GuiBitmap* icon, std::uint16_t style, int keyboardMode);
  ~DialogWindow() override;

  std::uint16_t Message(GuiMessage& message) override;
  std::uint16_t ModalMessage(GuiMessage& message) override;
  bool IsControlSignal(const GuiMessage& message) const;
  bool StepFocus(const GuiMessage& message);

  void FitKeyboard();
  void RestoreKeyboard();
  bool AcceptsPointer(int x, int y) const;
  void RemoveCloseButton();

  // The Rect of a size class and placement.
  static Rect PlacedRect(int sizeClass, int placement);

  Widget* KeyboardWidget() const { return keyboard_; }
  std::uint8_t SavedPage() const { return savedPage_; }
  bool Toggled() const { return toggled_ != 0; }
  int KeyboardMode() const { return keyboardMode_; }

 private:
  Widget* keyboard_ = nullptr;
  std::uint8_t savedPage_ = 0;
  std::uint8_t toggled_ = 0;
  int keyboardMode_ = 0;
  // Kept for the dialog's owner; the frame draws no icon of its own.
  [[maybe_unused]] const GuiBitmap* icon_ = nullptr;
};
