// Decimal answers that must show all 13 digits right, against mpmath: every
// line of these files under tools/oracles/numeric runs through casline's
// line road and must print one of its two accepted answers digit for digit
// (a complex one part by part, written "(re,im)").
// - complex_function_digits.txt (complex_decimal_digits_volume_check.py):
//   sin, cos, tan, sinh, cosh, tanh and e^ of complex numbers of exact or
//   typed parts; built from 13-digit real pieces each part was off in its
//   13th digit, and approx rounded a fraction part first.
// - log_ratio_near_one.txt (log_near_one_volume_check.py): approx of ln and
//   log of rationals near 1, whole or split; the distance from 1 was
//   rounded first and log divided by a 13-digit ln 10.
// - decimal_chains.txt (decimal_chain_volume_check.py): Decimal chains
//   stored and combined, and approx of e to a sum that cancels, whose
//   13-digit steps moved the last digit.
// - rounded_once.txt (rounded_once_volume_check.py): a whole number plus a
//   tiny fraction (its long numerator and denominator were rounded before
//   the division), sin, cos and tan of complex angles in degrees (the
//   angle was scaled to a 13-digit radian angle first), e to x + q pi i
//   (a part that is exactly 0 showed the 13-digit pi's error), functions
//   of trigonometric values near their zeros, and Decimal chains through
//   a stored name.
// - pi_turn_parts.txt (pi_turn_parts_volume_check.py): sin, cos and tan of
//   q pi + y i and e to x + q pi i (the 13-digit pi left a stray part where
//   one is exactly 0, and e^x times cos and sin rounded apart moved the
//   13th digit), and degree angles of 45 beside a small imaginary part.
// - negative_root_parts.txt (negative_root_parts_volume_check.py): roots of
//   negative constants and their powers and products (the angle p pi/q came
//   from the 13-digit pi and each part was up to five units off), a to a
//   power q pi i/ln a, and approx of exact real values (tan(pi/5) as its
//   radical, rounded a step at a time).
// - complex_constant_digits.txt (complex_decimal_digits_volume_check.py
//   --constants): a^(x+y i) with no pi (2^(2i) came out of 13-digit steps
//   a unit off), a rational times e^x e^(q pi i) (the turn rounded, then
//   multiplied), powers of roots of negative constants whose zero part
//   appears only once multiplied out (((-2)^(1/3))^3 showed
//   -2.000000000002-1E-12i), roots of sin, cos and tan of degree angles
//   (the function rounded, then the root), and a root base to a power
//   q pi i/ln base.
// - complex_product_digits.txt (complex_decimal_digits_volume_check.py
//   --products): a constant or a + b i times e^(q pi i), products,
//   quotients and whole powers of a + b i, and principal roots of a + b i
//   and of imaginary constants (each operand rounded, then combined, off
//   by units), and k a^(u+v i) where one part is small beside the other
//   (3*(5/2)^(1-12/7 i) had a real part wrong from its 8th digit).
// - degree_complex_digits.txt (complex_decimal_digits_volume_check.py
//   --degree): whole powers of roots of sin, cos and tan of degree angles
//   (the root rounded, then the power: ((cos(160.5))^(1/4))^2 kept a real
//   part of -1E-13; ((sin(-719.3))^(1/2))^4, a whole power of the function
//   of a typed decimal angle, powered its 13-digit value and was a unit
//   off), and sin, cos and tan in degrees of a complex angle
//   whose real part is a fraction (1/3 was rounded to 13 digits before the
//   angle was formed, and sin(1/3+0.001i) was a unit off).
// - complex_outer_digits.txt (complex_decimal_digits_volume_check.py
//   --outer): abs, arg, ln, e^, sqrt and signum of quotients, products and
//   roots of a + b i (the inner value rounded per part before the outer
//   function: abs(sqrt(-i)) showed 0.9999999999999).
// - complex_trig_digits.txt (--trig): sin, cos, tan, abs, arg and ln of
//   complex constants, and such functions worked on further (2 sin(pi+pi i)
//   and abs(sin(z)) in degrees were rounded a step at a time).
// - complex_hyperbolic_digits.txt (--hyperbolic): sinh, cosh and tanh of
//   complex constants (sinh(-pi+pi i) showed -2.4E-12 i for 0).
// - complex_exponent_digits.txt (--exponent): e to complex constants
//   (e^(-pi/2-pi i) a unit off), complex powers of a + b i ((4+4i)^(-7-2i)
//   off from the tenth digit) and (-1+sqrt(3) i)^3 (8.000000000001 for 8).
// - typed_decimal_powers.txt (engine/core/exact_power_volume.py): typed
//   decimals to whole and fraction powers (the exponent was rounded to 13
//   digits first: 1000.^(1/3) showed 9.999999999998).
// - near_one_powers.txt (engine/core/near_one_power_volume.py): values
//   near 1 to large whole powers, typed, as a sum or as a fraction (the
//   double's error of the base, or the sum's rounding, times the exponent:
//   1.0000001^10000000 was 1,587 units off).
// - large_angle_trig.txt (engine/numbers/large_argument_trig_decimal_volume.py):
//   sin, cos and tan of large exact angles (sqrt(2)*10^6 was rounded to 13
//   digits first, and the sine kept seven right).
// - list_spread_digits.txt (engine/matrices_complex/list_spread_decimal_volume.py
//   --against): variance, stdDev and det of typed decimals whose mean is
//   large against their spread (13-digit steps kept the differences'
//   noise: variance({1001.1,1001.2,1001.3}) showed 9.99999999999E-3).
// - decimal_factorial_digits.txt (engine/lists_relations/
//   factorial_combinations_volume.py --against): factorials, nCr and nPr of
//   whole decimals (multiplied in 13-digit steps, 170.! was 11 units off and
//   nCr(28.,11) showed 21474179.99999).
// - decimal_sign_digits.txt (engine/calculus/sum_product_volume.py
//   --against): sums and products between numbers of terms with a typed
//   decimal (the decimal base carried through a closed form gave
//   2.000000000003 for the sum of k 0.5^k from 1 to 50, and the product of
//   1.001k/(k+1) from 1 to 1000 gave Overflow).
// - decimal_limit_digits.txt (engine/calculus/limit_volume.py --against):
//   limits at a whole point of powers of a typed decimal (worked out
//   exactly, 1001^1000 passed the integers' size: Overflow).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tools/casline/tests/moded_vector_file.h"
#include "tools/casline/tests/vector_text.h"
#include "testing/vector_sample.h"

// Named apart: the unity build joins this file with other vector tests.
namespace thirteen_digits {
namespace {

namespace fs = std::filesystem;

const fs::path kFolder = fs::path(ROMWRIGHT_SOURCE_DIR) / "tools" / "oracles" / "numeric";

// A printed answer in the vectors' form: "(re,im)" for a complex one, the
// canonical number otherwise ("Undefined" as printed); empty for other text.
std::string Shown(std::string text, bool complex) {
  static const std::string kImagUnit = "\xE2\x85\x88";
  static const std::string kExponentMark = "\xE1\xB4\x87";
  text = vectortext::ReplaceAll(vectortext::Trim(text), "\xE2\x88\x92", "-");
  if (text == "Undefined") return text;
  if (!complex) return vectortext::CanonicalNumber(text);
  if (text.size() < kImagUnit.size() || text.compare(text.size() - kImagUnit.size(), kImagUnit.size(), kImagUnit) != 0)
    return "(" + vectortext::CanonicalNumber(text) + ",0)";
  const std::string body = vectortext::ReplaceAll(text.substr(0, text.size() - kImagUnit.size()), kExponentMark, "E");
  std::size_t cut = std::string::npos;
  for (std::size_t i = body.size(); i-- > 1;) {
    if ((body[i] == '+' || body[i] == '-') && body[i - 1] != 'E') {
      cut = i;
      break;
    }
  }
  std::string re = cut == std::string::npos ? "0" : body.substr(0, cut);
  std::string im = cut == std::string::npos ? body : body.substr(cut);
  if (!im.empty() && im[0] == '+') im.erase(0, 1);
  if (im.empty() || im == "-") im += "1";
  return "(" + vectortext::CanonicalNumber(re) + "," + vectortext::CanonicalNumber(im) + ")";
}

// No line of these files reads an earlier one (no ans, no store), so the
// sanitizer build may take a sample.
void CheckFile(const char* name, bool complex) {
  int checked = 0;
  testing_support::VectorSample sample;
  vectortext::RunModedVectorFile(
      kFolder / name,
      [complex](const vectortext::ModedLine& line, const casline::ShownLine& shown) {
        const std::string got = shown.ok ? Shown(shown.text, complex) : "";
        EXPECT_TRUE(!got.empty() && (got == line.first || got == line.second))
            << "[" << line.group << "] " << line.input << "\n  printed: " << shown.text << "\n  wanted:  " << line.first
            << " or " << line.second;
      },
      &checked, &sample);
  EXPECT_GT(checked, 0);
}

TEST(ThirteenDigitVectors, ComplexFunctionsRoundEachPartOnce) { CheckFile("complex_function_digits.txt", true); }

TEST(ThirteenDigitVectors, LogarithmsOfRatiosNearOneFromTheExactDifference) {
  CheckFile("log_ratio_near_one.txt", false);
}

TEST(ThirteenDigitVectors, DecimalChainsAndExpOfCancellingSums) { CheckFile("decimal_chains.txt", false); }

TEST(ThirteenDigitVectors, SumsDegreeAnglesAndQuarterTurnsRoundOnce) { CheckFile("rounded_once.txt", true); }

TEST(ThirteenDigitVectors, PiMultipleAnglesKeepExactZeroPartsAndRoundOnce) { CheckFile("pi_turn_parts.txt", true); }

TEST(ThirteenDigitVectors, RootsOfNegativeConstantsAndTheirPowersRoundEachPartOnce) {
  CheckFile("negative_root_parts.txt", true);
}

TEST(ThirteenDigitVectors, ImaginaryPowersScaledTurnsAndDegreeRootsRoundEachPartOnce) {
  CheckFile("complex_constant_digits.txt", true);
}

TEST(ThirteenDigitVectors, ProductsQuotientsAndRootsOfComplexConstantsRoundEachPartOnce) {
  CheckFile("complex_product_digits.txt", true);
}

TEST(ThirteenDigitVectors, PowersOfDegreeTrigRootsAndComplexDegreeAnglesRoundOnce) {
  CheckFile("degree_complex_digits.txt", true);
}

TEST(ThirteenDigitVectors, FunctionsOfComplexQuotientsAndRootsTakeTheUnroundedValue) {
  CheckFile("complex_outer_digits.txt", true);
}

TEST(ThirteenDigitVectors, TrigAbsAndArgOfComplexConstantsRoundEachPartOnce) {
  CheckFile("complex_trig_digits.txt", true);
}

TEST(ThirteenDigitVectors, HyperbolicFunctionsOfComplexConstantsRoundEachPartOnce) {
  CheckFile("complex_hyperbolic_digits.txt", true);
}

TEST(ThirteenDigitVectors, ExponentialsAndComplexPowersOfComplexConstantsRoundEachPartOnce) {
  CheckFile("complex_exponent_digits.txt", true);
}

TEST(ThirteenDigitVectors, TypedDecimalsToFractionPowersTakeTheExactExponent) {
  CheckFile("typed_decimal_powers.txt", false);
}

TEST(ThirteenDigitVectors, PowersOfValuesNearOneKeepTheirDistanceFromOne) { CheckFile("near_one_powers.txt", false); }

TEST(ThirteenDigitVectors, TrigOfLargeExactAnglesReadsTheAngleExactly) { CheckFile("large_angle_trig.txt", false); }

TEST(ThirteenDigitVectors, SpreadsAndDeterminantsOfTypedDecimalsRoundOnce) {
  CheckFile("list_spread_digits.txt", false);
}

TEST(ThirteenDigitVectors, FactorialsAndCountsOfWholeDecimalsRoundOnce) {
  CheckFile("decimal_factorial_digits.txt", false);
}

TEST(ThirteenDigitVectors, SumsAndProductsOfTypedDecimalTermsRoundOnce) {
  CheckFile("decimal_sign_digits.txt", false);
}

TEST(ThirteenDigitVectors, LimitsOfTypedDecimalPowersAtAPointRoundOnce) {
  CheckFile("decimal_limit_digits.txt", false);
}

}  // namespace
}  // namespace thirteen_digits
