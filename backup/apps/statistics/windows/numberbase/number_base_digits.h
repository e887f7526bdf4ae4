#pragma once
// The arithmetic of the number-base dialog: a real's integer part as
// hexadecimal digits (two's complement for negative numbers), and the
// shown text cut or padded to a digit count and split into groups. No
// widgets, no store: the dialog calls these and shows the texts.

#include <string>

#include "backup/apps/statistics/calc/record/stat_real.h"

namespace statwin {

enum class NumberBaseStatus { Ok, NonNumerical, NoInteger, Overflow };

struct NumberBaseDigits {
  NumberBaseStatus status = NumberBaseStatus::NonNumerical;
  bool negative = false;
  std::string digits;  // most significant first; empty unless status is Ok
};

// The texts the hexadecimal line shows for the three refusals.
const char* NumberBaseStatusText(NumberBaseStatus status);

// Digits of an integer-valued real: at most 11 hexadecimal digits, one
// leading "F" (negative) or "0" in front when the top digit is 8 or more.
// Accepted: -10^13 <= v < 10^13.
NumberBaseDigits NumberBaseMakeDigits(const statcalc::Real& value);

// The "Figure" item (300 Auto, 300 + n for n digits) and the "Space "
// item (200 none, 201..205 groups of 2..6) applied to the digits. The
// result never exceeds the dialog's 29-byte text (13 digits, 6 spaces).
std::string NumberBaseShowDigits(const NumberBaseDigits& digits, int figureId, int spaceId);

}  // namespace statwin
