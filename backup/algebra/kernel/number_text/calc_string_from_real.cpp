// The calculator string of a decimal real in its normal display form. It
// lives beside the number formatters so that the memory store, which
// declares the string, never depends on the engine's numbers.
#include "backup/algebra/kernel/number_text/txt_number_format.h"
#include "backup/memstore/text/calc_string.h"

namespace {
// The normal form that switches to scientific below 0.01.
constexpr int kNormalVariant = 2;
}  // namespace

void CalcString::InitFromReal(const BcdReal& value) {
  char text[kTxtNumberBytes + 1] = {};
  TxtFormatNorm(value, text, kNormalVariant);
  InitFromText(text);
}
