#pragma once
// Decimal-real steps for the numeric back ends that keep the first failing
// status: each takes `status` and does nothing once it is non-zero.

#include <cstdint>

#include "backup/algebra/kernel/decimal/bcd_real.h"

namespace num {

BcdReal Real(std::int32_t n);
// 10^exponent.
BcdReal Pow10(std::int16_t exponent);
BcdReal Add(BcdReal a, const BcdReal& b, BcdStatus& status);
BcdReal Sub(BcdReal a, const BcdReal& b, BcdStatus& status);
BcdReal Mul(BcdReal a, const BcdReal& b, BcdStatus& status);
BcdReal Div(BcdReal a, const BcdReal& b, BcdStatus& status);
BcdReal Abs(BcdReal a);
// Comparisons on copies (the library's take their first operand by
// reference); a failed comparison answers 240.
BcdRelation Compare(const BcdReal& a, const BcdReal& b);
bool Less(const BcdReal& a, const BcdReal& b);
bool IsZero(const BcdReal& a);
bool IsFinite(const BcdReal& a);
bool SameValue(const BcdReal& a, const BcdReal& b);
BcdReal Error(std::uint16_t code);
// Rounded to n - 1 significant digits.
BcdReal Round(BcdReal a, std::uint16_t n);

}  // namespace num
