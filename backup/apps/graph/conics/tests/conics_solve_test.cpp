// The conic drawing and analyses on a plain graph view: the items a
// conic becomes, the stored equation's checks, stepping through points,
// values that mark nothing, lines and the asymptote box, the solved points,
// and the starts and failures that end the mode.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "backup/apps/graph/conics/conics_working.h"
#include "backup/apps/graph/conics/tests/conics_fixture.h"
#include "backup/apps/graph/view/graph_plot_item.h"

namespace {

using conicstest::ConicsTest;
using graphtest::D;

constexpr double kTight = 1e-10;
const double kRoot5 = std::sqrt(5.0);

TEST_F(ConicsTest, ConicsBecomeFunctionOrParametricItems) {
  struct Case {
    const char* equation;
    int kind;
    std::uint32_t flags;
    int items;
  } const cases[] = {
      {"x^2/4+y^2=1", 9, 0x1409, 1}, {"x=y^2", -1, 0x1208, 1}, {"y=x^2", -1, 0x1108, 1},
      {"x*y=0", 17, 0, 2},           {"x*y=1", 13, 0x1409, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.equation);
    ASSERT_EQ(DrawEquation(c.equation), 0);
    ASSERT_EQ(view->ItemCount(), c.items);
    for (int i = 0; i < c.items; ++i) {
      const GraphPlotItem& item = view->Item(i);
      EXPECT_NE(item.flags & 0x1000u, 0u);
      if (c.flags != 0) {
        EXPECT_EQ(item.flags & 0x1709u, c.flags & 0x1709u) << std::hex << item.flags;
      } else {  // a pair of lines: y = f(x) or x = f(y) each
        EXPECT_TRUE((item.flags & 0x1709u) == 0x1108u || (item.flags & 0x1709u) == 0x1208u) << std::hex << item.flags;
      }
      EXPECT_EQ(item.kindWord, (c.flags & 0x400) != 0 ? 0x140D : 0x040D);
      if (c.flags == 0) {
        EXPECT_EQ(item.number, 17);
      }
      EXPECT_FALSE(item.caption.empty());
      if (c.kind >= 0) {
        EXPECT_EQ(item.number, c.kind);
      }
    }
    EXPECT_TRUE(owner->errors.empty());
  }
  // x = y^2 and y = x^2 are parabolas of the kinds 2..5.
  ASSERT_EQ(DrawEquation("y=x^2"), 0);
  EXPECT_GE(view->Item(0).number, 4);
  EXPECT_LE(view->Item(0).number, 5);
  // Something was plotted.
  EXPECT_GT(LitCount(), 50);
}

TEST_F(ConicsTest, MissingWrongOrUnsafeEquationsAreRefused) {
  ASSERT_EQ(view->DrawConicsEquation(), 1);
  EXPECT_EQ(owner->errors.back(), 49);  // no ConicsEq
  EXPECT_EQ(view->ItemCount(), 0);

  // Not a conic (kind 0) and texts that would change the command they are
  // spliced into.
  for (const char* text : {"x^2+y^2+1=0", "x^2+y^2=4,5", "x^2+y^2=4),(1", "x^2+y^2=4:1", "x^2+y^2=4)+(1"}) {
    SCOPED_TRACE(text);
    owner->errors.clear();
    ASSERT_EQ(DrawEquation(text), 1);
    ASSERT_FALSE(owner->errors.empty());
    EXPECT_EQ(owner->errors.back(), 2);
    EXPECT_EQ(view->ItemCount(), 0);
  }
  // An item of another type under the name is no equation.
  const std::uint8_t number[12] = {};
  ASSERT_EQ(McsWriteItem("system", kConicsEqName, 0, sizeof number, number), 0);
  owner->errors.clear();
  EXPECT_EQ(view->DrawConicsEquation(), 1);
  EXPECT_EQ(owner->errors.back(), 2);
}

TEST_F(ConicsTest, StoredTextIsReadWithinTheItem) {
  std::string text;
  const std::uint8_t full[8] = {'x', '^', '2', '=', 'y', '+', '1', '2'};
  EXPECT_EQ(ConicsEquationFromBytes(5, full, sizeof full, &text), ConicsEqStatus::kFound);
  EXPECT_EQ(text, "x^2=y+12");  // no NUL: the whole data and nothing after it
  const std::uint8_t padded[8] = {'y', '=', 'x', 0, 'z', 'z', 0, 0};
  EXPECT_EQ(ConicsEquationFromBytes(5, padded, sizeof padded, &text), ConicsEqStatus::kFound);
  EXPECT_EQ(text, "y=x");
  EXPECT_EQ(ConicsEquationFromBytes(4, padded, sizeof padded, &text), ConicsEqStatus::kNotText);
  EXPECT_TRUE(text.empty());
}

TEST_F(ConicsTest, EllipseFociStepAndWrap) {
  ASSERT_EQ(DrawEquation("x^2/9+y^2/4=1"), 0);
  ASSERT_EQ(view->ConicsSolve(kConicsFocus, 0), 0);
  EXPECT_EQ(State().count, 2);
  EXPECT_NEAR(D(State().x), kRoot5, kTight);
  EXPECT_NEAR(D(State().y), 0, kTight);
  EXPECT_NEAR(ReadSystemReal("\xE4\x30"), kRoot5, kTight);  // xc
  ASSERT_EQ(view->ConicsSolve(0, 609), 0);
  EXPECT_NEAR(D(State().x), -kRoot5, kTight);
  EXPECT_NEAR(ReadSystemReal("\xE4\x30"), -kRoot5, kTight);
  ASSERT_EQ(view->ConicsSolve(0, 609), 0);  // wraps to the first
  EXPECT_NEAR(D(State().x), kRoot5, kTight);
  ASSERT_EQ(view->ConicsSolve(0, 608), 0);  // left from the first: the second
  EXPECT_NEAR(D(State().x), -kRoot5, kTight);
  EXPECT_EQ(view->ConicsSolve(0, 27), 2);  // ESC ends the mode
}

TEST_F(ConicsTest, EllipseVerticesGoRightTopLeftBottom) {
  ASSERT_EQ(DrawEquation("x^2/9+y^2/4=1"), 0);
  ASSERT_EQ(view->ConicsSolve(kConicsVertex, 0), 0);
  const auto points = Points();
  const std::pair<double, double> expected[] = {{3, 0}, {0, 2}, {-3, 0}, {0, -2}};
  ASSERT_EQ(points.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(points[i].first, expected[i].first, kTight) << i;
    EXPECT_NEAR(points[i].second, expected[i].second, kTight) << i;
  }
}

TEST_F(ConicsTest, ValuesMarkNoPointAndIgnoreTheKeys) {
  ASSERT_EQ(DrawEquation("x^2/9+y^2/4=1"), 0);
  const BcdReal marker = graphtest::Real("123");
  ASSERT_EQ(McsWriteItemBytes("system", "\xE4\x30", 0, 12, marker.bytes), 0);
  ASSERT_EQ(view->ConicsSolve(kConicsEccentricity, 0), 0);
  EXPECT_EQ(State().result, ConicsResult::kValue);
  EXPECT_EQ(State().text, "e=");
  EXPECT_EQ(State().count, 0);
  EXPECT_NEAR(D(State().x), kRoot5 / 3, kTight);
  EXPECT_EQ(view->ConicsSolve(0, 609), 0);
  EXPECT_NEAR(D(State().x), kRoot5 / 3, kTight);
  EXPECT_NEAR(ReadSystemReal("\xE4\x30"), 123, 0);  // xc untouched

  // Any parabola's eccentricity is exactly 1; a circle's radius is a value.
  ASSERT_EQ(DrawEquation("y=3*x^2-x"), 0);
  ASSERT_EQ(view->ConicsSolve(kConicsEccentricity, 0), 0);
  EXPECT_EQ(D(State().x), 1.0);
  ASSERT_EQ(DrawEquation("(x-1)^2+(y+2)^2=9"), 0);
  ASSERT_EQ(view->ConicsSolve(kConicsRadius, 0), 0);
  EXPECT_EQ(State().text, "r=");
  EXPECT_NEAR(D(State().x), 3, kTight);
  EXPECT_NEAR(ReadSystemReal("\xE4\x30"), 123, 0);
}

TEST_F(ConicsTest, CircleCenterGoesToXcAndYc) {
  ASSERT_EQ(DrawEquation("(x-1)^2+(y+2)^2=9"), 0);
  ASSERT_EQ(view->ConicsSolve(kConicsCenter, 0), 0);
  EXPECT_EQ(State().count, 1);
  EXPECT_NEAR(ReadSystemReal("\xE4\x30"), 1, kTight);
  EXPECT_NEAR(ReadSystemReal("\xE4\x31"), -2, kTight);
}

TEST_F(ConicsTest, RoundEllipseHasOneFocusAndEccentricityZero) {
  // Kind 9 with equal semi-axes: conicsForm classifies such an equation as
  // a circle, so the ellipse item is made here with its relation.
  ASSERT_EQ(DrawEquation("x^2/9+y^2/4=1"), 0);
  view->Item(0).caption = "(x-1)^2/4+y^2/4=1";
  ASSERT_EQ(view->ConicsSolve(kConicsFocus, 0), 0);
  EXPECT_EQ(State().count, 1);
  EXPECT_NEAR(D(State().x), 1, kTight);
  ASSERT_EQ(view->ConicsSolve(kConicsEccentricity, 0), 0);
  EXPECT_EQ(D(State().x), 0.0);
}

TEST_F(ConicsTest, ParabolaDirectrixAndAxisAreLines) {
  ASSERT_EQ(DrawEquation("y=x^2"), 0);
  ASSERT_EQ(view->ConicsSolve(kConicsDirectrix, 0), 0);
  EXPECT_EQ(State().result, ConicsResult::kLines);
  EXPECT_EQ(State().count, 0);
  ASSERT_EQ(State().text.rfind("y=", 0), 0u) << State().text;
  int code = 0;
  EXPECT_NEAR(D(ConicsEvaluate(State().text.substr(2), ConicsProtect::kNone, &code).ToReal()), -0.25, kTight);
  // The line is drawn across the whole picture at y = -1/4.
  int lit = 0;
  for (int c = view->Left(); c <= view->Right(); ++c) lit += LitRows(c).empty() ? 0 : 1;
  EXPECT_EQ(lit, view->Right() - view->Left() + 1);
  EXPECT_EQ(view->ItemCount(), 1);  // the stack keeps only the conic
  ASSERT_EQ(view->ConicsSolve(kConicsSymmetry, 0), 0);
  EXPECT_EQ(State().text, "x=0");
}

TEST_F(ConicsTest, HyperbolaAsymptotesAndBox) {
  ASSERT_EQ(DrawEquation("x^2/4-y^2=1"), 0);
  ASSERT_EQ(view->Item(0).number, 11);
  owner->picture.Clear();
  ASSERT_EQ(view->ConicsSolve(kConicsAsymptotes, 0), 0);
  const std::string& text = State().text;
  const std::size_t comma = text.find(",y=");
  ASSERT_NE(comma, std::string::npos) << text;
  ASSERT_EQ(text.rfind("y=", 0), 0u);
  // Slopes 1/2 and -1/2 through the centre.
  double slopes[2];
  const std::string lines[2] = {text.substr(2, comma - 2), text.substr(comma + 3)};
  for (int i = 0; i < 2; ++i) {
    int code = 0;
    slopes[i] = D(ConicsEvaluate("approx((" + lines[i] + ")|x=1)", ConicsProtect::kNone, &code).ToReal());
    EXPECT_EQ(code, 0) << lines[i];
  }
  EXPECT_NEAR(std::fabs(slopes[0]), 0.5, kTight);
  EXPECT_NEAR(slopes[0] + slopes[1], 0, kTight);
  // The box through (+-2, +-1): its corners are lit in the drawing form.
  ViewWindowRecord drawing{};
  ASSERT_EQ(view->LoadView(drawing, true), 0);
  const ViewWindowRecord pane = view->View();
  view->View() = drawing;
  int left = 0, right = 0, top = 0, bottom = 0;
  view->XToColumn(graphtest::Real("-2"), &left);
  view->XToColumn(graphtest::Real("2"), &right);
  view->YToRow(graphtest::Real("1"), &top);
  view->YToRow(graphtest::Real("-1"), &bottom);
  view->View() = pane;
  view->SetPixelBounds(false);
  int litOnBox = 0;
  for (int c = left; c <= right; ++c) litOnBox += owner->picture.Lit(c, top) ? 1 : 0;
  EXPECT_GT(litOnBox, (right - left) / 3);
}

// x*y=1 is a turned hyperbola whose asymptotes are the axes: the vertical
// one is written and drawn as an x= line, the other stays y=.
TEST_F(ConicsTest, TurnedHyperbolaWithAVerticalAsymptoteGetsAnXLine) {
  ASSERT_EQ(DrawEquation("x*y=1"), 0);
  ASSERT_EQ(view->Item(0).number, 13);
  owner->picture.Clear();
  ASSERT_EQ(view->ConicsSolve(kConicsAsymptotes, 0), 0);
  const std::string& text = State().text;
  const std::size_t comma = text.find(',');
  ASSERT_NE(comma, std::string::npos) << text;
  const std::string lines[2] = {text.substr(0, comma), text.substr(comma + 1)};
  int vertical = 0;
  for (const std::string& line : lines) {
    SCOPED_TRACE(line);
    ASSERT_GT(line.size(), 2u);
    int code = 0;
    // Both asymptotes pass through the origin: x = 0, or y = f(x) with f(1) = 0.
    const std::string value = line[0] == 'x' ? line.substr(2) : "approx((" + line.substr(2) + ")|x=1)";
    EXPECT_NEAR(D(ConicsEvaluate(value, ConicsProtect::kNone, &code).ToReal()), 0, kTight);
    EXPECT_EQ(code, 0);
    vertical += line[0] == 'x' ? 1 : 0;
  }
  EXPECT_EQ(vertical, 1) << text;
  // The x= line is drawn: the column of x = 0 is lit from top to bottom.
  int column = 0;
  view->XToColumn(graphtest::Real("0"), &column);
  EXPECT_GT(static_cast<int>(LitRows(column).size()), (view->Bottom() - view->Top()) / 2);
}

TEST_F(ConicsTest, TurnedWithEqualSquaresIsAnExactQuarterTurn) {
  ConicsWork w;
  ASSERT_EQ(w.Load("x^2+x*y+y^2=1"), 0);
  EXPECT_EQ(ConicsText(w.theta), "\xEE\x04/4");
  // Exact turned coefficients: 3/2 and 1/2 (the turned squares' ratio 3).
  ExpressionHandle ratio = conics_ops::operator/(w.t.A, w.t.C);
  ratio.Evaluate();
  EXPECT_EQ(ConicsText(ratio), "3");
  EXPECT_EQ(ConicsText(w.t.A), "3/2");
  // Unequal squares: decimals ((3 +- sqrt 2)/2 here).
  ConicsWork u;
  ASSERT_EQ(u.Load("x^2+x*y+2*y^2=1"), 0);
  EXPECT_NE(ConicsText(u.t.A).find('.'), std::string::npos) << ConicsText(u.t.A);
}

TEST_F(ConicsTest, InterceptsStepThroughTheSolveAnswer) {
  ASSERT_EQ(DrawEquation("(x-1)^2+y^2=4"), 0);
  ASSERT_EQ(view->ConicsSolve(kConicsXIntercept, 0), 0);
  auto points = Points();
  ASSERT_EQ(points.size(), 2u);
  EXPECT_NEAR(std::min(points[0].first, points[1].first), -1, kTight);
  EXPECT_NEAR(std::max(points[0].first, points[1].first), 3, kTight);
  const double first = points[0].first;
  ASSERT_EQ(view->ConicsSolve(0, 609), 0);  // wraps
  EXPECT_NEAR(D(State().x), first, kTight);
  ASSERT_EQ(view->ConicsSolve(kConicsYIntercept, 0), 0);
  points = Points();
  ASSERT_EQ(points.size(), 2u);
  // The solve answer is read from its printed text: ten digits.
  EXPECT_NEAR(std::fabs(points[0].second), std::sqrt(3.0), 1e-9);
  EXPECT_NEAR(points[0].second + points[1].second, 0, 1e-9);
  EXPECT_NEAR(points[0].first, 0, 0);

  // A circle that does not reach the x axis: Not Found, the mode ends.
  ASSERT_EQ(DrawEquation("x^2+(y-5)^2=1"), 0);
  owner->errors.clear();
  EXPECT_EQ(view->ConicsSolve(kConicsXIntercept, 0), 2);
  ASSERT_FALSE(owner->errors.empty());
  EXPECT_EQ(owner->errors.back(), 21);
}

TEST_F(ConicsTest, CalKeepsItsGivenValueWhileStepping) {
  ASSERT_EQ(DrawEquation("x=y^2"), 0);
  const BcdReal four = graphtest::Real("4");
  ASSERT_EQ(view->ConicsSolve(kConicsYCal, 0, &four), 0);
  ASSERT_EQ(State().count, 2);
  EXPECT_NEAR(D(State().x), 4, 0);
  EXPECT_NEAR(std::fabs(D(State().y)), 2, kTight);
  const double firstY = D(State().y);
  ASSERT_EQ(view->ConicsSolve(0, 609), 0);
  EXPECT_NEAR(D(State().x), 4, 0);
  EXPECT_NEAR(D(State().y), -firstY, kTight);
}

TEST_F(ConicsTest, StartsThatCannotAnalyseEndTheMode) {
  // Nothing drawn, and only a plain function on the stack.
  EXPECT_EQ(view->ConicsSolve(kConicsFocus, 0), 2);
  view->PushItem(GraphPlotItem::FromText(0x108, "x", 1, 0));
  EXPECT_EQ(view->ConicsSolve(kConicsFocus, 0), 2);
  EXPECT_EQ(view->ConicsState(), nullptr);
  // A key without a running analysis.
  EXPECT_EQ(view->ConicsSolve(0, 609), 2);

  // An engine error on the conic itself is shown and ends the mode (no
  // point was computed that could be shown).
  ASSERT_EQ(DrawEquation("x^2/9+y^2/4=1"), 0);
  view->Item(0).caption = "sin(x)=y";
  owner->errors.clear();
  EXPECT_EQ(view->ConicsSolve(kConicsFocus, 0), 2);
  ASSERT_FALSE(owner->errors.empty());
  EXPECT_NE(owner->errors.back(), 0);
  // A relation that is not one expression is refused before it is spliced.
  view->Item(0).caption = "x^2+y^2=1,1";
  EXPECT_EQ(view->ConicsSolve(kConicsFocus, 0), 2);
}

TEST_F(ConicsTest, MenuMasksByKind) {
  EXPECT_EQ(ConicsSolveMask(0), 0);
  EXPECT_EQ(ConicsSolveMask(1), 0);
  EXPECT_EQ(ConicsSolveMask(4), 0x1F1F);
  EXPECT_EQ(ConicsSolveMask(8), 0x1E60);
  EXPECT_EQ(ConicsSolveMask(9), 0x1F23);
  EXPECT_EQ(ConicsSolveMask(13), 0x1FA3);
  EXPECT_EQ(ConicsSolveMask(17), 0x1E00);
  EXPECT_EQ(ConicsSolveMask(18), 0);
  EXPECT_EQ(ConicsCommandLabel(kConicsLatusRectum), 847);
  EXPECT_EQ(ConicsCommandLabel(kConicsYCal), 713);
}

}  // namespace
