#pragma once
// A small dialog that asks for one line of text: a prompt, an edit field
// preset with the caller's text, OK and Cancel. Run modally by the
// caller; OK with a non-empty field copies the text into the caller's
// buffer and ends the run with 1002; Cancel (1003) or the close button
// (1000) leave the buffer as it was. One thread.
#include <cstdint>

#include "backup/framework/windows/dialog_window.h"

class EditString;

class TextInputDialog : public DialogWindow {
 public:
  static constexpr std::uint16_t kFieldId = 3002;

  // The buffer holds the default text and receives the answer; it must
  // have room for maxLength bytes and a terminator. Without maxChars the
  // field's limit counts bytes, so a text of two-byte characters still
  // fits; with it the field takes at most that many characters (a
  // two-byte character counts once) and the answer is still cut to
  // maxLength bytes at a whole character.
  TextInputDialog(const char* title, const char* prompt, char* result, std::uint16_t maxLength, int keyboardMode,
                  std::uint16_t maxChars = 0);

  std::uint16_t Message(GuiMessage& message) override;

  EditString* Field() const { return field_; }

 private:
  EditString* field_ = nullptr;
  char* result_ = nullptr;
  std::uint16_t maxLength_ = 0;
};
