// Derivatives shown with only the digits their bound fixes.

#include "backup/apps/graph/view/graph_fixed_digits.h"

#include "backup/algebra/kernel/decimal/bcd_text.h"
#include "backup/algebra/kernel/number_text/txt_number_format.h"
#include "backup/apps/graph/view/graph_bcd.h"

bool GraphShowsFalseZeros(const BcdReal& v, int fixed) {
  if (fixed <= 0 || !graphbcd::Finite(v) || graphbcd::IsZero(v)) return false;
  // The exponent is the leading digit's place: places 0 .. exponent show
  // left of the point, and from 1E10 on the form is E notation anyway.
  const int exponent = BcdExponent(v);
  return exponent < 10 && exponent + 1 > fixed;
}

bool GraphMayShowFalseZeros(const BcdReal& v) {
  if (!graphbcd::Finite(v) || graphbcd::IsZero(v)) return false;
  char text[kBcdTextBytes] = {};
  BcdToText(v, text);
  int digits = 0;
  int significant = 0;
  for (const char* p = text; *p != '\0' && *p != 'E'; ++p) {
    if (*p < '0' || *p > '9') continue;
    ++digits;
    if (*p != '0') significant = digits;
  }
  return GraphShowsFalseZeros(v, significant);
}

std::string GraphFixedDigitsText(const BcdReal& v, int fixed, int width) {
  if (!GraphShowsFalseZeros(v, fixed)) return "";
  char text[kTxtNumberBytes] = {};
  TxtFormatRealRoundedAs(v, text, width > 0 ? width : kTxtNumberBytes - 1, kTxtModeSci, fixed);
  return text;
}
