/*
 * Copies, compares, searches and edits NUL-terminated text in place, working on bytes except in
 * the last two routines, which step over two-byte characters. Pointers are checked first, and
 * writes that can lengthen the text are measured against the shared output buffer before a byte
 * moves, so a refused call leaves the destination as it was. For a destination elsewhere, the
 * caller must provide the space.
 */
#include "backup/algebra/kernel/engine/cas_text.h"

#include <cstring>
#include <string>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_output_buffer.h"

namespace {

void Need(const void* pointer) {
  if (pointer == nullptr) CasRaiseError(kCasErrInternal);
}

// A write of `bytes` bytes at destination that would run past the end of
// the shared output buffer raises 4 instead.
void NeedRoom(const void* destination, std::size_t bytes) {
  // Any address outside the buffer reports SIZE_MAX and so passes. With 10 bytes left, a text of 9
  // characters and its terminator fits; one of 10 raises.
  if (bytes > cas::OutputBufferRoom(destination)) CasRaiseError(kCasErrMemory);
}

bool IsLeadByte(unsigned char byte) { return byte >= 0x80 && byte <= 0xFE; }

}  // namespace

int CasTextLength(const char* text) { return text == nullptr ? 0 : static_cast<int>(std::strlen(text)); }

int CasTextLength2(const char* text) { return CasTextLength(text); }

void CasCopyBytes(void* destination, const void* source, int n) {
  Need(destination);
  Need(source);
  // Must come before the cast, which would turn -1 into a huge size.
  if (n < 0) CasRaiseError(kCasErrInternal);
  NeedRoom(destination, static_cast<std::size_t>(n));
  std::memmove(destination, source, static_cast<std::size_t>(n));
}

void* CasCopyBlock(void* destination, const void* source, int n) {
  CasCopyBytes(destination, source, n);
  return destination;
}

char* CasCopyText(char* destination, const char* source) {
  Need(destination);
  Need(source);
  const std::size_t n = std::strlen(source);
  NeedRoom(destination, n + 1);
  std::memmove(destination, source, n + 1);
  return destination + n;
}

void CasCopyTextN(char* destination, const char* source, int n) {
  Need(destination);
  Need(source);
  // The scan reads no more than n bytes, so the source needs no terminator within them; a negative
  // n copies nothing.
  int length = 0;
  while (length < n && source[length] != '\0') ++length;
  NeedRoom(destination, static_cast<std::size_t>(length));
  std::memmove(destination, source, static_cast<std::size_t>(length));
}

void CasCopyTextLimited(char* destination, const char* source, int n) {
  Need(destination);
  Need(source);
  if (n <= 0) return;
  // For n = 4, "abcdef" gives "abc" and a terminator; for n = 1 only the terminator is written.
  // Bytes of the field after it keep their old contents.
  int length = 0;
  while (length < n - 1 && source[length] != '\0') ++length;
  NeedRoom(destination, static_cast<std::size_t>(length) + 1);
  std::memmove(destination, source, static_cast<std::size_t>(length));
  destination[length] = '\0';
}

int CasCompareText(const char* a, const char* b) {
  Need(a);
  Need(b);
  const int r = std::strcmp(a, b);  // compares as unsigned char
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int CasCompareTextN(const char* a, const char* b, int n) {
  Need(a);
  Need(b);
  // A negative n would become a huge count in the cast below, so it compares as equal like 0.
  if (n <= 0) return 0;
  const int r = std::strncmp(a, b, static_cast<std::size_t>(n));
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int CasTextEqualNoCase(const char* a, const char* b) {
  Need(a);
  Need(b);
  auto fold = [](unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; };
  for (;; ++a, ++b) {
    if (fold(static_cast<unsigned char>(*a)) != fold(static_cast<unsigned char>(*b))) return 0;
    // Both bytes folded alike, so the end of a is the end of b too.
    if (*a == '\0') return 1;
  }
}

int CasFindText(const char* text, const char* needle) {
  Need(text);
  Need(needle);
  const char* hit = std::strstr(text, needle);
  return hit == nullptr ? -1 : static_cast<int>(hit - text);
}

void CasDeleteChars(char* position, int n) {
  Need(position);
  if (n <= 0) return;
  const std::size_t length = std::strlen(position);
  // Clamped to the text's length: deleting 10 bytes from "abc" leaves the empty text instead of
  // reading past the terminator.
  const std::size_t k = static_cast<std::size_t>(n) < length ? static_cast<std::size_t>(n) : length;
  std::memmove(position, position + k, length - k + 1);
}

void CasInsertChars(char* position, int n) {
  Need(position);
  if (n <= 0) return;
  const std::size_t tail = std::strlen(position) + 1;
  NeedRoom(position, tail + static_cast<std::size_t>(n));
  // The gap keeps its old bytes for the caller to overwrite: "abc" with n = 2 reads "ababc" until
  // then.
  std::memmove(position + n, position, tail);
}

void CasInsertGap(char* position, int n) {
  Need(position);
  if (n <= 0 || *position == '\0') return;
  // The first character stays put, so only the rest and its terminator move: "abc" with n = 2
  // becomes "abcbc", with the gap at offsets 1 and 2.
  const std::size_t tail = std::strlen(position + 1) + 1;
  NeedRoom(position, 1 + static_cast<std::size_t>(n) + tail);
  std::memmove(position + 1 + n, position + 1, tail);
}

int CasReplaceAllText(char* text, const char* oldText, const char* newText, int capacity) {
  Need(text);
  Need(oldText);
  Need(newText);
  const std::size_t oldLength = std::strlen(oldText);
  // An empty old text would match at scan forever without moving it on.
  if (oldLength == 0) return 1;  // nothing can match
  std::string result;
  const char* scan = text;
  while (const char* hit = std::strstr(scan, oldText)) {
    result.append(scan, hit);
    result.append(newText);
    // Going on after the match in the untouched source keeps inserted text from being searched:
    // replacing "a" by "ab" in "aa" gives "abab".
    scan = hit + oldLength;
  }
  result.append(scan);
  // capacity counts the characters the text may hold; its owner keeps the
  // byte for the terminator beyond them.
  if (capacity < 0 || result.size() > static_cast<std::size_t>(capacity)) return 0;
  if (result.size() + 1 > cas::OutputBufferRoom(text)) return 0;
  std::memcpy(text, result.c_str(), result.size() + 1);
  return 1;
}

void* CasFillBytes(void* buffer, std::uint8_t value, int n) {
  Need(buffer);
  if (n > 0) NeedRoom(buffer, static_cast<std::size_t>(n));
  if (n > 0) std::memset(buffer, value, static_cast<std::size_t>(n));
  return buffer;
}

int CasMarkEscapedQuotes(char* text) {
  Need(text);
  bool quoteSeen = false;
  bool rewrote = false;
  char* out = text;
  const char* in = text;
  while (*in != '\0') {
    const auto byte = static_cast<unsigned char>(*in);
    // A trail byte could equal a backslash or a quote, so the pair is copied whole. A lead byte
    // right before the terminator is copied alone, so the walk cannot step over the end.
    if (IsLeadByte(byte) && in[1] != '\0') {  // a two-byte character, its trail untouched
      *out++ = *in++;
      *out++ = *in++;
      continue;
    }
    // A pair before the first quote is not rewritten: its backslash is copied, then its quote sets
    // quoteSeen. The flag is never cleared, so each later pair is replaced. The output only
    // shrinks, so out never passes in.
    if (quoteSeen && byte == '\\' && in[1] == '"') {
      *out++ = '\x05';
      in += 2;
      rewrote = true;
      continue;
    }
    if (byte == '"') quoteSeen = true;
    *out++ = *in++;
  }
  *out = '\0';
  return rewrote ? 1 : 0;
}

int CasDropNumberTimesSign(char* text) {
  Need(text);
  // Walked character by character, so the trail byte of a two-byte
  // character is never taken for a digit before the sign.
  const auto isLead = [](unsigned char b) { return b >= 0xEC && b <= 0xEE; };
  const auto isLetter = [](unsigned char b) {
    return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= 0xA1 && b <= 0xA9);
  };
  char* out = text;
  bool afterNumber = false;  // the last character written is a digit or "."
  const char* p = text;
  while (*p != '\0') {
    const auto b = static_cast<unsigned char>(*p);
    // "2", the sign and "x" become "2x", while between 2 and 3 the sign stays, or the text would
    // read 23. p[2] is read only after p[1] proved to be 0x10, so it is at worst the terminator.
    if (b == 0xEE && static_cast<unsigned char>(p[1]) == 0x10 && afterNumber && isLetter(static_cast<unsigned char>(p[2]))) {
      p += 2;
      afterNumber = false;
      continue;
    }
    if (isLead(b) && p[1] != '\0') {
      *out++ = *p++;
      *out++ = *p++;
      afterNumber = false;
      continue;
    }
    afterNumber = (b >= '0' && b <= '9') || b == '.';
    *out++ = *p++;
  }
  *out = '\0';
  return 1;
}
