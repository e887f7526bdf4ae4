#pragma once
// CalcString: the counted calculator string in which the calculator's
// classes keep their texts. It records a byte length and a character count
// (every byte 0xEC or above counts as the lead of a two-byte character) and
// owns a heap copy of its text with the NUL, or no buffer for "".
// Walking it character by character treats only 0xEC, 0xED and 0xEE as
// lead bytes.
//
// A wrapping string borrows a caller's buffer so that plain text can be
// passed where a CalcString is taken; it never frees that buffer, whether
// detached with DestroyWrapper or destroyed. Heap buffers handed over with
// Adopt and Release are std::malloc blocks.
//
// Allocation failures make the string empty (or set the stream's error
// when reading). Lengths are held in 32 bits.

#include <cstdint>

class McsStream;

class CalcString {
 public:
  CalcString() = default;
  explicit CalcString(const char* text) { InitFromText(text); }
  CalcString(const CalcString& other) { InitCopy(other); }
  CalcString& operator=(const CalcString& other) {
    Assign(other);
    return *this;
  }
  CalcString(CalcString&& other) noexcept;
  CalcString& operator=(CalcString&& other) noexcept;
  virtual ~CalcString();

  // (Re)initialise; the old text is released first.
  void InitFromText(const char* text);  // a copy; null gives ""
  void InitCopy(const CalcString& other);
  void InitFromChar(int code);
  void InitWrapping(char* buffer);      // borrowed, never freed here
  void DestroyWrapper();                // detach a borrowed buffer: the string becomes ""

  const char* Text() const { return text_ != nullptr ? text_ : ""; }
  int ByteLength() const { return byteLength_; }
  int CharCount() const { return charCount_; }
  char* Begin();
  const char* Begin() const;
  char* End();
  const char* End() const;
  // 1 when p lies from the first byte to the NUL inclusive.
  int Contains(const char* p) const;
  // Code of the character at p (lead * 256 + trail for 0xEC to 0xEE), 0 outside.
  int CharCodeAt(const char* p) const;

  // Copies other's text unless both share one buffer.
  void Assign(const CalcString& other);
  // Copies text (which may lie inside this string's own buffer).
  void AssignText(const char* text);
  // Takes ownership of a std::malloc buffer (null gives "").
  void Adopt(char* buffer);
  // Hands the buffer to the caller (null for ""); the string becomes "".
  char* Release();

  // Appends; appending a string to itself doubles it.
  void Append(const CalcString& other);
  void AppendText(const char* text);

  // Parts by byte position or by pointer into this string.
  void From(CalcString& result, int position) const;
  void Left(CalcString& result, int position) const;
  void After(CalcString& result, const char* p) const;
  void Before(CalcString& result, const char* p) const;

  int Equals(const CalcString& other) const;
  int Compare(const CalcString& other) const;
  int CompareText(const char* text) const;

  // Replaces the character at p; p is kept at the same byte position even
  // when the string is rebuilt for a character of another width. A pointer
  // outside the text (or at its NUL) does nothing.
  void SetCharAt(char*& p, int code);
  void ReplaceChar(int oldCode, int newCode);
  void ToUpper();
  void ToLower();
  void SwapCase();

  // Ends the text at its first carriage return or line feed character; the
  // recorded length and count stay as they were.
  void CutAtLineBreak();

  // A 32-bit big-endian length, then the bytes.
  void WriteTo(McsStream& stream) const;
  // Reads what WriteTo wrote. A stream already failed changes nothing; a
  // negative length, or one no item could hold, sets stream error 1; a
  // failed read leaves the string "".
  void ReadFrom(McsStream& stream);

 private:
  void CopyFrom(const CalcString& other);
  void FreeText();
  void Recompute();
  // Replaces the text by a copy of n bytes (built before the old is freed).
  void AssignBytes(const char* bytes, int n);

  int32_t byteLength_ = 0;
  int32_t charCount_ = 0;
  char* text_ = nullptr;
  bool borrowed_ = false;
};

// result := a followed by b.
void CalcStringConcat(CalcString& result, const CalcString& a, const CalcString& b);

bool operator==(const CalcString& a, const char* b);
bool operator==(const char* a, const CalcString& b);
bool operator!=(const CalcString& a, const char* b);
bool operator!=(const char* a, const CalcString& b);
