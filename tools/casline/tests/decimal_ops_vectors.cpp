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

TEST(DecimalOpsVectors, CanonicalFormOfPrintedNumbers) {
  EXPECT_EQ(vectortext::CanonicalNumber("-0.09305866666667"), "-9.305866666667E-2");
  EXPECT_EQ(vectortext::CanonicalNumber("5.584891810809\xE1\xB4\x87+275"), "5.584891810809E275");
  EXPECT_EQ(vectortext::CanonicalNumber("26215.84401544"), "2.621584401544E4");
  EXPECT_EQ(vectortext::CanonicalNumber("1024"), "1.024E3");
  EXPECT_EQ(vectortext::CanonicalNumber("0"), "0");
  EXPECT_EQ(vectortext::CanonicalNumber("x+1"), "");
}

TEST(DecimalOpsVectors, EachAnswerIsTheDoubleKernelsOneRounding) {
  int checked = 0;
  vectortext::RunModedVectorFile(
      kDecimalOpsFile,
      [](const vectortext::ModedLine& line, const casline::ShownLine& shown) {
        const std::string got = shown.ok ? vectortext::CanonicalNumber(shown.text) : "";
        EXPECT_TRUE(!got.empty() && (got == line.first || got == line.second))
            << "[" << line.group << "] " << line.input << "\n  printed: " << shown.text << "\n  double:  " << line.first
            << "\n  true:    " << line.second;
      },
      &checked);
  EXPECT_GT(checked, 0);
}

}  // namespace
