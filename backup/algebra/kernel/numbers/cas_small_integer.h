#pragma once
// The value of an integer leaf of at most six bytes, as the decimal walks
// take it; the pi-sum reader asks for seven (its parts reach 2^52).

#include <cstdint>

#include "backup/algebra/kernel/bigint/big_int.h"
#include "backup/algebra/kernel/nodes/cas_node.h"

// The same of a big integer itself. False for a special one or a longer
// one. mostBytes is at most 7.
inline bool CasSmallBigIntValue(const BigInt* x, std::int64_t* value, unsigned mostBytes = 6) {
  if (x == nullptr || BigIsSpecial(x)) return false;
  const unsigned length = BigLength(x);
  if (length > mostBytes || length > 7) return false;
  const std::uint8_t* bytes = BigMagnitude(x);
  std::int64_t magnitude = 0;
  for (unsigned i = length; i > 0; --i) magnitude = (magnitude << 8) | bytes[i - 1];
  *value = BigIsNegative(x) ? -magnitude : magnitude;
  return true;
}

// False for anything but such a leaf. mostBytes is at most 7.
inline bool CasSmallIntegerValue(const CasNode* node, std::int64_t* value, unsigned mostBytes = 6) {
  if (node == nullptr || node->opcode != kOpInteger) return false;
  return CasSmallBigIntValue(node->u.integer, value, mostBytes);
}
