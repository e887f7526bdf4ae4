// The check of stored records before anything is built from them: bounds,
// opcodes, counts, integer and text lengths, the shape of numbers (real
// bytes, the parts of fractions and of the constants pi and e), and nesting
// depth, in one walk
// with an explicit stack so that hostile nesting cannot exhaust the machine
// stack.
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "backup/algebra/kernel/decimal/bcd_real.h"
#include "backup/algebra/kernel/stored/cas_stored_expr.h"
#include "backup/algebra/kernel/stored/cas_stored_expr_internal.h"

namespace cas {
namespace {

constexpr std::array<bool, 256> KnownOpcodes() {
  std::array<bool, 256> known{};
#define CAS_STORED_KNOWN(name, code, text, owner, state) known[code] = true;
  CAS_OPCODE_LIST(CAS_STORED_KNOWN)
#undef CAS_STORED_KNOWN
  return known;
}
constexpr std::array<bool, 256> kKnownOpcode = KnownOpcodes();

// Kinds whose nodes never own operands (the tree free ignores their links).
bool IsAtomOpcode(std::uint8_t opcode) {
  return opcode == kOpFailed || opcode == kOpFalse || opcode == kOpTrue;
}

// A real's 12 bytes as one of the values the decimal library writes: a
// known kind tag; for a finite value decimal digits, a leading digit that is
// not 0 unless the whole value is zero, and an exponent word that is the
// BCD of 1000 + e (e within -999..999), plus 0x5000 when negative. Anything
// else would read as some unrelated number (an exponent word 0xFFFF showed
// as -1E+1665).
bool IsWellFormedReal(const std::uint8_t* bytes, bool bigEndian) {
  const std::uint8_t tag = bytes[0] & 0xF0;
  const std::uint16_t word = stored::Load16(bytes + 10, bigEndian);
  switch (tag) {
    case kBcdTagInfinity:
      return word == 0x1000 || word == 0x6000;
    case kBcdTagUndefined:
    case kBcdTagTrue:
    case kBcdTagFalse:
    case kBcdTagError:
      return true;
    case kBcdTagFinite:
      break;
    default:
      return false;
  }
  bool anyDigit = false;
  for (int i = 0; i < 15; ++i) {
    const std::uint8_t b = bytes[(i + 1) / 2];
    const int digit = i == 0 ? (b & 0x0F) : (i & 1) ? (b >> 4) : (b & 0x0F);
    if (digit > 9) return false;
    anyDigit = anyDigit || digit != 0;
  }
  if (!anyDigit) return word == 0;
  if ((bytes[0] & 0x0F) == 0) return false;
  int value = 0;
  for (int shift = 12; shift >= 0; shift -= 4) {
    const int nibble = (word >> shift) & 0xF;
    if (nibble > 9) return false;
    value = value * 10 + nibble;
  }
  return (value >= 1 && value <= 1999) || (value >= 5001 && value <= 6999);
}

// The value of a well-formed finite real's bytes, for the range checks of
// the constants.
double RealValue(const std::uint8_t* bytes, bool bigEndian) {
  double digits = 0;
  for (int i = 0; i < 15; ++i) {
    const std::uint8_t b = bytes[(i + 1) / 2];
    digits = digits * 10 + (i == 0 ? (b & 0x0F) : (i & 1) ? (b >> 4) : (b & 0x0F));
  }
  const std::uint16_t word = stored::Load16(bytes + 10, bigEndian);
  int value = 0;
  for (int shift = 12; shift >= 0; shift -= 4) value = value * 10 + ((word >> shift) & 0xF);
  const bool negative = value > 5000;
  const int e = (negative ? value - 5000 : value) - 1000;
  const double x = digits * std::pow(10.0, e - 14);
  return negative ? -x : x;
}

// pi and e carry their value as their one operand, a real; a stored
// constant whose real is some other number is refused rather than shown as
// the constant and computed as that number.
bool IsConstantValue(std::uint8_t constant, const std::uint8_t* bytes, bool bigEndian) {
  if ((bytes[0] & 0xF0) != kBcdTagFinite) return false;
  const double expected = constant == kOpPi ? 3.14159265358979323846 : 2.71828182845904523536;
  return std::fabs(RealValue(bytes, bigEndian) - expected) <= 1e-12 * expected;
}

// Size of a leaf record starting at position, or 0 when it is malformed.
std::size_t LeafRecordBytes(const std::uint8_t* position, std::size_t available, bool bigEndian) {
  const std::uint8_t opcode = position[0];
  const std::uint16_t count = stored::Load16(position + 1, bigEndian);
  switch (opcode) {
    case kOpInteger: {
      if (available < 5) return 0;
      const std::uint8_t length = position[4];
      if (length == 0 || length > kBigMaxLength || count != length) return 0;
      const std::size_t bytes = std::size_t{length} + 9;
      if (bytes > available) return 0;
      const std::uint8_t flags = stored::IntegerFlagsToPc(position[3], bigEndian);
      if ((flags & kBigKindMask) != 0) return 0;  // only plain values are stored
      const std::uint8_t* magnitude = position + 5;
      // Normal form: no leading zero byte, and zero is never signed.
      if (length > 1 && magnitude[length - 1] == 0) return 0;
      if (length == 1 && magnitude[0] == 0 && (flags & kBigSignBit) != 0) return 0;
      return bytes;
    }
    case kOpReal:
      return count == 0 && available >= 15 && IsWellFormedReal(position + 3, bigEndian) ? 15 : 0;
    case kOpName:
      return count == 0 && available >= 11 ? 11 : 0;
    default: {  // string or qualified name
      if (count != 0) return 0;
      const void* zero = std::memchr(position + 3, 0, available - 3);
      if (zero == nullptr) return 0;
      return static_cast<const std::uint8_t*>(zero) - position + 1;
    }
  }
}

// A fraction is read as a number: two integers and nothing else. A complex
// node has two parts. pi and e have their real as the one operand.
bool IsCompoundNumber(std::uint8_t opcode) { return opcode == kOpFraction || opcode == kOpComplex; }
bool IsConstant(std::uint8_t opcode) { return opcode == kOpPi || opcode == kOpE; }

bool FitsInside(std::uint8_t parent, std::uint8_t opcode) {
  switch (parent) {
    case kOpFraction:
      return opcode == kOpInteger;
    case kOpPi:
    case kOpE:
      return opcode == kOpReal;
    default:
      return true;
  }
}

struct Level {
  std::uint32_t remaining;
  std::uint8_t opcode;
};

}  // namespace

CasErrorCode CheckStoredRecords(const std::uint8_t* position, const std::uint8_t* end, bool bigEndian,
                                const std::uint8_t** recordsEnd) {
  if (position == nullptr || end == nullptr || end < position) return kCasErrInternal;
  // Operands still to come at each open level.
  std::vector<Level> pending;
  for (;;) {
    const std::size_t available = static_cast<std::size_t>(end - position);
    if (available < 3) return kCasErrInternal;
    if (pending.size() + 1 > static_cast<std::size_t>(kCasStoredExprMaxDepth)) return kCasErrInternal;
    const std::uint8_t opcode = position[0];
    if (!kKnownOpcode[opcode]) return kCasErrInternal;
    const std::uint16_t count = stored::Load16(position + 1, bigEndian);
    if (!pending.empty() && !FitsInside(pending.back().opcode, opcode)) return kCasErrInternal;
    if (IsCompoundNumber(opcode) && count != 2) return kCasErrInternal;
    if (IsConstant(opcode) && count != 1) return kCasErrInternal;
    if (CasIsLeafOpcode(opcode)) {
      const std::size_t bytes = LeafRecordBytes(position, available, bigEndian);
      if (bytes == 0) return kCasErrInternal;
      if (!pending.empty() && IsConstant(pending.back().opcode) &&
          !IsConstantValue(pending.back().opcode, position + 3, bigEndian))
        return kCasErrInternal;
      position += bytes;
    } else {
      position += 3;
      if (count > 0) {
        if (IsAtomOpcode(opcode)) return kCasErrInternal;
        pending.push_back(Level{count, opcode});
        continue;
      }
    }
    // A record is complete: close every level whose last operand it was.
    while (!pending.empty() && --pending.back().remaining == 0) pending.pop_back();
    if (pending.empty()) break;
  }
  if (recordsEnd != nullptr) *recordsEnd = position;
  return kCasOk;
}

}  // namespace cas
