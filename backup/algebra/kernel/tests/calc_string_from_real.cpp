// A calculator string made from a decimal real: the normal display form,
// with lengths that count the two-byte exponent and infinity marks once.
#include <gtest/gtest.h>

#include <string>

#include "backup/algebra/kernel/decimal/bcd_compare.h"
#include "backup/algebra/kernel/number_text/calc_string_from_real.h"
#include "backup/algebra/kernel/tests/bcd_test_values.h"
#include "backup/algebra/kernel/number_text/txt_number_parse.h"
#include "backup/memstore/text/calc_string.h"

namespace {

// One character to the calculator but two bytes in memory, so the two length checks below differ
// for any text that holds it.
const std::string kExp = "\xEE\x03";

TEST(CalcStringFromReal, NormalDisplayFormWithItsLengths) {
  struct Row {
    const char* value;
    std::string text;
    int chars;
  } rows[] = {
      {"0", "0", 1},
      {"123.45", "123.45", 6},
      {"-2", "-2", 2},
      {"0.05", "0.05", 4},
      {"0.005", "5" + kExp + "-3", 4},                   // below 0.01: scientific
      {"12345678901", "1.23456789" + kExp + "+10", 14},  // ten digits at most
      {"123456789.6", "123456789.6", 11},
      {"0.1234567891234", "0.1234567891", 12},  // rounded to ten digits
      {"1E-200", "1" + kExp + "-200", 6},
      {"-3.5E99", "-3.5" + kExp + "+99", 8},
      {"+inf", "\xEE\x05", 1},
      {"-inf", "-\xEE\x05", 2},
      {"undef", "Undefined", 9},
      {"true", "TRUE", 4},
      {"err16", "Error", 5},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.value);
    CalcString s;
    TxtRealToCalcString(bcd_test::Value(row.value), s);
    EXPECT_EQ(std::string(s.Text()), row.text);
    // Bytes and characters are checked apart: "5", the exponent mark and "-3" make 5 bytes but 4
    // characters.
    EXPECT_EQ(s.ByteLength(), static_cast<int>(row.text.size()));
    EXPECT_EQ(s.CharCount(), row.chars);
  }
}

TEST(CalcStringFromReal, ReplacesTheOldTextAndReadsBackAsTheValue) {
  // The starting text is longer than any of the results, so a tail or a length left over from it
  // would show.
  CalcString s("some earlier text that is longer");
  // No value has more than ten significant digits, so the display form rounds nothing away and
  // reading it back must give an equal number.
  const char* values[] = {"7.25", "-0.0625", "4E-9", "6.02214076E23", "-1"};
  for (const char* v : values) {
    SCOPED_TRACE(v);
    const BcdReal value = bcd_test::Value(v);
    TxtRealToCalcString(value, s);
    // The stored length must match the terminated text after each replacement, whether the new
    // text is longer or shorter than the previous one.
    EXPECT_EQ(s.ByteLength(), static_cast<int>(std::string(s.Text()).size()));
    BcdReal back{};
    TxtParseReal(s.Text(), back);
    EXPECT_EQ(BcdCompare(back, value), BcdEqual) << s.Text();
  }
}

}  // namespace
