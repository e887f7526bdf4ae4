#include "backup/algebra/kernel/numbers/cas_exponent.h"

#include <cstring>
#include <string>
#include <vector>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_output_buffer.h"
#include "backup/algebra/kernel/engine/engine.h"

namespace {

constexpr unsigned char kExponentTokenLead = 0xE4, kTokenTrail = 0x04;      // token form
constexpr unsigned char kDisplayLead = 0xEE, kDisplayTrail = 0x03;  // display form

bool IsLeadByte(unsigned char byte) { return byte >= 0x80 && byte <= 0xFE; }
bool IsDigit(unsigned char byte) { return byte >= '0' && byte <= '9'; }

// Start offsets of the characters of text, in order.
std::vector<std::size_t> CharacterStarts(const char* text) {
  std::vector<std::size_t> starts;
  std::size_t i = 0;
  while (text[i] != '\0') {
    starts.push_back(i);
    const auto byte = static_cast<unsigned char>(text[i]);
    i += (IsLeadByte(byte) && text[i + 1] != '\0') ? 2 : 1;
  }
  return starts;
}

bool IsCharacter(const char* text, std::size_t at, unsigned char lead, unsigned char trail) {
  return static_cast<unsigned char>(text[at]) == lead &&
         static_cast<unsigned char>(text[at + 1]) == trail;
}

struct Scan {
  bool quoteBlocks = false;          // a string stands before a counted exponent
  std::vector<std::size_t> token;    // counted token-form exponents (offsets)
  std::size_t displayFrom = 0;       // display forms from here on are rewritten
};

// Finds the exponents the rewrites act on: every token form before the
// store arrow, searched first; then, from the last of them, display forms
// up to the arrow. A double quote between two counted exponents (or before
// the first) blocks the rewrite.
Scan FindExponents(const char* text, std::vector<std::size_t>* countedDisplay) {
  Scan scan;
  const std::vector<std::size_t> starts = CharacterStarts(text);
  std::size_t arrow = std::strlen(text);
  for (std::size_t k = 0; k + 1 < starts.size(); ++k) {
    if (text[starts[k]] == '\x02' && IsCharacter(text, starts[k + 1], 0xE0, 0x09)) {
      arrow = starts[k];
      break;
    }
  }
  auto quoteBetween = [&](std::size_t from, std::size_t to) {
    for (std::size_t s : starts)
      if (s >= from && s < to && text[s] == '"') return true;
    return false;
  };
  std::size_t from = 0;
  for (std::size_t s : starts) {
    if (s < from || !IsCharacter(text, s, kExponentTokenLead, kTokenTrail)) continue;
    if (s > arrow) {
      scan.displayFrom = from;
      return scan;
    }
    if (quoteBetween(from, s)) {
      scan.quoteBlocks = true;
      return scan;
    }
    scan.token.push_back(s);
    from = s + 2;
  }
  scan.displayFrom = from;
  for (std::size_t s : starts) {
    if (s < from || !IsCharacter(text, s, kDisplayLead, kDisplayTrail)) continue;
    if (s > arrow) break;
    if (quoteBetween(from, s)) {
      scan.quoteBlocks = true;
      return scan;
    }
    if (countedDisplay != nullptr) countedDisplay->push_back(s);
    from = s + 2;
  }
  return scan;
}

// Output text with a mark per byte telling whether it is the trail of a
// two-byte character, so that the text before an exponent can be read back
// character by character.
struct Output {
  std::string bytes;
  std::vector<bool> trail;

  void Put(char byte, bool isTrail = false) {
    bytes.push_back(byte);
    trail.push_back(isTrail);
  }
  void Put(const std::string& ascii) {
    for (char c : ascii) Put(c);
  }
  // Length of the run of digits and points at the end.
  std::size_t MantissaLength() const {
    std::size_t n = 0;
    while (n < bytes.size()) {
      const std::size_t i = bytes.size() - 1 - n;
      const auto byte = static_cast<unsigned char>(bytes[i]);
      if (trail[i] || !(IsDigit(byte) || byte == '.')) break;
      ++n;
    }
    return n;
  }
  // True when the character before the insertion point asks for a '*'.
  bool NeedsTimesSign() const {
    if (bytes.empty()) return false;
    const std::size_t i = bytes.size() - 1;
    if (trail[i]) {
      const auto lead = static_cast<unsigned char>(bytes[i - 1]);
      const auto second = static_cast<unsigned char>(bytes[i]);
      const bool isOperator = (lead == 0xEE && second > 0x0A) || (lead == 0xE0 && second <= 3);
      return !isOperator;
    }
    return std::strchr(" (*+,-/<=>^", bytes[i]) == nullptr;
  }
};

// Bytes the rewritten text may take, terminator included: the scratch
// area's size, and no more than is left of the output buffer when the text
// lies in it.
std::size_t RoomFor(const char* text) {
  const std::size_t room = cas::OutputBufferRoom(text);
  return room < kCasOutputBufferBytes ? room : kCasOutputBufferBytes;
}

}  // namespace

int CasExpandExponentTokens(char* text) {
  if (text == nullptr) CasRaiseError(kCasErrInternal);
  const Scan scan = FindExponents(text, nullptr);
  if (scan.quoteBlocks) return 0;

  // Every exponent that is rewritten, left to right.
  std::vector<std::size_t> rewrite = scan.token;
  const std::vector<std::size_t> starts = CharacterStarts(text);
  for (std::size_t s : starts)
    if (s >= scan.displayFrom && IsCharacter(text, s, kDisplayLead, kDisplayTrail)) rewrite.push_back(s);
  if (rewrite.empty()) return 0;

  Output out;
  std::size_t next = 0;  // index into rewrite
  for (std::size_t k = 0; k < starts.size();) {
    const std::size_t s = starts[k];
    if (next < rewrite.size() && rewrite[next] == s) {
      ++next;
      // The exponent digits after it, with one leading sign.
      std::size_t after = s + 2;
      std::string exponent;
      if (text[after] == '+' || text[after] == '-') exponent.push_back(text[after++]);
      while (IsDigit(static_cast<unsigned char>(text[after]))) exponent.push_back(text[after++]);
      const std::size_t mantissa = out.MantissaLength();
      const bool hasExponent = !exponent.empty();
      if (mantissa > 0 && hasExponent) {
        const std::string m = out.bytes.substr(out.bytes.size() - mantissa);
        out.bytes.resize(out.bytes.size() - mantissa);
        out.trail.resize(out.trail.size() - mantissa);
        out.Put("(" + m + "*10^(" + exponent + "))");
      } else {
        if (out.NeedsTimesSign()) out.Put('*');
        out.Put("(10^(" + exponent + "))");
      }
      while (k < starts.size() && starts[k] < after) ++k;
      continue;
    }
    const bool twoByte = (k + 1 < starts.size() ? starts[k + 1] : std::strlen(text)) - s == 2;
    out.Put(text[s]);
    if (twoByte) out.Put(text[s + 1], true);
    ++k;
  }
  // The rewritten text and its terminator must fit the scratch area.
  if (out.bytes.size() + 1 > RoomFor(text)) return 0;
  std::memcpy(text, out.bytes.c_str(), out.bytes.size() + 1);
  return 1;
}

int CasInsertImplicitMantissa(char* text) {
  if (text == nullptr) CasRaiseError(kCasErrInternal);
  const Scan scan = FindExponents(text, nullptr);
  if (scan.quoteBlocks || scan.token.empty()) return 0;

  // Which bytes are trails of two-byte characters: a trail that looks like
  // a digit is no mantissa.
  const std::size_t length = std::strlen(text);
  std::vector<bool> isTrail(length + 1, false);
  const std::vector<std::size_t> starts = CharacterStarts(text);
  for (std::size_t k = 0; k < starts.size(); ++k) {
    const std::size_t end = k + 1 < starts.size() ? starts[k + 1] : length;
    if (end - starts[k] == 2) isTrail[starts[k] + 1] = true;
  }
  std::vector<std::size_t> needOne;
  for (std::size_t s : scan.token) {
    const auto previous = s > 0 ? static_cast<unsigned char>(text[s - 1]) : 0;
    const bool before = s > 0 && !isTrail[s - 1] && (IsDigit(previous) || previous == '.');
    const auto next = static_cast<unsigned char>(text[s + 2]);
    const bool after = IsDigit(next) || next == '+' || next == '-';
    if (!before || !after) needOne.push_back(s);
  }
  // Exact size: every inserted digit plus the terminator must fit.
  if (length + needOne.size() + 1 > RoomFor(text)) return 0;
  std::string out;
  std::size_t from = 0;
  for (std::size_t s : needOne) {
    out.append(text + from, text + s);
    out.push_back('1');
    from = s;
  }
  out.append(text + from);
  std::memcpy(text, out.c_str(), out.size() + 1);
  return 1;
}
