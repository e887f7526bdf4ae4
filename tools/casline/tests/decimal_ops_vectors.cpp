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
std::string Canonical(std::string text) {
  static const std::string kMark = "\xE1\xB4\x87";
  text = vectortext::Trim(text);
  for (std::size_t at; (at = text.find(kMark)) != std::string::npos;) text.replace(at, kMark.size(), "E");
  std::string sign;
  if (!text.empty() && text[0] == '-') {
    sign = "-";
    text.erase(0, 1);
  }
  const std::size_t mark = text.find('E');
  int exponent = 0;
  if (mark != std::string::npos) {
    try {
      exponent = std::stoi(text.substr(mark + 1));
    } catch (...) {
      return "";
    }
  }
  const std::string mantissa = text.substr(0, mark);
  std::string digits;
  int point = -1;
  for (char c : mantissa) {
    if (c == '.' && point < 0) {
      point = static_cast<int>(digits.size());
    } else if (c >= '0' && c <= '9') {
      digits.push_back(c);
    } else {
      return "";
    }
  }
  if (digits.empty()) return "";
  if (point < 0) point = static_cast<int>(digits.size());
  const std::size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return "0";
  exponent += point - 1 - static_cast<int>(first);
  digits = digits.substr(first);
  digits.erase(digits.find_last_not_of('0') + 1);
  std::string out = sign + digits.substr(0, 1);
  if (digits.size() > 1) out += "." + digits.substr(1);
  return out + "E" + std::to_string(exponent);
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
