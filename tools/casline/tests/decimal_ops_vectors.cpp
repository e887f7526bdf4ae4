// One operation on typed reals in Decimal mode against the double kernel:
// every line of tools/oracles/numeric/decimal_ops.txt (written by
// tools/oracles/decimal_ops_oracle.py) runs through casline's line road,
// and the printed number must be, digit for digit, the double operation
// rounded half up to 13 digits, or the true value rounded the same way.
// A typed real taken apart exactly and put together again would lose its
// 14th and 15th digits and round twice.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tools/casline/casline_options.h"
#include "tools/casline/casline_session.h"
#include "tools/casline/tests/moded_vector_file.h"
#include "tools/casline/tests/vector_text.h"

namespace {

namespace fs = std::filesystem;

const fs::path kDecimalOpsFile = fs::path(ROMWRIGHT_SOURCE_DIR) / "tools" / "oracles" / "numeric" / "decimal_ops.txt";

// A printed decimal number as d.dddEk with no trailing zeros ("0" for
// zero), the oracle's form; empty for text that is no plain number.
std::string Canonical(const std::string& text) {
  vectortext::PrintedNumber number;
  if (!vectortext::ParsePrintedNumber(text, &number)) return "";
  if (number.digits.empty()) return "0";
  std::string out = (number.negative ? "-" : "") + number.digits.substr(0, 1);
  if (number.digits.size() > 1) out += "." + number.digits.substr(1);
  return out + "E" + std::to_string(number.exponent);
}

TEST(DecimalOpsVectors, CanonicalFormOfPrintedNumbers) {
  EXPECT_EQ(Canonical("-0.09305866666667"), "-9.305866666667E-2");
  EXPECT_EQ(Canonical("5.584891810809\xE1\xB4\x87+275"), "5.584891810809E275");
  EXPECT_EQ(Canonical("26215.84401544"), "2.621584401544E4");
  EXPECT_EQ(Canonical("1024"), "1.024E3");
  EXPECT_EQ(Canonical("0"), "0");
  EXPECT_EQ(Canonical("x+1"), "");
}

TEST(DecimalOpsVectors, EachAnswerIsTheDoubleKernelsOneRounding) {
  int checked = 0;
  vectortext::RunModedVectorFile(
      kDecimalOpsFile,
      [](const vectortext::ModedLine& line, const casline::ShownLine& shown) {
        const std::string got = shown.ok ? Canonical(shown.text) : "";
        EXPECT_TRUE(!got.empty() && (got == line.first || got == line.second))
            << "[" << line.group << "] " << line.input << "\n  printed: " << shown.text << "\n  double:  " << line.first
            << "\n  true:    " << line.second;
      },
      &checked);
  EXPECT_GT(checked, 0);
}

}  // namespace
