// Derivatives shown with only the digits their bound fixes.

#include "backup/apps/graph/view/graph_fixed_digits.h"

#include "backup/algebra/kernel/number_text/txt_number_format.h"
#include "backup/apps/graph/view/graph_bcd.h"

bool GraphShowsFalseZeros(const BcdReal& v, int fixed) {
  if (fixed <= 0 || !graphbcd::Finite(v) || graphbcd::IsZero(v)) return false;
  // The exponent is the leading digit's place: places 0 .. exponent show
  // left of the point, and from 1E10 on the form is E notation anyway.
  const int exponent = BcdExponent(v);
  return exponent < 10 && exponent + 1 > fixed;
}

std::string GraphFixedDigitsText(const BcdReal& v, int fixed, int width) {
  if (!GraphShowsFalseZeros(v, fixed)) return "";
  char text[kTxtNumberBytes] = {};
  TxtFormatRealRoundedAs(v, text, width > 0 ? width : kTxtNumberBytes - 1, kTxtModeSci, fixed);
  return text;
}
