/*
 * Lays out a label, an edit field and two buttons in a dialog's client area and decides when its
 * text may be handed back. The constructor seeds the field from the caller's buffer and keeps that
 * pointer, so the buffer must outlive the dialog. Message watches for two signals, the OK click
 * and Enter in the field; an accepted OK copies the text first and then goes on to DialogWindow,
 * as other messages do directly.
 */
#include "backup/framework/ui/text_input_dialog.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "backup/memstore/messages/language.h"
#include "backup/widgets/buttons.h"
#include "backup/widgets/edit_string.h"
#include "backup/widgets/gui_root.h"
#include "backup/widgets/text_mixin.h"

namespace {

constexpr int kOkCaption = 93;
constexpr int kCancelCaption = 94;
constexpr std::uint16_t kOkClicked = GuiMessage::SignalType(gui_id::kOk, gui_signal::kClicked);
constexpr std::uint16_t kFieldEnter =
    GuiMessage::SignalType(TextInputDialog::kFieldId, gui_signal::kEnter);

// Bytes of text that fit in limit bytes without splitting a two-byte
// character.
std::size_t WholeCharacterBytes(const char* text, std::size_t limit) {
  std::size_t i = 0;
  while (text[i] != '\0') {
    // A lead byte right before the terminator counts as one byte, so the scan cannot step over the
    // end of the text.
    const std::size_t size = GuiIsLeadByte(static_cast<std::uint8_t>(text[i])) && text[i + 1] != '\0' ? 2 : 1;
    // Stops before a character that would pass the limit: one single-byte and one two-byte
    // character with a limit of 2 give 1, not 2.
    if (i + size > limit) break;
    i += size;
  }
  return i;
}

const char* Caption(int number) {
  const char* text = SysMessageText(number);
  return text != nullptr ? text : "";
}

}  // namespace

TextInputDialog::TextInputDialog(const char* title, const char* prompt, char* result, std::uint16_t maxLength,
                                 int keyboardMode, std::uint16_t maxChars)
    : DialogWindow(0, 1, title, nullptr, 2, keyboardMode), result_(result), maxLength_(maxLength) {
  // The client rectangle must be set up before it is read, as the positions below are offsets from
  // it.
  InitClient();
  const Rect c = client;
  auto* label = new (std::nothrow) TextLabel(c.left + 5, c.top + 14, prompt != nullptr ? prompt : "", 0, 0x2041, nullptr);
  // Used when the label could not be allocated; otherwise the field begins 2 pixels right of the
  // label, so a longer prompt leaves a narrower field.
  int fieldLeft = c.left + 5;
  if (label != nullptr) {
    Add(label, 0);
    fieldLeft = label->bounds.right + 2;
  }
  // The last two arguments go together: a maxChars of 8 passes limit 8 with 0, while maxChars 0
  // passes maxLength with 1, the form that counts bytes.
  field_ = new (std::nothrow) EditString(Rect{static_cast<std::int16_t>(fieldLeft), static_cast<std::int16_t>(c.top + 11),
                                              static_cast<std::int16_t>(c.right - 5), static_cast<std::int16_t>(c.top + 24)},
                                         result_ != nullptr ? result_ : "", kFieldId, 0x0102,
                                         maxChars != 0 ? maxChars : maxLength, maxChars != 0 ? 0 : 1);
  auto* ok = new (std::nothrow) TextButton(Rect{static_cast<std::int16_t>(c.left + 30), static_cast<std::int16_t>(c.bottom - 15),
                                                static_cast<std::int16_t>(c.left + 69), static_cast<std::int16_t>(c.bottom - 3)},
                                           Caption(kOkCaption), gui_id::kOk, 0x8080);
  auto* cancel = new (std::nothrow) TextButton(Rect{static_cast<std::int16_t>(c.left + 76), static_cast<std::int16_t>(c.bottom - 15),
                                                    static_cast<std::int16_t>(c.left + 115), static_cast<std::int16_t>(c.bottom - 3)},
                                               Caption(kCancelCaption), gui_id::kCancel, 0x8080);
  for (Widget* button : {static_cast<Widget*>(ok), static_cast<Widget*>(cancel)}) {
    // Either button may be missing after a failed allocation; the dialog is then built from what
    // exists.
    if (button == nullptr) continue;
    button->RemoveStatus(gui_status::kSelectable);
    Add(button, 0);
  }
  if (field_ != nullptr) Add(field_, 0);
}

std::uint16_t TextInputDialog::Message(GuiMessage& m) {
  const bool hasText = field_ != nullptr && field_->Text() != nullptr && field_->TextSize() != 0;
  if (m.type == kOkClicked) {
    // OK on an empty field is swallowed here. DialogWindow does not see the click, so the dialog
    // stays open and the buffer keeps its contents.
    if (!hasText) return 0;
    if (result_ != nullptr) {
      // A limit in characters does not bound the bytes: the copy is cut
      // at the buffer's size, never inside a character.
      const std::size_t n = WholeCharacterBytes(field_->Text(), maxLength_);
      std::memcpy(result_, field_->Text(), n);
      result_[n] = '\0';
    }
    return DialogWindow::Message(m);
  }
  if (m.type == kFieldEnter) {
    if (hasText) {
      // Enter does not accept the dialog: with text in the field it moves the focus from the field
      // to the dialog, and without text it has no effect. The signal is consumed in both cases.
      if (GuiRoot* root = GuiGetRoot()) root->SetFocus(this);
    }
    return 0;
  }
  return DialogWindow::Message(m);
}
