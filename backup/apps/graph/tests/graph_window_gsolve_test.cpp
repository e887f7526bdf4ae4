// G-Solve through the graph window as a person drives it: the command from
// the menu, the arrow keys to step, an error box counted when one opens.
// Crossings whose 13-digit values near the root are too coarse for Newton
// must still be reached; an inflection is never put on a pole, and decimal
// coefficients keep the inflection points to 13 digits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "backup/apps/graph/analysis/graph_solve_search.h"
#include "backup/apps/graph/settings/graph_store_items.h"
#include "backup/apps/graph/settings/view_window.h"
#include "backup/apps/graph/tests/derivative_oracle.h"
#include "backup/apps/graph/tests/graph_window_fixture.h"
#include "backup/apps/graph/windows/value_dialogs.h"
#include "backup/core/graph_link_defaults.h"
#include "backup/memstore/store/mcs_folders.h"
#include "backup/memstore/variables/mcs_var_numbers.h"

namespace {

using graphtest::D;
using graphtest::Real;

class GraphWindowGsolve : public graphwindowtest::WindowTest {
 protected:
  static void SetXView(const char* low, const char* high) {
    ViewWindowRecord r{};
    GraphLoadViewWindow(r);
    r.v[kViewXMin] = Real(low);
    r.v[kViewXMax] = Real(high);
    ASSERT_EQ(GraphStoreViewWindow(r), 0);
  }
  // The command's points: its first answer, then key 609 until the point
  // stays; every error box opened on the way is counted.
  static std::vector<double> StepRight(GraphWindow* w, int command, int* boxes) {
    graphwindowtest::DialogRun closeBoxes({});
    std::vector<double> xs;
    Signal(w, command);
    if (w->Mode() == kGraphModeStepping) {
      xs.push_back(D(w->Point().x));
      for (int i = 0; i < 12 && w->Mode() == kGraphModeStepping; ++i) {
        Key(w, 609);
        if (w->Mode() != kGraphModeStepping || D(w->Point().x) == xs.back()) break;
        xs.push_back(D(w->Point().x));
      }
    }
    *boxes = closeBoxes.Closed();
    return xs;
  }
};

TEST_F(GraphWindowGsolve, RootAndXCalReachEveryCrossingOfACancellingFunction) {
  struct Row {
    const char* f;
    const char* low;
    const char* high;
    std::vector<double> roots;
  } rows[] = {
      {"x^2+8.4x+10.64", "-7.7", "7.7", {-6.845751311064, -1.554248688935}},
      {"(x+2)^2-4.5", "-7.7", "7.7", {-4.121320343560, 0.1213203435596}},
      {"(x+2)^2-4.5", "-1", "1", {0.1213203435596}},
      {"(x+2)(x+1)(x+3)-7", "-1", "1", {0.08674533988267}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.f) + " on " + row.low + ".." + row.high);
    SetXView(row.low, row.high);
    GraphWindow* w = Redraw(row.f);
    ASSERT_NE(w, nullptr);
    int boxes = 0;
    const std::vector<double> xs = StepRight(w, kSolveRoot, &boxes);
    EXPECT_EQ(boxes, 0) << "no Not Found or Can't Solve!";
    EXPECT_EQ(w->Mode(), kGraphModeStepping) << "the last point stays";
    ASSERT_EQ(xs.size(), row.roots.size());
    for (std::size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(xs[i], row.roots[i], 2e-12 * std::fabs(row.roots[i]));
    Key(w, 27);
  }
}

// A jump over 0, or onto a value from a side whose limit is 0, is no root:
// the values come as close to 0 as 13 digits allow and never reach it.
// The search goes on to the next crossing, or reports Not Found. Beside
// them, crossings of the same kinds of text that do reach 0.
TEST_F(GraphWindowGsolve, RootSkipsAJumpWhoseSideTendsToZero) {
  struct Row {
    const char* f;
    std::vector<double> roots;  // int cuts towards 0, frac keeps the sign, mod floors
    int boxes;                  // Not Found when there is none
  } rows[] = {
      {"int(x)+x-1", {}, 1},
      {"int(x/0.5)+x-0.5", {}, 1},
      {"int(x)+x-3", {}, 1},
      {"int(x)+x-1.5", {}, 1},
      // Just below the jump the 13-digit values read exactly 0.
      {"int(x/0.5)+x-2", {}, 1},
      {"int(x/0.25)+x-1.5", {}, 1},
      {"intg(x)+x+1", {}, 1},
      {"int(x)+x-0.5", {0.5}, 0},
      {"frac(x)-0.5+int(x)/4", {0.5, 1.25, 2}, 0},
      {"mod(x,3)-1", {-5, -2, 1, 4, 7}, 0},
      // Left of 0 the values are 9x/8, at 0 itself -2: no root there.
      {"mod(x,2)-2+x/8", {16.0 / 9, 32.0 / 9, 48.0 / 9, 64.0 / 9}, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.f);
    SetXView("-7.7", "7.7");
    GraphWindow* w = Redraw(row.f);
    ASSERT_NE(w, nullptr);
    int boxes = 0;
    const std::vector<double> xs = StepRight(w, kSolveRoot, &boxes);
    EXPECT_EQ(boxes, row.boxes);
    ASSERT_EQ(xs.size(), row.roots.size());
    for (std::size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(xs[i], row.roots[i], 1e-11) << i;
    if (w->Mode() == kGraphModeStepping) Key(w, 27);
  }
}

// A command that finds nothing leaves xc and yc as they were before it:
// neither finding the graph's visible point nor the search (nor the
// inflection check beside a candidate) writes them.
TEST_F(GraphWindowGsolve, NotFoundLeavesTheTraceVariables) {
  struct Row {
    const char* f;
    int command;
  } rows[] = {{"x^2+1", kSolveRoot},
              {"x", kSolveMax},
              {"x^3", kSolveMin},
              // Its only candidates are the poles, each probed one step aside.
              {"1/(x^2-1/2)", kSolveInflection}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.f);
    SetXView("-7.7", "7.7");
    GraphWindow* w = Redraw(row.f);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(GraphWriteSystemReal(0xE430, Real("12.5")), 0);
    ASSERT_EQ(GraphWriteSystemReal(0xE431, Real("-3.25")), 0);
    int boxes = 0;
    EXPECT_TRUE(StepRight(w, row.command, &boxes).empty());
    EXPECT_EQ(boxes, 1);
    BcdReal xc{};
    BcdReal yc{};
    ASSERT_EQ(GraphReadSystemReal(0xE430, &xc), 0);
    ASSERT_EQ(GraphReadSystemReal(0xE431, &yc), 0);
    EXPECT_EQ(D(xc), 12.5);
    EXPECT_EQ(D(yc), -3.25);
  }
}

// Roots the jump check must leave alone: periodic texts far out, where a
// round step would span whole periods, and roots a hair from the end of
// the domain, where the outer side has no values.
TEST_F(GraphWindowGsolve, RootKeepsRootsThatLookLikeJumpsFromAfar) {
  struct Row {
    const char* f;
    const char* low;
    const char* high;
    std::vector<double> roots;
  } rows[] = {
      {"frac(x)-1/3", "99995", "100005",
       {99995 + 1.0 / 3, 99996 + 1.0 / 3, 99997 + 1.0 / 3, 99998 + 1.0 / 3, 99999 + 1.0 / 3, 100000 + 1.0 / 3,
        100001 + 1.0 / 3, 100002 + 1.0 / 3, 100003 + 1.0 / 3, 100004 + 1.0 / 3}},
      {"mod(x,1)-2/7", "9997", "10003",
       {9997 + 2.0 / 7, 9998 + 2.0 / 7, 9999 + 2.0 / 7, 10000 + 2.0 / 7, 10001 + 2.0 / 7, 10002 + 2.0 / 7}},
      {"mod(x,0.1)-1/30", "999.9", "1000.1", {999.9 + 1.0 / 30, 1000 + 1.0 / 30}},
      {"(x-2)^(1/2)-0.005", "1.5", "2.5", {2.000025}},
      {"ln(x-2)+10", "1.5", "2.5", {2 + std::exp(-10.0)}},
      {"mod(x,2.5)-5/7", "199995", "200005", {199995 + 5.0 / 7, 199997.5 + 5.0 / 7, 200000 + 5.0 / 7, 200002.5 + 5.0 / 7}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.f) + " on " + row.low + ".." + row.high);
    SetXView(row.low, row.high);
    GraphWindow* w = Redraw(row.f);
    ASSERT_NE(w, nullptr);
    int boxes = 0;
    const std::vector<double> xs = StepRight(w, kSolveRoot, &boxes);
    EXPECT_EQ(boxes, 0) << "no Not Found";
    EXPECT_EQ(xs.size(), row.roots.size());
    for (std::size_t i = 0; i < std::min(xs.size(), row.roots.size()); ++i) EXPECT_NEAR(xs[i], row.roots[i], 1e-12 * std::fabs(row.roots[i])) << i;
    if (w->Mode() == kGraphModeStepping) Key(w, 27);
  }
}

// Roots closer to a jump than the jump check's first probes: the probes
// come in past the jump, and inside it the values still run into the
// root. (Odd roots of high order are a kitdemo script: this fixture's
// evaluator gives no real odd root of a negative.)
TEST_F(GraphWindowGsolve, RootBesideAJumpIsFound) {
  const auto periodic = [](double first, int count) {
    std::vector<double> roots;
    for (int k = 0; k < count; ++k) roots.push_back(first + k);
    return roots;
  };
  const double d = 1e-8 / 7;
  struct Row {
    const char* f;
    const char* low;
    const char* high;
    std::vector<double> roots;
  } rows[] = {
      // Grid points on the jumps, where the values are within half a pixel.
      {"frac(x)-1/30000", "99994.3", "100002", periodic(99995 + 1.0 / 30000, 7)},
      {"mod(x,1)-1/7000", "99999.3", "100007", periodic(100000 + 1.0 / 7000, 7)},
      {"frac(x)-1/7*10^(-8)", "0.5", "7.7", periodic(1 + d, 7)},
      {"frac(x)-(1-1/7*10^(-8))", "0.5", "7.7", periodic(1 - d, 7)},
      {"x-int(x)-0.01", "9995.5", "10004.5", periodic(9996.01, 9)},
      // A root one digit from the jump: the values change sign between it
      // and its neighbour on the side that runs in.
      {"frac(x)-(1-1/7*10^(-10))", "13.05", "18.05", periodic(14 - 1e-10 / 7, 5)},
      {"frac(x)-1/7*10^(-9)", "1000.05", "1005.05", periodic(1001 + 1e-9 / 7, 5)},
      // No grid point brackets these: each pixel steps over a jump to the
      // other side of 0 and back.
      {"mod(x,7)-10^(-6)", "977.3", "1020.7", {980.000001, 987.000001, 994.000001, 1001.000001, 1008.000001, 1015.000001}},
      {"mod(x,7)-21/11*10^(-8)", "45.45", "54.55", {49 + 21.0 / 11 * 1e-8}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.f) + " on " + row.low + ".." + row.high);
    SetXView(row.low, row.high);
    GraphWindow* w = Redraw(row.f);
    ASSERT_NE(w, nullptr);
    int boxes = 0;
    const std::vector<double> xs = StepRight(w, kSolveRoot, &boxes);
    EXPECT_EQ(xs.size(), row.roots.size());
    // The 13 digits nearest the root, though Newton's slope spans the jump.
    for (std::size_t i = 0; i < std::min(xs.size(), row.roots.size()); ++i)
      EXPECT_NEAR(xs[i], row.roots[i], 1e-12 * std::max(1.0, std::fabs(row.roots[i]))) << i;
    if (w->Mode() == kGraphModeStepping) Key(w, 27);
  }
}

// A narrow top far out: x keeps all 13 digits the top settles, not just
// the 10 of a readout, or y falls off the top.
TEST_F(GraphWindowGsolve, MaxFarOutKeepsTheDigitsOfANarrowTop) {
  struct Row {
    const char* f;
    const char* low;
    const char* high;
    double top;  // x of the maximum; its value is 5
    double digits;  // of x that the top settles
  } rows[] = {
      {"(-1)*(x-(10^7+1/3))^2*10^6+5", "10000000.03", "10000001.03", 1e7 + 1.0 / 3, 1e-12},
      {"(-1)*10^6*(x-(100000+2/7))^2+5", "99999.8", "100000.8", 1e5 + 2.0 / 7, 1e-12},
      // The derivative's zero lies beside this top: the halving's x stands.
      {"(-1)*10^6*(x-(1000000+1/3))^2+5", "999999.6333333", "1000000.6333333", 1e6 + 1.0 / 3, 1e-12},
      // A wide top settles x to about half the digits only.
      {"(-1)*(x-1/3)^2+5", "-7.7", "7.7", 1.0 / 3, 1e-8},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.f);
    SetXView(row.low, row.high);
    GraphWindow* w = Redraw(row.f);
    ASSERT_NE(w, nullptr);
    graphwindowtest::DialogRun closeBoxes({});
    Signal(w, kSolveMax);
    EXPECT_EQ(closeBoxes.Closed(), 0);
    ASSERT_EQ(w->Mode(), kGraphModeStepping);
    EXPECT_NEAR(D(w->Point().x), row.top, row.digits * std::fabs(row.top));
    EXPECT_NEAR(D(w->Point().y), 5.0, 1e-10);
    Key(w, 27);
  }
}

// Beside 10^10 the values' last digit is a hundredth: the whole top reads
// one value and a halving of the values finds the view's edge. With the
// y view around the constant, as a person sets it to see the graph.
TEST_F(GraphWindowGsolve, MaxAndMinBesideALargeConstantInItsYView) {
  const double pi = std::acos(-1.0);
  struct Row {
    const char* f;
    int command;
    std::vector<double> points;  // closed forms
  } rows[] = {
      {"sin(x)+10^10", kSolveMax, {-1.5 * pi, 0.5 * pi}},
      {"sin(x)+10^10", kSolveMin, {-0.5 * pi, 1.5 * pi}},
      {"(x-2/7)^2+10^10", kSolveMin, {2.0 / 7}},
      {"max(sin(x),cos(x))+10^10", kSolveMin, {-1.75 * pi, -0.75 * pi, 0.25 * pi, 1.25 * pi, 2.25 * pi}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.f);
    SetXView("-7.7", "7.7");
    ViewWindowRecord r{};
    GraphLoadViewWindow(r);
    r.v[kViewYMin] = Real("9999999996");
    r.v[kViewYMax] = Real("10000000004");
    ASSERT_EQ(GraphStoreViewWindow(r), 0);
    GraphWindow* w = Redraw(row.f);
    ASSERT_NE(w, nullptr);
    int boxes = 0;
    const std::vector<double> xs = StepRight(w, row.command, &boxes);
    EXPECT_EQ(boxes, 0);
    ASSERT_EQ(xs.size(), row.points.size());
    for (std::size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(xs[i], row.points[i], 1e-9 * std::max(1.0, std::fabs(row.points[i]))) << i;
    if (w->Mode() == kGraphModeStepping) Key(w, 27);
  }
}

// The constant beside the top written as a stored name, added to a list,
// or before a condition: Max and Min still compare the part that moves.
TEST_F(GraphWindowGsolve, MaxAndMinBesideAStoredConstantAListOrACondition) {
  const double pi = std::acos(-1.0);
  char folder[16] = {};
  McsGetCurrentFolder(folder, nullptr, nullptr);
  char name[] = "a";
  const BcdReal big = Real("20000000000");
  ASSERT_EQ(McsStoreReal(folder, name, big.bytes), 0);
  struct Row {
    const char* f;
    int command;
    std::vector<double> points;  // closed forms
  } rows[] = {
      {"sin(x)+a", kSolveMax, {-1.5 * pi, 0.5 * pi}},
      {"a-cos(x)", kSolveMin, {-2 * pi, 0, 2 * pi}},
      {"(x-2/7)^2+2*10^10|x>0", kSolveMin, {2.0 / 7}},
      {"{sin(x),cos(x)}+2*10^10", kSolveMin, {-0.5 * pi, 1.5 * pi}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.f);
    SetXView("-7.7", "7.7");
    GraphWindow* w = Redraw(row.f);
    ASSERT_NE(w, nullptr);
    graphwindowtest::DialogRun closeBoxes({});
    Signal(w, row.command);
    // A list offers its first member to choose: EXE takes it.
    if (w->Mode() == kGraphModeChoosing) Key(w, 13);
    std::vector<double> xs;
    if (w->Mode() == kGraphModeStepping) {
      xs.push_back(D(w->Point().x));
      for (int i = 0; i < 6; ++i) {
        Key(w, 609);
        if (w->Mode() != kGraphModeStepping || D(w->Point().x) == xs.back()) break;
        xs.push_back(D(w->Point().x));
      }
    }
    EXPECT_EQ(closeBoxes.Closed(), 0);
    ASSERT_EQ(xs.size(), row.points.size()) << testing::PrintToString(xs);
    for (std::size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(xs[i], row.points[i], 1e-9 * std::max(1.0, std::fabs(row.points[i]))) << i;
    if (w->Mode() == kGraphModeStepping) Key(w, 27);
  }
}

TEST_F(GraphWindowGsolve, IntersectReachesEachCrossingOfASineAndALine) {
  SetXView("-6.3", "6.3");
  ASSERT_EQ(GraphStoreFunction(2, kPlotY, 0, "0.402x-1.06", 0, 1, nullptr), 0);
  GraphWindow* w = Draw("1.5sin(2x)");
  ASSERT_NE(w, nullptr);
  int boxes = 0;
  const std::vector<double> xs = StepRight(w, kSolveIntersect, &boxes);
  EXPECT_EQ(boxes, 0);
  // mpmath: the zeros of 1.5 sin 2x - 0.402x + 1.06 in the view.
  const std::vector<double> want = {-0.9330379318726, -0.4990122173, 1.6979685935, 3.2200706039, 4.4575199223};
  ASSERT_EQ(xs.size(), want.size());
  for (std::size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(xs[i], want[i], 1e-9) << i;
}

// Beside 10^12 the 13-digit values of (x - 2/7)(x - 3/7) + 10^12 read
// 10^12 from -0.35 to 1.06: both crossings lie in that one run, and the
// exact signs of the difference part them, stepping either way. A jump
// whose foot reads 0 only where x - 1/13 rounds to 0 is no root, and y-Cal
// just below 1/3 is -1, not the undefined signum of a rounded 0.
TEST_F(GraphWindowGsolve, CrossingsAndValuesHiddenByTheRounding) {
  SetXView("-7.7", "7.7");
  ASSERT_EQ(GraphStoreFunction(2, kPlotY, 0, "10^12", 0, 1, nullptr), 0);
  GraphWindow* w = Draw("(x-2/7)*(x-3/7)+10^12");
  ASSERT_NE(w, nullptr);
  const std::vector<double> want = {0.2857142857143, 0.4285714285714};
  int boxes = 0;
  EXPECT_EQ(StepRight(w, kSolveIntersect, &boxes), want);
  EXPECT_EQ(boxes, 0);
  Key(w, kKeyLeft);
  EXPECT_EQ(D(w->Point().x), want[0]) << "back to the first crossing";
  Key(w, 27);
  GraphDeleteFunction(2);
  w = Redraw("(x-2/7)*(x-3/7)+10^12");
  ASSERT_NE(w, nullptr);
  {
    graphwindowtest::DialogRun typed({[](Widget* d) {
      static_cast<SeqTableInputDialog*>(d)->Row(0)->EditString::SetText("10^12");
      graphwindowtest::PostSignal(d, gui_id::kOk, gui_signal::kClicked);
    }});
    Signal(w, kSolveXCal);
  }
  ASSERT_EQ(w->Mode(), kGraphModeStepping);
  EXPECT_EQ(D(w->Point().x), want[0]);
  Key(w, kKeyRight);
  EXPECT_EQ(D(w->Point().x), want[1]);
  Key(w, 27);

  w = Redraw("signum(x-1/13)*(4*10^(-7)+250*abs(x-1/13))");
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(StepRight(w, kSolveRoot, &boxes).empty());
  EXPECT_EQ(boxes, 1) << "Not Found";

  w = Redraw("signum(x-1/3)");
  ASSERT_NE(w, nullptr);
  {
    graphwindowtest::DialogRun typed({[](Widget* d) {
      static_cast<SeqTableInputDialog*>(d)->Row(0)->EditString::SetText("0.3333333333333");
      graphwindowtest::PostSignal(d, gui_id::kOk, gui_signal::kClicked);
    }});
    Signal(w, kSolveYCal);
  }
  ASSERT_EQ(w->Mode(), kGraphModeStepping);
  EXPECT_EQ(D(w->Point().y), -1.0);
  Key(w, 27);
}

TEST_F(GraphWindowGsolve, InflectionSkipsThePolesOfTheTangent) {
  SetXView("-6.3", "6.3");
  GraphWindow* w = Draw("tan(x)");
  ASSERT_NE(w, nullptr);
  int boxes = 0;
  const std::vector<double> xs = StepRight(w, kSolveInflection, &boxes);
  EXPECT_EQ(boxes, 0);
  const double pi = std::acos(-1.0);
  const std::vector<double> want = {-2 * pi, -pi, 0, pi, 2 * pi};
  ASSERT_EQ(xs.size(), want.size());
  for (std::size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(xs[i], want[i], 1e-11) << i;
}

TEST_F(GraphWindowGsolve, InflectionWithDecimalCoefficients) {
  struct Row {
    const char* f;
    double first;  // mpmath
  } rows[] = {
      {"0.5sin(0.5x)", -6.283185307180},
      {"sin(x-0.5)", -5.783185307180},
      {"tan(x-0.8)", -5.483185307180},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.f);
    SetXView("-6.3", "6.3");
    GraphWindow* w = Redraw(row.f);
    ASSERT_NE(w, nullptr);
    graphwindowtest::DialogRun closeBoxes({});
    Signal(w, kSolveInflection);
    EXPECT_EQ(closeBoxes.Closed(), 0) << "no Can't Solve!";
    ASSERT_EQ(w->Mode(), kGraphModeStepping);
    EXPECT_NEAR(D(w->Point().x), row.first, 1e-12 * std::fabs(row.first));
    EXPECT_NEAR(D(w->Point().y), 0.0, 1e-11);
    Key(w, 27);
  }
}

// A turning point a hair outside the view lies, on the 13 digits the
// values carry, on its edge: Max and Min may not offer it there (Min of
// (x - 1/3)^2 with xmax 0.333333333333233 gave the edge), while one on or
// just inside the edge is still found. Degree views alike.
TEST_F(GraphWindowGsolve, MaxAndMinOfferNoTurningPointJustOutsideTheView) {
  const struct {
    const char* f;
    int command;
    int angle;
    const char* low;
    const char* high;
    double found;  // NaN: Not Found
  } rows[] = {
      {"(x-1/3)^2", kSolveMin, 1, "-0.666666666667", "0.333333333333233", NAN},
      {"sin(x)", kSolveMax, 1, "1.5707963267949", "2.57079632679", NAN},
      {"cos(x)", kSolveMin, 1, "2.14159265359", "3.1415926535897", NAN},
      {"cos(x)", kSolveMax, 0, "0.0000000000001", "100", NAN},
      {"sin(x)", kSolveMin, 0, "-200", "-90.0000000000001", NAN},
      {"sin(2x)", kSolveMax, 0, "45.0000000000001", "95", NAN},
      {"sin(x)", kSolveMax, 1, "1.5707963267948", "2.57079632679", 1.5707963268},
      {"cos(x)", kSolveMax, 0, "-0.0000000000001", "100", 0},
      {"(x-1/3)^2", kSolveMin, 1, "-0.666666666667", "0.333333333333433", 0.3333333333333},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.f) + " on " + row.low + ".." + row.high);
    SysSetSetupFlag(2, static_cast<std::uint8_t>(row.angle));
    SetXView(row.low, row.high);
    GraphWindow* w = Redraw(row.f);
    ASSERT_NE(w, nullptr);
    int boxes = 0;
    const std::vector<double> xs = StepRight(w, row.command, &boxes);
    if (std::isnan(row.found)) {
      EXPECT_TRUE(xs.empty()) << xs.front();
      EXPECT_EQ(boxes, 1) << "Not Found";
    } else {
      ASSERT_EQ(xs.size(), 1u);
      EXPECT_NEAR(xs[0], row.found, 1e-10);
      EXPECT_EQ(boxes, 0);
    }
    Key(w, 27);
  }
  SysSetSetupFlag(2, 1);
}

// A turning point a hair inside an edge typed to 15 digits is offered: the
// grid's first point is the edge as typed (a sum rounded it to 13 digits,
// outside the view or beside it), and a settled x whose last digit rounds
// it out of the view gives way to the nearest x in view. Stepping on from
// a stop on the far edge finds no turning point where the graph only
// rises ((x - 1/3)^4 offered 0.8317099567105 after 1/3).
TEST_F(GraphWindowGsolve, MaxAndMinFindTheTurningPointJustInsideAnEdge) {
  const double pi = 3.14159265358979323846;
  const struct {
    const char* f;
    int command;
    int angle;
    const char* low;
    const char* high;
    double found;  // the one turning point in view (mpmath)
  } rows[] = {
      {"cos(x)", kSolveMin, 1, "2.14159265358979", "3.14159265359079", pi},
      {"sin(x)", kSolveMax, 1, "1.0707963267949", "1.5707963267949", pi / 2},
      {"sin(x)", kSolveMax, 1, "0.570796326794897", "1.57079632679493", pi / 2},
      {"(x-1/3)^2", kSolveMin, 1, "0.333333333293333", "0.833333333333333", 1.0 / 3},
      {"(x-1/3)^2", kSolveMin, 1, "0.333333333333331", "1.33333333333333", 1.0 / 3},
      {"(x-1/3)^4", kSolveMin, 1, "0.333333333333263", "0.833333333333333", 1.0 / 3},
      {"-sin(x+1/7)", kSolveMin, 0, "89.8571428571428", "139.857142857143", 90 - 1.0 / 7},
      {"sin(2x)", kSolveMax, 0, "45", "95", 45},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.f) + " on " + row.low + ".." + row.high);
    SysSetSetupFlag(2, static_cast<std::uint8_t>(row.angle));
    SetXView(row.low, row.high);
    GraphWindow* w = Redraw(row.f);
    ASSERT_NE(w, nullptr);
    int boxes = 0;
    const std::vector<double> xs = StepRight(w, row.command, &boxes);
    EXPECT_EQ(boxes, 0) << "no Not Found";
    EXPECT_EQ(xs.size(), 1u);
    if (!xs.empty()) {
      EXPECT_NEAR(xs[0], row.found, 1e-10 * std::max(1.0, std::fabs(row.found)));
    }
    if (w->Mode() == kGraphModeStepping) {
      // Further right keys, from the stop on the far edge: nothing more.
      graphwindowtest::DialogRun closeBoxes({});
      Key(w, 609);
      Key(w, 609);
      EXPECT_EQ(closeBoxes.Closed(), 0);
      if (!xs.empty()) {
        EXPECT_EQ(D(w->Point().x), xs.back());
      }
    }
    Key(w, 27);
  }
  SysSetSetupFlag(2, 1);
}

// A crossing on the far edge, or a hair inside it, is offered: the last
// grid point was set to 0 (-1 + 154 steps of 1/154 reads -8.1E-14) or to
// the edge past the 13-digit steps, and the bracket stopped a step from the
// point before, short of the crossing (Not Found for x over -1..0 and for
// cos x over -89.999999999991..90.000000000009 degrees).
TEST_F(GraphWindowGsolve, RootIntersectAndXCalReachACrossingOnTheFarEdge) {
  const struct {
    int command;
    const char* f;
    const char* other;  // the second graph (Intersect) or the y-value (x-Cal)
    int angle;
    const char* low;
    const char* high;
    std::vector<double> crossings;
  } rows[] = {
      {kSolveRoot, "x", nullptr, 1, "-1", "0", {0}},
      {kSolveRoot, "sin(x)", nullptr, 1, "-1", "0", {0}},
      // The last point is exactly 0, 9E-14 past the point before plus a step.
      {kSolveRoot, "x^3+x", nullptr, 1, "-9.1", "0", {0}},
      {kSolveRoot, "cos(x)", nullptr, 0, "-89.999999999991", "90.000000000009", {90}},
      {kSolveRoot, "sin(x)", nullptr, 0, "-90", "180.000000000009", {0, 180}},
      {kSolveIntersect, "2x", "x", 1, "-1", "0", {0}},
      {kSolveXCal, "x+1", "1", 1, "-1", "0", {0}},
      // Unchanged: a crossing a hair outside stays out.
      {kSolveRoot, "cos(x)", nullptr, 0, "-80", "89.999999999991", {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.f) + " on " + row.low + ".." + row.high);
    SysSetSetupFlag(2, static_cast<std::uint8_t>(row.angle));
    SetXView(row.low, row.high);
    if (row.command == kSolveIntersect) {
      ASSERT_EQ(GraphStoreFunction(2, kPlotY, 0, row.other, 0, 1, nullptr), 0);
    }
    GraphWindow* w = Redraw(row.f);
    ASSERT_NE(w, nullptr);
    std::vector<double> xs;
    int boxes = 0;
    if (row.command == kSolveXCal) {
      graphwindowtest::DialogRun closeBoxes({[&row](Widget* d) {
        static_cast<SeqTableInputDialog*>(d)->Row(0)->EditString::SetText(row.other);
        graphwindowtest::PostSignal(d, gui_id::kOk, gui_signal::kClicked);
      }});
      Signal(w, kSolveXCal);
      if (w->Mode() == kGraphModeStepping) xs.push_back(D(w->Point().x));
      boxes = closeBoxes.Closed();
    } else {
      xs = StepRight(w, row.command, &boxes);
    }
    EXPECT_EQ(boxes, row.crossings.empty() ? 1 : 0);
    EXPECT_EQ(xs, row.crossings);
    if (w->Mode() == kGraphModeStepping) Key(w, 27);
    if (row.command == kSolveIntersect) GraphDeleteFunction(2);
  }
  SysSetSetupFlag(2, 1);
}

// A turning point on a double root ((x - 2)^2 (x + 3/2) at 2) is offered
// at x exactly, with its value: the 13-digit differences there are not
// 0, so the halving's x was kept (2.000000000001 with yc 3.5E-24), or the
// turning point was Not Found (over -1..7). The exact slope is 0 there.
TEST_F(GraphWindowGsolve, MaxAndMinOfADoubleRootShowTheTurningPointExactly) {
  const struct {
    const char* f;
    int command;
    int angle;
    const char* low;
    const char* high;
    double x;
    double y;
  } rows[] = {
      {"(x-2)^2(x+3/2)", kSolveMin, 1, "0", "7", 2, 0},
      {"(x-2)^2(x+3/2)", kSolveMin, 1, "-1", "7", 2, 0},
      {"(x-2)^2(x+3/2)", kSolveMin, 1, "-1", "5", 2, 0},
      {"(x-2)^2(x+3/2)", kSolveMin, 1, "-7", "7", 2, 0},
      {"-(x-2)^2(x+3/2)", kSolveMax, 1, "-1", "7", 2, 0},
      {"(x-2)^2(x+3/2)+1", kSolveMin, 1, "-1", "7", 2, 1},
      {"x^2(x-4)", kSolveMax, 1, "-2", "2", 0, 0},
      {"(x-1/3)^2(x+1)", kSolveMin, 1, "0", "1", 1.0 / 3, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.f) + " on " + row.low + ".." + row.high);
    SysSetSetupFlag(2, static_cast<std::uint8_t>(row.angle));
    SetXView(row.low, row.high);
    GraphWindow* w = Redraw(row.f);
    ASSERT_NE(w, nullptr);
    int boxes = 0;
    const std::vector<double> xs = StepRight(w, row.command, &boxes);
    EXPECT_EQ(boxes, 0) << "no Not Found";
    ASSERT_EQ(xs.size(), 1u);
    EXPECT_NEAR(xs[0], row.x, 4e-13);  // 2.000000000001 is not 2
    BcdReal yc{};
    ASSERT_EQ(GraphReadSystemReal(0xE431, &yc), 0);
    EXPECT_EQ(D(yc), row.y);
    Key(w, 27);
  }
  SysSetSetupFlag(2, 1);
}

// Max and Min show and store the turning point's value as Main gives
// f|x=value, every digit right (the oracle's ymax and ymin lines, in
// Standard and Decimal): the compiled steps' last digit is noise there
// (x (x - 4)^2 at its top read 9.481481481482 for 256/27).
TEST_F(GraphWindowGsolve, MaxAndMinShowTheTurningPointsValueToThirteenDigits) {
  SysSetSetupFlag(2, 1);
  int cases = 0;
  for (const derivativetest::OracleLine& line : derivativetest::OracleLines({"ymax", "ymin"})) {
    const std::vector<long double> o = derivativetest::Oracle(line.head);
    ASSERT_EQ(o.size(), 2u);
    const std::size_t comma = line.at.find(',');
    const std::string low = line.at.substr(0, comma);
    const std::string high = line.at.substr(comma + 1);
    for (const int decimal : {0, 1}) {
      SCOPED_TRACE(line.line + (decimal != 0 ? " (Decimal)" : ""));
      SysSetSetupFlag(4, static_cast<std::uint8_t>(decimal));
      SetXView(low.c_str(), high.c_str());
      GraphWindow* w = Redraw(line.formula.c_str());
      ASSERT_NE(w, nullptr);
      int boxes = 0;
      const std::vector<double> xs = StepRight(w, line.kind == "ymax" ? kSolveMax : kSolveMin, &boxes);
      EXPECT_EQ(boxes, 0) << "no Not Found";
      ASSERT_EQ(xs.size(), 1u);
      EXPECT_NEAR(xs[0], static_cast<double>(o[0]), 1e-7 * std::max(1.0, std::fabs(static_cast<double>(o[0]))));
      BcdReal yc{};
      ASSERT_EQ(GraphReadSystemReal(0xE431, &yc), 0);
      char shown[40] = {};
      std::snprintf(shown, sizeof shown, "%.13g", D(yc));
      derivativetest::ExpectRightDigits(shown, o[1], 13, "yc");
      Key(w, 27);
      ++cases;
    }
  }
  EXPECT_GE(cases, 16);
  SysSetSetupFlag(4, 0);
}

// y-Cal where the function's terms cancel shows y as Main shows f|x=value,
// every digit right, and stores it in yc (sin 2x at 1.5707963267949 read
// -2.067615373566E-13 for -6.76E-15; 1 - sin x at 1.5707961 read 0; in
// Degree 1 - sin x at 90.0000039 read 0 for 2.3E-15). With the slope
// readout on, its evaluations leave yc as y-Cal wrote it.
TEST_F(GraphWindowGsolve, YCalWhereTermsCancelShowsOnlyRightDigits) {
  const struct {
    const char* kind;
    int angle;
    const char* low;
    const char* high;
  } modes[] = {{"ycal", 1, "-7.7", "7.7"}, {"ydegcal", 0, "-10", "370"}};
  SysSetSetupFlag(22, 1);
  int cases = 0;
  for (const auto& mode : modes) {
    SysSetSetupFlag(2, static_cast<std::uint8_t>(mode.angle));
    SetXView(mode.low, mode.high);
    for (const derivativetest::OracleLine& line : derivativetest::OracleLines({mode.kind})) {
      SCOPED_TRACE(line.line);
      GraphWindow* w = Redraw(line.formula.c_str());
      ASSERT_NE(w, nullptr);
      const std::string at = line.at;
      {
        graphwindowtest::DialogRun typed({[&at](Widget* d) {
          static_cast<SeqTableInputDialog*>(d)->Row(0)->EditString::SetText(at.c_str());
          graphwindowtest::PostSignal(d, gui_id::kOk, gui_signal::kClicked);
        }});
        Signal(w, kSolveYCal);
      }
      ASSERT_EQ(w->Mode(), kGraphModeStepping);
      const long double truth = derivativetest::Oracle(line.head).at(0);
      char shown[40] = {};
      std::snprintf(shown, sizeof shown, "%.13g", D(w->Point().y));
      derivativetest::ExpectRightDigits(shown, truth, 10, "y");
      BcdReal yc{};
      ASSERT_EQ(GraphReadSystemReal(0xE431, &yc), 0);
      std::snprintf(shown, sizeof shown, "%.13g", D(yc));
      derivativetest::ExpectRightDigits(shown, truth, 10, "yc");
      Key(w, 27);
      ++cases;
    }
  }
  EXPECT_GE(cases, 15);
  SysSetSetupFlag(2, 1);
}

}  // namespace
