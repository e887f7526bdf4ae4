/*
 * Multiplies the terms of a logarithm sum into one exact rational and takes a single logarithm of
 * it, so that rounding happens once at the end. Each term raises its argument to its integer
 * factor and multiplies the result into the top or the bottom of a running product, which starts
 * at 1/1. A term that does not fit, an integer grown too large or a ratio outside 1/2 to 2 gives
 * null.
 */
#include "backup/algebra/simplify/approx/cas_log_near_one.h"

#include <cstdint>

#include "backup/algebra/kernel/bigint/big_int.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/numbers/cas_real_ops.h"
#include "backup/algebra/kernel/numbers/cas_small_integer.h"
#include "backup/algebra/simplify/elementary/cas_log_near_one.h"

namespace {

// Powers past this stay with the usual approximation: the product of the
// parts would outgrow the integers.
constexpr std::int64_t kMostPower = 400;

const CasNode* Second(const CasNode* node) {
  return node->u.links.cells != nullptr ? node->u.links.cells->operand : nullptr;
}

// Zero gets through here, but a zero top or bottom later fails the test for a ratio between 1/2
// and 2.
bool PlainInteger(const CasNode* node) {
  return node != nullptr && node->opcode == kOpInteger && node->u.integer != nullptr &&
         !BigIsSpecial(node->u.integer) && !BigIsNegative(node->u.integer);
}

// The running rational top/bottom, both positive.
struct Product {
  BigInt* top = nullptr;
  BigInt* bottom = nullptr;
  // 0 until the first logarithm is read, then its opcode, which later terms have to match.
  std::uint8_t kind = 0;
  ~Product() {
    if (top != nullptr) BigFree(top);
    if (bottom != nullptr) BigFree(bottom);
  }
};

// into *= value^power, value an integer's or fraction part's integer.
bool MultiplyPower(BigInt** into, const BigInt* value, std::int64_t power) {
  if (power == 0) return true;
  // The callers keep power within kMostPower, so the cast to 16 bits loses nothing. The value is
  // borrowed, hence the copy.
  BigInt* raised = BigPow(BigCopy(value), BigFromShort(static_cast<std::int16_t>(power)));
  *into = BigMul(*into, raised);
  // A special result marks a product that no longer fits. It stays in *into, where the Product's
  // destructor frees it.
  return !BigIsSpecial(*into);
}

// k ln(p/q) or k log(p/q) into the product; false for any other term.
bool AddTerm(const CasNode* term, Product* product) {
  std::int64_t k = 1;
  const CasNode* log = term;
  if (term->opcode == kOpProduct) {
    if (term->count != 2 || !CasSmallIntegerValue(term->u.links.first, &k, 2)) return false;
    log = Second(term);
  }
  if (log == nullptr || (log->opcode != kOpLn && log->opcode != kOpLog) || log->count != 1 || k == 0 ||
      k > kMostPower || k < -kMostPower)
    return false;
  // ln and log have different bases, so their arguments cannot share one product.
  if (product->kind != 0 && product->kind != log->opcode) return false;
  product->kind = log->opcode;
  const CasNode* argument = log->u.links.first;
  const CasNode* p = argument;
  const CasNode* q = nullptr;
  if (argument->opcode == kOpFraction) {
    if (argument->count != 2) return false;
    p = argument->u.links.first;
    q = Second(argument);
  }
  if (!PlainInteger(p) || (q != nullptr && !PlainInteger(q))) return false;
  // A negative factor swaps the two sides: -2 ln(3/4) multiplies the bottom by 3^2 and the top by
  // 4^2, giving 16/9.
  BigInt** up = k > 0 ? &product->top : &product->bottom;
  BigInt** down = k > 0 ? &product->bottom : &product->top;
  const std::int64_t power = k > 0 ? k : -k;
  return MultiplyPower(up, p->u.integer, power) && (q == nullptr || MultiplyPower(down, q->u.integer, power));
}

}  // namespace

CasNode* CasApproximateLogNearOne(const CasNode* tree) {
  if (tree == nullptr || tree->u.links.first == nullptr) return nullptr;
  Product product;
  // The product owns both integers from here on, so every early return below frees them.
  product.top = BigFromShort(1);
  product.bottom = BigFromShort(1);
  if (tree->opcode == kOpSum) {
    if (tree->count < 2) return nullptr;
    // Whole terms beside common logarithms are powers of ten (log(10n) is
    // kept as 1 + log(n)).
    std::int64_t tens = 0;
    for (const CasNode* term : cas::OperandsOf(tree)) {
      std::int64_t whole = 0;
      // One nonzero whole term is taken. A second one falls through to AddTerm, which refuses it
      // because it is no logarithm.
      if (CasSmallIntegerValue(term, &whole, 2) && whole >= -kMostPower && whole <= kMostPower && tens == 0) {
        tens = whole;
        continue;
      }
      if (!AddTerm(term, &product)) return nullptr;
    }
    if (tens != 0) {
      // A whole number is a power of ten only beside log. Beside ln it would be a power of e,
      // which no rational holds.
      if (product.kind != kOpLog) return nullptr;
      // For 1+log(11)-log(109), tens is 1 and the top becomes 11*10, so the ratio is 110/109.
      BigInt** up = tens > 0 ? &product.top : &product.bottom;
      BigInt* ten = BigFromShort(10);
      const bool raised = MultiplyPower(up, ten, tens > 0 ? tens : -tens);
      BigFree(ten);
      if (!raised) return nullptr;
    }
  } else if ((tree->opcode == kOpLn || tree->opcode == kOpLog) && tree->u.links.first->opcode == kOpFraction) {
    if (!AddTerm(tree, &product)) return nullptr;
  } else {
    return nullptr;
  }
  // Between 1/2 and 2: 2 top > bottom and top < 2 bottom.
  BigInt* twiceTop = BigMulByte(BigCopy(product.top), 2);
  BigInt* twiceBottom = BigMulByte(BigCopy(product.bottom), 2);
  // BigCompare gives 1 for greater and 2 for less. With 110/109 the tests are 220 > 109 and 110 <
  // 218. A ratio of exactly 2 or 1/2 is refused.
  const bool nearOne = BigCompare(twiceTop, product.bottom) == 1 && BigCompare(product.top, twiceBottom) == 2;
  BigFree(twiceTop);
  BigFree(twiceBottom);
  if (!nearOne) return nullptr;
  BcdReal value{};
  // The kind picks the base: true asks for the common logarithm, false for the natural one.
  if (!CasLogOfRatioNearOne(product.top, product.bottom, product.kind == kOpLog, &value) ||
      CasRealStatusToError(value) != kCasOk)
    return nullptr;
  return CasNewRealLeaf(CasRealFlushUnderflow(value));
}
