#include "backup/algebra/kernel/number_text/calc_string_from_real.h"

#include "backup/algebra/kernel/number_text/txt_number_format.h"
#include "backup/memstore/text/calc_string.h"

namespace {
// The normal form that switches to scientific below 0.01.
constexpr int kNormalVariant = 2;
}  // namespace

void TxtRealToCalcString(const BcdReal& value, CalcString& out) {
  char text[kTxtNumberBytes + 1] = {};
  TxtFormatNorm(value, text, kNormalVariant);
  out.InitFromText(text);
}
