// The check of stored records before anything is built from them: bounds,
// opcodes, counts, integer and text lengths, and nesting depth, in one walk
// with an explicit stack so that hostile nesting cannot exhaust the machine
// stack.
#include <array>
#include <cstring>
#include <vector>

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
      return count == 0 && available >= 15 ? 15 : 0;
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
// node has two parts.
bool IsCompoundNumber(std::uint8_t opcode) { return opcode == kOpFraction || opcode == kOpComplex; }

bool FitsInside(std::uint8_t parent, std::uint8_t opcode) { return parent != kOpFraction || opcode == kOpInteger; }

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
    if (CasIsLeafOpcode(opcode)) {
      const std::size_t bytes = LeafRecordBytes(position, available, bigEndian);
      if (bytes == 0) return kCasErrInternal;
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
