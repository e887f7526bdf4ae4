// libFuzzer target: text of any bytes through the number parser, then the
// value it gives through every display form. The parser must answer 0 or 1
// and stay inside the text; a value it gives must print and read back to the
// same bytes in the full-precision form. The sanitizers report any read or
// write outside the buffers.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "backup/algebra/kernel/decimal_math/bcd_complex.h"
#include "backup/algebra/kernel/number_text/txt_complex_format.h"
#include "backup/algebra/kernel/number_text/txt_number_format.h"
#include "backup/algebra/kernel/number_text/txt_number_parse.h"
#include "tools/fuzz/fuzz_support.h"

namespace {

void FormatAll(const BcdReal& value) {
  char out[kTxtNumberBytes];
  TxtFormatNorm(value, out, 2);
  TxtFormatNorm(value, out, 3, true);
  TxtFormatReal(value, out);
  for (int d = 0; d <= 10; ++d) {
    TxtFormatFix(value, out, d);
    TxtFormatSci(value, out, d);
  }
  for (int width : {1, 3, 8, 12, 21}) {
    for (int mode = 0; mode <= 3; ++mode) {
      TxtFormatRealAs(value, out, width, mode, width % 10);
      if (std::strlen(out) >= kTxtNumberBytes) FuzzFail("fitted text too long");
    }
  }
  const BcdComplex z{value, value};
  TxtFormatComplex(z, out);
  TxtFormatComplexAs(z, out, 9, 2, 0);
  TxtFormatPolarAs(z, out, 12, 2, 0, 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Exactly the input and its NUL, so a read past the end is caught.
  std::vector<char> text(data, data + size);
  text.push_back('\0');
  BcdReal value;
  const int result = TxtParseReal(text.data(), value);
  if (result != 0 && result != 1) FuzzFail("parser result outside 0 and 1");
  FormatAll(value);
  if ((value.bytes[0] & 0xF0) == 0) {
    char printed[kTxtNumberBytes];
    TxtFormatReal(value, printed);
    BcdReal again;
    if (TxtParseReal(printed, again) != 1 || std::memcmp(again.bytes, value.bytes, 12) != 0) {
      FuzzFail("the full-precision text does not read back to the value");
    }
  }
  // Arbitrary bytes as a value: the formatters must cope with damaged ones.
  if (size >= 12) {
    BcdReal raw;
    std::memcpy(raw.bytes, data, 12);
    FormatAll(raw);
  }
  return 0;
}
