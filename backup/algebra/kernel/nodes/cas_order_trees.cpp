// The total structural order of trees and its pieces: names, texts,
// integers, opcodes and operand lists.

#include <cstring>

#include "backup/algebra/kernel/bigint/big_int.h"
#include "backup/algebra/kernel/decimal/bcd_compare.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/engine.h"
#include "backup/algebra/kernel/nodes/cas_order.h"

namespace {

// Compares trees by structure rather than by mathematical value, with null lowest. Leaves are
// ranked by kind and then content; inner nodes by first operand, then the remaining operands, and
// last by opcode, with the tree and cell-list comparisons calling each other. Equality adds checks
// of opcode and operand count to that order, while identity makes its own walk and also demands
// the same flags and stored bytes. Names follow a separate rule that lifts axis names above the
// others.
int Sign(int value) { return value < 0 ? -1 : value > 0 ? 1 : 0; }

// The three-way results of the big-integer comparisons (0 equal, 1 first
// greater, 2 first smaller) as -1, 0, 1.
int TreesFromTriState(int result) { return result == 1 ? 1 : result == 2 ? -1 : 0; }

int CompareReals(const BcdReal& a, const BcdReal& b) {
  BcdReal left = a;  // BcdCompare may overwrite its first operand
  switch (BcdCompare(left, b)) {
    case BcdLess:
      return -1;
    case BcdGreater:
      return 1;
    default:
      return 0;
  }
}

bool HasOperands(const CasNode* node) { return node->u.links.first != nullptr; }

// Inner nodes and the operand-less words, compared when a is not one of the
// atoms with rules of their own.
int CompareCompound(const CasNode* a, const CasNode* b) {
  if (CasIsLeaf(b)) {
    if (b->opcode == kOpQualifiedName && a->opcode == kOpQualifiedName)
      return CasCompareStrings(a->u.text, b->u.text);
    if (b->opcode != kOpName) return 1;
    // A qualified name has no operand: like an operand-less node it is below.
    if (a->opcode == kOpQualifiedName || !HasOperands(a)) return -1;
    // A tie puts the inner node above the name it starts with: x^2 against x gives 1. The name
    // case of CasCompareTrees mirrors this with -1, so the two must change together.
    const int order = CasCompareTrees(a->u.links.first, b);
    return order == 0 ? 1 : order;
  }
  if (a->opcode == kOpQualifiedName) return -1;  // a leaf before every inner node
  const bool aHas = HasOperands(a);
  const bool bHas = HasOperands(b);
  if (aHas && bHas) {
    int order = CasCompareTrees(a->u.links.first, b->u.links.first);
    if (order != 0) return order;
    order = CasCompareCellLists(a->u.links.cells, b->u.links.cells);
    if (order != 0) return order;
    // The opcode decides last: x^2 and x·2 have the same operands and are told apart by nothing
    // else.
    return CasCompareOpcodes(a->opcode, b->opcode);
  }
  if (aHas) return 1;
  if (bHas) return -1;
  return CasCompareOpcodes(a->opcode, b->opcode);
}

}  // namespace

int CasCompareTrees(const CasNode* a, const CasNode* b) {
  if (a == b) return 0;
  if (a == nullptr) return -1;
  if (b == nullptr) return 1;
  cas::RecursionGuard guard;
  switch (a->opcode) {
    case kOpInteger:
      // Kind goes before value: the integer 5 ranks below the real 1.5.
      return b->opcode == kOpInteger ? CasCompareIntegerLeaves(a->u.integer, b->u.integer) : -1;
    case kOpReal:
      if (b->opcode == kOpInteger) return 1;
      return b->opcode == kOpReal ? CompareReals(a->u.real, b->u.real) : -1;
    case kOpName:
      switch (b->opcode) {
        case kOpInteger:
        case kOpReal:
          return 1;
        case kOpString:
        case kOpCall:
          return -1;
        case kOpName:
          return CasCompareNames(a->u.name, b->u.name);
        case kOpQualifiedName:
          return 1;  // the mirror of a qualified name against a name
        default: {
          // An operand-less b makes the first operand null, which is below.
          const int order = CasCompareTrees(a, b->u.links.first);
          return order == 0 ? -1 : order;
        }
      }
    case kOpString:
      switch (b->opcode) {
        case kOpInteger:
        case kOpReal:
        case kOpName:
          return 1;
        case kOpString:
          return CasCompareStrings(a->u.text, b->u.text);
        default:
          return -1;
      }
    case kOpCall:
      if (b->opcode != kOpCall) return -1;
      return CompareCompound(a, b);
    default:
      return CompareCompound(a, b);
  }
}

int CasTreesEqual(const CasNode* a, const CasNode* b) {
  if (a == b) return 1;
  if (a == nullptr || b == nullptr) return 0;
  // Flags are not compared, so trees that differ just in kCasFlagFinal are equal here but not in
  // CasTreesIdentical.
  return a->opcode == b->opcode && a->count == b->count && CasCompareTrees(a, b) == 0 ? 1 : 0;
}

int CasTreesIdentical(const CasNode* a, const CasNode* b) {
  if (a == b) return 1;
  if (a == nullptr || b == nullptr) return 0;
  if (a->opcode != b->opcode || a->flags != b->flags || a->count != b->count) return 0;
  switch (a->opcode) {
    case kOpInteger: {
      if (a->u.integer == nullptr || b->u.integer == nullptr) return a->u.integer == b->u.integer ? 1 : 0;
      const unsigned size = BigLength(a->u.integer) + 2u;
      // The lengths are compared first, so memcmp does not run over two numbers of different size.
      return BigLength(b->u.integer) == BigLength(a->u.integer) &&
                     std::memcmp(BigBytes(a->u.integer), BigBytes(b->u.integer), size) == 0
                 ? 1
                 : 0;
    }
    case kOpReal:
      return std::memcmp(a->u.real.bytes, b->u.real.bytes, sizeof a->u.real.bytes) == 0 ? 1 : 0;
    case kOpName:
      // The whole array counts, including bytes after a terminator, which CasCompareNameBytes
      // ignores.
      return std::memcmp(a->u.name.bytes, b->u.name.bytes, sizeof a->u.name.bytes) == 0 ? 1 : 0;
    case kOpString:
    case kOpQualifiedName:
      if (a->u.text == nullptr || b->u.text == nullptr) return a->u.text == b->u.text ? 1 : 0;
      return std::strcmp(a->u.text, b->u.text) == 0 ? 1 : 0;
    default:
      break;
  }
  cas::RecursionGuard guard;
  if (CasTreesIdentical(a->u.links.first, b->u.links.first) == 0) return 0;
  const CasOperandCell* x = a->u.links.cells;
  const CasOperandCell* y = b->u.links.cells;
  for (; x != nullptr && y != nullptr; x = x->next, y = y->next)
    if (CasTreesIdentical(x->operand, y->operand) == 0) return 0;
  // At least one pointer is null here, so they match just when both lists ended together; a
  // leftover cell on either side makes the trees differ.
  return x == y ? 1 : 0;
}

int CasIsAxisName(const CasName& name) {
  const char first = name.bytes[0];
  if (first != 'x' && first != 'y' && first != 'z' && first != 'X' && first != 'Y' && first != 'Z') return 0;
  // Two spellings count: the letter followed by a zero byte, or padded with spaces through all
  // eight bytes. A name such as x1 is not an axis.
  if (name.bytes[1] == '\0') return 1;
  for (int i = 1; i < 8; ++i)
    if (name.bytes[i] != ' ') return 0;
  return 1;
}

int CasCompareNames(const CasName& a, const CasName& b) {
  const bool aAxis = CasIsAxisName(a) != 0;
  const bool bAxis = CasIsAxisName(b) != 0;
  if (aAxis && !bAxis) return 1;
  if (bAxis && !aAxis) return -1;
  // The swapped arguments reverse the byte order: a against b gives 1, and so does x against y.
  return CasCompareNameBytes(b, a);
}

int CasCompareNameBytes(const CasName& a, const CasName& b) {
  for (int i = 0; i < 8; ++i) {
    // Bytes are compared as signed, so 0xE1 counts as -31 and ranks below the ASCII letters and
    // below the terminator too.
    const auto x = static_cast<signed char>(a.bytes[i]);
    const auto y = static_cast<signed char>(b.bytes[i]);
    if (x != y) return x < y ? -1 : 1;
    if (x == 0) return 0;
  }
  return 0;
}

int CasCompareStrings(const char* a, const char* b) {
  if (a == nullptr) a = "";
  if (b == nullptr) b = "";
  for (;; ++a, ++b) {
    const auto x = static_cast<signed char>(*a);
    const auto y = static_cast<signed char>(*b);
    // The end of a text is tested before the values, so a prefix ranks below the longer text even
    // if the next byte is negative. CasCompareNameBytes differs here: it ranks such a byte below
    // the end.
    if (x == 0 || y == 0) return x == y ? 0 : (x == 0 ? -1 : 1);
    if (x != y) return x < y ? -1 : 1;
  }
}

int CasCompareIntegerLeaves(const BigInt* a, const BigInt* b) {
  if (a == nullptr || b == nullptr) CasRaiseError(kCasErrInternal);
  return TreesFromTriState(BigCompare(a, b));
}

// The difference is taken in int, where 3 - 5 is -2, and Sign reduces it to -1.
int CasCompareOpcodes(std::uint8_t a, std::uint8_t b) { return Sign(int{a} - int{b}); }

int CasCompareCellLists(const CasOperandCell* a, const CasOperandCell* b) {
  // Equal leading operands are passed over; if one list then runs out, it ranks lower, so (x, y)
  // is below (x, y, 2).
  for (; a != nullptr && b != nullptr; a = a->next, b = b->next) {
    const int order = CasCompareTrees(a->operand, b->operand);
    if (order != 0) return order;
  }
  if (a == nullptr && b == nullptr) return 0;
  return a == nullptr ? -1 : 1;
}
