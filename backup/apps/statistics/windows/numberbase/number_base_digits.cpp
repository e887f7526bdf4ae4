/*
 * Works out hexadecimal digits by repeated division by 16, then cuts, pads and groups them as
 * text. NumberBaseMakeDigits settles the sign and the refusals first; NumberBaseShowDigits takes
 * its whole result, because the sign decides the padding digit and the status whether there is
 * text at all. No state is kept between calls.
 */
#include "backup/apps/statistics/windows/numberbase/number_base_digits.h"

#include <algorithm>
#include <cstdint>

namespace statwin {

using statcalc::Real;

const char* NumberBaseStatusText(NumberBaseStatus status) {
  switch (status) {
    case NumberBaseStatus::Ok:
      return "";
    case NumberBaseStatus::NonNumerical:
      return "NonNumerical ERROR";
    case NumberBaseStatus::NoInteger:
      return "NoInteger";
    case NumberBaseStatus::Overflow:
      return "Overflow";
  }
  return "";
}

NumberBaseDigits NumberBaseMakeDigits(const Real& value) {
  NumberBaseDigits out;
  if (!value.IsFinite()) return out;
  Real v = value;
  out.negative = statcalc::Less(v, Real::Int(0));
  // Two's complement comes from inverting the digits of |v| - 1: -10 becomes 9, gets a leading F,
  // and 15 - 9 gives "F6".
  if (out.negative) v = statcalc::Abs(v) - Real::Int(1);
  if (statcalc::IsZero(v)) {
    out.status = NumberBaseStatus::Ok;
    out.digits = out.negative ? "F" : "0";
    return out;
  }
  if (statcalc::Less(v, Real::Int(1)) || !statcalc::IsInteger(v)) {
    out.status = NumberBaseStatus::NoInteger;
    return out;
  }
  if (statcalc::GreaterEq(v, statcalc::ScalePow10(Real::Int(1), 13))) {
    out.status = NumberBaseStatus::Overflow;
    return out;
  }
  // Least significant first; v is exact (below 10^13, 13 digits), so the
  // remainder and quotient steps lose nothing.
  const Real sixteen = Real::Int(16);
  std::string reversed;
  // The cap of 11 never cuts a value short, as 16^11 is above 10^13.
  while (!statcalc::IsZero(v) && reversed.size() < 11) {
    Real r = v;
    BcdIntRemainder(r.v, sixteen.v);
    int32_t d = 0;
    if (BcdToInt32(r.v, d) != 0 || d < 0 || d > 15) return NumberBaseDigits{};
    reversed.push_back(static_cast<char>(d));
    v = (v - r) / sixteen;
  }
  std::string text;
  if (reversed.back() >= 8) text.push_back(out.negative ? 'F' : '0');
  for (auto it = reversed.rbegin(); it != reversed.rend(); ++it) {
    const int d = out.negative ? 15 - *it : *it;
    text.push_back(static_cast<char>(d < 10 ? '0' + d : 'A' + d - 10));
  }
  out.status = NumberBaseStatus::Ok;
  out.digits = text;
  return out;
}

std::string NumberBaseShowDigits(const NumberBaseDigits& digits, int figureId, int spaceId) {
  if (digits.status != NumberBaseStatus::Ok) return std::string();
  std::string text = digits.digits;
  const int figures = figureId - 300;
  if (figures >= 1 && figures <= 13) {
    const size_t n = static_cast<size_t>(figures);
    // Cutting keeps the low digits, so 255 ("0FF") at one figure shows "F".
    if (text.size() > n) {
      text = text.substr(text.size() - n);
    } else if (text.size() < n) {
      text.insert(0, n - text.size(), digits.negative ? 'F' : '0');
    }
  }
  const int group = spaceId - 199;
  if (group >= 2 && group <= 6) {
    const int length = static_cast<int>(text.size());
    // Groups count from the right end. Inserting from right to left keeps the remaining positions
    // valid, and position 0 is skipped to avoid a leading space: "0FF" in twos becomes "0 FF".
    for (int k = 1; k <= length / group; ++k) {
      const int at = length - k * group;
      if (at > 0) text.insert(static_cast<size_t>(at), 1, ' ');
    }
  }
  return text;
}

}  // namespace statwin
