#pragma once
// Reading a finite decimal real as an integer mantissa and a power of ten,
// for the exact angle reductions. Internal to the decimal functions.

#include <cstdint>

#include "backup/algebra/kernel/decimal/bcd_real.h"

namespace bcd_degree_detail {

// x = *mantissa * 10^*exponent, the mantissa holding every digit (at most
// 18). False when the digits do not fit.
bool ReadDecimal(const BcdReal& x, std::int64_t* mantissa, int* exponent);

}  // namespace bcd_degree_detail
