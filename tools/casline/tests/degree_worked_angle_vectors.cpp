// sin, cos and tan in Degree and Decimal mode of angles worked out rather
// than typed (from typed numbers, a stored real, a stored list, the
// coordinate conversions, derivatives and integrals given a value, ans
// divided by a whole number): every line of
// tools/oracles/numeric/degree_worked_angles.txt (written by
// tools/oracles/degree_worked_angle_oracle.py, an exact degree oracle) runs
// through casline's line road. A 0 or Undefined must print as such: scaled
// by a 13-digit pi/180 first, tan(b-90) of a stored 180 was a large
// number and cos(b/2) about 1E-13; diff(tan(x),x)|x=90. was 1.6E24 and
// diff(sin(x),x)|x=90. -1.8E-15, the derivative's angle taken in radians;
// tan(ans(1)/2) after 179. was off in its 11th digit; an integral up to a
// typed 1 showed 8.7264E-3, its sine and cosine bounded in degrees;
// diff(x*sin(x),x,2)|x=208.76 was wrong from the 9th digit, and the
// integral of tan(t/4) from x to 2x given x was a non-real result; an
// integral across a pole of 1/cos(t)^2 given its bound showed a number, and
// so did tan(2x + 1) from 0 to 1 in radians and tan(t - 30) from 0 to 150
// degrees in Standard mode; a short sum of integrals of cos was off in its
// 12th digit. Constants whose terms cancel show their value's own rounding
// however they are worked out: 1-sin(89.97) in Decimal mode without approx
// kept the noise of its 13-digit steps (1.370777999998E-7),
// approx(1/(1-sin(89.9988))) showed seven sure digits as 4559453000, and
// cos(89.999955785115492671) was taken on its angle's 13 digits. Complex
// values too: the real part of (1+cos(179.9843))+(1-sin(90.0000514))i kept
// the steps' noise, (sin(90.000457)-1)^(1/2) took the root of a noisy
// difference (0 below the steps, in Real mode for Non-Real), ln of such a
// difference was -infinity; sin(1-sin(90.12)) was a unit off,
// (1-sin(x))|x=89.999997 and values below 1E-104 showed 0, an identity
// that is 0 3.9E-21, sin^-1(0.3) 17.45760312373, and Radian Decimal
// 1-sin(1.57) 3.170682000286E-7.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "testing/vector_sample.h"
#include "tools/casline/casline_options.h"
#include "tools/casline/casline_session.h"
#include "tools/casline/tests/directive_line.h"
#include "tools/casline/tests/moded_vector_file.h"
#include "tools/casline/tests/vector_text.h"

// Named apart: the unity build joins this file with other vector tests.
namespace degree_worked_angles {
namespace {

namespace fs = std::filesystem;

const fs::path kVectorFile =
    fs::path(ROMWRIGHT_SOURCE_DIR) / "tools" / "oracles" / "numeric" / "degree_worked_angles.txt";

// A printed number, its minus sign as ASCII or as shown.
using Number = vectortext::PrintedNumber;

bool Parse(const std::string& text, Number* out) {
  static const std::string kMinus = "\xE2\x88\x92";
  return vectortext::ParsePrintedNumber(vectortext::ReplaceAll(text, kMinus, "-"), out);
}

// One printed element against the wanted one: Undefined and 0 exactly,
// others digit for digit ("exact") or within the given units of the wanted
// last digit ("near" one, "near3" three).
bool Matches(const std::string& got, const std::string& want, bool exact, int digits, double units = 1) {
  if (want == "Undefined") return vectortext::Trim(got) == "Undefined";
  // A divergent integral: its infinity, signed, never a number.
  if (want == "\xE2\x88\x9E" || want == "-\xE2\x88\x9E")
    return vectortext::ReplaceAll(vectortext::Trim(got), "\xE2\x88\x92", "-") == want;
  Number g, w;
  if (!Parse(got, &g) || !Parse(want, &w)) return false;
  if (w.digits.empty() || exact) return g.negative == w.negative && g.digits == w.digits && g.exponent == w.exponent;
  if (g.digits.empty()) return false;
  const auto value = [](const Number& n) {
    return (n.negative ? -1.0L : 1.0L) * std::stold("0." + n.digits) * std::pow(10.0L, n.exponent + 1);
  };
  const long double unit = std::pow(10.0L, w.exponent - (digits - 1));
  return std::fabs(value(g) - value(w)) <= (units + 0.01L) * unit;
}

// Every digit printed right: within one unit of the last digit printed
// (the answer shows only the digits its bounds fix), and right to the
// given digits, so that a short answer cannot pass for a long one.
bool SureDigits(const std::string& got, const std::string& want, int digits) {
  Number g, w;
  if (!Parse(got, &g) || !Parse(want, &w) || g.digits.empty() || w.digits.empty()) return false;
  const auto value = [](const Number& n) {
    return (n.negative ? -1.0L : 1.0L) * std::stold("0." + n.digits) * std::pow(10.0L, n.exponent + 1);
  };
  const long double error = std::fabs(value(g) - value(w));
  const long double lastUnit = std::pow(10.0L, g.exponent - static_cast<int>(g.digits.size() - 1));
  return error <= 1.01L * lastUnit && error <= std::pow(10.0L, 1 - digits) * std::fabs(value(w));
}

// Every digit printed is the value's own rounding, half up at the last one
// printed (not merely within a unit of it), and there are at least the given
// digits.
bool RoundedDigits(const std::string& got, const std::string& want, int digits) {
  Number g, w;
  if (!Parse(got, &g) || !Parse(want, &w) || g.digits.empty() || w.digits.empty()) return false;
  const std::size_t shown = g.digits.size();
  if (g.negative != w.negative || static_cast<int>(shown) < digits || w.digits.size() <= shown) return false;
  std::string rounded = w.digits.substr(0, shown);
  int exponent = w.exponent;
  if (w.digits[shown] >= '5') {
    std::size_t i = shown;
    while (i > 0 && rounded[i - 1] == '9') rounded[--i] = '0';
    if (i == 0) {
      rounded.insert(rounded.begin(), '1');
      rounded.pop_back();
      ++exponent;
    } else {
      ++rounded[i - 1];
    }
  }
  rounded.erase(rounded.find_last_not_of('0') + 1);
  return rounded == g.digits && exponent == g.exponent;
}

bool WithinRelative(const std::string& got, const std::string& want, long double tolerance) {
  Number g, w;
  if (!Parse(got, &g) || !Parse(want, &w) || g.digits.empty() || w.digits.empty()) return false;
  const auto value = [](const Number& n) {
    return (n.negative ? -1.0L : 1.0L) * std::stold("0." + n.digits) * std::pow(10.0L, n.exponent + 1);
  };
  return std::fabs(value(g) - value(w)) <= tolerance * std::fabs(value(w));
}

// A printed real or complex number as its real and imaginary parts ("0"
// for a part not printed); false where it is no such number.
bool ComplexParts(const std::string& text, std::string* re, std::string* im) {
  static const std::string kI = "\xE2\x85\x88";
  static const std::string kMark = "\xE1\xB4\x87";
  const std::string t = vectortext::ReplaceAll(vectortext::Trim(text), "\xE2\x88\x92", "-");
  if (t.size() < kI.size() || t.compare(t.size() - kI.size(), kI.size(), kI) != 0) {
    *re = t;
    *im = "0";
    return !t.empty();
  }
  const std::string body = t.substr(0, t.size() - kI.size());
  // The imaginary part starts at the last sign that follows no exponent mark.
  std::size_t cut = std::string::npos;
  for (std::size_t i = body.size(); i-- > 1;) {
    const bool afterMark = i >= kMark.size() && body.compare(i - kMark.size(), kMark.size(), kMark) == 0;
    if ((body[i] == '+' || body[i] == '-') && !afterMark) {
      cut = i;
      break;
    }
  }
  *re = cut == std::string::npos ? "0" : body.substr(0, cut);
  *im = cut == std::string::npos ? body : body.substr(body[cut] == '+' ? cut + 1 : cut);
  if (*im == "" || *im == "-") *im += "1";
  return true;
}

std::vector<std::string> Elements(const std::string& text) {
  const std::string t = vectortext::Trim(text);
  if (t.size() < 2 || t.front() != '{' || t.back() != '}') return {t};
  return vectortext::SplitTrimmed(t.substr(1, t.size() - 2), ",");
}

TEST(DegreeWorkedAngleVectors, ParsesPrintedNumbers) {
  EXPECT_TRUE(Matches("0.5", "5E-1", true, 13));
  EXPECT_TRUE(Matches("-1.732050807569", "-1.732050807568E0", false, 13));
  EXPECT_FALSE(Matches("-1.732050807566", "-1.732050807568E0", false, 13));
  EXPECT_FALSE(Matches("-1.03\xE1\xB4\x87-13", "0", true, 13));
  EXPECT_FALSE(Matches("-9.670099380792\xE1\xB4\x87+12", "Undefined", true, 13));
  EXPECT_EQ(Elements("{1.732050808,Undefined}").size(), 2u);
  EXPECT_TRUE(Matches("\xE2\x88\x92\xE2\x88\x9E", "-\xE2\x88\x9E", true, 13));
  EXPECT_FALSE(Matches("\xE2\x88\x9E", "-\xE2\x88\x9E", true, 13));
  EXPECT_FALSE(Matches("-387.2490233818", "\xE2\x88\x9E", true, 13));
  EXPECT_TRUE(SureDigits("8.72642473818\xE1\xB4\x87-3", "8.7264247381820464E-3", 11));
  EXPECT_TRUE(SureDigits("2.99862941", "2.998629409502034E0", 8));
  EXPECT_FALSE(SureDigits("8.7264\xE1\xB4\x87-3", "8.7264247381820464E-3", 11));
  EXPECT_FALSE(SureDigits("8.726424720003\xE1\xB4\x87-3", "8.7264247381820464E-3", 11));
  EXPECT_TRUE(SureDigits("2.9834587613\xE1\xB4\x87-3", "2.9834587612991722E-3", 12));
  EXPECT_FALSE(SureDigits("717.8596381", "7.1785963812600954E2", 12));
  EXPECT_FALSE(SureDigits("-3.870660503086\xE1\xB4\x87-6", "-3.8706605071247096E-6", 12));
  EXPECT_TRUE(RoundedDigits("-7.907546495639\xE1\xB4\x87-5", "-7.9075464956385009632E-5", 12));
  EXPECT_TRUE(RoundedDigits("-7.90754649564\xE1\xB4\x87-5", "-7.9075464956385009632E-5", 11));
  EXPECT_FALSE(RoundedDigits("-7.907546495638\xE1\xB4\x87-5", "-7.9075464956385009632E-5", 12));
  EXPECT_FALSE(RoundedDigits("-7.90754649563\xE1\xB4\x87-5", "-7.9075464956385009632E-5", 11));
  EXPECT_FALSE(RoundedDigits("-7.90754649564\xE1\xB4\x87-5", "-7.9075464956385009632E-5", 13));
  EXPECT_TRUE(RoundedDigits("10", "9.99999999999996E0", 1));
  EXPECT_TRUE(WithinRelative("-0.5312500000004", "-5.3125E-1", 1e-11L));
  EXPECT_FALSE(WithinRelative("0.9997893662391", "3.8461538461538462E-1", 1e-11L));
  EXPECT_FALSE(WithinRelative("cos(2*2)", "3.8461538461538462E-1", 1e-11L));
  std::string re, im;
  ASSERT_TRUE(ComplexParts("3.754257366671\xE1\xB4\x87-8+4.023935191898\xE1\xB4\x87-13\xE2\x85\x88", &re, &im));
  EXPECT_EQ(re, "3.754257366671\xE1\xB4\x87-8");
  EXPECT_EQ(im, "4.023935191898\xE1\xB4\x87-13");
  ASSERT_TRUE(ComplexParts("\xE2\x88\x92" "5.6399930631\xE1\xB4\x87-6\xE2\x85\x88", &re, &im));
  EXPECT_EQ(re, "0");
  EXPECT_EQ(im, "-5.6399930631\xE1\xB4\x87-6");
  ASSERT_TRUE(ComplexParts("-24.18002738867+3.14159265359\xE2\x85\x88", &re, &im));
  EXPECT_EQ(re, "-24.18002738867");
  EXPECT_EQ(im, "3.14159265359");
  ASSERT_TRUE(ComplexParts("0.5", &re, &im));
  EXPECT_EQ(im, "0");
}

// One vector line: each element as its kind asks.
void CheckLine(const vectortext::ModedLine& line, const casline::ShownLine& shown) {
  const bool exact = line.second == "exact";
  const double units = line.second == "near3" ? 3 : 1;
  const std::vector<std::string> got = Elements(shown.ok ? shown.text : "");
  const std::vector<std::string> want = Elements(line.first);
  const int digits = want.size() > 1 || line.first.front() == '{' ? 10 : 13;
  bool ok = shown.ok && got.size() == want.size();
  // "sure12" or "sure9": every digit shown right, and at least 12 (9) of
  // them.
  int sureDigits = digits == 13 ? 11 : 9;
  if (line.second.rfind("sure", 0) == 0 && line.second.size() > 4) sureDigits = std::stoi(line.second.substr(4));
  // "roundN": every digit shown is the value's rounding, at least N of them.
  const bool rounding = line.second.rfind("round", 0) == 0;
  // "text": printed as it is written (TRUE, FALSE).
  if (line.second == "text") {
    EXPECT_TRUE(shown.ok && vectortext::Trim(shown.text) == line.first)
        << "[" << line.group << "] " << line.input << "\n  printed: " << shown.text << "\n  wanted:  " << line.first;
    return;
  }
  // "error": an error whose message holds the wanted word (Non-Real).
  if (line.second == "error") {
    EXPECT_TRUE(!shown.ok && shown.text.find(line.first) != std::string::npos)
        << "[" << line.group << "] " << line.input << "\n  printed: " << shown.text << "\n  wanted:  an error "
        << line.first;
    return;
  }
  // "croundN": a complex value "re,im" (either may be 0), each part printed
  // as its own rounding with at least N digits, or 0 where it is 0.
  if (line.second.rfind("cround", 0) == 0) {
    const std::vector<std::string> parts = vectortext::SplitTrimmed(line.first, ",");
    std::string re, im;
    bool fits = shown.ok && parts.size() == 2 && ComplexParts(shown.text, &re, &im);
    const int least = fits ? std::stoi(line.second.substr(6)) : 0;
    for (int k = 0; fits && k < 2; ++k) {
      const std::string& got = k == 0 ? re : im;
      fits = parts[k] == "0" ? got == "0" : RoundedDigits(got, parts[k], least);
    }
    EXPECT_TRUE(fits) << "[" << line.group << "] " << line.input << "\n  printed: " << shown.text
                      << "\n  wanted:  " << line.first << " (" << line.second << ")";
    return;
  }
  // "rel11": within 1E-11 of the wanted value, relatively.
  const bool relative = line.second == "rel11";
  for (std::size_t i = 0; ok && i < want.size(); ++i)
    ok = relative ? WithinRelative(got[i], want[i], 1e-11L)
         : rounding ? RoundedDigits(got[i], want[i], std::stoi(line.second.substr(5)))
         : line.second.rfind("sure", 0) == 0 ? SureDigits(got[i], want[i], sureDigits)
                                             : Matches(got[i], want[i], exact, digits, units);
  EXPECT_TRUE(ok) << "[" << line.group << "] " << line.input << "\n  printed: " << shown.text
                  << "\n  wanted:  " << line.first << " (" << line.second << ")";
}

TEST(DegreeWorkedAngleVectors, EachAngleIsSettledInDegrees) {
  int checked = 0;
  testing_support::VectorSample sample;
  vectortext::RunModedVectorFile(kVectorFile, CheckLine, &checked, &sample);
  EXPECT_GT(checked, 2000);
}

// The same care in Radian mode through the other routes
// (tools/oracles/numeric/radian_pi_routes.txt, mpmath): a multiple of pi
// less a list of typed decimals element by element as the typed line
// (pi/2-{1.5707963} showed {2.6795E-8}), tangents that cancel through
// | and seq (tan(x)-x|x=0.007 was wrong from the 9th digit), and a multiple
// of pi by the index of seq, a sum or a product, which took pi at 13 digits
// once the index was put in (seq(j*pi/2-1.5707963,j,1,1) showed
// {2.6795E-8}) or folded a 15-digit decimal beside it to 13 digits before
// (a sum at 5772013 showed 1.999999536127 for 1.999999896127); and sin,
// cos and tan of a list of multiples of pi beside a decimal, each element
// on its exact sum (tan({3pi}+9.42478) was wrong from the 6th digit), in
// Degree mode too at the file's end ({2224168pi,pi}+6987430. degrees). The
// Degree part also holds quarter turns whose multiples of pi cancel beside
// a nested decimal (tan(32pi-(32pi-90.0)) was a large number, not
// Undefined), a multiple of pi alone (tan(365203601pi) was wrong from the
// fifth digit) and seq of the index times pi beside a decimal (at j = 8,
// j*pi-25.13274123 showed {-1.280000106E-9} for {-1.281654092E-9}); a
// list of multiples of pi beside a list of decimals ({pi,2pi}-{..} took
// pi at 13 digits), a stored number beside the index times pi, sums of
// more than 200 such values (the closed form was wrong from the 2nd digit
// or stood unevaluated; each term rounded to 13 digits, the sum of
// sin(j*pi) from 1 to 228 was wrong from the 10th, and a product of 280
// cosines in 13-digit steps in its 13th) and stored multiples of pi halved or scaled
// (sin(a/2) of a stored 1000000pi was wrong from the sixth digit).
TEST(DegreeWorkedAngleVectors, RadianPiSumsAndTangentsThroughEachRoute) {
  int checked = 0;
  vectortext::RunModedVectorFile(
      fs::path(ROMWRIGHT_SOURCE_DIR) / "tools" / "oracles" / "numeric" / "radian_pi_routes.txt", CheckLine, &checked);
  EXPECT_GT(checked, 40);
}

// Sums and products of sin, cos and tan of a rational times the index, in
// both units, Decimal mode and approx() (tools/oracles/numeric/
// trig_index_sums.txt, written by tools/oracles/trig_index_sum_oracle.py,
// mpmath on the exact angles): every digit shown right. In radians the
// closed form at 13 digits lost the last digits (the sum of sin(7j) from
// 1 to 571 showed 0.8888069465441 for ...438) or ran out of memory; a
// stored bound, a bound typed with a point or an element of a stored list
// left the sign to the closed form; a stored closed form approximated by
// name lost digits where its terms cancel; and a product that passed the
// decimal range before a zero term gave Overflow for 0.
TEST(DegreeWorkedAngleVectors, TrigIndexSumsShowOnlyRightDigits) {
  int checked = 0;
  testing_support::VectorSample sample;
  vectortext::RunModedVectorFile(
      fs::path(ROMWRIGHT_SOURCE_DIR) / "tools" / "oracles" / "numeric" / "trig_index_sums.txt", CheckLine, &checked,
      &sample);
  EXPECT_GT(checked, 60);
}

// sin, cos and tan of a fraction of degrees on its exact value through
// the other routes (tools/oracles/numeric/degree_fraction_routes.txt,
// written by tools/oracles/degree_fraction_routes_oracle.py, mpmath): a
// numerator from 2^48 up to 2^52 beside a quarter turn (divided out to 13
// digits, sin(360000002520001/1000000007) showed 0), a typed list holding
// fractions (sin({-16383/13,10710/7}) was wrong from the 10th digit), and
// approx() of the function of ans(1), of a fraction times a list, and of x
// under |x=... (approx(sin(x))|x=30 showed 0.4999999999999).
TEST(DegreeWorkedAngleVectors, FractionAnglesThroughListsAnswersWithsAndLargeNumerators) {
  int checked = 0;
  vectortext::RunModedVectorFile(
      fs::path(ROMWRIGHT_SOURCE_DIR) / "tools" / "oracles" / "numeric" / "degree_fraction_routes.txt", CheckLine,
      &checked);
  EXPECT_GT(checked, 100);
}

// Angles in degrees holding 1/pi, and radian fractions with a numerator
// past 2^52 (tools/oracles/numeric/cancelled_pi_angles.txt, written by
// tools/oracles/cancelled_pi_angle_oracle.py, mpmath): 180/pi degrees is 1
// radian, but with its pi cancelled in the scale to radians the angle was
// read as degrees again (sin(180/pi) showed the sine of 1 degree, and
// frac(sin(180/pi)*10) -7.8); cos(2801338685618370845/288706867727) took
// the 13-digit quotient and was wrong from the sixth digit, and frac of 10^9
// times it showed -1423.17.
TEST(DegreeWorkedAngleVectors, CancelledPiDegreesAndLargeRadianFractions) {
  int checked = 0;
  vectortext::RunModedVectorFile(
      fs::path(ROMWRIGHT_SOURCE_DIR) / "tools" / "oracles" / "numeric" / "cancelled_pi_angles.txt", CheckLine,
      &checked);
  EXPECT_GT(checked, 200);
}

// Multiples and sums of inverse functions (tools/oracles/numeric/
// inverse_trig_multiples.txt, written by
// tools/oracles/inverse_trig_multiple_oracle.py, mpmath): their results are
// degrees, and once the scale to radians cancelled the pi of 180/pi the
// angle lost its unit and was read as degrees again: cos(2*tan^-1(2/3))
// showed 0.9997893662391 for 5/13, and approx() of sin(4*cos^-1(5/7)) with
// the Assistant display 0.0540922932 for 0.0408.
TEST(DegreeWorkedAngleVectors, MultiplesOfInverseFunctionsKeepTheirDegrees) {
  int checked = 0;
  vectortext::RunModedVectorFile(
      fs::path(ROMWRIGHT_SOURCE_DIR) / "tools" / "oracles" / "numeric" / "inverse_trig_multiples.txt", CheckLine,
      &checked);
  EXPECT_GT(checked, 400);
}

// Whole parts of 10^p times trig of c + k/pi degrees whose floor 13 right
// digits fix (tools/oracles/numeric/degree_number_parts.txt, written by
// tools/oracles/degree_number_part_oracle.py, mpmath): taken on sure bounds.
// The value worked out in 13-digit steps was off past its 12th digit, and
// int(tan(-(-7°+90+-1/pi^2))*10^9) was Overflow for -8026970545, or with
// the Assistant display int(tan(-(-360°+90+-3/pi))*10^9) a unit off.
TEST(DegreeWorkedAngleVectors, WholePartsOfDegreeTrigFixedByThirteenDigits) {
  int checked = 0;
  vectortext::RunModedVectorFile(
      fs::path(ROMWRIGHT_SOURCE_DIR) / "tools" / "oracles" / "numeric" / "degree_number_parts.txt", CheckLine,
      &checked);
  EXPECT_GT(checked, 1000);
}

// Judges across whole turns and quarter turns, and in Standard mode between
// sides apart past their 13th digit (tools/oracles/numeric/
// degree_turn_judges.txt, written by tools/oracles/degree_turn_judge_oracle.py,
// mpmath): with the Assistant display tan(5/pi+180)=tan(5/pi) was FALSE,
// one side kept as typed and the other rounded; and in Decimal mode
// between one function of two angles with a name 10^-18 to 10^-13 apart,
// which the 13-digit pi/180 made one angle (sin(x+1/2)>sin(x+1/2+10^-16)
// was FALSE for Undefined).
TEST(DegreeWorkedAngleVectors, JudgesAcrossTurnsAndPastThirteenDigits) {
  int checked = 0;
  testing_support::VectorSample sample;
  vectortext::RunModedVectorFile(
      fs::path(ROMWRIGHT_SOURCE_DIR) / "tools" / "oracles" / "numeric" / "degree_turn_judges.txt", CheckLine,
      &checked, &sample);
  EXPECT_GT(checked, 250);
}

// Inverse functions at the values of their table (tools/oracles/numeric/
// degree_exact_inverses.txt, written by
// tools/oracles/exact_inverse_angle_oracle.py): exact numbers of degrees,
// kept exact in Decimal mode. 5*cos^-1(-1)/3 printed 300.0000000001,
// tan(4*cos^-1(-1)/3+30) 5.7E11 for Undefined and tan(5*cos^-1(-1)/3+60)
// 1.7E-12 for 0.
TEST(DegreeWorkedAngleVectors, InverseFunctionsAtTableValuesAreExactDegrees) {
  int checked = 0;
  vectortext::RunModedVectorFile(
      fs::path(ROMWRIGHT_SOURCE_DIR) / "tools" / "oracles" / "numeric" / "degree_exact_inverses.txt", CheckLine,
      &checked);
  EXPECT_GT(checked, 250);
}

// Relations between constants with such an angle: decided on the radian
// angle (sin(180/pi)<0.5 held, the sine read as that of 1 degree). In
// Standard mode a false relation shows No Solution and a true one stands.
TEST(DegreeWorkedAngleVectors, RelationsOfCancelledPiDegreesAreDecidedInRadians) {
  struct Row {
    const char* modes;
    const char* line;
    const char* shown;
    bool equal;  // shown exactly, or anything but it
  };
  const Row rows[] = {
      {"--standard --real --angle deg", "sin(180/pi)<0.5", "No Solution", true},
      {"--standard --real --angle deg", "cos(3600/pi)>0.5", "No Solution", true},
      {"--standard --complex --angle deg", "sin(180/pi)>0.5", "No Solution", false},
      {"--decimal --real --angle deg", "sin(180/pi)>0.5", "TRUE", true},
      {"--decimal --real --angle deg", "tan(90/pi)>=0.6", "FALSE", true},
      {"--decimal --complex --angle deg", "cos(3600/pi)<0.41", "TRUE", true},
  };
  for (const Row& row : rows) {
    casline::Options modes;
    std::string error;
    ASSERT_TRUE(caselines::ApplyDirective(row.modes, casline::Options{}, &modes, &error)) << error;
    casline::Session session;
    ASSERT_TRUE(session.Start(modes));
    const casline::ShownLine shown = session.Run(row.line, false);
    EXPECT_EQ(shown.text == row.shown, row.equal) << row.modes << " " << row.line << "\n  printed: " << shown.text;
  }
}

}  // namespace
}  // namespace degree_worked_angles
