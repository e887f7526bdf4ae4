#pragma once
// One calculator character held as text: two bytes and a NUL for a code
// from 0xEC00 to 0xEEFF (the letter and symbol pages), otherwise the code's
// low 8 bits and a NUL.

class CalcCharText {
 public:
  CalcCharText() = default;

  void InitFromCode(int code);
  void SetCode(int code);

  // The character as NUL-terminated text.
  const char* Text() const { return bytes_; }

 private:
  char bytes_[3] = {0, 0, 0};
};
