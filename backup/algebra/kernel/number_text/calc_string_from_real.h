#pragma once
// The calculator string of a decimal real in its normal display form. It is
// the engine's, beside the number formatters: the memory store declares the
// string and never depends on the engine's numbers.

#include "backup/algebra/kernel/decimal/bcd_real.h"

class CalcString;

// Replaces out's text with the value's normal display form (scientific
// below 0.01, ten significant digits). An allocation failure leaves out
// empty, as for any CalcString.
void TxtRealToCalcString(const BcdReal& value, CalcString& out);
