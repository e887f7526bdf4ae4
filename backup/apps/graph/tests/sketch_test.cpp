// The sketch equations, Tangent, Normal and Inverse on a graph view over a
// plain owner; tangent and normal lines against sympy's (sketch oracle).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "backup/apps/graph/sketch/graph_sketch.h"
#include "backup/apps/graph/tests/derivative_oracle.h"
#include "backup/apps/graph/tests/graph_view_fixture.h"
#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/number_text/txt_number_format.h"
#include "backup/apps/graph/view/graph_bcd.h"
#include "backup/apps/graph/view/graph_fixed_digits.h"
#include "backup/apps/graph/view/graph_slopes.h"
#include "backup/apps/graph/windows/graph_value_helpers.h"
#include "backup/memstore/text/calc_string.h"

namespace {

using graphtest::D;
using graphtest::Real;
using Sketch = graphtest::GraphViewTest;

// The value of a line's text (in x) at v.
double SketchLineAt(const std::string& text, const char* v) {
  // Each x is replaced by the value in brackets, so that products and signs keep their meaning:
  // 2x-1 at 3 becomes 2(3)-1, which is 5. The x of a function name such as max would be replaced
  // too, so this suits the plain texts of lines alone.
  std::string replaced;
  for (char c : text) {
    if (c == 'x') {
      replaced += std::string("(") + v + ")";
    } else {
      replaced += c;
    }
  }
  BcdReal out{};
  EXPECT_EQ(GraphParseValueText(replaced.c_str(), &out, true), 0) << replaced;
  return D(out);
}

// The plot items are built from token text, not from display text, so the formulas of the vector
// files pass through here first.
std::string SketchTokenText(const char* display) {
  CalcString tokens;
  TokStringToTokenForm(tokens, CalcString(display));
  return tokens.Text();
}

// A parametric item from the vector files' "xt|yt".
std::unique_ptr<GraphPlotItem> ParametricItem(const std::string& subject) {
  // For "t|t^2" the first part is t and the second t^2. The bar is required: without it both parts
  // would be the whole text.
  const std::string xt = subject.substr(0, subject.find('|'));
  const std::string yt = subject.substr(subject.find('|') + 1);
  return GraphPlotItem::FromTexts(kItemPolar | kItemParam, SketchTokenText(xt.c_str()).c_str(),
                                  SketchTokenText(yt.c_str()).c_str(), 1, 0);
}

// An x or y is exchanged when it stands alone as a variable. In exp and max it is part of a
// function name, and in x2, xy and a1x part of a longer variable name, so it stays. A digit in
// front is a factor, so 2x becomes 2y. Two-byte characters count as one: the first joins with the
// x after it into a name, the second separates x from y.
TEST(SketchSwap, ExchangesOnlyTheLoneVariables) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"x+max(x,1)", "y+max(y,1)"}, {"exp(x)", "exp(y)"}, {"max(x,y)", "max(y,x)"}, {"2x+1", "2y+1"},
      {"x2+x", "x2+y"},             {"xy+x", "xy+y"},     {"a1x", "a1x"},           {"(x)", "(y)"},
      {"\xED\x6Ex", "\xED\x6Ex"},   {"x\xEE\x92y", "y\xEE\x92x"},
  };
  for (const auto& c : cases) EXPECT_EQ(GraphSwapXY(c.in), c.out) << c.in;
}

TEST_F(Sketch, EquationBuildersWriteTheEditLine) {
  // Each builder returns the equation and also puts it on the edit line, so both are compared.
  EXPECT_EQ(GraphVerticalEquation(*view, Real("1.5")), "x=1.5");
  EXPECT_EQ(owner->editLine, "x=1.5");
  EXPECT_EQ(GraphHorizontalEquation(*view, Real("-2")), "y=-2");
  // Two points with the same x: the vertical line, no division by zero.
  EXPECT_EQ(GraphLineEquation(*view, Real("3"), Real("1"), Real("3"), Real("5")), "x=3");
  // Through (0, 1) and (2, 5) the slope is 4 / 2 = 2 and the line is 2x + 1. Its values at 0 and 1
  // are compared, so the test does not depend on how the text is laid out.
  const std::string line = GraphLineEquation(*view, Real("0"), Real("1"), Real("2"), Real("5"));
  ASSERT_EQ(line.substr(0, 2), "y=");
  EXPECT_DOUBLE_EQ(SketchLineAt(line.substr(2), "0"), 1.0);
  EXPECT_DOUBLE_EQ(SketchLineAt(line.substr(2), "1"), 3.0);
  // The square root of 3 * 3 + 4 * 4 = 25 is 5.
  const std::string d = GraphDistanceEquation(*view, Real("0"), Real("0"), Real("3"), Real("4"));
  EXPECT_EQ(d, "D=5");
  const std::string circle = GraphCircleEquation(*view, Real("1"), Real("-2"), Real("3"));
  EXPECT_NE(circle.find('='), std::string::npos) << circle;
  EXPECT_EQ(owner->editLine, circle);
}

TEST_F(Sketch, PixelFormsConvertThroughTheView) {
  ViewWindowRecord v{};
  // No graph is drawn in this test, so it puts the view window in place itself before pixels are
  // converted.
  ASSERT_EQ(view->LoadView(v, false), 0);
  view->View() = v;
  // Column 78 is x = 0 and row 38 is y = 0 in the standard view.
  EXPECT_EQ(GraphVerticalEquationAt(*view, 78), "x=0");
  // Ten rows above row 38, at 0.1 a row, is y = 1. Rows count downwards, so a smaller row is a
  // larger y.
  EXPECT_EQ(GraphHorizontalEquationAt(*view, 28), "y=1");
  GraphSketchRecord r;
  // Ten columns to the right of column 78, at 0.1 a column, is x = 1.
  r.column = 88;
  EXPECT_EQ(GraphSketchRecordEquation(*view, r, 25), "x=1");
  // With values set, the record's own x is used in place of its column: the column is still 88,
  // yet the result is 2.5.
  r.values = 1;
  r.x = Real("2.5");
  EXPECT_EQ(GraphSketchRecordEquation(*view, r, 25), "x=2.5");
}

TEST_F(Sketch, TangentAtOneOfXSquaredIsTwoXMinusOne) {
  // Setting 1 shows the equation at the first call, with no second press.
  SysSetSetupFlag(26, 1);
  Store(1, "x^2");
  ASSERT_EQ(view->DrawGraphFunctions(), 0);
  const int before = LitCount();
  GraphSlopes s;
  // The slope comes from the drawn item itself, and its value and error bound go on to the line
  // together with the BCD numbers.
  ASSERT_EQ(GraphSlopeFromPoint(view->Item(0), Real("1"), 1, &s), 0);
  GraphSketchRecord record;
  ASSERT_EQ(GraphSketchLine(*view, 3022, Real("1"), Real("1"), s.dydx, s.dxdy, s.dydxValue, s.dydxError, record), 0);
  ASSERT_EQ(owner->editLine.substr(0, 2), "y=") << owner->editLine;
  // The tangent 2x - 1 is -1 at 0 and 5 at 3.
  EXPECT_NEAR(SketchLineAt(owner->editLine.substr(2), "0"), -1.0, 1e-9);
  EXPECT_NEAR(SketchLineAt(owner->editLine.substr(2), "3"), 5.0, 1e-9);
  // The line is drawn over the picture and not kept on the item stack.
  EXPECT_GT(LitCount(), before);
  EXPECT_EQ(view->ItemCount(), 1);
  int column = 0;
  int row = 0;
  // At x = 2 the tangent is at 2 * 2 - 1 = 3 and the curve at 4, so this pixel belongs to the
  // tangent.
  ASSERT_EQ(view->XToColumn(Real("2"), &column), 0);
  ASSERT_EQ(view->YToRow(Real("3"), &row), 0);
  EXPECT_TRUE(owner->picture.Lit(column, row + kGraphHalfPaneFirstRow));
}

TEST_F(Sketch, StepDisplayDrawsFirstAndShowsOnTheSecondEnter) {
  // Setting 2 splits the work over two calls. The first draws the line and sets waiting; the
  // second finds waiting set, clears it and writes the equation. Both calls need the same record,
  // as that is where the state is kept.
  SysSetSetupFlag(26, 2);
  Store(1, "x^2");
  ASSERT_EQ(view->DrawGraphFunctions(), 0);
  GraphSketchRecord record;
  ASSERT_EQ(GraphSketchLine(*view, 3022, Real("1"), Real("1"), Real("2"), Real("0.5"), 2.0, 0.0, record), 0);
  EXPECT_EQ(record.waiting, 1);
  EXPECT_EQ(owner->editLine, "");
  ASSERT_EQ(GraphSketchLine(*view, 3022, Real("1"), Real("1"), Real("2"), Real("0.5"), 2.0, 0.0, record), 0);
  EXPECT_EQ(record.waiting, 0);
  EXPECT_EQ(owner->editLine.substr(0, 2), "y=");
}

// Without the equation (setup flag 26 at 0, or the first EXE of the step
// display) the traced graph's formula comes back under the formula display.
TEST_F(Sketch, WithoutTheEquationTheTracedFormulaIsShownAgain) {
  Store(1, "x^2");
  ASSERT_EQ(view->DrawGraphFunctions(), 0);
  // The formula display is switched on so that ShowItemText puts the traced formula on the edit
  // line, where it is kept for the comparison below.
  view->SetDisplayFlags(static_cast<std::uint16_t>(view->DisplayFlags() | kShowFunction));
  view->ShowItemText(0);
  const std::string formula = owner->editLine;
  ASSERT_NE(formula.find("x^2"), std::string::npos) << formula;
  // A null text stands for the traced formula read above. With the display off the edit line has
  // to end up empty instead.
  const struct {
    int setting;
    bool display;
    const char* shown;
  } cases[] = {{0, true, nullptr}, {2, true, nullptr}, {0, false, ""}, {2, false, ""}};
  for (const auto& c : cases) {
    SysSetSetupFlag(26, c.setting);
    const std::uint16_t flags = view->DisplayFlags();
    view->SetDisplayFlags(static_cast<std::uint16_t>(c.display ? flags | kShowFunction : flags & ~kShowFunction));
    // A text that no case expects, so that an edit line left untouched would fail.
    owner->editLine = "stale";
    // A new record for each case, so that setting 2 is at its first press each time.
    GraphSketchRecord record;
    ASSERT_EQ(GraphSketchLine(*view, 3022, Real("1"), Real("1"), Real("2"), Real("0.5"), 2.0, 0.0, record, 0), 0);
    EXPECT_EQ(owner->editLine, c.shown != nullptr ? std::string(c.shown) : formula)
        << "setting " << c.setting << " display " << c.display;
    // The formula display is as it was.
    EXPECT_EQ((view->DisplayFlags() & kShowFunction) != 0, c.display);
  }
}

TEST_F(Sketch, FlatAndSteepSlopesGiveAxisParallelLines) {
  bool vertical = false;
  int code = 0;
  // Normal with slope 0: the vertical line x = x0.
  EXPECT_EQ(GraphSketchLineText(3023, Real("2"), Real("5"), Real("0"), BcdReal{}, 0, 0, &vertical, &code), "2");
  EXPECT_TRUE(vertical);
  // Tangent where dx/dy = 0: x = x0 as well.
  EXPECT_EQ(GraphSketchLineText(3022, Real("-1"), Real("0"), graphbcd::ErrorValue(3), Real("0"), 0, 0, &vertical,
                                &code),
            "-1");
  EXPECT_TRUE(vertical);
  EXPECT_EQ(GraphSketchLineText(3022, Real("2"), Real("5"), Real("0"), Real("1"), 0, 0, &vertical, &code), "5");
  EXPECT_FALSE(vertical);
  // A point that is not finite: 18, nothing to draw.
  EXPECT_EQ(
      GraphSketchLineText(3022, graphbcd::ErrorValue(3), Real("5"), Real("1"), Real("1"), 0, 0, &vertical, &code), "");
  // The code has to be looked at with the text: an empty text comes with 18.
  EXPECT_EQ(code, 18);
}

TEST_F(Sketch, NoSolutionIsShownAndTheModeStays) {
  Store(1, "x^2");
  ASSERT_EQ(view->DrawGraphFunctions(), 0);
  GraphSketchRecord record;
  // The y of the point is undefined. The call still gives 0, which keeps the mode going, and the
  // failure shows as error 18 alone.
  EXPECT_EQ(GraphSketchLine(*view, 3022, Real("1"), graphbcd::ErrorValue(3), Real("1"), Real("1"), 0, 0, record), 0);
  ASSERT_EQ(owner->errors.size(), 1u);
  EXPECT_EQ(owner->errors[0], 18);
}

TEST_F(Sketch, InverseExchangesXAndYBySetting) {
  Store(1, "x+max(x,1)");
  ASSERT_EQ(view->DrawGraphFunctions(), 0);
  const int before = LitCount();
  // At 0 the inverse is drawn and the edit line cleared, at 1 the equation follows at once, and at
  // 2 it waits for a second call with the same record.
  for (int setting : {0, 1, 2}) {
    SysSetSetupFlag(26, setting);
    owner->editLine = "old";
    GraphSketchRecord record;
    ASSERT_EQ(GraphSketchInverse(*view, 0, record), 0) << setting;
    if (setting == 1) {
      // Both lone x become y while the x inside max stays, and the left side turns from y to x.
      EXPECT_EQ(owner->editLine, "x=y+max(y,1)");
    }
    if (setting == 0) {
      EXPECT_EQ(owner->editLine, "");
    }
    if (setting == 2) {
      EXPECT_EQ(record.waiting, 1);
      EXPECT_EQ(owner->editLine, "");
      ASSERT_EQ(GraphSketchInverse(*view, 0, record), 0);
      EXPECT_EQ(record.waiting, 0);
      EXPECT_EQ(owner->editLine, "x=y+max(y,1)");
    }
  }
  EXPECT_GT(LitCount(), before);
  // The inverse of y = x + max(x,1) passes (2, 1): x = 1 + max(1,1).
  int column = 0;
  int row = 0;
  // The curve holds (1, 2), as 1 + max(1, 1) = 2, so the inverse holds (2, 1). The curve itself is
  // at 4 for x = 2, so this pixel comes from the inverse.
  ASSERT_EQ(view->XToColumn(Real("2"), &column), 0);
  ASSERT_EQ(view->YToRow(Real("1"), &row), 0);
  EXPECT_TRUE(owner->picture.Lit(column, row + kGraphHalfPaneFirstRow));
  // The inverses were drawn on the picture without being kept as items.
  EXPECT_EQ(view->ItemCount(), 1);
}

TEST_F(Sketch, DrawingAnUnreadableTextShowsItsError) {
  // The closing bracket has no partner, so the text cannot be read: the call gives 1, reports an
  // error and leaves no item behind.
  EXPECT_EQ(GraphDrawFunctionText(*view, "2+)", kItemY, true), 1);
  EXPECT_FALSE(owner->errors.empty());
  EXPECT_EQ(view->ItemCount(), 0);
}

// Tangent and normal lines of the oracle's cases: slopes from the central
// difference at the point, lines compared at x = 0 and x = 1.
TEST_F(Sketch, TangentsAndNormalsMatchTheOracle) {
  std::ifstream in(std::string(ROMWRIGHT_SOURCE_DIR) + "/backup/apps/graph/tests/data/sketch_vectors.txt");
  // Without this check a missing data file would show up only as a wrong count at the end.
  ASSERT_TRUE(in.good());
  std::string lineText;
  int cases = 0;
  while (std::getline(in, lineText)) {
    if (lineText.empty()) continue;
    // A line is the formula, " @ ", the point, ": ", then a word with the tangent's slope and
    // intercept, and a word with the normal's kind and numbers.
    const std::size_t at = lineText.find(" @ ");
    const std::size_t colon = lineText.find(": ");
    const std::string f = lineText.substr(0, at);
    const std::string x0 = lineText.substr(at + 3, colon - at - 3);
    std::istringstream rest(lineText.substr(colon + 2));
    std::string word, kind;
    double m = 0, b = 0, p = 0, q = 0;
    // The two words are read to step over them. For kind x the single number p is the x of a
    // vertical normal; for kind y, p is the slope and q, read next, the intercept.
    rest >> word >> m >> b >> word >> kind >> p;
    if (kind == "y") rest >> q;
    SCOPED_TRACE(lineText);
    auto item = GraphPlotItem::FromText(kItemY, SketchTokenText(f.c_str()).c_str(), 1, 0);
    ASSERT_NE(item, nullptr);
    GraphSlopes s;
    // One slope record serves both lines, and its value is the y of the point.
    ASSERT_EQ(GraphSlopeFromPoint(*item, Real(x0.c_str()), 1, &s), 0);
    bool vertical = false;
    int code = 0;
    const std::string tangent =
        GraphSketchLineText(3022, Real(x0.c_str()), s.value, s.dydx, s.dxdy, s.dydxValue, s.dydxError, &vertical, &code);
    ASSERT_EQ(code, 0);
    ASSERT_FALSE(vertical);
    // The central difference of the trace carries about 5 digits for these.
    const double tol = 1e-4;
    // The tolerance is relative for large values and absolute below 1: an intercept of 50 may be
    // off by 0.005, one of 0.2 by 0.0001.
    EXPECT_NEAR(SketchLineAt(tangent, "0"), b, tol * std::max(1.0, std::fabs(b)));
    // On a straight line the value at 1 less the value at 0 is the slope.
    EXPECT_NEAR(SketchLineAt(tangent, "1") - SketchLineAt(tangent, "0"), m, tol * std::max(1.0, std::fabs(m)));
    const std::string normal =
        GraphSketchLineText(3023, Real(x0.c_str()), s.value, s.dydx, s.dxdy, s.dydxValue, s.dydxError, &vertical, &code);
    ASSERT_EQ(code, 0);
    ASSERT_EQ(vertical, kind == "x") << normal;
    if (vertical) {
      // The text of a vertical line is a constant without x, so the argument 0 has no effect.
      EXPECT_NEAR(SketchLineAt(normal, "0"), p, tol);
    } else {
      EXPECT_NEAR(SketchLineAt(normal, "0"), q, tol * std::max(1.0, std::fabs(q)));
      EXPECT_NEAR(SketchLineAt(normal, "1") - SketchLineAt(normal, "0"), p, tol * std::max(1.0, std::fabs(p)));
    }
    ++cases;
  }
  // The exact count keeps a shortened vector file from passing with fewer cases.
  EXPECT_EQ(cases, 12);
}

// A slope as the edit line shows it: all its digits, or in E notation
// only those its bound fixes.
std::string Displayed(const BcdReal& v, int fixed) {
  std::string text = GraphFixedDigitsText(v, fixed, 0);
  // The text is empty when the fixed digits call for no form of their own; the ordinary number
  // format is used then.
  if (text.empty()) {
    char out[kTxtNumberBytes] = {};
    TxtFormatReal(v, out);
    text = out;
  }
  // The two-byte exponent mark becomes a plain E, so that the digit check can read the text. The
  // loop ends because an E never forms the mark again.
  for (std::size_t at; (at = text.find(kTxtExponentMark)) != std::string::npos;) text.replace(at, 2, "E");
  return text;
}

// Every derivative of the oracle's cases as the readouts, the table and
// the sketches take it: at least 8 significant digits, each of them right
// (the value rounded where its error bound leaves it).
TEST_F(Sketch, SlopesShowEightOrMoreDigitsAllRight) {
  std::ifstream in(std::string(ROMWRIGHT_SOURCE_DIR) + "/backup/apps/graph/tests/data/derivative_vectors.txt");
  ASSERT_TRUE(in.good());
  // A point as text (1E-50 too), or pi/4.
  const auto parameter = [](const std::string& text) {
    BcdReal v{};
    // The arc tangent of 1 is pi/4, which has no exact decimal text; the other points are read as
    // doubles.
    BcdFromDouble(text == "pi/4" ? std::atan(1.0) : std::stod(text), v);
    return v;
  };
  std::string line;
  int cases = 0;
  while (std::getline(in, line)) {
    SCOPED_TRACE(line);
    // For "y x^2 @ 3: 9 6" the kind is y, the subject x^2, the point 3 and the values 9 and 6. The
    // derivatives begin at o[1] for y and polar lines and at o[2] for parametric ones.
    std::istringstream words(line.substr(line.find(": ") + 2));
    std::vector<long double> o;
    // Read as long double, so that rounding the expected value does not use up the digits under
    // test.
    for (std::string w; words >> w;) o.push_back(std::strtold(w.c_str(), nullptr));
    const std::string kind = line.substr(0, line.find(' '));
    const std::string subject = line.substr(kind.size() + 1, line.find(" @ ") - kind.size() - 1);
    const std::string at = line.substr(line.find(" @ ") + 3, line.find(": ") - line.find(" @ ") - 3);
    GraphSlopes s;
    if (kind == "y") {
      auto item = GraphPlotItem::FromText(kItemY, SketchTokenText(subject.c_str()).c_str(), 1, 0);
      ASSERT_NE(item, nullptr);
      ASSERT_EQ(GraphSlopeFromPoint(*item, parameter(at), 1, &s), 0);
      derivativetest::ExpectRightDigits(Displayed(s.dydx, s.dydxDigits), o[1], 8, "dy/dx");
      // The file gives dy/dx for these lines, so the expected dx/dy is its reciprocal.
      derivativetest::ExpectRightDigits(Displayed(s.dxdy, s.dxdyDigits), 1 / o[1], 8, "dx/dy");
    } else if (kind == "param") {
      auto item = ParametricItem(subject);
      ASSERT_NE(item, nullptr);
      // The last 1 before the result is the angle unit, radians here; the pole test passes 0 for
      // its degree cases.
      ASSERT_EQ(GraphSlopeParametric(*item, parameter(at), 1, 1, &s), 0);
      derivativetest::ExpectRightDigits(Displayed(s.dxdt, s.dxdtDigits), o[2], 8, "dx/dt");
      derivativetest::ExpectRightDigits(Displayed(s.dydt, s.dydtDigits), o[3], 8, "dy/dt");
      derivativetest::ExpectRightDigits(Displayed(s.dydx, s.dydxDigits), o[4], 8, "dy/dx");
    } else if (kind == "polar") {
      std::string r = subject;
      // Each t becomes the two-byte angle character, also inside a function name, so a polar
      // formula may use t for the angle alone. The new bytes hold no t, so the loop ends.
      for (std::size_t t; (t = r.find('t')) != std::string::npos;) r.replace(t, 1, "\xED\x6E");
      auto item = GraphPlotItem::FromText(kItemPolar, SketchTokenText(r.c_str()).c_str(), 1, 0);
      ASSERT_NE(item, nullptr);
      ASSERT_EQ(GraphSlopePolar(*item, parameter(at), 1, 1, &s), 0);
      derivativetest::ExpectRightDigits(Displayed(s.drdt, s.drdtDigits), o[1], 8, "dr/dtheta");
      derivativetest::ExpectRightDigits(Displayed(s.dydx, s.dydxDigits), o[2], 8, "dy/dx");
    } else {
      // Kinds that other tests read from the same file are passed over without being counted.
      continue;
    }
    ++cases;
  }
  // A lower bound, so that cases can be added to the file but a file that lost most of its lines
  // fails.
  EXPECT_GE(cases, 30);
}

}  // namespace


namespace {

// Odd points whose slope is exactly 0 (x^9 + 5 at 0, x^5 at 0, the same
// beside 1E+9, as x = g(y) and as a parametric graph): every slope shows
// 0, not undefined.
TEST_F(Sketch, SlopesAtAnOddPointShowZero) {
  std::ifstream in(std::string(ROMWRIGHT_SOURCE_DIR) + "/backup/apps/graph/tests/data/derivative_vectors.txt");
  ASSERT_TRUE(in.good());
  const auto zero = [](const BcdReal& v, const char* what) {
    // The kind is checked before the number is converted, so that an undefined slope is reported
    // as such. The ASSERT leaves the lambda alone; the test goes on to the next slope.
    ASSERT_EQ(BcdKindOf(v), BcdKind::Finite) << what << " undefined";
    EXPECT_EQ(D(v), 0.0) << what;
  };
  int cases = 0;
  for (std::string line; std::getline(in, line);) {
    const std::string kind = line.substr(0, line.find(' '));
    if (kind != "yzero" && kind != "xzero" && kind != "paramzero") continue;
    SCOPED_TRACE(line);
    const std::string subject = line.substr(kind.size() + 1, line.find(" @ ") - kind.size() - 1);
    // The point is read as a BCD real straight from its text, so that one close to 1E+9 keeps its
    // digits without a detour through double.
    const BcdReal at = Real(line.substr(line.find(" @ ") + 3, line.find(':') - line.find(" @ ") - 3).c_str());
    GraphSlopes s;
    if (kind == "paramzero") {
      auto item = ParametricItem(subject);
      ASSERT_NE(item, nullptr);
      ASSERT_EQ(GraphSlopeParametric(*item, at, 1, 1, &s), 0);
      zero(s.dydt, "dy/dt");
      // dx/dt is not looked at here: the zero is in y, and dy/dx has to follow it as 0 over dx/dt.
      zero(s.dydx, "dy/dx");
    } else {
      // A yzero line is a function of x, whose flat slope is dy/dx. An xzero line is x = g(y),
      // where the derivative that vanishes is dx/dy.
      auto item = GraphPlotItem::FromText(kind == "yzero" ? kItemY : kItemX, SketchTokenText(subject.c_str()).c_str(), 1, 0);
      ASSERT_NE(item, nullptr);
      ASSERT_EQ(GraphSlopeFromPoint(*item, at, 1, &s), 0);
      if (kind == "yzero") zero(s.dydx, "dy/dx");
      else zero(s.dxdy, "dx/dy");
    }
    ++cases;
  }
  EXPECT_GE(cases, 16);
}

// Near poles and domain edges away from 0 (the oracle's pole kinds): every
// derivative shows a value, each of its significant digits right (as the
// edit line shows it, with the digits its bound fixes: a whole number's
// trailing zeros read as digits); where f itself has no value there is no
// derivative either.
TEST_F(Sketch, SlopesNearPolesShowOnlyRightDigits) {
  std::ifstream in(std::string(ROMWRIGHT_SOURCE_DIR) + "/backup/apps/graph/tests/data/derivative_vectors.txt");
  ASSERT_TRUE(in.good());
  // The significant digits alone: a whole number's trailing zeros are
  // rounding, not digits.
  const auto shown = [](const BcdReal& v) {
    // The word undefined stands in for a number, so the ynone cases can compare texts.
    if (BcdKindOf(v) != BcdKind::Finite) return std::string("undefined");
    char text[40];
    // Thirteen significant digits, from which trailing zeros are then cut: 2.500000000000e+00
    // becomes 2.5e+00.
    std::snprintf(text, sizeof text, "%.12e", D(v));
    std::string s = text;
    const std::size_t e = s.find('e');
    std::size_t end = e;
    while (end > 0 && s[end - 1] == '0') --end;
    // When nothing is left after the point it goes too, so that 3.000000000000e+00 ends as 3e+00.
    if (end > 0 && s[end - 1] == '.') --end;
    return s.substr(0, end) + s.substr(e);
  };
  const auto parameter = [](const std::string& text) { return Real(text.c_str()); };
  const auto right = [&](const BcdReal& v, int fixed, long double truth, const char* what) {
    // A pole case has to show a value, so an undefined slope fails here. One significant digit is
    // enough, but each one shown has to be right.
    ASSERT_EQ(BcdKindOf(v), BcdKind::Finite) << what << " undefined, truth " << static_cast<double>(truth);
    derivativetest::ExpectRightDigits(Displayed(v, fixed), truth, 1, what);
  };
  std::string line;
  int cases = 0;
  while (std::getline(in, line)) {
    SCOPED_TRACE(line);
    const std::string kind = line.substr(0, line.find(' '));
    if (kind.find("pole") == std::string::npos && kind != "ynone" && kind.find("edge") == std::string::npos) continue;
    std::istringstream words(line.substr(line.find(": ") + 1));
    std::vector<long double> o;
    for (std::string w; words >> w;) o.push_back(std::strtold(w.c_str(), nullptr));
    const std::string subject = line.substr(kind.size() + 1, line.find(" @ ") - kind.size() - 1);
    const std::string at = line.substr(line.find(" @ ") + 3, line.find(':') - line.find(" @ ") - 3);
    const bool degrees = kind.find("deg") != std::string::npos;
    // The angle unit is set for each line both ways, so that a degree case does not leave its unit
    // to the radian case after it.
    SysSetSetupFlag(2, degrees ? 0 : 1);
    GraphSlopes s;
    if (kind == "ypole" || kind == "ydegpole" || kind == "ynone" || kind == "yedge") {
      auto item = GraphPlotItem::FromText(kItemY, SketchTokenText(subject.c_str()).c_str(), 1, 0);
      ASSERT_NE(item, nullptr);
      ASSERT_EQ(GraphSlopeFromPoint(*item, parameter(at), 1, &s), 0);
      if (kind == "yedge") {
        // Near an edge an undefined slope is accepted; a finite one still has to be right in each
        // digit shown.
        if (BcdKindOf(s.dydx) == BcdKind::Finite) derivativetest::ExpectRightDigits(shown(s.dydx), o[1], 1, "dy/dx");
      } else if (kind == "ynone") {
        // f has no value at this point, so neither slope may show a number. The values of the line
        // are not used here.
        EXPECT_EQ(shown(s.dydx), "undefined");
        EXPECT_EQ(shown(s.dxdy), "undefined");
      } else {
        right(s.dydx, s.dydxDigits, o[1], "dy/dx");
      }
    } else if (kind == "paramedge") {
      // Within a step or two of a pole: undefined, or right; never a 0.
      auto item = ParametricItem(subject);
      ASSERT_NE(item, nullptr);
      ASSERT_EQ(GraphSlopeParametric(*item, parameter(at), 1, 1, &s), 0);
      for (const auto& [v, truth, what] : {std::tuple{s.dxdt, o[2], "dx/dt"}, std::tuple{s.dydt, o[3], "dy/dt"},
                                           std::tuple{s.dydx, o[4], "dy/dx"}}) {
        // The three slopes are judged one by one, so one may be undefined while the others have
        // values.
        if (BcdKindOf(v) == BcdKind::Finite) derivativetest::ExpectRightDigits(shown(v), truth, 1, what);
      }
    } else if (kind == "parampole" || kind == "paramdegpole") {
      auto item = ParametricItem(subject);
      ASSERT_NE(item, nullptr);
      // The angle argument has to agree with the setup flag set above: 0 for degrees, 1 for
      // radians.
      ASSERT_EQ(GraphSlopeParametric(*item, parameter(at), 1, degrees ? 0 : 1, &s), 0);
      right(s.dydt, s.dydtDigits, o[3], "dy/dt");
      right(s.dydx, s.dydxDigits, o[4], "dy/dx");
    } else if (kind == "polarpole") {
      std::string r = subject;
      // The angle character replaces t here as in the digits test above.
      for (std::size_t t; (t = r.find('t')) != std::string::npos;) r.replace(t, 1, "\xED\x6E");
      auto item = GraphPlotItem::FromText(kItemPolar, SketchTokenText(r.c_str()).c_str(), 1, 0);
      ASSERT_NE(item, nullptr);
      ASSERT_EQ(GraphSlopePolar(*item, parameter(at), 1, 1, &s), 0);
      right(s.drdt, s.drdtDigits, o[1], "dr/dtheta");
      right(s.dydx, s.dydxDigits, o[2], "dy/dx");
    }
    ++cases;
  }
  // Puts the angle unit back to radians after the last line, which may have been a degree case.
  SysSetSetupFlag(2, 1);
  EXPECT_GE(cases, 30);
}

}  // namespace
