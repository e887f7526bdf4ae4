/*
 * Stores a character code as one or two NUL-terminated bytes and swaps its case in place.
 */
#include "backup/memstore/text/calc_char_text.h"

#include "backup/memstore/text/calc_text.h"

void CalcCharText::InitFromCode(int code) { SetCode(code); }

void CalcCharText::SetCode(int code) {
  if (code >= 0xEC00 && code <= 0xEEFF) {
    bytes_[0] = static_cast<char>(code >> 8);
    bytes_[1] = static_cast<char>(code & 0xFF);
    bytes_[2] = '\0';
  } else {
    bytes_[0] = static_cast<char>(code & 0xFF);
    bytes_[1] = '\0';
    bytes_[2] = '\0';
  }
}

void CalcCharText::SwapCase() {
  // Byte 0 is enough to detect a change, since a paged letter changes case through its lead byte:
  // 0xED41 becomes 0xEC41.
  const char before = bytes_[0];
  TxtUpperChar(bytes_);
  if (bytes_[0] == before) TxtLowerChar(bytes_);
}
