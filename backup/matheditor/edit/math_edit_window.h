#pragma once
// MathEditWindow: a kit window hosting a math edit in its client area with
// scroll bars that follow the edit's extent; it keeps the caret and the
// selection end in view as the entry box does. One thread.
#include <cstdint>

#include "backup/widgets/window.h"

class MathEdit;

class MathEditWindow : public Window {
 public:
  static constexpr std::uint8_t kTypeCode = 82;
  MathEditWindow(const Rect& bounds, std::uint16_t id, std::uint16_t windowFlags, bool readOnly);

  std::uint16_t Message(GuiMessage& message) override;

  MathEdit* Edit() const { return edit_; }
  // Sets the hosted-edit pointer (no child is added or removed).
  void SetEditPointer(MathEdit* edit) { edit_ = edit; }
  // False when the edit did not have to move.
  bool ScrollToShow(const Rect& r, bool exact);
  void UpdateEditScrollBars();

 private:
  MathEdit* edit_ = nullptr;
};
