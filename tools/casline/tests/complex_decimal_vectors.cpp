// Complex square roots, powers, moduli, logarithms and inverse functions in
// Decimal Complex mode against mpmath: every line of
// tools/oracles/numeric/complex_decimal.txt, complex_quotients.txt,
// complex_ln_near_one.txt and
// inverse_cuts.txt (written by
// tools/oracles/complex_decimal_oracle.py), inverse_hyperbolic.txt
// (tools/oracles/inverse_hyperbolic_oracle.py) and decimal_trig_digits.txt
// (tools/oracles/decimal_trig_digits_oracle.py) runs through
// casline's line road, and each printed part must match the oracle's
// within 1e-11 of that part's own size (a quotient's parts digit for
// digit); a part the oracle has as 0 must
// print as 0. Parts are judged one by one so that a small part with the
// wrong sign or size cannot hide beside a large one.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "tools/casline/casline_options.h"
#include "tools/casline/casline_session.h"
#include "tools/casline/tests/moded_vector_file.h"
#include "tools/casline/tests/vector_text.h"

namespace {

namespace fs = std::filesystem;

const fs::path kNumericVectorFolder = fs::path(ROMWRIGHT_SOURCE_DIR) / "tools" / "oracles" / "numeric";
constexpr double kPartTolerance = 1e-11;
// The inverse functions go through logarithms whose arguments cancel: up
// to two of the 13 digits are lost, far from a wrong side of a cut.
constexpr double kInversePartTolerance = 1e-10;

bool PartMatches(double got, double want, double tolerance, double floor = 0) {
  if (want == 0) return got == 0;
  return std::fabs(got - want) <= std::fmax(tolerance * std::fabs(want), floor);
}

// floor: an absolute error every part may have besides its relative one.
void CheckEachComplexPart(const fs::path& file, double tolerance, double floor = 0) {
  int checked = 0;
  vectortext::RunModedVectorFile(
      file,
      [tolerance, floor](const vectortext::ModedLine& line, const casline::ShownLine& shown) {
        const double wantRe = std::strtod(line.first.c_str(), nullptr);
        const double wantIm = std::strtod(line.second.c_str(), nullptr);
        double re = 0, im = 0;
        const bool parsed = shown.ok && vectortext::ParsePrintedParts(shown.text, &re, &im);
        EXPECT_TRUE(parsed && PartMatches(re, wantRe, tolerance, floor) && PartMatches(im, wantIm, tolerance, floor))
            << "[" << line.group << "] " << line.input << "\n  printed: " << shown.text << "\n  oracle:  " << line.first
            << " " << line.second;
      },
      &checked);
  EXPECT_GT(checked, 0);
}

TEST(ComplexDecimalVectors, EachPartMatchesTheOracle) {
  CheckEachComplexPart(kNumericVectorFolder / "complex_decimal.txt", kPartTolerance);
}

// Near the unit circle the real part of ln z is small: ln of the modulus
// rounded to 13 digits lost all of it below the 13th digit of |z|
// (ln(1.000000000002-8.91281E-7i) had 3.0E-12 for 2.397E-12).
TEST(ComplexDecimalVectors, LogarithmNearTheUnitCircleKeepsItsSmallRealPart) {
  CheckEachComplexPart(kNumericVectorFolder / "complex_ln_near_one.txt", kPartTolerance, 1e-15);
}

// A quotient with a complex number is one division per part: a complex
// number over a real or a whole number, a real over a complex number (the
// numerator times the conjugate over the squared modulus), typed, read
// back or as list elements. Each part must be the true quotient rounded to
// its 13 digits, digit for digit: a product with a reciprocal rounded to
// 13 digits first was a unit off ((0.3+0.6i)/3 gave 0.09999999999999).
TEST(ComplexDecimalVectors, QuotientsWithAComplexNumberRoundEachPartOnce) {
  CheckEachComplexPart(kNumericVectorFolder / "complex_quotients.txt", 0.0);
}

// On a cut the value is the one the logarithm formulas give for exact
// input: cosh⁻¹ of a real below -1 has +pi in its imaginary part, and
// between -1 and 1 no real part at all.
TEST(ComplexDecimalVectors, InverseFunctionsTakeTheirPrincipalValuesOnTheCuts) {
  CheckEachComplexPart(kNumericVectorFolder / "inverse_cuts.txt", kInversePartTolerance);
}

// Where the logarithm formulas cancel (a large negative real part, a point
// beside the cut of sinh⁻¹, a small argument, a point near 1 or -1) every
// part keeps its 13 digits, in Decimal mode and under approx alike.
TEST(ComplexDecimalVectors, InverseHyperbolicFunctionsKeepTheirDigitsWhereTheFormulasCancel) {
  CheckEachComplexPart(kNumericVectorFolder / "inverse_hyperbolic.txt", kPartTolerance);
}

// tan far from the real axis (nearly +-i, its real part below the range
// zero), arcsine and arccosine where iz nearly cancels the root, arctangent
// near its branch points, and the inverse functions of reals within a few
// units of 1: every part keeps its 13 digits, in radians and degrees and
// under approx (tan(1+355i) printed 0, arcsin(0.1+100i) had 1.00005E-3 for
// 9.9995E-4, arccosh(1.000000001) was off from the 8th digit).
TEST(ComplexDecimalVectors, TrigonometricFunctionsKeepTheirDigitsWhereTheFormulasFail) {
  CheckEachComplexPart(kNumericVectorFolder / "decimal_trig_digits.txt", kPartTolerance);
}

// sin, cos and tan of a complex angle in degrees (degree_complex_trig.txt):
// the real part's whole quarter turns come off exactly, so a part that is
// 0 prints 0 (tan(90+0.7i) had a real part of -6.9E-10, sin(720+1.5i) one
// of 8.3E-13) and cos(645+0.2i) kept its 11th digit.
TEST(ComplexDecimalVectors, DegreeTrigOfComplexAnglesTakesQuarterTurnsOffExactly) {
  CheckEachComplexPart(kNumericVectorFolder / "degree_complex_trig.txt", kPartTolerance);
}

// ln, log and log with a base near 1 (log_near_one.txt), of typed decimals
// and of fractions, in Decimal mode and under approx: log(1.0000000001) was
// off from the 7th digit, and ln(1+1/10^10), split into logarithms of prime
// powers, from the 5th.
TEST(ComplexDecimalVectors, LogarithmsNearOneKeepTheirDigits) {
  CheckEachComplexPart(kNumericVectorFolder / "log_near_one.txt", kPartTolerance);
}

}  // namespace
