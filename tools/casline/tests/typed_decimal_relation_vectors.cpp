// Relations and signs of typed decimals read as the exact decimals they are,
// in Standard and in Decimal mode: beside a fraction (0.33333333333333<1/3
// was refuted in Decimal mode, 1/3 rounded to 13 digits first, and
// signum(62.6363636363635-689/11) came out 1), and beside sin, cos and tan
// of a typed decimal angle in radians and in degrees
// (sin(0.5)<0.479425538604203 was TRUE, the sine settled to 13 digits; it
// is 2.7E-19 larger). tools/oracles/typed_decimal_relation_oracle.py writes
// typed_decimal_relation.txt (SymPy exactly, mpmath at 60 digits), with
// chains of them, names that cancel around them, stored ones, and
// trigonometric identities of a typed angle, whose sides no bounds part
// (1=sin(3)^2+cos(3)^2 was refuted in Decimal mode).
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "testing/vector_sample.h"
#include "tools/casline/casline_options.h"
#include "tools/casline/casline_session.h"
#include "tools/casline/tests/vector_text.h"

namespace typed_decimal_relation_vectors {

// The rows of one kind: the relation or operand, the truth, must or may.
std::vector<std::vector<std::string>> Rows(const std::string& kind) {
  std::vector<std::vector<std::string>> rows;
  std::ifstream in(std::string(ROMWRIGHT_SOURCE_DIR) + "/tools/oracles/constant_sign/typed_decimal_relation.txt");
  for (std::string text; std::getline(in, text);) {
    if (text.empty() || text[0] == '#') continue;
    std::vector<std::string> fields = vectortext::SplitTrimmed(text, " | ");
    if (fields.size() == 4 && fields[0] == kind) rows.push_back({fields[1], fields[2], fields[3]});
  }
  return rows;
}

struct Mode {
  const char* name;
  int decimalMode;
};
constexpr Mode kModes[] = {{"Standard", 0}, {"Decimal", 1}};

bool IsTrue(const std::string& shown) { return shown == "TRUE"; }
bool IsFalse(const std::string& shown) { return shown == "FALSE" || shown == "No Solution"; }

// The kind's rows, and a fresh session in each mode at the angle unit
// given for check(mode, rows, session).
using RowList = std::vector<std::vector<std::string>>;
template <typename Check>
void InEachMode(const std::string& kind, int angleUnit, Check check) {
  const RowList rows = Rows(kind);
  ASSERT_GT(rows.size(), 20u) << kind;
  for (const Mode& mode : kModes) {
    casline::Options options;
    options.decimalMode = mode.decimalMode;
    options.angleUnit = angleUnit;
    casline::Session session;
    ASSERT_TRUE(session.Start(options));
    check(mode, rows, session);
  }
}

// Each row's operand of the kind between before and after, shown in both
// modes at the angle unit given, for check(mode, row, shown, where).
template <typename Check>
void InEachShown(const std::string& kind, int angleUnit, const std::string& before, const std::string& after,
                 Check check) {
  InEachMode(kind, angleUnit, [&](const Mode& mode, const RowList& rows, casline::Session& session) {
    testing_support::VectorSample sample;
    for (const std::vector<std::string>& row : rows) {
      if (sample.Skips()) continue;
      const std::string line = before + row[0] + after;
      const casline::ShownLine shown = session.Run(line, false);
      const std::string where = line + " (" + mode.name + ", " + row[1] + ")\n  printed: " + shown.text;
      ASSERT_TRUE(shown.ok) << where;
      check(mode, row, shown.text, where);
    }
  });
}

// Each relation of the kind through judge and as typed, in both modes at
// the angle unit given: a "must" row reads as its truth; a "may" row as its
// truth, or stays undecided (judge Undefined, the relation standing).
void CheckRelations(const std::string& kind, int angleUnit) {
  InEachMode(kind, angleUnit, [&](const Mode& mode, const RowList& rows, casline::Session& session) {
    int decided = 0, run = 0;
    testing_support::VectorSample sample;
    for (const std::vector<std::string>& row : rows) {
      if (sample.Skips()) continue;
      ++run;
      const bool holds = row[1] == "true";
      const bool must = row[2] == "must";
      const casline::ShownLine judged = session.Run("judge(" + row[0] + ")", false);
      const std::string where = row[0] + " (" + mode.name + ", " + row[1] + ")\n  judge printed: " + judged.text;
      ASSERT_TRUE(judged.ok) << where;
      if (IsTrue(judged.text) || IsFalse(judged.text)) {
        EXPECT_EQ(IsTrue(judged.text), holds) << where;
        ++decided;
      } else {
        EXPECT_FALSE(must) << where << "\n  the bounds decide this one";
        EXPECT_EQ(judged.text, "Undefined") << where;
      }
      // As typed: refuted, or standing for its truth (TRUE, or the
      // relation shown).
      const casline::ShownLine shown = session.Run(row[0], false);
      ASSERT_TRUE(shown.ok) << where << "\n  printed: " << shown.text;
      if (must || IsFalse(shown.text)) {
        EXPECT_EQ(IsFalse(shown.text), !holds) << where << "\n  printed: " << shown.text;
      }
    }
    EXPECT_GT(decided, run * 9 / 10) << kind << " in " << mode.name;
  });
}

TEST(TypedDecimalRelations, BesideAFractionReadTheExactDecimals) { CheckRelations("exact", 1); }

TEST(TypedDecimalRelations, TrigOfATypedAngleInRadiansFollowsItsBounds) { CheckRelations("rad", 1); }

TEST(TypedDecimalRelations, TrigOfATypedAngleInDegreesFollowsItsBounds) { CheckRelations("deg", 0); }

// A typed decimal of more digits than a real holds is read whole:
// e<2.718281828459047 was refuted, the number cut to 2.71828182845904.
TEST(TypedDecimalRelations, LongTypedDecimalsBesideAConstantReadAllTheirDigits) { CheckRelations("long", 1); }

// An identity of a typed angle is a tie in every form it is asked in, in
// Decimal mode: the bare relation, judge, under | and in seq(judge). The
// bare relation stepped its sides to 13 digits (sin(0.7)=sin(pi-0.7) was
// FALSE, pi-0.7 rounded first), judge(tan(0.9)>-tan(pi-0.9)) was TRUE,
// and seq(judge(...)) took each member's sides as decimals.
TEST(TypedDecimalRelations, TiesOfAnIdentityAreTiesInEveryForm) {
  const struct {
    const char* left;  // of x
    const char* right;
  } identities[] = {{"sin(x)", "sin(pi-x)"}, {"tan(x)", "-tan(pi-x)"}, {"cos(2*x)", "1-2*sin(x)^2"}};
  const struct {
    const char* op;
    const char* truth;
  } relations[] = {{"=", "TRUE"}, {"<>", "FALSE"}, {"<", "FALSE"}, {">", "FALSE"}, {"<=", "TRUE"}, {">=", "TRUE"}};
  casline::Options options;
  options.decimalMode = 1;
  casline::Session session;
  ASSERT_TRUE(session.Start(options));
  auto at = [](std::string text, const std::string& value) {
    for (std::size_t p = text.find('x'); p != std::string::npos; p = text.find('x', p + value.size()))
      text.replace(p, 1, value);
    return text;
  };
  for (const auto& id : identities) {
    for (const auto& r : relations) {
      const std::string relation = std::string(id.left) + r.op + id.right;
      const std::string truth = r.truth;
      for (const char* angle : {"0.7", "0.9", "1.3"}) {
        const std::string typed = at(relation, angle);
        const casline::ShownLine bare = session.Run(typed, false);
        EXPECT_TRUE(bare.ok && bare.text == truth) << typed << " printed " << bare.text;
        const casline::ShownLine judged = session.Run("judge(" + typed + ")", false);
        EXPECT_EQ(judged.text, truth) << typed;
        const casline::ShownLine with = session.Run(relation + "|x=" + angle, false);
        EXPECT_EQ(with.text, truth) << relation << "|x=" << angle;
      }
      const std::string seq = "seq(judge(" + at(relation, "(0.5+k/10)") + "),k,0,2)";
      EXPECT_EQ(session.Run(seq, false).text, "{" + truth + "," + truth + "," + truth + "}") << seq;
    }
  }
}

// The long rows with the constant put in by a with, bare and under judge,
// in Decimal mode and both displays: the value came in as its 13-digit
// decimal, and x>6.283185307179586|x=2pi was FALSE while the relation
// typed bare is TRUE.
TEST(TypedDecimalRelations, LongTypedDecimalsBesideAWithsValueDecideAsTyped) {
  const std::regex typed(R"(^\(?-?[0-9.]+\)?$)");
  const std::regex relation(R"(^(.*?)(<>|<=|>=|<|>|=)(.*)$)");
  const RowList rows = Rows("long");
  ASSERT_GT(rows.size(), 20u);
  for (const bool assistant : {false, true}) {
    casline::Options options;
    options.decimalMode = 1;
    options.assistant = assistant;
    casline::Session session;
    ASSERT_TRUE(session.Start(options));
    for (const std::vector<std::string>& row : rows) {
      std::smatch parts;
      ASSERT_TRUE(std::regex_match(row[0], parts, relation)) << row[0];
      const bool leftTyped = std::regex_match(parts[1].str(), typed);
      const std::string constant = leftTyped ? parts[3].str() : parts[1].str();
      const std::string body = leftTyped ? parts[1].str() + parts[2].str() + "x" : "x" + parts[2].str() + parts[3].str();
      const std::string truth = row[1] == "true" ? "TRUE" : "FALSE";
      for (const std::string& line : {body + "|x=" + constant, "judge(" + body + ")|x=" + constant}) {
        const casline::ShownLine shown = session.Run(line, false);
        EXPECT_EQ(shown.text, truth) << line << (assistant ? " (Assistant)" : " (Algebra)");
      }
    }
  }
}

// An identity in degrees put in by a with is a tie in both displays, as
// its judge says: the Assistant stepped sin(2.5)=sin(180-2.5) on 13-digit
// sides and refuted it.
TEST(TypedDecimalRelations, DegreeIdentitiesUnderAWithAreTies) {
  const struct {
    const char* relation;
    const char* truth;
  } cases[] = {{"sin(x)=sin(180-x)", "TRUE"},  {"tan(x)=tan(x+180)", "TRUE"},  {"cos(x)=cos(360-x)", "TRUE"},
               {"sin(x)>sin(180-x)", "FALSE"}, {"tan(x)<>tan(x+180)", "FALSE"}, {"cos(x)<=cos(360-x)", "TRUE"},
               {"sin(x)<sin(180-x)", "FALSE"}, {"sin(x)>=sin(180-x)", "TRUE"}};
  for (const bool assistant : {false, true}) {
    casline::Options options;
    options.decimalMode = 1;
    options.angleUnit = 0;
    options.assistant = assistant;
    casline::Session session;
    ASSERT_TRUE(session.Start(options));
    for (const auto& c : cases)
      for (const char* angle : {"2.5", "0.7", "1.23", "37.1"}) {
        const std::string line = std::string(c.relation) + "|x=" + angle;
        EXPECT_EQ(session.Run(line, false).text, c.truth) << line << (assistant ? " (Assistant)" : " (Algebra)");
        const std::string judged = "judge(" + std::string(c.relation) + ")|x=" + angle;
        EXPECT_EQ(session.Run(judged, false).text, c.truth) << judged << (assistant ? " (Assistant)" : " (Algebra)");
      }
  }
}

// 0.1<1/3<0.33333333333333 was TRUE in Decimal mode, 1/3 rounded to 13
// digits in the chain's pairs.
TEST(TypedDecimalRelations, ChainsDecideEachLinkOnTheExactValues) { CheckRelations("chain", 1); }

// A chain with a name between the ends, as typed: refuted where no value
// lies between them, else standing (0.33333333333333<x<1/3 was refuted in
// Decimal mode, its ends compared on 1/3 rounded).
TEST(TypedDecimalRelations, ChainsWithANameCompareTheirEndsExactly) {
  const std::vector<std::vector<std::string>> rows = Rows("namechain");
  ASSERT_GT(rows.size(), 4u);
  for (const Mode& mode : kModes) {
    casline::Options options;
    options.decimalMode = mode.decimalMode;
    casline::Session session;
    ASSERT_TRUE(session.Start(options));
    for (const std::vector<std::string>& row : rows) {
      const casline::ShownLine shown = session.Run(row[0], false);
      ASSERT_TRUE(shown.ok) << row[0];
      EXPECT_EQ(IsFalse(shown.text), row[1] == "false")
          << row[0] << " (" << mode.name << ", " << row[1] << ")\n  printed: " << shown.text;
    }
  }
}

// x+sin(0.5)>x+0.479425538604203 was FALSE in Decimal mode (and undecided
// in Standard), x+1/3>x+0.33333333333333 FALSE: the cancelling names left
// the constants to their 13-digit values.
TEST(TypedDecimalRelations, NamesThatCancelLeaveTheRelationOfTheConstants) {
  CheckRelations("cancel-rat", 1);
  CheckRelations("cancel-rad", 1);
  CheckRelations("cancel-deg", 0);
}

// signum of each operand of the kind, in both modes at the angle unit
// given: -1, 1, or Undefined where it is 0.
void CheckSigns(const std::string& kind, int angleUnit) {
  InEachShown(kind, angleUnit, "signum(", ")", [&](const Mode&, const std::vector<std::string>& row,
                                                   const std::string& shown, const std::string& where) {
    if (row[1] == "0") {
      EXPECT_EQ(shown, "Undefined") << where;
      return;
    }
    double value = 0;
    double im = 0;
    EXPECT_TRUE(vectortext::ParsePrintedParts(shown, &value, &im) && im == 0 && value == std::stod(row[1])) << where;
  });
}

// signum of a typed decimal less the fraction next to it.
TEST(TypedDecimalRelations, SignumBesideAFractionIsTheExactSign) { CheckSigns("signum", 1); }

// In degrees, beside tan, sin or cos of a multiple of 7.5 degrees, exact
// root forms (tan(22.5) is sqrt(2)-1): the typed real was rounded to 13
// digits when added to the form's whole part, and
// signum(0.4142135623732-tan(22.5)) came out -1.
TEST(TypedDecimalRelations, SignumBesideTrigOfASpecialAngleIsTheExactSign) { CheckSigns("degsignum", 0); }

// In degrees, an angle k*pi/q is no radian multiple of pi: settled to 13
// digits, the sides of 1=sin(1pi/5)^2+cos(1pi/5)^2 came out apart and the
// identity was refuted in Decimal mode.
TEST(TypedDecimalRelations, IdentitiesOfAnAngleHoldingPiInDegreesAreNotRefuted) { CheckRelations("degpi", 0); }

// Names that cancel around a typed real beside a root form, a fraction or a
// sine: worked out in 13-digit steps, 0.24264068711929+z>=-4+3sqrt(2)+z
// was refuted (4.24264068711929 rounded), x*0.796529918024196/x<=sin(52.8)
// too, and signum(x+4.2426406871195-x-(0+3sqrt(2))) came out -1.
TEST(TypedDecimalRelations, NamesThatCancelAroundARootOrAQuotientLeaveTheTypedRealExact) {
  CheckRelations("cancelx-rad", 1);
  CheckRelations("cancelx-deg", 0);
  CheckSigns("cancelsignum-rad", 1);
  CheckSigns("cancelsignum-deg", 0);
}

// Typed angles of 1E5 and more were settled to 13 digits before the bounds
// saw them: cos(100001.5)<>-0.1063512337288 (radians) was refuted and
// signum(9.349478989897-tan(100001.5)) came out Undefined.
TEST(TypedDecimalRelations, TrigOfALargeTypedAngleFollowsItsBounds) {
  CheckRelations("large-rad", 1);
  CheckRelations("large-deg", 0);
  CheckSigns("largesignum-rad", 1);
  CheckSigns("largesignum-deg", 0);
}

// tan^-1 of a typed real less the tan^-1 next to it: the difference was
// worked out in 13-digit steps, and tan^-1(83.58843092115-(tan^-1(4+2sqrt(6))))
// came out 0 in degrees (it is -3.5E-12). The value shown must have the
// sign and the first two digits of the oracle's.
void CheckLeadingDigits(const std::string& kind, int angleUnit) {
  InEachShown(kind, angleUnit, "", "", [&](const Mode& mode, const std::vector<std::string>& row,
                                           const std::string& shown, const std::string& where) {
    // Standard mode may keep the exact form.
    double value = 0;
    double im = 0;
    if (!vectortext::ParsePrintedParts(shown, &value, &im)) {
      EXPECT_EQ(mode.decimalMode, 0) << where;
      return;
    }
    const double truth = std::stod(row[1]);
    EXPECT_TRUE(im == 0 && std::fabs(value - truth) <= 1e-2 * std::fabs(truth)) << where;
  });
}

TEST(TypedDecimalRelations, ArcTanOfADifferenceThatCancelsHasItsSignAndLeadingDigits) {
  CheckLeadingDigits("atandiff-rad", 1);
  CheckLeadingDigits("atandiff-deg", 0);
}

// The significant digits of a printed decimal number ("-3.513ᴇ-12" has
// four), trailing zeros of the fraction included.
int ShownDigits(const std::string& text) {
  int digits = 0;
  bool leading = true;
  for (const char c : text.substr(0, text.find("\xE1\xB4\x87"))) {
    if (c < '0' || c > '9') continue;
    if (leading && c == '0') continue;
    leading = false;
    ++digits;
  }
  return digits;
}

// The same tan^-1 of a cancelling difference: from the operand's long
// double bounds only its first few digits were sure, and 13 were shown
// (-3.495042550298E-12 for -3.513286106923E-12). Every digit shown must be
// the oracle's to within one unit of the last; in degrees too, where the
// radian value is scaled in 13-digit steps (13 digits of it moved the 13th
// of the degrees by two units).
// Standard mode's approx only where approxToo.
void CheckEveryShownDigit(const std::string& kind, int angleUnit, bool approxToo = true) {
  InEachMode(kind, angleUnit, [&](const Mode& mode, const RowList& rows, casline::Session& session) {
    if (mode.decimalMode == 0 && !approxToo) return;
    for (const std::vector<std::string>& row : rows) {
      const std::string line = mode.decimalMode != 0 ? row[0] : "approx(" + row[0] + ")";
      const casline::ShownLine shown = session.Run(line, false);
      const std::string where = line + " (" + mode.name + ", " + row[1] + ")\n  printed: " + shown.text;
      double value = 0;
      double im = 0;
      ASSERT_TRUE(shown.ok && vectortext::ParsePrintedParts(shown.text, &value, &im) && im == 0) << where;
      const double truth = std::stod(row[1]);
      const int digits = ShownDigits(shown.text);
      ASSERT_GT(digits, 0) << where;
      const double unit = std::pow(10.0, std::floor(std::log10(std::fabs(truth))) - digits + 1);
      EXPECT_LE(std::fabs(value - truth), unit) << where;
    }
  });
}

TEST(TypedDecimalRelations, ArcTanOfADifferenceThatCancelsShowsOnlyRightDigits) {
  CheckEveryShownDigit("atandigits-rad", 1);
  CheckEveryShownDigit("atandigits-deg", 0);
}

// tan^-1 of a typed real and a fraction: the difference was worked out in
// 13-digit steps first, the fraction rounded (tan^-1(10.6666666666667-32/3)
// came out -3.3E-12 for 3.3E-14, and tan^-1(0.112676056338-8/71) in
// degrees 0). In Decimal mode: approx in Standard mode works tan^-1 of a
// large fraction out as pi/2 less tan^-1 of its inverse, in 13-digit steps.
TEST(TypedDecimalRelations, ArcTanOfATypedRealAndAFractionShowsOnlyRightDigits) {
  CheckEveryShownDigit("atanfrac-rad", 1, false);
  CheckEveryShownDigit("atanfrac-deg", 0, false);
}

// A stored value or the answer is the rounded decimal a command left, not
// a typed decimal: beside the expression it came from it is decided as its
// 13 digits read (the names do not cancel). Read exactly, tan(22.5)->r
// then r=tan(22.5) was refuted in Degree Decimal mode; beside an exact
// angle the bounds refuted tan(15/4)->r, then r=tan(15/4), in both units.
TEST(TypedDecimalRelations, AStoredValueOrTheAnswerEqualsTheExpressionItCameFrom) {
  struct Case {
    int angleUnit;
    const char* setup;
    const char* relation;
  };
  const Case cases[] = {
      {0, "tan(22.5)->r", "r=tan(22.5)"},     {0, "sin(52.8)->r", "sin(52.8)=r"},
      {0, "tan(22.5)", "ans=tan(22.5)"},      {1, "cos(0.874)", "ans=cos(0.874)"},
      {1, "tan(0.28)->r", "tan(0.28)=r"},     {1, "sqrt(2)->r", "r^2=2"},
      {1, "sin(0.5)+1/3->r", "r=sin(0.5)+1/3"},
      {0, "tan(15/4)->r", "r=tan(15/4)"},     {1, "tan(15/4)->r", "r=tan(15/4)"},
      {0, "tan(25/9)->r", "tan(25/9)=r"},     {0, "tan(11/9)", "ans=tan(11/9)"},
      {1, "sin(5)", "ans=sin(5)"},            {0, "sin(5)+10^(-16)", "ans=sin(5)"},
      {1, "sqrt(7)->r", "r=sqrt(7)"},         {1, "ln(11)->r", "ln(11)=r"},
  };
  for (const Case& c : cases) {
    casline::Options options;
    options.decimalMode = 1;
    options.angleUnit = c.angleUnit;
    casline::Session session;
    ASSERT_TRUE(session.Start(options));
    ASSERT_TRUE(session.Run(c.setup, false).ok) << c.setup;
    EXPECT_EQ(session.Run(std::string("judge(") + c.relation + ")", false).text, "TRUE")
        << c.setup << " then " << c.relation;
  }
}

// Beside a value read back from a radian angle of 1E6 and more, the exact
// angle's bounds saw the stored rounding: sin(96966975)->r, then
// r=sin(96966975), was refuted, and signum(r-sin(96966975)) came out 1.
// The value equals its source: the relation holds or stays undecided, and
// the sign is never 1 or -1. A typed decimal beside the same angle is no
// value read back and is still decided on the exact angle.
TEST(TypedDecimalRelations, AValueReadBackBesideALargeRadianAngleIsNeverRefuted) {
  const char* const sources[] = {"sin(96966975)", "cos(50067904)", "cos(135064536)", "tan(123456789)",
                                 "sin(1000003)",  "cos(2*77777777)", "sin(9876543/2)"};
  casline::Options options;
  options.decimalMode = 1;
  options.angleUnit = 1;
  casline::Session session;
  ASSERT_TRUE(session.Start(options));
  for (const char* source : sources) {
    const std::string s = source;
    ASSERT_TRUE(session.Run(s + "->r", false).ok) << s;
    const struct {
      std::string setup;
      std::string line;
      bool sign;
    } forms[] = {{"", "judge(r=" + s + ")", false},   {"", "judge(" + s + "=r)", false},
                 {"", "signum(r-" + s + ")", true},    {s, "judge(ans=" + s + ")", false},
                 {s, "signum(ans-" + s + ")", true}};
    for (const auto& form : forms) {
      if (!form.setup.empty()) {
        ASSERT_TRUE(session.Run(form.setup, false).ok) << form.setup;
      }
      const casline::ShownLine shown = session.Run(form.line, false);
      ASSERT_TRUE(shown.ok) << form.line << "\n  printed: " << shown.text;
      if (form.sign) {
        EXPECT_TRUE(shown.text != "1" && shown.text != "-1") << form.line << "\n  printed: " << shown.text;
      } else {
        EXPECT_TRUE(shown.text == "TRUE" || shown.text == "Undefined") << form.line << "\n  printed: " << shown.text;
      }
    }
  }
  EXPECT_EQ(session.Run("judge(0.6474475638668=sin(96966975))", false).text, "FALSE");
  EXPECT_EQ(session.Run("judge(cos(100001.5)<>-0.1063512337288)", false).text, "TRUE");
}

}  // namespace typed_decimal_relation_vectors
