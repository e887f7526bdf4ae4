#pragma once
// One calculator character held as text: two bytes and a NUL for a code
// from 0xEC00 to 0xEEFF (the letter and symbol pages), otherwise the code's
// low 8 bits and a NUL.

class CalcCharText {
 public:
  CalcCharText() = default;

  void InitFromCode(int code);
  void SetCode(int code);
  // Upper case (a-z, and the lower letter page 0xED to 0xEC for second
  // bytes below 0xE0); when that changes nothing, lower case.
  void SwapCase();

  // The character as NUL-terminated text.
  const char* Text() const { return bytes_; }

 private:
  char bytes_[3] = {0, 0, 0};
};
