#pragma once
// Showing one variable's value from the Variable Manager: numbers, strings
// and lists as text, matrices and expressions as a math display, program
// bodies as text, pictures as a bitmap. Each dialog runs modally with an
// OK button. A picture is shown only when its stored sizes fit the item;
// an item type without a display shows nothing.
#include <cstdint>
#include <string>
#include <vector>

#include "backup/framework/windows/dialog_window.h"

// What VarShowValue would show for the item (folder, stored name).
struct VarValueView {
  enum Kind { kNothing, kText, kMath, kPicture } kind = kNothing;
  std::string text;                  // kText and kMath
  int width = 0, height = 0;         // kPicture
  std::vector<std::uint8_t> rows;    // kPicture: height rows of (width + 7) / 8 bytes
  int error = 0;                     // a failed conversion (1 break, 4 no memory)
};

// Reads the item and decides how it is shown; no windows.
VarValueView VarValueOf(const char* folder, const char* storedName);

// Shows the item in its value dialog (or the error box); returns at once
// when there is nothing to show.
void VarShowValue(const char* folder, const char* storedName);

// The dialog of a text value: a scrolling text box and OK.
class VarTextValueDialog : public DialogWindow {
 public:
  VarTextValueDialog(const char* title, const char* text);
};

// The dialog of a picture: the bitmap at the top-left of its frame.
class VarPictureDialog : public DialogWindow {
 public:
  VarPictureDialog(const char* title, const VarValueView& picture);
  void Draw() override;

 private:
  VarValueView picture_;
};

// The dialog of a math value: a read-only math edit holding the display
// tree of the text.
class VarMathValueDialog : public DialogWindow {
 public:
  VarMathValueDialog(const char* title, const char* text);
};
