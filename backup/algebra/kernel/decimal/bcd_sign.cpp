// Sign operations: edits of the exponent word, no computation.

#include "backup/algebra/kernel/decimal/bcd_sign.h"

#include "backup/algebra/kernel/decimal/bcd_access.h"

using namespace bcd_detail;

// The sign is an offset of kBcdNegativeWord in the exponent word, so adding or removing it leaves
// the digits alone and a second call restores x.
BcdStatus BcdNegate(BcdReal& x) {
  BcdStatus status = 0;
  if (SettleUnary(x, status)) return status;
  const BcdKind k = Kind(x);
  if (IsInfinite(k)) {
    MakeInfinity(x, k == BcdKind::PlusInfinity);
    return 0;
  }
  const std::uint16_t word = Word(x);
  // Zero has no signed form: with the offset added its word would no longer be 0, and tests for a
  // zero word would miss it.
  if (word == 0) return 0;
  SetWord(x, static_cast<std::uint16_t>(word < 0x5001 ? word + kBcdNegativeWord : word - kBcdNegativeWord));
  return 0;
}

BcdStatus BcdAbs(BcdReal& x) {
  BcdStatus status = 0;
  if (SettleUnary(x, status)) return status;
  if (IsInfinite(Kind(x))) {
    MakeInfinity(x, false);
    return 0;
  }
  const std::uint16_t word = Word(x);
  if (word > kBcdNegativeWord) SetWord(x, static_cast<std::uint16_t>(word - kBcdNegativeWord));
  return 0;
}

// The sign is taken before x is overwritten with 1; after that only the word needs replacing.
BcdStatus BcdSignum(BcdReal& x) {
  BcdStatus status = 0;
  if (SettleUnary(x, status)) return status;
  const BcdKind k = Kind(x);
  const std::uint16_t word = Word(x);
  bool negative = false;
  if (IsInfinite(k)) {
    negative = k == BcdKind::MinusInfinity;
  } else if (word == 0) {
    MakeZero(x);
    return 0;
  } else {
    negative = word > kBcdNegativeWord;
  }
  BcdFromSmallInt(1, x);
  // 0x1000 is the word of exponent 0, so with the sign offset the digits of 1 read as -1.
  if (negative) SetWord(x, 0x1000 + kBcdNegativeWord);
  return 0;
}
