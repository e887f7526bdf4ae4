// Integer leaves as numbers.

#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/kernel/numbers/cas_number_kinds.h"
#include "backup/algebra/kernel/numbers/cas_real_ops.h"

using namespace cas::num;

namespace {

// The payload of an integer leaf, detached: the leaf keeps no pointer to it.
BigInt* Detach(CasNode* leaf) {
  if (leaf->u.integer == nullptr) CasRaiseError(kCasErrInternal);
  return CasDetachBigInt(leaf);
}

void NeedInteger(const CasNode* x) {
  NeedOpcode(x, kOpInteger);
  if (x->u.integer == nullptr) CasRaiseError(kCasErrInternal);
}

}  // namespace

// Takes over both arguments and overwrites the payload pointer without freeing what it held, so
// callers detach or clear the leaf's old value first.
CasNode* CasSetIntegerPayload(CasNode* leaf, BigInt* value) {
  NeedOpcode(leaf, kOpInteger);
  if (value == nullptr) CasRaiseError(kCasErrInternal);
  if (BigIsSpecial(value)) {
    // Kind 4 is reported as an overflow, any other special value as an internal error. Value and
    // leaf are both released before the raise, since the caller no longer holds them.
    const CasErrorCode code = BigKind(value) == 4 ? kCasErrOverflow : kCasErrInternal;
    BigFree(value);
    leaf->u.integer = nullptr;
    CasFreeTree(leaf);
    CasRaiseError(code);
  }
  leaf->u.integer = value;
  leaf->count = BigLength(value);
  return leaf;
}

CasNode* CasIntegerAdd(CasNode* a, CasNode* b) {
  NeedInteger(a);
  NeedInteger(b);
  // BigAdd consumes both payloads, which leaves two empty leaves: b is freed and a is reused for
  // the sum.
  BigInt* sum = BigAdd(Detach(a), Detach(b));
  CasFreeTree(b);
  return CasSetIntegerPayload(a, sum);
}

CasNode* CasIntegerMul(CasNode* a, CasNode* b) {
  NeedInteger(a);
  NeedInteger(b);
  // Word-sized factors: a product of at most 14 bytes, exact in either
  // kind of command.
  if (CasSmallIntegerProductInPlace(a, b)) {
    CasFreeTree(b);
    return a;
  }
  if (!CasDecimalCommand()) {
    BigInt* product = BigMul(Detach(a), Detach(b));
    CasFreeTree(b);
    return CasSetIntegerPayload(a, product);
  }
  // Multiplies copies, because BigMul consumes its operands and the decimal fallback below still
  // needs the originals when the product comes out special.
  BigInt* product = BigMul(BigCopy(a->u.integer), BigCopy(b->u.integer));
  if (!BigIsSpecial(product)) {
    CasFreeTree(b);
    CasReplaceBigInt(a, nullptr);
    return CasSetIntegerPayload(a, product);
  }
  BigFree(product);
  // Too large to stay exact in a decimal command: multiply the decimal
  // values instead.
  CasErrorCode errorA = kCasOk, errorB = kCasOk, error = kCasOk;
  const BcdReal x = BigToBcd(Detach(a), &errorA);
  const BcdReal y = BigToBcd(Detach(b), &errorB);
  CasFreeTree(a);
  CasFreeTree(b);
  // Looked at only after both conversions have run and both leaves are freed, so raising here
  // leaves nothing behind.
  if (errorA != kCasOk || errorB != kCasOk) CasRaiseError(kCasErrOverflow);
  const BcdReal r = CasRealMul(x, y, &error);
  if (error != kCasOk) CasRaiseError(kCasErrOverflow);
  return CasNewRealLeaf(r);
}

CasNode* CasIntegerReciprocal(CasNode* x) {
  NeedInteger(x);
  BigInt* value = Detach(x);
  CasFreeTree(x);
  // Zero is not tested here; it reaches CasMakeFraction as the denominator.
  return CasMakeFraction(BigFromByte(1), value);
}

CasNode* CasIntegerNegate(CasNode* x) {
  NeedInteger(x);
  // An inline value turns its sign where it lies.
  if (CasIntegerIsInline(x) && !BigIsSpecial(x->u.integer)) {
    BigNegate(x->u.integer);
    return x;
  }
  return CasSetIntegerPayload(x, BigNegate(Detach(x)));
}

CasNode* CasIntegerAbsSign(CasNode* x, int* sign) {
  NeedInteger(x);
  const bool negative = BigIsNegative(x->u.integer);
  // The sign is -1 or 1 and never 0, so a caller that cares about zero has to test for it.
  // CasIntegerPow splits exponents this way: -3 becomes 3 with sign -1.
  if (sign != nullptr) *sign = negative ? -1 : 1;
  if (!negative) return x;
  if (CasIntegerIsInline(x) && !BigIsSpecial(x->u.integer)) {
    BigAbs(x->u.integer);
    return x;
  }
  return CasSetIntegerPayload(x, BigAbs(Detach(x)));
}

int CasIntegerCompare(const CasNode* a, const CasNode* b) {
  NeedInteger(a);
  NeedInteger(b);
  // The result is a code, not a signed difference: 1 means a is the greater, which
  // CasMinusOnePower relies on.
  return BigCompare(a->u.integer, b->u.integer);
}

CasNode* CasIntegerToFraction(CasNode* x) {
  NeedInteger(x);
  // The leaf itself becomes the numerator, so 7 turns into 7/1 and x must not be freed separately.
  CasNode* fraction = CasNewBinary(kOpFraction, x, CasNewOne());
  fraction->flags |= kCasFlagFinal;
  return fraction;
}

CasNode* CasIntegerToReal(CasNode* x) {
  NeedInteger(x);
  CasErrorCode error = kCasOk;
  const BcdReal value = BigToBcd(Detach(x), &error);
  // The conversion has consumed the payload, and the emptied leaf is turned into the error node.
  // Failure is returned here, not raised as in CasIntegerMul.
  if (error != kCasOk) return CasReplaceByError(x, error);
  CasFreeTree(x);
  return CasNewRealLeaf(value);
}

CasNode* CasIntegerToRealRoundedOnce(CasNode* x) {
  NeedInteger(x);
  CasErrorCode error = kCasOk;
  const BcdReal value = BigToBcdRoundedOnce(Detach(x), &error);
  if (error != kCasOk) return CasReplaceByError(x, error);
  CasFreeTree(x);
  return CasNewRealLeaf(value);
}
