// Byte layout of decimal reals: special values, constants, constructors,
// queries, the wide form, digit packing and the text form.

#include "backup/algebra/kernel/decimal/bcd_convert.h"
#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/decimal/bcd_pack.h"
#include "backup/algebra/kernel/decimal/bcd_real.h"
#include "backup/algebra/kernel/decimal/bcd_text.h"
#include "backup/algebra/kernel/tests/bcd_test_values.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using bcd_test::Hex;
using bcd_test::Value;

// A value with the same byte everywhere makes it visible which bytes a later call writes and which
// it leaves alone.
BcdReal Filled(std::uint8_t byte) {
  BcdReal x;
  std::memset(x.bytes, byte, sizeof x.bytes);
  return x;
}

TEST(BcdRealLayout, SpecialValuesHaveTheirByteImages) {
  struct Row {
    const char* name;
    void (*make)(BcdReal&);
    const char* image;
    BcdKind kind;
  };
  const Row rows[] = {
      {"+inf", BcdMakePlusInfinity, "40 00 00 00 00 00 00 00 00 00 00 10 ", BcdKind::PlusInfinity},
      {"-inf", BcdMakeMinusInfinity, "40 00 00 00 00 00 00 00 00 00 00 60 ", BcdKind::MinusInfinity},
      {"undefined", BcdMakeUndefined, "80 00 00 00 00 00 00 00 00 00 00 00 ", BcdKind::Undefined},
      {"TRUE", BcdMakeTrue, "90 00 00 00 00 00 00 00 00 00 00 00 ", BcdKind::True},
      {"FALSE", BcdMakeFalse, "A0 00 00 00 00 00 00 00 00 00 00 00 ", BcdKind::False},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // The zeros matter: the makers do not write the whole value, so the images below hold only for
    // a cleared start.
    BcdReal x{};
    r.make(x);
    EXPECT_EQ(Hex(x), r.image);
    EXPECT_EQ(BcdKindOf(x), r.kind);
  }
  BcdReal e{};
  // The code is returned as well as stored, so a caller can make the error and pass on its status
  // in one step. Code 17 appears as 0x11 in byte 10, the low byte of the exponent word.
  EXPECT_EQ(BcdMakeError(17, e), 17);
  EXPECT_EQ(Hex(e), "F0 00 00 00 00 00 00 00 00 00 11 00 ");
  EXPECT_EQ(BcdKindOf(e), BcdKind::Error);
  EXPECT_EQ(BcdErrorCode(e), 17);
}

// Undefined writes byte 0 alone, while infinities and errors also write the exponent word in bytes
// 10 and 11. Code that compares whole images must therefore clear the value first.
TEST(BcdRealLayout, MakingASpecialValueKeepsTheOtherBytes) {
  BcdReal x = Filled(0x33);
  BcdMakeUndefined(x);
  EXPECT_EQ(Hex(x), "80 33 33 33 33 33 33 33 33 33 33 33 ");
  x = Filled(0x33);
  BcdMakeMinusInfinity(x);
  EXPECT_EQ(Hex(x), "40 33 33 33 33 33 33 33 33 33 00 60 ");
  x = Filled(0x33);
  BcdMakeError(32, x);
  EXPECT_EQ(Hex(x), "F0 33 33 33 33 33 33 33 33 33 20 00 ");
}

TEST(BcdRealLayout, ConstantsAndSmallIntegers) {
  struct Row {
    const char* name;
    void (*make)(BcdReal&);
    const char* image;
  };
  // Byte 0 holds the first digit and bytes 1 to 7 two digits each, 15 in all. The last two bytes
  // are the exponent word, low byte first: half is digit 5 with word 0x0999, which means 5E-1.
  const Row rows[] = {
      {"half", BcdMakeHalf, "05 00 00 00 00 00 00 00 00 00 99 09 "},
      {"pi", BcdMakePi, "03 14 15 92 65 35 89 80 00 00 00 10 "},
      {"two pi", BcdMakeTwoPi, "06 28 31 85 30 71 79 60 00 00 00 10 "},
      {"half pi", BcdMakeHalfPi, "01 57 07 96 32 67 94 90 00 00 00 10 "},
      {"quarter pi", BcdMakeQuarterPi, "07 85 39 81 63 39 74 50 00 00 99 09 "},
      {"e", BcdMakeE, "02 71 82 81 82 84 59 05 00 00 00 10 "},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // Unlike the special values, constants overwrite all twelve bytes, so no 0x77 may survive.
    BcdReal x = Filled(0x77);
    r.make(x);
    EXPECT_EQ(Hex(x), r.image);
  }

  struct Small {
    std::uint16_t n;
    BcdStatus status;
    const char* image;
  };
  const Small smalls[] = {
      {0, 0, "00 00 00 00 00 00 00 00 00 00 00 00 "},
      {7, 0, "07 00 00 00 00 00 00 00 00 00 00 10 "},
      {10, 0, "01 00 00 00 00 00 00 00 00 00 01 10 "},
  };
  for (const Small& s : smalls) {
    SCOPED_TRACE(s.n);
    BcdReal x = Filled(0x77);
    EXPECT_EQ(BcdFromSmallInt(s.n, x), s.status);
    EXPECT_EQ(Hex(x), s.image);
  }
  // The accepted range ends at 10. From 11 on, status 16 is returned and the value itself becomes
  // error 16.
  for (std::uint16_t n : {std::uint16_t{11}, std::uint16_t{0xFFFF}}) {
    SCOPED_TRACE(n);
    BcdReal x{};
    EXPECT_EQ(BcdFromSmallInt(n, x), 16);
    EXPECT_EQ(BcdErrorCode(x), 16);
  }
}

TEST(BcdRealLayout, ExponentWordCodesSignAndExponent) {
  struct Row {
    const char* value;
    std::uint16_t word;
    std::int16_t exponent;
  };
  // The word is written in decimal digits as 1000 plus the exponent, plus 5000 for a negative
  // number. So -7.5E-3 gives 5000 + 997 = 0x5997 and 1E-999 gives 0x0001. Zero has the word 0x0000
  // but reports exponent 0, not -1000.
  const Row rows[] = {
      {"1", 0x1000, 0},          {"0.5", 0x0999, -1},       {"32767", 0x1004, 4},   {"-32768", 0x6004, 4},
      {"1E999", 0x1999, 999},    {"1E-999", 0x0001, -999},  {"-1E-999", 0x5001, -999}, {"0", 0x0000, 0},
      {"-7.5E-3", 0x5997, -3},   {"9.99E998", 0x1998, 998},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.value);
    const BcdReal x = Value(r.value);
    EXPECT_EQ(BcdExponentWord(x), r.word);
    EXPECT_EQ(BcdExponent(x), r.exponent);
    EXPECT_EQ(x.bytes[8] | x.bytes[9], 0);
  }
  for (const char* special : {"+inf", "-inf", "undef", "true", "false", "err16"}) {
    SCOPED_TRACE(special);
    // 5000 lies outside the range -999 to 999 of real exponents, so it marks a value that has
    // none.
    EXPECT_EQ(BcdExponent(Value(special)), 5000);
  }
}

TEST(BcdRealLayout, KindLooksAtTheTagNibbleOnly) {
  struct Row {
    std::uint8_t byte0;
    std::uint16_t word;
    BcdKind kind;
  };
  // The low nibble of byte 0 is ignored, as 0x47 and 0x93 show, and the unlisted tags 1 and E read
  // as undefined. For infinities the word then decides the sign: 0x5000 is still plus and 0x5001
  // is the first minus.
  const Row rows[] = {
      {0x05, 0x0999, BcdKind::Finite},         {0x40, 0x1000, BcdKind::PlusInfinity},
      {0x40, 0x5000, BcdKind::PlusInfinity},   {0x40, 0x5001, BcdKind::MinusInfinity},
      {0x47, 0x6000, BcdKind::MinusInfinity},  {0x80, 0x1234, BcdKind::Undefined},
      {0x93, 0x0000, BcdKind::True},           {0xA0, 0x9999, BcdKind::False},
      {0xF0, 0x0010, BcdKind::Error},          {0x10, 0x1000, BcdKind::Undefined},
      {0xE5, 0x1000, BcdKind::Undefined},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << std::hex << int{r.byte0} << " " << r.word);
    BcdReal x{};
    x.bytes[0] = r.byte0;
    BcdSetExponentWord(x, r.word);
    EXPECT_EQ(BcdKindOf(x), r.kind);
  }
}

TEST(BcdRealLayout, ErrorQueries) {
  BcdReal e = Value("err28");
  EXPECT_EQ(BcdCheckError(e), 28);
  EXPECT_EQ(BcdKindOf(e), BcdKind::Error);
  // Only the low byte of the word is the code.
  BcdSetExponentWord(e, 0x0311);
  EXPECT_EQ(BcdErrorCode(e), 0x11);
  for (const char* kept : {"1.5", "+inf", "-inf", "0"}) {
    SCOPED_TRACE(kept);
    BcdReal x = Value(kept);
    const BcdReal before = x;
    EXPECT_EQ(BcdCheckError(x), 0);
    EXPECT_EQ(Hex(x), Hex(before));
    EXPECT_EQ(BcdErrorCode(x), 0);
  }
  // The check also changes its argument here: undefined and the truth values report no error but
  // come out as undefined. A caller that still needs TRUE or FALSE must look at the kind first.
  for (const char* made : {"undef", "true", "false"}) {
    SCOPED_TRACE(made);
    BcdReal x = Value(made);
    EXPECT_EQ(BcdCheckError(x), 0);
    EXPECT_EQ(BcdKindOf(x), BcdKind::Undefined);
  }
}

TEST(BcdRealLayout, NonIntegerLooksAtTheDigitsAfterThePoint) {
  // With 15 digits and exponent 13 one digit is left after the point, so 1.23456789012345E13 ends
  // in .5 and counts as fractional. From exponent 14 on no stored digit lies after the point.
  const std::pair<const char*, bool> rows[] = {
      {"2.5", true},   {"3", false},    {"-3", false},  {"0", false},
      {"0.001", true}, {"-0.5", true},  {"123456789012345", false},
      {"1.23456789012345E13", true}, {"1.5E14", false}, {"1E999", false},
      {"+inf", false}, {"undef", false},
  };
  for (const auto& [text, fraction] : rows) {
    SCOPED_TRACE(text);
    EXPECT_EQ(BcdIsNonInteger(Value(text)), fraction);
  }
}

TEST(BcdRealLayout, WideFormMovesTheExponentWord) {
  const BcdReal x = Value("-1.23456789012345E-7");
  BcdWideReal w;
  // A nonzero fill, so the zeros expected in bytes 8 to 11 must have been written by the
  // unpacking.
  std::memset(w.bytes, 0x55, sizeof w.bytes);
  BcdUnpack(x, w);
  EXPECT_EQ(std::memcmp(w.bytes, x.bytes, 8), 0);
  for (int i = 8; i < 12; ++i) EXPECT_EQ(w.bytes[i], 0) << i;
  EXPECT_EQ(BcdWideExponentWord(w), BcdExponentWord(x));

  // Packing drops digits 15..22 and clears bytes 8 and 9.
  BcdWideReal pi;
  // Of these 23 digits the first 15 are kept, giving 3.14159265358979. BcdMakePi ends in 80
  // instead of 79, so the constant and the packed value are not the same image.
  ASSERT_EQ(BcdWideFromDigits("31415926535897932384626", 1, false, pi), 0);
  BcdReal packed = Filled(0x99);
  BcdPack(pi, packed);
  EXPECT_EQ(Hex(packed), "03 14 15 92 65 35 89 79 00 00 00 10 ");
}

TEST(BcdRealLayout, DigitPackingNormalisesAndRefusesBadInput) {
  struct Row {
    const char* digits;
    int point;
    bool negative;
    BcdStatus status;
    const char* image;
  };
  // The point counts from the front of the string: the value is 0.digits times 10^point. So "125"
  // with -2 is 0.00125, and "000125" with 1 is the same number once its leading zeros are dropped.
  // Zero loses both sign and exponent. Digits past the 15th pass only if they are zero; they are
  // refused, not rounded. The accepted points for a nonzero first digit are -998 to 1000, which
  // keeps the exponent within -999 to 999.
  const Row rows[] = {
      {"125", -2, false, 0, "01 25 00 00 00 00 00 00 00 00 97 09 "},
      {"000125", 1, false, 0, "01 25 00 00 00 00 00 00 00 00 97 09 "},
      {"0", 5, true, 0, "00 00 00 00 00 00 00 00 00 00 00 00 "},
      {"0000000000000", 5, false, 0, "00 00 00 00 00 00 00 00 00 00 00 00 "},
      {"123456789012345", 15, true, 0, "01 23 45 67 89 01 23 45 00 00 14 60 "},
      {"12300000000000000000000", 23, false, 0, "01 23 00 00 00 00 00 00 00 00 22 10 "},
      {"1234567890123456", 1, false, 16, nullptr},
      {"12a", 1, false, 16, nullptr},
      {"", 1, false, 16, nullptr},
      {"-1", 1, false, 16, nullptr},
      {"1", 1001, false, 16, nullptr},
      {"1", -999, false, 16, nullptr},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << '"' << r.digits << "\" " << r.point);
    BcdReal x = Filled(0x77);
    EXPECT_EQ(BcdFromDigits(r.digits, static_cast<std::int16_t>(r.point), r.negative, x), r.status);
    // A null image marks a row that must be refused, where the value has to become error 16.
    if (r.image != nullptr) {
      EXPECT_EQ(Hex(x), r.image);
    } else {
      EXPECT_EQ(BcdErrorCode(x), 16);
    }
  }
  BcdWideReal w;
  // The wide form takes 23 significant digits; the 24th is refused in the same way as the 16th in
  // the short form.
  EXPECT_EQ(BcdWideFromDigits("12345678901234567890123", 1, false, w), 0);
  EXPECT_EQ(BcdWideFromDigits("123456789012345678901234", 1, false, w), 16);
}

TEST(BcdRealLayout, TextForm) {
  // Nonzero values print all 15 digits, trailing zeros included, and the exponent is left out only
  // when it is 0. Zero is the bare digit.
  const std::pair<const char*, const char*> rows[] = {
      {"1.5", "1.50000000000000"},
      {"-0.00125", "-1.25000000000000E-3"},
      {"0", "0"},
      {"32767", "3.27670000000000E4"},
      {"-9.99999999999999E-999", "-9.99999999999999E-999"},
      {"1E999", "1.00000000000000E999"},
  };
  for (const auto& [value, text] : rows) {
    SCOPED_TRACE(value);
    char out[kBcdTextBytes];
    BcdToText(Value(value), out);
    EXPECT_STREQ(out, text);
  }
  BcdWideReal w;
  // 0.157... times 10^-1 is 1.57...E-2, so the printed exponent is one less than the point.
  BcdWideFromDigits("15707963267948966192313", -1, true, w);
  char wide[kBcdWideTextBytes];
  BcdWideToText(w, wide);
  EXPECT_STREQ(wide, "-1.5707963267948966192313E-2");
}

TEST(BcdRealLayout, DamagedDigitsNeverReadAsANumber) {
  BcdReal x = Value("1.5");
  // Byte 1 holds the second and third digits, so the 5 survives and the bad low nibble prints as a
  // question mark in third place.
  x.bytes[1] = 0x5C;  // a digit nibble of 12
  char text[kBcdTextBytes];
  BcdToText(x, text);
  EXPECT_STREQ(text, "1.5?000000000000");
  EXPECT_TRUE(std::isnan(BcdToDouble(x)));
  BcdReal y = Value("1");
  BcdSetExponentWord(y, 0x10A0);  // not a decimal exponent
  EXPECT_TRUE(std::isnan(BcdToDouble(y)));
}

// parse(print(x)) = x for values of every digit count and exponent, and the
// double bridge returns 13-digit values unchanged.
TEST(BcdRealLayout, TextRoundTrips) {
  std::mt19937 rng(7);
  for (int i = 0; i < 2000; ++i) {
    const int digits = 1 + static_cast<int>(rng() % 15);
    // The first digit is never 0, so the mantissa really has the chosen number of significant
    // digits.
    std::string mantissa(1, static_cast<char>('1' + rng() % 9));
    for (int d = 1; d < digits; ++d) mantissa += static_cast<char>('0' + rng() % 10);
    // Covers -998 to 1000, the full range of points that packing accepts for such a mantissa.
    const int point = static_cast<int>(rng() % 1999) - 998;
    const bool negative = rng() % 2 != 0;
    BcdReal x;
    ASSERT_EQ(BcdFromDigits(mantissa.c_str(), static_cast<std::int16_t>(point), negative, x), 0);
    SCOPED_TRACE(Hex(x));

    char text[kBcdTextBytes];
    BcdToText(x, text);
    EXPECT_EQ(Hex(Value(text)), Hex(x)) << text;

    // A double keeps 13 digits on the way back, so longer mantissas would not return unchanged.
    // The bounds on the point stay inside the range of normal doubles.
    if (digits <= 13 && point > -300 && point < 300) {
      BcdReal back;
      BcdFromDouble(BcdToDouble(x), back);
      EXPECT_EQ(Hex(back), Hex(x)) << text;
    }
  }
}

// A double becomes its exact binary value's 13 digits rounded half up:
// checked against the full decimal expansion (every double has one of at
// most 767 digits) on random doubles, on values a last bit either side of a
// half in the 13th digit, and on subnormals, whose shortest digits say
// little of their exact value.
TEST(BcdRealLayout, DoublesKeepTheirExactValuesThirteenDigitsRoundedHalfUp) {
  // Independent reference: expands the magnitude in full, cuts it to 13 digits and rounds by hand.
  // The sign is handed on separately, so half up here means away from zero.
  const auto expected = [](double d, BcdReal* want) {
    static char exact[800];
    // One digit before the point and 770 after it exceed the 767 a double can need, so nothing is
    // rounded at this step. The text also fits the 800 bytes with its exponent and terminator.
    const auto r = std::to_chars(exact, exact + sizeof exact - 1, std::fabs(d), std::chars_format::scientific, 770);
    *r.ptr = '\0';
    std::string digits = exact[0] + std::string(exact + 2, 12);
    // Scientific notation has one digit before the point and BcdFromDigits expects none, hence the
    // extra 1.
    int point = std::atoi(std::strchr(exact, 'e') + 1) + 1;
    // Index 1 is the decimal point, so index 14 is the 14th digit. Because the expansion is exact,
    // that digit alone decides: 5 or more means at least half.
    if (exact[14] >= '5') {
      int i = 12;
      while (i >= 0 && digits[i] == '9') digits[i--] = '0';
      if (i >= 0) {
        ++digits[i];
      } else {
        // The carry ran through thirteen nines: 9999999999999 becomes 1 followed by twelve zeros,
        // and the point moves up by one.
        digits = "1" + digits.substr(0, 12);
        ++point;
      }
    }
    return BcdFromDigits(digits.c_str(), static_cast<std::int16_t>(point), d < 0, *want) == 0;
  };
  std::mt19937_64 rng(11);
  std::vector<double> values = {0.1, 1.0 / 3, 2.5e-13, 1.0000000000005, 1.00000000000050004, 9.9999999999995,
                                4.9406564584124654e-324, 2.2250738585072009e-308, 1.7976931348623157e308};
  for (int i = 0; i < 20000; ++i) {
    // Random bit patterns reach the whole range of exponents, but also infinities and NaN, which
    // are filtered out below.
    std::uint64_t bits = rng();
    double d = 0;
    std::memcpy(&d, &bits, sizeof d);
    if (std::isfinite(d) && d != 0) values.push_back(d);
    // The top 53 random bits give a fraction in [0, 1), so this is a whole number below 10^13.
    // Adding 0.5 to it is still exact in a double.
    const double whole = std::floor(std::ldexp(static_cast<double>(rng() >> 11), -53) * 1e13);
    const double half = (whole + 0.5) * std::pow(10.0, static_cast<int>(rng() % 40) - 20);
    // Scaling may round the half, so its two neighbours are tested as well; the reference decides
    // for each on which side it falls.
    values.insert(values.end(), {half, std::nextafter(half, 0.0), std::nextafter(half, 1e300)});
  }
  for (const double d : values) {
    // Whole numbers below 2^53 have their own test, with a reference that works on integers.
    if (d == std::floor(d) && std::fabs(d) < 9007199254740992.0) continue;
    BcdReal want, got;
    ASSERT_TRUE(expected(d, &want));
    BcdFromDouble(d, got);
    EXPECT_EQ(Hex(got), Hex(want)) << std::hexfloat << d;
  }
}

// Reading a value gives the double nearest its text, bit for bit, on both
// sides of the scales (10^-22 .. 10^22 times the 15-digit integer) that are
// read without the text.
TEST(BcdRealLayout, ReadingGivesTheDoubleNearestTheText) {
  // Reference result: from_chars rounds correctly to the nearest double, so the printed text
  // defines the expected bits.
  const auto nearest = [](const BcdReal& x) {
    char text[kBcdTextBytes];
    BcdToText(x, text);
    double d = 0.0;
    std::from_chars(text, text + std::strlen(text), d, std::chars_format::general);
    return d;
  };
  const auto check = [&](const std::string& mantissa, int point, bool negative) {
    BcdReal x;
    ASSERT_EQ(BcdFromDigits(mantissa.c_str(), static_cast<std::int16_t>(point), negative, x), 0);
    const double got = BcdToDouble(x), want = nearest(x);
    // Comparing bytes rather than values also tells 0 from -0 and shows a difference in the last
    // bit.
    EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0) << mantissa << " point " << point << ": " << got << " vs "
                                                       << want;
  };
  // point p: 0.d1..d15 x 10^p, so the 15-digit integer is scaled by 10^(p-15).
  for (const int point : {-7, -6, 0, 1, 15, 37, 38, 39, -300, 300}) {
    check("999999999999999", point, false);
    check("123456789012345", point, true);
    check("100000000000001", point, false);
    check("7", point, false);
  }
  std::mt19937 rng(22);
  for (int i = 0; i < 20000; ++i) {
    const int digits = 1 + static_cast<int>(rng() % 15);
    std::string mantissa(1, static_cast<char>('1' + rng() % 9));
    for (int d = 1; d < digits; ++d) mantissa += static_cast<char>('0' + rng() % 10);
    // One draw in ten spreads over -299 to 299. The others stay within -25 to 55, so both ends of
    // the range from -7 to 37 are crossed often.
    const int point = i % 10 == 0 ? static_cast<int>(rng() % 599) - 299 : static_cast<int>(rng() % 81) - 25;
    check(mantissa, point, rng() % 2 != 0);
  }
}

// A whole-number double is stored as its decimal digits rounded half up to
// 13, by exact integer rounding, up to 2^53 and on either side of it.
TEST(BcdRealLayout, WholeNumbersStoreTheirDigitsRoundedHalfUp) {
  // Reference on the decimal string, free of floating point. The point equals the number of
  // digits, since the value is 0.digits times 10^point.
  const auto expected = [](std::uint64_t n, bool negative) {
    std::string digits = std::to_string(n);
    int point = static_cast<int>(digits.size());
    if (digits.size() > 13) {
      const bool up = digits[13] >= '5';
      digits.resize(13);
      // Carries from the 13th digit towards the front and stops at the first digit that is not 9.
      for (int i = 12; up && i >= 0; --i) {
        if (digits[i] != '9') {
          ++digits[i];
          break;
        }
        digits[i] = '0';
        // Every kept digit was 9: 99999999999995 becomes 1000000000000 with the point raised from
        // 14 to 15, which is 1E14.
        if (i == 0) {
          digits.insert(digits.begin(), '1');
          digits.resize(13);
          ++point;
        }
      }
    }
    BcdReal x;
    EXPECT_EQ(BcdFromDigits(digits.c_str(), static_cast<std::int16_t>(point), negative, x), 0);
    return Hex(x);
  };
  std::vector<std::uint64_t> values = {1, 9, 10, 1234567890123, 9999999999999, 12345678901234, 12345678901235,
                                       99999999999994, 99999999999995, 999999999999950, 1000000000000049,
                                       9007199254740991, 9007199254740992, 9007199254740994};
  std::mt19937_64 rng(53);
  // Shifting by 11 to 63 leaves between 53 bits and one bit, so numbers of many lengths occur and
  // each is exact as a double. A result of zero is possible and is skipped below.
  for (int i = 0; i < 5000; ++i) values.push_back(rng() >> (11 + rng() % 53));
  for (const std::uint64_t n : values) {
    if (n == 0) continue;
    // Both signs must give the same digits: -12345678901235 rounds to -1.234567890124E13, away
    // from zero.
    for (const bool negative : {false, true}) {
      SCOPED_TRACE(std::to_string(n));
      const double d = negative ? -static_cast<double>(n) : static_cast<double>(n);
      BcdReal x;
      BcdFromDouble(d, x);
      EXPECT_EQ(Hex(x), expected(n, negative));
    }
  }
}

TEST(BcdRealLayout, MachineIntegers) {
  const std::pair<std::int32_t, const char*> rows32[] = {
      {0, "0"}, {1, "1"}, {-2147483647 - 1, "-2147483648"}, {2147483647, "2147483647"}, {-100, "-100"}};
  for (const auto& [n, text] : rows32) {
    SCOPED_TRACE(n);
    BcdReal x = Filled(0x77);
    BcdFromInt32(n, x);
    EXPECT_EQ(Hex(x), Hex(Value(text)));
    std::int32_t back = 12345;
    EXPECT_EQ(BcdToInt32(x, back), 0);
    EXPECT_EQ(back, n);
  }
  BcdReal x;
  BcdFromInt16(-32768, x);
  EXPECT_EQ(Hex(x), Hex(Value("-32768")));
  std::int16_t out = 0;
  EXPECT_EQ(BcdToInt16(x, out), 0);
  EXPECT_EQ(out, -32768);

  struct Row {
    const char* value;
    BcdStatus status;
  };
  // An error passes on its own code, infinities and other values without a number give 8, and
  // numbers out of range give 16. 32767.5 and -32768.5 are refused although cutting off the
  // fraction would bring them into range.
  const Row refused[] = {{"err17", 17}, {"+inf", 8}, {"-inf", 8}, {"undef", 8}, {"true", 8},
                         {"32767.5", 16}, {"-32768.5", 16}, {"1E500", 16}};
  for (const Row& r : refused) {
    SCOPED_TRACE(r.value);
    std::int16_t untouched = 99;
    EXPECT_EQ(BcdToInt16(Value(r.value), untouched), r.status);
    // On refusal the output keeps its old value, so callers must test the status before using it.
    EXPECT_EQ(untouched, 99);
  }
}

}  // namespace
