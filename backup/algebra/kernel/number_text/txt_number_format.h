#pragma once
// Decimal reals as calculator text in the calculator's display forms:
// normal, fixed decimals, scientific, the full-precision standard form and a
// form fitted into a width. Each formatter writes a NUL-terminated text of
// at most kTxtNumberBytes bytes into `out` and returns 1. With `plus`, a
// value that is not negative is written with a leading '+' (imaginary parts
// use it). No state, no allocation; special values give their words
// (txt_digits.h).

#include "backup/algebra/kernel/decimal/bcd_real.h"
#include "backup/algebra/kernel/number_text/txt_digits.h"

// Display modes of TxtFormatRealAs.
enum TxtDisplayMode : int {
  kTxtModeFix = 0,   // rounded to a number of decimals
  kTxtModeSci = 1,   // scientific with a number of significant digits
  kTxtModeNorm1 = 2,  // normal
  kTxtModeNorm2 = 3,  // normal (behaves as mode 2)
};

// Normal form, variant 2 (scientific below 0.01) or 3 (below 10^-9); ten
// significant digits; scientific above 10^10.
int TxtFormatNorm(const BcdReal& value, char* out, int variant, bool plus = false);

// `decimals` (0 to 9) after the point, trailing zeros kept.
int TxtFormatFix(const BcdReal& value, char* out, int decimals, bool plus = false);

// Scientific with `digits` significant digits (0 means 10).
int TxtFormatSci(const BcdReal& value, char* out, int digits, bool plus = false);

// All 15 digits, trailing zeros dropped; scientific below 0.01 and from
// 10^10 on.
int TxtFormatReal(const BcdReal& value, char* out, bool plus = false);

// The mode's form fitted into `width` characters (a two-byte character
// counts once): trailing fraction zeros removed when it fits, else rewritten
// in scientific form and the mantissa cut, and as a last resort cut to
// width - 1 characters followed by the truncation mark. A value that is not
// zero never comes out as the text of zero: when not one significant digit
// fits, the text is cut and marked.
int TxtFormatRealAs(const BcdReal& value, char* out, int width, int mode, int digits, bool plus = false);

// The same fitted form, but the digits that do not fit are rounded away
// instead of cut: the text reads back as the value rounded to the
// significant digits it shows, or, when not even one digit fits, ends with
// the truncation mark. A rounding that carries (9.99 into 10) may change
// the layout; trailing fraction zeros are dropped as when the text fits.
int TxtFormatRealRoundedAs(const BcdReal& value, char* out, int width, int mode, int digits, bool plus = false);
