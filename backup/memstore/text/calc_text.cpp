/*
 * Walks, compares, converts and formats calculator text in buffers the caller supplies. CharWidth
 * gives the step for the character walks, so copying, counting and case-blind comparison agree on
 * where a character ends, while the routines limited to n bytes ignore those boundaries.
 * FoldedChar builds on it to bring both sides of TxtCompareNoCase to one case. No state is kept
 * between calls and no buffer capacity is checked, so room for the result and its NUL is up to the
 * caller.
 */
#include "backup/memstore/text/calc_text.h"

#include <cstring>

namespace {

using memstore::IsLeadByte;

// Plain char may be signed; without the cast, lead bytes would turn negative, fail the range tests
// and sort before ASCII.
inline uint8_t At(const char* p, int i) { return static_cast<uint8_t>(p[i]); }

bool IsFoldableTrail(uint8_t trail) { return trail >= 0x01 && trail <= 0xDF; }

// Length in bytes of the character at p (0 at the NUL). A lead byte
// followed by the NUL counts as one byte so no walk passes the NUL.
int CharWidth(const char* p) {
  const uint8_t b = At(p, 0);
  if (b == 0) return 0;
  if (IsLeadByte(b) && At(p, 1) != 0) return 2;
  return 1;
}

// Writes the lower-case fold of the character at p into out; returns width.
int FoldedChar(const char* p, uint8_t out[2]) {
  const int width = CharWidth(p);
  out[0] = At(p, 0);
  // A zero second byte marks a one-byte character; a two-byte one never has it, because CharWidth
  // refuses a NUL trail.
  out[1] = 0;
  if (width == 2) {
    out[1] = At(p, 1);
    if (out[0] == memstore::kUpperPage && IsFoldableTrail(out[1])) out[0] = memstore::kLowerPage;
  } else if (out[0] >= 'A' && out[0] <= 'Z') {
    out[0] = static_cast<uint8_t>(out[0] - 'A' + 'a');
  }
  return width;
}

char* FormatUnsigned(uint32_t magnitude, bool negative, char* buffer) {
  // Ten digits hold the largest magnitude, 4294967295. They come out lowest first and are written
  // back in reverse; the do loop runs once even for 0, which gives "0".
  char digits[10];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  char* out = buffer;
  if (negative) *out++ = '-';
  while (count > 0) *out++ = digits[--count];
  *out = '\0';
  return buffer;
}

char* FormatHex(uint32_t value, int digits, char* buffer) {
  static const char kHex[] = "0123456789ABCDEF";
  // Filled from the right, so higher digits that do not fit are dropped: 0x1A5 with two digits
  // gives "A5".
  for (int i = digits - 1; i >= 0; --i) {
    buffer[i] = kHex[value & 0xF];
    value >>= 4;
  }
  buffer[digits] = '\0';
  return buffer;
}

}  // namespace

void TxtCopy(char* destination, const char* source) {
  if (destination == nullptr) return;
  if (source == nullptr) {
    destination[0] = '\0';
    return;
  }
  int i = 0;
  for (;;) {
    const int width = CharWidth(source + i);
    if (width == 0) break;
    destination[i] = source[i];
    if (width == 2) destination[i + 1] = source[i + 1];
    i += width;
  }
  destination[i] = '\0';
}

void TxtAppend(char* destination, const char* source) {
  if (destination == nullptr) return;
  if (source == nullptr) {
    destination[0] = '\0';
    return;
  }
  // The texts must not overlap: appending a string to itself would overwrite the NUL that ends the
  // copy.
  TxtCopy(destination + std::strlen(destination), source);
}

void TxtCopyN(char* destination, const char* source, int n) {
  if (destination == nullptr) return;
  if (source == nullptr) {
    if (n > 0) destination[0] = '\0';
    return;
  }
  int i = 0;
  while (i < n && source[i] != '\0') {
    destination[i] = source[i];
    ++i;
  }
  if (i < n) destination[i] = '\0';
}

void TxtAppendN(char* destination, const char* source, int n) {
  if (destination == nullptr) return;
  if (source == nullptr) {
    destination[0] = '\0';
    return;
  }
  // n leaves out the NUL, so destination needs room for its old length plus n + 1 bytes.
  char* end = destination + std::strlen(destination);
  int i = 0;
  while (i < n && source[i] != '\0') {
    end[i] = source[i];
    ++i;
  }
  end[i] = '\0';
}

int TxtCompare(const char* a, const char* b) {
  if (a == nullptr) return -1;
  if (b == nullptr) return 1;
  for (int i = 0;; ++i) {
    const int d = At(a, i) - At(b, i);
    if (d != 0 || At(a, i) == 0) return d;
  }
}

int TxtCompareNoCase(const char* a, const char* b) {
  if (a == nullptr) return -1;
  if (b == nullptr) return 1;
  for (;;) {
    uint8_t fa[2];
    uint8_t fb[2];
    const int wa = FoldedChar(a, fa);
    const int wb = FoldedChar(b, fb);
    // Order follows the folded bytes: "_" (0x5F) sorts before "B", which is compared as "b"
    // (0x62), giving -3.
    if (fa[0] != fb[0]) return fa[0] - fb[0];
    if (wa == 0) return 0;  // both at their NUL
    if (fa[1] != fb[1]) return fa[1] - fb[1];
    if (wa != wb) return wa - wb;
    a += wa;
    b += wb;
  }
}

int TxtCompareN(const char* a, const char* b, int n) {
  if (a == nullptr) return -1;
  if (b == nullptr) return 1;
  if (n <= 0) return n;
  for (int i = 0; i < n; ++i) {
    const int d = At(a, i) - At(b, i);
    if (d != 0 || At(a, i) == 0) return d;
  }
  return 0;
}

int TxtCompareChars(const char* a, const char* b, int n) {
  if (a == nullptr) return -1;
  if (b == nullptr) return 1;
  // With n <= 0 the loop is skipped and the result is 0, whereas TxtCompareN returns n itself.
  for (int chars = 0; chars < n; ++chars) {
    const int width = CharWidth(a);
    const int d0 = At(a, 0) - At(b, 0);
    if (d0 != 0 || width == 0) return d0;
    if (width == 2) {
      const int d1 = At(a, 1) - At(b, 1);
      if (d1 != 0) return d1;
    }
    // Equal bytes give equal widths, unless b ends after a lone lead byte,
    // which the trail comparison above already reported.
    a += width;
    b += width;
  }
  return 0;
}

int TxtCharCount(const char* text) {
  if (text == nullptr) return 0;
  int count = 0;
  for (int width; (width = CharWidth(text)) != 0; text += width) ++count;
  return count;
}

int TxtByteLength(const char* text) {
  return text == nullptr ? 0 : static_cast<int>(std::strlen(text));
}

int32_t TxtParseInt(const char* text) {
  if (text == nullptr) return 0;
  while (*text == ' ' || *text == '\t') ++text;
  bool negative = false;
  // Signs accumulate: "--5" gives 5 and "+-5" gives -5.
  while (*text == '+' || *text == '-') {
    if (*text == '-') negative = !negative;
    ++text;
  }
  // Unsigned arithmetic makes overflow wrap instead of being undefined: "4294967295" gives -1.
  uint32_t value = 0;
  while (*text >= '0' && *text <= '9') {
    value = value * 10u + static_cast<uint32_t>(*text - '0');
    ++text;
  }
  if (negative) value = 0u - value;
  return static_cast<int32_t>(value);
}

char* TxtFormatInt(int32_t value, char* buffer) {
  const bool negative = value < 0;
  // Negating as unsigned also covers the minimum, -2147483648, whose magnitude does not fit in
  // int32_t.
  const uint32_t magnitude = negative ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
  return FormatUnsigned(magnitude, negative, buffer);
}

char* TxtFormatShort(int32_t value, char* buffer) {
  // The narrowing drops the upper half before the sign is read: 40000 prints as "-25536".
  return TxtFormatInt(static_cast<int16_t>(static_cast<uint16_t>(value)), buffer);
}

char* TxtFormatHex8(uint32_t value, char* buffer) { return FormatHex(value, 8, buffer); }
char* TxtFormatHex4(uint32_t value, char* buffer) { return FormatHex(value, 4, buffer); }
char* TxtFormatHex2(uint32_t value, char* buffer) { return FormatHex(value, 2, buffer); }

void TxtUpperChar(char* pointer) {
  if (pointer == nullptr) return;
  const uint8_t b = At(pointer, 0);
  if (b >= 'a' && b <= 'z') {
    pointer[0] = static_cast<char>(b - 'a' + 'A');
  } else if (b == memstore::kLowerPage && IsFoldableTrail(At(pointer, 1))) {
    pointer[0] = static_cast<char>(memstore::kUpperPage);
  }
}

void TxtLowerChar(char* pointer) {
  if (pointer == nullptr) return;
  const uint8_t b = At(pointer, 0);
  if (b >= 'A' && b <= 'Z') {
    pointer[0] = static_cast<char>(b - 'A' + 'a');
  } else if (b == memstore::kUpperPage && IsFoldableTrail(At(pointer, 1))) {
    pointer[0] = static_cast<char>(memstore::kLowerPage);
  }
}

int TxtMakeCharCode(uint8_t lead, uint8_t trail) { return lead * 256 + trail; }

const char* TxtCharPointer(const char* text, int i) {
  if (text == nullptr || i < 0) return nullptr;
  for (; i > 0 && *text != '\0'; --i) {
    const uint8_t b = At(text, 0);
    // This lead range is narrower than CharWidth's, so an index can differ from TxtCharCount:
    // bytes 0x81 0x41 are one character there but two steps here.
    text += (b >= memstore::kUpperPage && b <= memstore::kSymbolPage && text[1] != '\0') ? 2 : 1;
  }
  return text;
}

char* TxtCharPointer(char* text, int i) {
  return const_cast<char*>(TxtCharPointer(static_cast<const char*>(text), i));
}

int TxtCountCharsInRange(const char* text, int n) {
  if (text == nullptr) return 0;
  int count = 0;
  for (int i = 0; i < n;) {
    // A character is counted by its first byte, even if its trail lies beyond n: "A" then 0xEC
    // 0x67 gives 2 for n = 2. The trail is still read, so it must be readable.
    const int width = CharWidth(text + i);
    if (width == 0) break;
    ++count;
    i += width;
  }
  return count;
}

void SysFillBytes(void* destination, uint8_t byte, int n) {
  // A negative n must stop here, because the cast to size_t would turn it into a huge length.
  if (destination == nullptr || n <= 0) return;
  std::memset(destination, byte, static_cast<size_t>(n));
}

void SysCopyBytes(void* destination, const void* source, int n) {
  if (destination == nullptr || source == nullptr || n <= 0) return;
  std::memmove(destination, source, static_cast<size_t>(n));
}
