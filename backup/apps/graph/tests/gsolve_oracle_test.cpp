// G-Solve against the gsolve oracle (tools/oracles/gsolve_oracle.py): each
// command's first answer and its steps to the right give the oracle's
// sorted answers in the view, then a silent "Not Found" that keeps the
// point; exact where the oracle marks it ("=", or "#" for the 13 digits
// shown), else within 1E-10 max(1, |x|).
// A y-Cal value agrees to 13 digits (a zero exactly; with "#" it is the
// value rounded to 13 digits), and a pole reads Undefined. Lines after "mode deg LOW HIGH" run in degree mode on that
// view, after "mode rad LOW HIGH" in radian mode. An inflection's y agrees
// with f at the oracle's point.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "backup/apps/graph/analysis/graph_solve.h"
#include "backup/core/graph_link_defaults.h"
#include "backup/apps/graph/tests/graph_view_fixture.h"
#include "testing/vector_sample.h"

namespace {

using graphtest::D;
using graphtest::Real;

struct Answer {
  double value;
  bool exact;
  bool shown = false;  // the x shown (13 digits) must be this one
  bool rightDigits = false;  // every digit the x shows must be right
  double tolerance;  // 1E-10 max(1, |x|) unless the oracle gives one
  bool hasY = false;  // inflection: f at the point
  double y = 0;
};

struct OracleLine {
  bool degrees = false;
  std::string low;     // view of a degree line
  std::string high;
  bool undefined = false;  // ycal at a pole
  std::string kind;
  std::string f;
  std::string g;       // second graph of intersect
  std::string at;      // ycal x, xcal target
  std::vector<Answer> answers;
};

// How many significant digits a decimal real shows (its stored digits up
// to the last that is not 0).
int SignificantDigits(const BcdReal& v) {
  int count = 0;
  for (int i = 0; i < 15; ++i) {
    const int byte = v.bytes[(i + 1) / 2];
    const int digit = i == 0 ? byte & 0x0F : (i % 2 == 1 ? byte >> 4 : byte & 0x0F);
    if (digit != 0) count = i + 1;
  }
  return count;
}

// value rounded to `digits` significant digits.
double RoundedTo(double value, int digits) {
  char text[40];
  std::snprintf(text, sizeof text, "%.*e", digits - 1, value);
  return std::strtod(text, nullptr);
}

std::vector<OracleLine> ReadOracle(const char* file = "gsolve_vectors.txt") {
  std::ifstream in(std::string(ROMWRIGHT_SOURCE_DIR) + "/backup/apps/graph/tests/data/" + file);
  std::vector<OracleLine> lines;
  std::string text;
  OracleLine mode;
  while (std::getline(in, text)) {
    if (text.rfind("mode deg ", 0) == 0 || text.rfind("mode rad ", 0) == 0) {
      std::istringstream words(text.substr(9));
      mode.degrees = text[5] == 'd';
      words >> mode.low >> mode.high;
      continue;
    }
    const auto space = text.find(' ');
    const auto colon = text.find(": ");
    if (space == std::string::npos || colon == std::string::npos) continue;
    OracleLine line = mode;
    line.kind = text.substr(0, space);
    std::string subject = text.substr(space + 1, colon - space - 1);
    if (line.kind == "intersect") {
      line.f = subject.substr(0, subject.find('|'));
      line.g = subject.substr(subject.find('|') + 1);
    } else if (line.kind == "ycal") {
      line.f = subject.substr(0, subject.find('@'));
      line.at = subject.substr(subject.find('@') + 1);
    } else if (line.kind == "xcal") {
      line.f = subject.substr(0, subject.rfind('='));
      line.at = subject.substr(subject.rfind('=') + 1);
    } else {
      line.f = subject;
    }
    std::istringstream values(text.substr(colon + 2));
    std::string v;
    while (values >> v) {
      if (v == "undefined") {
        line.undefined = true;
        continue;
      }
      const bool exact = v[0] == '=';
      const bool shown = v[0] == '#';
      const bool rightDigits = v[0] == '%';
      std::string number = exact || shown || rightDigits ? v.substr(1) : v;
      const auto at = number.find('@');
      const bool hasY = at != std::string::npos;
      const double y = hasY ? std::stod(number.substr(at + 1)) : 0.0;
      number = number.substr(0, at);
      const auto tilde = number.find('~');
      const double value = std::stod(number.substr(0, tilde));
      const double tolerance =
          tilde != std::string::npos ? std::stod(number.substr(tilde + 1)) : 1e-10 * std::max(1.0, std::fabs(value));
      line.answers.push_back({value, exact, shown, rightDigits, tolerance, hasY, y});
    }
    lines.push_back(line);
  }
  return lines;
}

class GsolveOracle : public graphtest::GraphViewTest {
 protected:
  // Every answer of the command from the left, by stepping right.
  std::vector<double> Answers(const OracleLine& line, int* firstCode, std::vector<double>* ys,
                              std::vector<BcdReal>* shown) {
    std::vector<double> found;
    GraphSolveState s;
    s.item = 0;
    s.member = 1;
    if (line.kind == "root") s.command = kSolveRoot;
    if (line.kind == "max") s.command = kSolveMax;
    if (line.kind == "min") s.command = kSolveMin;
    if (line.kind == "xcal") s.command = kSolveXCal;
    if (line.kind == "inflection") s.command = kSolveInflection;
    if (line.kind == "intersect") {
      s.command = kSolveIntersect;
      s.secondItem = 1;
      s.secondMember = 1;
    }
    const BcdReal target = line.at.empty() ? Real("0") : Real(line.at.c_str());
    // As the window's dialog gives it: the value and the text typed.
    if (s.command == kSolveXCal) s.targetText = line.at;
    *firstCode = GraphSolveStart(*view, s, &target);
    if (*firstCode != 0) return found;
    found.push_back(D(s.x));
    ys->push_back(D(s.y));
    shown->push_back(s.x);
    for (int i = 0; i < 12; ++i) {
      const BcdReal before = s.x;
      EXPECT_EQ(GraphSolveKey(*view, s, kKeyRight), 0) << line.f;
      if (std::memcmp(&before, &s.x, sizeof before) == 0) break;  // the silent end
      found.push_back(D(s.x));
      ys->push_back(D(s.y));
      shown->push_back(s.x);
    }
    return found;
  }
  // weight: see VectorSample.
  void CheckLines(const std::vector<OracleLine>& lines, std::size_t weight = 1);
};

TEST_F(GsolveOracle, AnswersMatchTheOracle) {
  const auto lines = ReadOracle();
  ASSERT_GE(lines.size(), 20u);
  CheckLines(lines);
}

// Jumps over 0 far above what a digit of x moves the values, runs of values
// reading 0 wider than a relative 1E-6, and two roots inside one pixel.
TEST_F(GsolveOracle, NarrowViewsMatchTheOracle) {
  const auto lines = ReadOracle("gsolve_narrow_vectors.txt");
  ASSERT_GE(lines.size(), 10u);
  // Each of these searches takes seconds under the sanitizers.
  CheckLines(lines, 4);
}

void GsolveOracle::CheckLines(const std::vector<OracleLine>& lines, std::size_t weight) {
  // A line without a view of its own uses the last one set, so a line left
  // out of the sanitizer stage's sample still sets its view.
  testing_support::VectorSample sample(weight);
  for (const OracleLine& line : lines) {
    SCOPED_TRACE(line.kind + " " + line.f + " " + line.g + " " + line.at + (line.degrees ? " (degrees)" : ""));
    if (!line.low.empty()) {
      SysSetSetupFlag(2, line.degrees ? 0 : 1);
      SetView(kViewXMin, line.low.c_str());
      SetView(kViewXMax, line.high.c_str());
    }
    if (sample.Skips()) continue;
    GraphDeleteFunction(1);
    GraphDeleteFunction(2);
    Store(1, line.f.c_str());
    if (!line.g.empty()) Store(2, line.g.c_str());
    ASSERT_EQ(view->DrawGraphFunctions(), 0);
    if (line.kind == "ycal") {
      GraphSolveState s;
      s.command = kSolveYCal;
      const BcdReal x = Real(line.at.c_str());
      ASSERT_EQ(GraphSolveStart(*view, s, &x), 0);
      if (line.undefined) {
        EXPECT_EQ(BcdKindOf(s.y), BcdKind::Undefined) << D(s.y);
        continue;
      }
      const Answer& a = line.answers.at(0);
      if (a.shown) {
        // The 13 digits Main shows for f|x=value, rounded the same way.
        EXPECT_EQ(D(s.y), RoundedTo(a.value, 13)) << "the 13 digits shown";
        continue;
      }
      EXPECT_NEAR(D(s.y), a.value, 1e-12 * std::fabs(a.value)) << "13 digits, a zero exactly";
      continue;
    }
    int first = -1;
    std::vector<double> ys;
    std::vector<BcdReal> shown;
    const std::vector<double> found = Answers(line, &first, &ys, &shown);
    if (line.answers.empty()) {
      EXPECT_EQ(first, 21);
      continue;
    }
    ASSERT_EQ(first, 0);
    ASSERT_EQ(found.size(), line.answers.size()) << testing::PrintToString(found);
    for (std::size_t i = 0; i < found.size(); ++i) {
      const Answer& a = line.answers[i];
      if (a.exact) {
        EXPECT_EQ(found[i], a.value) << i;
      } else if (a.shown) {
        // Within half a unit of the 13th digit: it rounds to that value.
        const double unit = std::pow(10.0, std::floor(std::log10(std::fabs(a.value))) - 12);
        EXPECT_NEAR(found[i], a.value, unit / 2) << i << ": the last digit shown";
      } else {
        EXPECT_NEAR(found[i], a.value, a.tolerance) << i;
      }
      if (a.rightDigits) {
        const int digits = SignificantDigits(shown[i]);
        EXPECT_EQ(found[i], RoundedTo(a.value, digits)) << i << ": a wrong digit among the " << digits << " shown";
      }
      // y at a point known to 13 digits: f's slope there times the
      // point's error, at most.
      if (a.hasY) {
        EXPECT_NEAR(ys[i], a.y, 1e-10 * std::max(1.0, std::fabs(a.y))) << i;
      }
    }
  }
}

TEST_F(GsolveOracle, RootStepsBothWaysAndWritesTheTraceVariables) {
  Store(1, "x^2-1");
  ASSERT_EQ(view->DrawGraphFunctions(), 0);
  GraphSolveState s;
  s.command = kSolveRoot;
  ASSERT_EQ(GraphSolveStart(*view, s), 0);
  EXPECT_EQ(D(s.x), -1.0);
  EXPECT_EQ(GraphSolveKey(*view, s, kKeyRight), 0);
  EXPECT_EQ(D(s.x), 1.0);
  EXPECT_EQ(GraphSolveKey(*view, s, kKeyRight), 0);
  EXPECT_EQ(D(s.x), 1.0);
  EXPECT_EQ(GraphSolveKey(*view, s, kKeyLeft), 0);
  EXPECT_EQ(D(s.x), -1.0);
  BcdReal xc{};
  BcdReal yc{};
  ASSERT_EQ(McsReadItemBytes("system", "\xE4\x30", 0, 12, xc.bytes), 0);
  ASSERT_EQ(McsReadItemBytes("system", "\xE4\x31", 0, 12, yc.bytes), 0);
  EXPECT_EQ(D(xc), -1.0);
  EXPECT_EQ(D(yc), 0.0);
}

TEST_F(GsolveOracle, InterceptAndYCalChecks) {
  Store(1, "x^2-1");
  ASSERT_EQ(view->DrawGraphFunctions(), 0);
  GraphSolveState s;
  s.command = kSolveYIntercept;
  ASSERT_EQ(GraphSolveStart(*view, s), 0);
  EXPECT_EQ(D(s.y), -1.0);
  s.command = kSolveYCal;
  const BcdReal beyond = Real("8");
  EXPECT_EQ(GraphSolveStart(*view, s, &beyond), 8);
  SetView(kViewXMin, "1");
  SetView(kViewXMax, "5");
  s.command = kSolveYIntercept;
  EXPECT_EQ(GraphSolveStart(*view, s), 21);
}

TEST_F(GsolveOracle, HelpersAndLimits) {
  EXPECT_EQ(D(GraphDerivativeStep(Real("0.1"))), 1e-9);
  EXPECT_EQ(D(GraphDerivativeStep(Real("0"))), 1e-8);
  EXPECT_EQ(D(GraphDerivativeStep(Real("250"))), 1e-6);
  EXPECT_TRUE(GraphRelativelyClose(Real("1"), Real("1.0000001")));
  EXPECT_FALSE(GraphRelativelyClose(Real("1"), Real("1.00001")));
  // A parameter walk of 32766 steps or more is refused.
  SetView(kViewTMin, "0");
  SetView(kViewTMax, "10000");
  SetView(kViewTStep, "0.1");
  Store(1, "1", kPlotR);
  view->PushItem(GraphPlotItem::FromText(0x40a, "\xED\x6E", 1, 0));
  GraphSolveState s;
  s.command = kSolveXCal;
  const BcdReal one = Real("1");
  EXPECT_EQ(GraphSolveStart(*view, s, &one), 28);
}

// A cusp (one-sided slopes that differ, so the central difference is huge)
// is no extremum: Max walks past it both ways. From the hump at x = 4 the
// left key crosses the cusp near 0.314 and stays, silently, on the hump;
// Min of the cusp alone finds nothing.
TEST_F(GsolveOracle, ExtremaWalkPastACusp) {
  Store(1, "-(abs(x-0.31415926)+(x-0.31415926)/2)^0.2+3/(1+(x-4)^2)");
  ASSERT_EQ(view->DrawGraphFunctions(), 0);
  GraphSolveState s;
  s.command = kSolveMax;
  ASSERT_EQ(GraphSolveStart(*view, s), 0);
  EXPECT_NEAR(D(s.x), 3.987229283072325, 2e-5);
  EXPECT_EQ(GraphSolveKey(*view, s, kKeyLeft), 0);
  EXPECT_NEAR(D(s.x), 3.987229283072325, 2e-5);
  EXPECT_EQ(GraphSolveKey(*view, s, kKeyRight), 0);
  EXPECT_NEAR(D(s.x), 3.987229283072325, 2e-5);
  GraphDeleteFunction(1);
  Store(1, "(abs(x-0.31415926)+(x-0.31415926)/2)^0.2");
  ASSERT_EQ(view->DrawGraphFunctions(), 0);
  GraphSolveState m;
  m.command = kSolveMin;
  EXPECT_EQ(GraphSolveStart(*view, m), 21);
}

// A parameter range from 2pi down to 0 steps backwards: x-Cal of r = 0.5 on
// r = sin(theta) finds theta = 5pi/6 first, and the right key walks on
// towards smaller theta, to pi/6; a further right key stays there.
TEST_F(GsolveOracle, PolarXCalFollowsTheStepsDirection) {
  SysSetSetupFlag(2, 1);
  SetView(kViewTMin, "6.283185307179");
  SetView(kViewTMax, "0");
  SetView(kViewTStep, "-0.1");
  Store(1, "sin(\xED\x6E)", kPlotR);
  ASSERT_EQ(view->DrawGraphFunctions(), 0);
  GraphSolveState s;
  s.command = kSolveXCal;
  const BcdReal half = Real("0.5");
  ASSERT_EQ(GraphSolveStart(*view, s, &half), 0);
  EXPECT_NEAR(D(s.t), 5 * M_PI / 6, 1e-9);
  EXPECT_NEAR(D(s.x), 0.5 * std::cos(5 * M_PI / 6), 1e-9);
  ASSERT_EQ(GraphSolveKey(*view, s, kKeyRight), 0);
  EXPECT_NEAR(D(s.t), M_PI / 6, 1e-9);
  EXPECT_NEAR(D(s.y), 0.25, 1e-9);
  ASSERT_EQ(GraphSolveKey(*view, s, kKeyRight), 0);
  EXPECT_NEAR(D(s.t), M_PI / 6, 1e-9);
  ASSERT_EQ(GraphSolveKey(*view, s, kKeyLeft), 0);
  EXPECT_NEAR(D(s.t), 5 * M_PI / 6, 1e-9);
}

}  // namespace
