#pragma once
// Operations on the wide form, with the rules of their packed twins; the
// complex-number helpers compute with these to keep the 23-digit constants.

#include "backup/algebra/kernel/decimal/bcd_real.h"

#include <cstdint>

BcdStatus BcdWideAdd(BcdWideReal& a, const BcdWideReal& b);
BcdStatus BcdWideSub(BcdWideReal& a, const BcdWideReal& b);
BcdStatus BcdWideMul(BcdWideReal& a, const BcdWideReal& b);
BcdStatus BcdWideDiv(BcdWideReal& a, const BcdWideReal& b);
BcdStatus BcdWideSqrt(BcdWideReal& x);  // negative or -inf: error 17
BcdStatus BcdWideSquare(BcdWideReal& x);
BcdStatus BcdWideScalePow10(BcdWideReal& x, std::int16_t n);
BcdStatus BcdWideAtan(BcdWideReal& x, std::uint16_t unit);
