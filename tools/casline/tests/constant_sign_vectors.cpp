// Signs and relations of real constants at or near zero, against SymPy at
// 60 digits: tools/oracles/constant_sign_oracle.py writes
// tools/oracles/constant_sign/constant_sign.txt (true identities between
// radicals and logarithms, the same off by 1/10^k, and constants within
// 10^-12 to 10^-17 of 0 or exactly 0 in disguise). Each line goes through
// casline's line road. A decided answer must be right; leaving the
// function or the relation standing is always allowed, since the 13-digit
// approximation cannot tell such values apart.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "tools/casline/casline_options.h"
#include "tools/casline/casline_session.h"
#include "tools/casline/tests/vector_text.h"

// Named, since the files of a test program may share one translation unit.
namespace constant_sign_vectors {

const std::string kVectors = std::string(ROMWRIGHT_SOURCE_DIR) + "/tools/oracles/constant_sign/constant_sign.txt";
const std::string kPi = "\xCF\x80";  // π

struct Case {
  std::string kind;   // rel, signum, abs or arg
  std::string line;   // the casline input
  std::string truth;  // true / false for rel, the sign -1, 0 or 1 otherwise
};

std::vector<Case> Cases() {
  std::vector<Case> cases;
  std::ifstream in(kVectors);
  for (std::string text; std::getline(in, text);) {
    if (text.empty() || text[0] == '#') continue;
    const std::vector<std::string> fields = vectortext::Split(text, " | ");
    if (fields.size() != 3) continue;
    cases.push_back({vectortext::Trim(fields[0]), vectortext::Trim(fields[1]), vectortext::Trim(fields[2])});
  }
  return cases;
}

bool StartsWith(const std::string& text, const std::string& head) { return text.rfind(head, 0) == 0; }

// The rows of a file beside the main one, each split at " | " and trimmed;
// none when the file cannot be read (the tests then fail on their counts).
// With a kind, only the rows of that kind (their first field).
std::vector<std::vector<std::string>> Rows(const std::string& name, const std::string& kind = "") {
  std::vector<std::vector<std::string>> rows;
  std::ifstream in(std::string(ROMWRIGHT_SOURCE_DIR) + "/tools/oracles/constant_sign/" + name);
  for (std::string text; std::getline(in, text);) {
    if (text.empty() || text[0] == '#') continue;
    std::vector<std::string> fields = vectortext::SplitTrimmed(text, " | ");
    if (kind.empty() || fields[0] == kind) rows.push_back(std::move(fields));
  }
  return rows;
}

casline::Options DecimalOptions() {
  casline::Options decimal;
  decimal.decimalMode = 1;
  return decimal;
}

class ConstantSignVectors : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(session.Start(casline::Options{})) << "the calculator core did not start"; }

  std::string Shown(const std::string& line) {
    const casline::ShownLine shown = session.Run(line, false);
    return shown.ok ? shown.text : "failed: " + shown.text;
  }
  bool IsZero(const std::string& expression) { return Shown("expand(" + expression + ")") == "0"; }

  // Empty when the answer is right or left standing, else what is wrong.
  std::string Fault(const Case& c) {
    const std::string answer = Shown(c.line);
    if (StartsWith(answer, "failed")) return "an error: " + answer;
    if (c.kind == "rel") {
      if (answer == "No Solution" || answer == "FALSE") return c.truth == "true" ? "a true relation refuted" : "";
      if (answer == "TRUE") return c.truth == "false" ? "a false relation confirmed" : "";
      return "";
    }
    const int sign = std::stoi(c.truth);
    const std::string operand = c.line.substr(c.kind.size() + 1, c.line.size() - c.kind.size() - 2);
    if (StartsWith(answer, c.kind + "(")) return "";
    if (c.kind == "signum") {
      const bool right = (answer == "1" && sign == 1) || (answer == "-1" && sign == -1) ||
                         (answer == "Undefined" && sign == 0);
      return right ? "" : "signum gave " + answer;
    }
    if (c.kind == "arg") {
      const bool right = (answer == "0" && sign == 1) || (answer == kPi && sign == -1) ||
                         (answer == "Undefined" && sign == 0);
      return right ? "" : "arg gave " + answer;
    }
    // abs: the operand itself when positive, its negative when negative,
    // either (or 0) when it is 0.
    if (sign >= 0 && IsZero("(" + answer + ")-(" + operand + ")")) return "";
    if (sign <= 0 && IsZero("(" + answer + ")+(" + operand + ")")) return "";
    return "abs gave " + answer;
  }

  casline::Session session;
};

TEST(ConstantSignVectorFile, HoldsEveryKindOfCase) {
  const std::string kinds[] = {"rel", "signum", "abs", "arg"};
  int counts[4] = {};
  for (const Case& c : Cases())
    for (int k = 0; k < 4; ++k) counts[k] += c.kind == kinds[k] ? 1 : 0;
  EXPECT_GT(counts[0], 200) << kVectors;
  for (int k = 1; k < 4; ++k) EXPECT_GT(counts[k], 50) << kinds[k] << " in " << kVectors;
}

TEST_F(ConstantSignVectors, EverySignIsRightOrLeftStanding) {
  int wrong = 0;
  for (const Case& c : Cases()) {
    const std::string fault = Fault(c);
    if (fault.empty()) continue;
    ++wrong;
    ADD_FAILURE() << c.line << " (" << c.truth << "): " << fault;
  }
  EXPECT_EQ(wrong, 0);
}

// In Decimal mode abs of a constant near 0 shows a number: never a negative
// one, and each digit shown right (within one unit of the last, or the
// approximation's noise of 1e-10 of the value); 0 or abs left standing is
// allowed where the constant's bounds are too wide to settle it (rationals
// of 17 to 20 digits: their noise of 1E-13 was shown for 4.6E-19). A
// constant that is 0 in disguise shows 0, not the noise of its
// approximation.
// tools/oracles/abs_decimal_oracle.py writes the file.
TEST(ConstantSignDecimalAbs, ShowsTheValueToItsDigitsAndNeverNegative) {
  casline::Session session;
  ASSERT_TRUE(session.Start(DecimalOptions()));
  int checked = 0;
  int shownNumbers = 0;
  for (const std::vector<std::string>& fields : Rows("abs_decimal.txt")) {
    ASSERT_EQ(fields.size(), 2u) << fields[0];
    const double truth = std::strtod(fields[1].c_str(), nullptr);
    const casline::ShownLine shown = session.Run(fields[0], false);
    ++checked;
    // abs standing, alone or times a whole number pulled out of it.
    if (shown.ok && shown.text.find("abs(") != std::string::npos) continue;
    double value = 0;
    double im = 0;
    ASSERT_TRUE(shown.ok && vectortext::ParsePrintedParts(shown.text, &value, &im) && im == 0)
        << fields[0] << " printed " << shown.text;
    if (value == 0) continue;
    ++shownNumbers;
    // One unit of the last digit shown: the mantissa's digits after the point.
    const std::string mantissa = shown.text.substr(0, shown.text.find("\xE1\xB4\x87"));
    const std::size_t point = mantissa.find('.');
    const int decimals = point == std::string::npos ? 0 : static_cast<int>(mantissa.size() - point - 1);
    const double unit = std::pow(10.0, std::floor(std::log10(std::fabs(value))) - decimals);
    EXPECT_TRUE(value > 0 && std::fabs(value - truth) <= unit + 1e-10 * truth)
        << fields[0] << "\n  printed: " << shown.text << "\n  oracle:  " << fields[1];
  }
  EXPECT_GT(checked, 100);
  EXPECT_GT(shownNumbers, checked / 2) << "most of these constants have bounds that settle them";
}

// In Decimal mode a relation between a constant and the rational within
// 10^-15 to 10^-19 of it is decided by the constant's bounds, never by its
// 13-digit approximation: each row is one the bounds can separate, so TRUE
// (which a standing relation also shows) or No Solution must be the truth.
// tools/oracles/relation_decimal_oracle.py writes the file.
TEST(ConstantSignDecimalRelations, AreDecidedByTheBoundsNotTheApproximation) {
  casline::Session session;
  ASSERT_TRUE(session.Start(DecimalOptions()));
  int checked = 0;
  for (const std::vector<std::string>& fields : Rows("relation_decimal.txt")) {
    ASSERT_EQ(fields.size(), 3u) << fields[0];
    const casline::ShownLine shown = session.Run(fields[1], false);
    const bool holds = fields[2] == "true";
    const std::string want = holds ? "TRUE" : "No Solution";
    const bool refuted = shown.text == "No Solution" || shown.text == "FALSE";
    EXPECT_TRUE(shown.ok && (holds ? shown.text == "TRUE" : refuted))
        << fields[1] << "\n  printed: " << shown.text << "\n  truth:   " << want;
    ++checked;
  }
  EXPECT_GT(checked, 100);
}

// Closer than that (rationals of 17 to 20 digits) the bounds often cannot
// separate the sides: the relation then stands, shown as typed, and no
// truth value is read from it. One shown must be the truth: both (c-r)>0
// and (c-r)<0 read TRUE once. relation_decimal_near.txt, from
// tools/oracles/relation_decimal_oracle.py.
TEST(ConstantSignDecimalRelations, TooNearToDecideStandsAndNeverReadsAsAWrongTruth) {
  casline::Session session;
  ASSERT_TRUE(session.Start(DecimalOptions()));
  int checked = 0;
  int standing = 0;
  for (const std::vector<std::string>& fields : Rows("relation_decimal_near.txt")) {
    ASSERT_EQ(fields.size(), 3u) << fields[0];
    const casline::ShownLine shown = session.Run(fields[1], false);
    ++checked;
    const bool holds = fields[2] == "true";
    const bool isTrue = shown.text == "TRUE";
    const bool isFalse = shown.text == "No Solution" || shown.text == "FALSE";
    ASSERT_TRUE(shown.ok) << fields[1] << " printed " << shown.text;
    if (!isTrue && !isFalse) {
      // Standing: the relation itself, its sides exact, no decimal noise.
      EXPECT_EQ(shown.text.find("\xE1\xB4\x87"), std::string::npos) << fields[1] << " printed " << shown.text;
      ++standing;
      continue;
    }
    EXPECT_EQ(isTrue, holds) << fields[1] << "\n  printed: " << shown.text << "\n  truth:   " << fields[2];
  }
  EXPECT_GT(checked, 100);
  EXPECT_GT(standing, 0) << "some of these lie beyond what the bounds can tell";
}

// signum and arg of a constant minus the rational of 15 to 20 digits next
// to it, in Decimal mode (arg also in degrees) and through approx in
// Standard mode: the sign comes from the constant's bounds, never from its
// 13-digit approximation (signum(pi-3141592653589793238/10^18) was -1 and
// arg of it pi, for +4.6E-19). A "must" row is one the bounds decide; a
// "may" row may stand on its exact constant, but a value shown must be the
// truth. sign_decimal.txt, from tools/oracles/sign_decimal_oracle.py.
TEST(ConstantSignDecimalSigns, SignumAndArgFollowTheBoundsOrStand) {
  const std::vector<std::vector<std::string>> rows = Rows("sign_decimal.txt");
  ASSERT_GT(rows.size(), 40u);
  struct Setting {
    const char* name;
    int decimalMode;
    int angleUnit;
    const char* wrap;  // the line around signum(x) or arg(x)
    double halfTurn;
  } const settings[] = {{"Decimal", 1, 1, "%", 3.14159265358979},
                        {"Decimal degrees", 1, 0, "%", 180},
                        {"Standard approx", 0, 1, "approx(%)", 3.14159265358979}};
  for (const Setting& setting : settings) {
    casline::Options options;
    options.decimalMode = setting.decimalMode;
    options.angleUnit = setting.angleUnit;
    casline::Session session;
    ASSERT_TRUE(session.Start(options));
    int standing = 0;
    int decided = 0;
    for (const std::vector<std::string>& fields : rows) {
      ASSERT_EQ(fields.size(), 4u) << fields[0];
      const int sign = std::stoi(fields[2]);
      const bool must = fields[3] == "must";
      for (const char* name : {"signum", "arg"}) {
        const std::string function = name;
        const std::string call = function + "(" + fields[1] + ")";
        std::string line = setting.wrap;
        line.replace(line.find('%'), 1, call);
        const casline::ShownLine shown = session.Run(line, false);
        const std::string where = line + " (" + setting.name + ", sign " + fields[2] + ")\n  printed: " + shown.text;
        ASSERT_TRUE(shown.ok) << where;
        if (shown.text.rfind(function + "(", 0) == 0) {
          // Standing on the exact constant: no decimal noise inside.
          EXPECT_FALSE(must) << where << "\n  the bounds decide this one";
          EXPECT_EQ(shown.text.find("\xE1\xB4\x87"), std::string::npos) << where;
          ++standing;
          continue;
        }
        ++decided;
        if (sign == 0) {
          EXPECT_EQ(shown.text, "Undefined") << where;
          continue;
        }
        double value = 0;
        double im = 0;
        ASSERT_TRUE(vectortext::ParsePrintedParts(shown.text, &value, &im) && im == 0) << where;
        const double want = function == "signum" ? sign : sign > 0 ? 0 : setting.halfTurn;
        EXPECT_NEAR(value, want, 1e-9 * setting.halfTurn) << where;
      }
    }
    EXPECT_GT(standing, 0) << setting.name << ": some rows lie beyond what the bounds can tell";
    EXPECT_GT(decided, standing) << setting.name;
  }
}

// A relation of a constant and a rational or typed real next to it, read as
// a truth value by judge, not, and and or, in both modes: decided from the
// constant's bounds, never from the 13-digit values (judge(pi>3.14159265358979)
// was FALSE, judge((pi-3141592653589793238/10^18)<0) TRUE, and
// not(ln(3)-1.098612288668>0) TRUE: the relation's sides were settled to
// their decimal values 0>0 before not read it). Where the bounds
// cannot tell ("may" rows) the reading stays standing; a truth value read
// must be the truth. relation_truth.txt, from
// tools/oracles/relation_truth_oracle.py.
// angleUnit 0 reads the rows in Degree mode; beyond: some rows lie beyond
// what the bounds can tell, so some readings stand.
void CheckTruthReadings(const std::vector<std::vector<std::string>>& rows, int angleUnit, bool beyond) {
  for (const int mode : {1, 0}) {
    casline::Options options;
    options.decimalMode = mode;
    options.angleUnit = angleUnit;
    casline::Session session;
    ASSERT_TRUE(session.Start(options));
    int standing = 0;
    for (const std::vector<std::string>& fields : rows) {
      ASSERT_EQ(fields.size(), 4u) << fields[0];
      const bool holds = fields[2] == "true";
      const bool must = fields[3] == "must";
      const std::string rel = "(" + fields[1] + ")";
      const struct {
        std::string line;
        bool truth;
      } readings[] = {{"judge" + rel, holds}, {"not" + rel, !holds}, {rel + " and 1<2", holds}, {rel + " or 1>2", holds}};
      for (const auto& reading : readings) {
        const casline::ShownLine shown = session.Run(reading.line, false);
        const std::string where = reading.line + (mode == 1 ? " (Decimal)" : " (Standard)") + "\n  printed: " + shown.text;
        ASSERT_TRUE(shown.ok) << where;
        const bool isTrue = shown.text == "TRUE";
        const bool isFalse = shown.text == "FALSE" || shown.text == "No Solution";
        if (!isTrue && !isFalse) {
          EXPECT_FALSE(must) << where << "\n  the bounds decide this one";
          ++standing;
          continue;
        }
        EXPECT_EQ(isTrue, reading.truth) << where;
      }
    }
    if (beyond) {
      EXPECT_GT(standing, 0) << "some rows lie beyond what the bounds can tell";
    }
  }
}

TEST(ConstantSignDecimalRelations, TruthReadingsFollowTheBoundsOrStayStanding) {
  const std::vector<std::vector<std::string>> rows = Rows("relation_truth.txt", "truth");
  ASSERT_GT(rows.size(), 40u);
  CheckTruthReadings(rows, 1, true);
}

// In Degree mode sin, cos and tan of p/q degrees are bounded with the
// angle in degrees: cos(20/7)<99875692121892235/10^17 was TRUE, decided on
// the 13-digit cosine (it is 2E-17 the other way), and left standing in
// Standard mode.
TEST(ConstantSignDecimalRelations, DegreeTrigReadingsFollowTheBoundsInDegrees) {
  const std::vector<std::vector<std::string>> rows = Rows("relation_truth.txt", "degree");
  ASSERT_GT(rows.size(), 30u);
  CheckTruthReadings(rows, 0, false);
}

// tan^-1 of the reciprocal of a constant within 10^-13 of 0, and arg of
// such a constant plus +-i or +-2i, in Complex mode (Standard through
// approx, and Decimal): the quadrant turns on the constant's sign, which its
// 13-digit value cannot give (tan^-1(1/(pi-3141592653589793/10^15)) came out
// -pi/2 for +pi/2, and arg((sqrt(10)-31622776601683793321/10^19)-i) +pi/2
// for -pi/2). A "must" row is one the bounds decide: it shows the angle. A
// "may" row may stand, or be Undefined where the constant's decimal value is
// 0, but a number shown must be the truth. near_zero_angles.txt, from
// tools/oracles/near_zero_angle_oracle.py.
TEST(ConstantSignDecimalSigns, AnglesNearAQuarterTurnFollowTheBounds) {
  const std::vector<std::vector<std::string>> rows = Rows("near_zero_angles.txt");
  ASSERT_GT(rows.size(), 20u);
  struct Setting {
    const char* name;
    int decimalMode;
    const char* wrap;
  } const settings[] = {{"Standard approx", 0, "approx(%)"}, {"Decimal", 1, "%"}};
  for (const Setting& setting : settings) {
    casline::Options options;
    options.decimalMode = setting.decimalMode;
    options.complexMode = 2;
    casline::Session session;
    ASSERT_TRUE(session.Start(options));
    int shownRight = 0;
    for (const std::vector<std::string>& fields : rows) {
      ASSERT_EQ(fields.size(), 4u) << fields[0];
      const bool must = fields[3] == "must";
      std::string line = setting.wrap;
      line.replace(line.find('%'), 1, fields[1]);
      const casline::ShownLine shown = session.Run(line, false);
      const std::string where = line + " (" + setting.name + ", truly " + fields[2] + ")\n  printed: " + shown.text;
      ASSERT_TRUE(shown.ok) << where;
      double value = 0;
      double im = 0;
      if (!vectortext::ParsePrintedParts(shown.text, &value, &im)) {
        EXPECT_FALSE(must) << where << "\n  the bounds decide this one";
        continue;
      }
      EXPECT_EQ(im, 0) << where;
      EXPECT_NEAR(value, std::stod(fields[2]), 1e-9) << where;
      ++shownRight;
    }
    EXPECT_GT(shownRight, 20) << setting.name;
  }
}

// Each row's expression, through approx in Standard mode and as typed in
// Decimal mode, shows its value rounded once to 13 digits.
void CheckRoundedOnce(const std::vector<std::vector<std::string>>& rows) {
  casline::Session standard;
  casline::Session decimal;
  ASSERT_TRUE(standard.Start(casline::Options{}));
  ASSERT_TRUE(decimal.Start(DecimalOptions()));
  for (const std::vector<std::string>& fields : rows) {
    ASSERT_EQ(fields.size(), 3u) << fields[0];
    const double truth = std::strtod(fields[2].c_str(), nullptr);
    // Half a unit of the 13th significant digit, and the double's own noise.
    const double half = 0.5 * std::pow(10.0, std::floor(std::log10(std::fabs(truth))) - 12) * (1 + 1e-6);
    const std::pair<casline::Session*, std::string> ways[] = {{&standard, "approx(" + fields[1] + ")"},
                                                              {&decimal, fields[1]}};
    for (const auto& way : ways) {
      const casline::ShownLine shown = way.first->Run(way.second, false);
      double value = 0;
      double im = 0;
      EXPECT_TRUE(shown.ok && vectortext::ParsePrintedParts(shown.text, &value, &im) && im == 0 &&
                  std::fabs(value - truth) <= half)
          << fields[0] << ": " << way.second << "\n  printed: " << shown.text << "\n  oracle:  " << fields[2];
    }
  }
}

// Sums of three or four square and cube roots (a nested one among them)
// beside the rational that nearly cancels them, alone, negated or times a
// power of ten. Rounded term by term they kept only the digits that
// outlived the cancelling, or none. tools/oracles/radical_sum_oracle.py
// writes the file.
TEST(ConstantSignRadicalSums, ShowTheValueRoundedOnceToThirteenDigits) {
  const std::vector<std::vector<std::string>> rows = Rows("radical_sum.txt");
  ASSERT_GT(rows.size(), 20u);
  CheckRoundedOnce(rows);
}

// Multiples of pi and e (e^2 among them), roots and 8^(1/3) beside a
// fraction or a typed decimal that cancels them to 1E-8..1E-16: 2pi + e -
// 900146713563863/10^14 came out 0 and √2 + pi - 4.555806215963 as well,
// e rounded to 13 digits before the sum. The typed decimal is the exact
// decimal typed. Beside them the same forms without the cancelling, and a
// fraction beside a decimal alone, which keeps the 13-digit arithmetic.
// tools/oracles/cancelling_constant_oracle.py writes the file.
TEST(ConstantSignRadicalSums, SumsWithEOrATypedDecimalAreRoundedOnce) {
  const std::vector<std::vector<std::string>> rows = Rows("cancelling_constant.txt");
  ASSERT_GT(rows.size(), 100u);
  CheckRoundedOnce(rows);
}

}  // namespace constant_sign_vectors
