/*
 * Holds a widget's text and font, and steps through texts that mix one-byte and two-byte
 * characters. The owning flag set at construction decides the rest: a borrower keeps the caller's
 * pointer, which must stay valid as long as it is used here, while an owner copies into a buffer
 * that it reuses as long as the new text fits. TakeCopy turns a borrower into an owner, and
 * nothing turns it back. An empty text is stored as a null pointer with size 0; otherwise the size
 * counts the terminator, so "AB" has size 3.
 */
#include "backup/widgets/text_mixin.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

std::uint16_t SizeOf(const char* text) {
  const std::size_t n = std::strlen(text) + 1;
  return static_cast<std::uint16_t>(n > 0xFFFF ? 0xFFFF : n);
}

}  // namespace

TextMixin::TextMixin(int copy, int fontNumber) : font_(GuiGetFont(fontNumber)), owns_(copy != 0 ? 1 : 0) {}

TextMixin::TextMixin(const char* text, int copy, int fontNumber) : TextMixin(copy, fontNumber) {
  if (text == nullptr || text[0] == '\0') return;
  const std::size_t length = std::strlen(text);
  if (length + 1 > 0xFFFF) return;  // longer than the 16-bit size can say
  size_ = static_cast<std::uint16_t>(length + 1);
  if (owns_ == 0) {
    text_ = const_cast<char*>(text);
    return;
  }
  text_ = new (std::nothrow) char[size_ + 16];
  if (text_ == nullptr) return;
  capacity_ = static_cast<std::uint16_t>(std::min(size_ + 16, 0xFFFF));
  std::memcpy(text_, text, size_);
}

TextMixin::~TextMixin() { Free(); }

void TextMixin::Free() {
  if (owns_ != 0) delete[] text_;
  text_ = nullptr;
  size_ = 0;
  capacity_ = 0;
}

// Passing the object's own pointer back does nothing, so a text edited in place is not measured
// again. An owner given a null, empty or too long text ends up without a buffer.
void TextMixin::SetText(const char* text) {
  if (text == text_ && text != nullptr) return;
  if (owns_ == 0) {
    if (text == nullptr || text[0] == '\0') {
      text_ = nullptr;
      size_ = 0;
      return;
    }
    text_ = const_cast<char*>(text);
    size_ = SizeOf(text);
    return;
  }
  if (text == nullptr || text[0] == '\0') {
    Free();
    return;
  }
  const std::size_t length = std::strlen(text);
  if (length + 1 > 0xFFFF) {  // the sizes are 16-bit: refuse rather than wrap
    Free();
    return;
  }
  const auto size = static_cast<std::uint16_t>(length + 1);
  // The old buffer can go before the copy, because a tail of the held text always fits and never
  // gets here. The 32 spare bytes let small growth reuse the buffer: 10 characters need 11 bytes
  // and get 43, so up to 42 characters then fit.
  if (size > capacity_) {
    delete[] text_;
    text_ = new (std::nothrow) char[size + 32];
    if (text_ == nullptr) {
      size_ = 0;
      capacity_ = 0;
      return;
    }
    capacity_ = static_cast<std::uint16_t>(std::min(size + 32, 0xFFFF));
  }
  // The new text may be a tail of the one already in this buffer, so source and destination can
  // overlap.
  std::memmove(text_, text, size);
  size_ = size;
}

void TextMixin::SetFont(const GuiFont* font) { font_ = font; }

void TextMixin::TakeCopy() {
  if (owns_ != 0) return;
  if (text_ == nullptr) {
    owns_ = 1;  // later texts are copied too
    return;
  }
  // The borrowed pointer is taken out first: SetText would return at once on seeing its own
  // pointer, and as an owner it would otherwise delete[] the caller's memory.
  char* old = text_;
  text_ = nullptr;
  size_ = 0;
  capacity_ = 0;
  owns_ = 1;
  TextMixin::SetText(old);
}

bool TextMixin::IsLeadByteAt(int position) const {
  if (text_ == nullptr || position < 0 || position >= size_) return false;
  return GuiIsLeadByte(static_cast<std::uint8_t>(text_[position]));
}

bool GuiIsLeadByte(std::uint8_t byte) { return byte >= 0xEC && byte <= 0xEE; }
bool GuiIsLeadBytePtr(const char* p) { return p != nullptr && GuiIsLeadByte(static_cast<std::uint8_t>(*p)); }
bool GuiIsTwoByteCode(std::uint16_t code) { return code >= 0xEC00 && code <= 0xEEFF; }
bool GuiIsPrintableByte(std::uint8_t byte) { return byte >= 0x20 && byte <= 0x7E; }
bool GuiIsPrintableCode(std::uint16_t code) { return code >= 0x20 && code <= 0x7E; }
bool GuiIsTextCode(std::uint16_t code) { return GuiIsPrintableCode(code) || GuiIsTwoByteCode(code); }

int GuiCharCount(const char* text) {
  if (text == nullptr) return 0;
  int n = 0;
  const auto* p = reinterpret_cast<const std::uint8_t*>(text);
  while (*p != 0) {
    ++n;
    if (*p >= 0xEC) {
      if (p[1] == 0) break;
      p += 2;
    } else {
      ++p;
    }
  }
  return n;
}

int GuiCharsToBytes(const char* text, int n) {
  if (text == nullptr) return 0;
  int bytes = 0;
  const auto* p = reinterpret_cast<const std::uint8_t*>(text);
  for (int i = 0; i < n && p[bytes] != 0; ++i) {
    if (p[bytes] >= 0xEC && p[bytes + 1] != 0) {
      bytes += 2;
    } else {
      bytes += 1;
    }
  }
  return bytes;
}

int GuiFirstLineLength(const char* text) {
  if (text == nullptr) return 0;
  const int length = static_cast<int>(std::strlen(text));
  for (int i = 0; i + 1 < length; ++i) {
    if (text[i] == '\r' && text[i + 1] == '\n') {
      if (i == 0) return 0;
      if (GuiIsLeadByte(static_cast<std::uint8_t>(text[i - 1]))) continue;  // the CR ends a two-byte character
      return i;
    }
  }
  return length;
}

// The buffer must have room for GuiFirstLineLength(text) + 1 bytes; a null text gives an empty
// string.
char* GuiCopyFirstLine(char* buffer, const char* text) {
  const int n = GuiFirstLineLength(text);
  if (n > 0) std::memcpy(buffer, text, static_cast<std::size_t>(n));
  buffer[n] = '\0';
  return buffer;
}

char* GuiDupFirstLine(const char* text) {
  const int n = GuiFirstLineLength(text);
  char* out = new (std::nothrow) char[static_cast<std::size_t>(n) + 1];
  if (out == nullptr) return nullptr;
  return GuiCopyFirstLine(out, text);
}
