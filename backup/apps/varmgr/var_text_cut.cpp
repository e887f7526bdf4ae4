/*
 * Measures each character as one or two bytes before writing any of it.
 */
#include "backup/apps/varmgr/var_text_cut.h"

std::size_t VarCopyCut(char* out, const char* text, std::size_t maxBytes) {
  std::size_t n = 0;
  if (text != nullptr) {
    while (text[n] != '\0') {
      // A lead byte right before the NUL counts as one byte, so the scan cannot step over the NUL.
      const auto lead = static_cast<unsigned char>(text[n]);
      // Bytes 0x80 to 0xFE lead a two-byte character.
      const std::size_t width = (lead >= 0x80 && lead <= 0xFE && text[n + 1] != '\0') ? 2 : 1;
      if (n + width > maxBytes) break;
      out[n] = text[n];
      if (width == 2) out[n + 1] = text[n + 1];
      n += width;
    }
  }
  out[n] = '\0';
  return n;
}
