#pragma once
// Test helpers: decimal reals from and to readable text, independent of the
// library's own text routines (only its digit packing is used).

#include "backup/algebra/kernel/decimal/bcd_pack.h"
#include "backup/algebra/kernel/decimal/bcd_real.h"
#include "testing/hex.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

namespace bcd_test {

// "1.25E-3", "-0.00125", "12345E3", "+inf", "-inf", "undef", "true",
// "false", "err16". Throws on anything else.
inline BcdReal Value(const std::string& text) {
  BcdReal x{};
  if (text == "+inf") {
    BcdMakePlusInfinity(x);
  } else if (text == "-inf") {
    BcdMakeMinusInfinity(x);
  } else if (text == "undef") {
    BcdMakeUndefined(x);
  } else if (text == "true") {
    BcdMakeTrue(x);
  } else if (text == "false") {
    BcdMakeFalse(x);
  } else if (text.rfind("err", 0) == 0) {
    BcdMakeError(static_cast<std::uint16_t>(std::stoi(text.substr(3))), x);
  } else {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && text[i] == '-') {
      negative = true;
      ++i;
    }
    std::string digits;
    int before = 0;
    bool point = false;
    for (; i < text.size() && text[i] != 'E'; ++i) {
      if (text[i] == '.') {
        point = true;
      } else if (text[i] >= '0' && text[i] <= '9') {
        digits += text[i];
        if (!point) ++before;
      } else {
        throw std::invalid_argument("bad value text: " + text);
      }
    }
    int exponent = 0;
    if (i < text.size()) exponent = std::stoi(text.substr(i + 1));
    if (digits.empty() || BcdFromDigits(digits.c_str(), static_cast<std::int16_t>(before + exponent), negative, x) != 0) {
      throw std::invalid_argument("bad value text: " + text);
    }
  }
  return x;
}

inline std::string Hex(const BcdReal& x) { return testsupport::SpacedHex(x.bytes); }

// Readable form for failure messages: the kind, and the bytes.
inline std::string Describe(const BcdReal& x) {
  const char* kind = "?";
  switch (BcdKindOf(x)) {
    case BcdKind::True: kind = "true"; break;
    case BcdKind::False: kind = "false"; break;
    case BcdKind::PlusInfinity: kind = "+inf"; break;
    case BcdKind::MinusInfinity: kind = "-inf"; break;
    case BcdKind::Finite: kind = "finite"; break;
    case BcdKind::Undefined: kind = "undef"; break;
    case BcdKind::Error: kind = "error"; break;
  }
  return std::string(kind) + " [" + Hex(x) + "]";
}

// True when x is what `expected` names: special values by kind (and code),
// finite values byte for byte.
inline bool Matches(const BcdReal& x, const std::string& expected) {
  const BcdReal e = Value(expected);
  const BcdKind k = BcdKindOf(e);
  if (BcdKindOf(x) != k) return false;
  if (k == BcdKind::Error) return BcdErrorCode(x) == BcdErrorCode(e);
  if (k != BcdKind::Finite) return true;
  return std::memcmp(x.bytes, e.bytes, sizeof e.bytes) == 0;
}

}  // namespace bcd_test
