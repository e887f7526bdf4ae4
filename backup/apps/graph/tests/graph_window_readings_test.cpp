// What the graph window shows as a person moves through it with the keys:
// trace up and down keeps the place on the next graph, G-Solve results
// read by the graph's kind, and the numbers the derivatives feed (the
// trace's dy/dx, tangent and normal lines, Max and Min) show only digits
// that are right, checked against mpmath (tools/oracles/
// derivative_digits_oracle.py).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "backup/apps/graph/editor/graph_function_items.h"
#include "backup/apps/graph/settings/graph_store_items.h"
#include "backup/apps/graph/settings/view_window.h"
#include "backup/apps/graph/tests/derivative_oracle.h"
#include "backup/apps/graph/tests/graph_fixture.h"
#include "backup/apps/graph/tests/graph_window_fixture.h"
#include "backup/apps/graph/view/graph_bcd.h"
#include "backup/apps/graph/window/graph_window.h"
#include "backup/apps/graph/windows/value_dialogs.h"
#include "backup/apps/graph/windows/value_widgets.h"
#include "backup/memstore/system/sys_setup_flags.h"
#include "testing/vector_sample.h"

namespace {

using derivativetest::ExpectRightDigits;
using derivativetest::Oracle;
using graphtest::D;
using graphtest::Real;
using graphwindowtest::DialogRun;

void PressOk(Widget* dialog) { graphwindowtest::PostSignal(dialog, gui_id::kOk, gui_signal::kClicked); }

// The numbers of a line "y=A×x+B" (or "y=A×x-B").
bool LineNumbers(const std::string& text, std::string* slope, std::string* offset) {
  const std::size_t x = text.find('x');
  if (text.rfind("y=", 0) != 0 || x == std::string::npos) return false;
  std::string a = text.substr(2, x - 2);
  // Drop the multiplication sign before x, whatever its bytes.
  while (!a.empty() && (a.back() < '0' || a.back() > '9')) a.pop_back();
  *slope = a;
  *offset = text.substr(x + 1);
  if (!offset->empty() && (*offset)[0] == '+') offset->erase(0, 1);
  return true;
}

class GraphWindowReadings : public graphwindowtest::WindowTest {
 protected:
  static void SetView(int slot, const char* value) {
    ViewWindowRecord r{};
    GraphLoadViewWindow(r);
    r.v[slot] = Real(value);
    ASSERT_EQ(GraphStoreViewWindow(r), 0);
  }
  // A parametric pair ("xt|yt") or r=f(theta) drawn over a parameter range
  // a unit either side of `at`, and traced to it.
  GraphWindow* TraceParamOrPolarTo(bool polar, const std::string& formula, const std::string& at) {
    derivativetest::StoreParamOrPolar(polar, formula);
    char edge[40];
    std::snprintf(edge, sizeof edge, "%.10g", std::stod(at) - 1);
    SetView(kViewTMin, edge);
    std::snprintf(edge, sizeof edge, "%.10g", std::stod(at) + 1);
    SetView(kViewTMax, edge);
    SetView(kViewTStep, "0.01");
    GraphWindow* w = DrawStored();
    EXPECT_NE(w, nullptr);
    if (w == nullptr) return nullptr;
    TraceTo(w, at.c_str());
    EXPECT_EQ(D(w->Point().t), std::stod(at));
    return w;
  }
  // The stored graphs drawn with the parameter from 0 to tMax by 0.1.
  GraphWindow* DrawOverParameters(const char* tMax) {
    SetView(kViewTMin, "0");
    SetView(kViewTMax, tMax);
    SetView(kViewTStep, "0.1");
    auto* w = static_cast<GraphWindow*>(AppOpenWindow(3097, nullptr, 1));
    Settle();
    return w;
  }
  // A G-Solve command whose value dialog gets the text and OK.
  // Answers the label the dialog showed (its texts that end in "-value:").
  static std::string SolveWithValue(GraphWindow* w, int command, const char* value) {
    std::string label;
    DialogRun run({[value, &label](Widget* d) {
      for (Widget* c = d->firstChild; c != nullptr; c = c->next) {
        auto* text = dynamic_cast<TextLabel*>(c);
        if (text == nullptr || text->Text() == nullptr) continue;
        const std::string t = text->Text();
        if (t.size() >= 7 && t.compare(t.size() - 7, 7, "-value:") == 0) label += t;
      }
      static_cast<SeqTableInputDialog*>(d)->Row(0)->EditString::SetText(value);
      PressOk(d);
    }});
    Signal(w, command);
    return label;
  }
  // Types a point into the window as a person does: its first key opens
  // the value dialog, which takes the whole text and OK.
  static void TypePoint(GraphWindow* w, const char* typed) {
    DialogRun run({[typed](Widget* d) {
      static_cast<SeqTableInputDialog*>(d)->Row(0)->EditString::SetText(typed);
      PressOk(d);
    }});
    Key(w, typed[0]);
  }
  // The stored graphs drawn afresh: the window opened, or told to draw
  // again; nullptr when it does not open.
  GraphWindow* DrawStored() {
    auto* w = static_cast<GraphWindow*>(main->FindPaneByType(GraphWindow::kType));
    if (w == nullptr) {
      w = static_cast<GraphWindow*>(AppOpenWindow(3097, nullptr, 1));
    } else {
      Signal(w, 3097);
    }
    Settle();
    return w;
  }
  // Trace started and the point typed into it.
  static void TraceTo(GraphWindow* w, const char* typed) {
    w->View().RefreshDisplayFlags();
    Signal(w, 3008);
    TypePoint(w, typed);
  }
  static std::string Text(ValueLabel* box) { return box != nullptr ? box->DisplayText() : "(no box)"; }
  // The number after the prefix of a readout ("dy/dx=1.648721271").
  static std::string Value(ValueLabel* box) {
    const std::string t = Text(box);
    return t.substr(t.find('=') + 1);
  }
};

// Up and down move to the next graph at the same x; the readouts follow.
TEST_F(GraphWindowReadings, TraceUpAndDownKeepXOnTheNextGraph) {
  SysSetSetupFlag(14, 1);
  ASSERT_EQ(GraphStoreFunction(2, kPlotY, 0, "x^2-3", 0, 1, nullptr), 0);
  GraphWindow* w = Draw("2x");
  ASSERT_NE(w, nullptr);
  Signal(w, 3008);
  ASSERT_EQ(w->Mode(), kGraphModeAnalysis);
  for (int i = 0; i < 10; ++i) Key(w, 609);
  ASSERT_DOUBLE_EQ(D(w->Point().x), 1.0);
  ASSERT_DOUBLE_EQ(D(w->Point().y), 2.0);
  const int column = w->Point().column;
  struct Step {
    int key;
    int item;
    double y;
  };
  // Up from the first graph wraps to the last.
  for (const Step& s : {Step{606, 1, -2.0}, Step{606, 0, 2.0}, Step{607, 1, -2.0}, Step{607, 0, 2.0}}) {
    Key(w, s.key);
    EXPECT_EQ(w->Point().item, s.item) << s.key;
    EXPECT_DOUBLE_EQ(D(w->Point().x), 1.0) << s.key;
    EXPECT_DOUBLE_EQ(D(w->Point().y), s.y) << s.key;
    EXPECT_EQ(w->Point().column, column);
  }
  EXPECT_EQ(Text(w->ReadoutX()), "xc=1");
  Key(w, 606);
  EXPECT_EQ(Text(w->ReadoutY()), "yc=-2");
  // And the keys go on from there.
  Key(w, 609);
  EXPECT_DOUBLE_EQ(D(w->Point().x), 1.1);
}

// Parameter graphs keep their parameter, limited to the new range.
TEST_F(GraphWindowReadings, TraceUpAndDownKeepTheParameterOfParametricGraphs) {
  ASSERT_EQ(GraphStoreFunction(2, kPlotParam, 0, "2cos(t)", 0, 1, nullptr), 0);
  ASSERT_EQ(GraphStoreFunction(2, kPlotParam, 1, "sin(t)", 0, 1, nullptr), 0);
  ASSERT_EQ(GraphStoreFunction(1, kPlotParam, 0, "t", 0, 1, nullptr), 0);
  ASSERT_EQ(GraphStoreFunction(1, kPlotParam, 1, "t/2", 0, 1, nullptr), 0);
  GraphWindow* w = DrawOverParameters("3");
  ASSERT_NE(w, nullptr);
  Signal(w, 3008);
  for (int i = 0; i < 5; ++i) Key(w, 609);
  ASSERT_DOUBLE_EQ(D(w->Point().t), 0.5);
  Key(w, 607);
  EXPECT_EQ(w->Point().item, 1);
  EXPECT_DOUBLE_EQ(D(w->Point().t), 0.5);
  EXPECT_NEAR(D(w->Point().x), 2 * std::cos(0.5), 1e-12);
  Key(w, 609);
  EXPECT_DOUBLE_EQ(D(w->Point().t), 0.6);
}

// Right and left walk the parameter grid through 0, where a grid value a
// few units of the 13th digit from 0 (a step typed to 10 digits) is set
// to 0 itself: the cursor passes it both ways.
TEST_F(GraphWindowReadings, ParameterTracePassesTheGridValueSetToZero) {
  struct Row {
    bool polar;
    const char* formula;
    const char* tMin;
    const char* tMax;
    const char* tStep;
    const char* before;  // grid values 11 and 13; 12 lies beside 0
    const char* after;
  } rows[] = {
      {true, "1+t", "-1.570796326795", "3.14159265359", "0.1308996939", "-0.130899693895", "0.130899693905"},
      {false, "t|t^2+1", "-1.570796326795", "3.14159265359", "0.1308996939", "-0.130899693895",
       "0.130899693905"},
      // The grid value below 0: the left key stuck there. The sums keep
      // 13 digits.
      {false, "t|t^2+1", "-1.2", "3", "0.0999999999996", "-0.100000000004", "0.099999999995"},
      {true, "2+sin(t)", "-1.2", "3", "0.0999999999996", "-0.100000000004", "0.099999999995"},
      // A falling step walks from the top down.
      {true, "1+t", "1.570796326795", "-3.14159265359", "-0.1308996939", "0.130899693895", "-0.130899693905"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.formula) + " from " + row.tMin + " by " + row.tStep);
    derivativetest::StoreParamOrPolar(row.polar, row.formula);
    SetView(kViewTMin, row.tMin);
    SetView(kViewTMax, row.tMax);
    SetView(kViewTStep, row.tStep);
    GraphWindow* w = DrawStored();
    ASSERT_NE(w, nullptr);
    Signal(w, 3008);
    for (int i = 0; i < 11; ++i) Key(w, 609);
    const auto expectAt = [w](const char* t) {
      EXPECT_TRUE(graphbcd::IsZero(graphbcd::Sub(w->Point().t, Real(t))))
          << "t=" << D(w->Point().t) << " for " << t;
      BcdReal xc{};
      ASSERT_EQ(GraphReadSystemReal(0xE430, &xc), 0);
      EXPECT_EQ(D(xc), D(w->Point().x));
    };
    expectAt(row.before);
    const struct {
      int key;
      const char* t;
    } walk[] = {{609, "0"}, {609, row.after}, {608, "0"}, {608, row.before}};
    for (const auto& step : walk) {
      Key(w, step.key);
      expectAt(step.t);
    }
    Key(w, 27);
  }
}

// x-Cal on r=f(theta) shows the r and the theta it found, y-Cal on a
// parametric graph its t with x and y; Root on y=f(x) stays x and y.
TEST_F(GraphWindowReadings, SolveResultsReadByTheGraphsKind) {
  SysSetSetupFlag(14, 1);
  ASSERT_EQ(GraphStoreFunction(1, kPlotR, 0, "\xED\x6E/2", 0, 1, nullptr), 0);
  GraphWindow* w = DrawOverParameters("12.5663706143592");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(SolveWithValue(w, 3067, "3"), "r-value:");
  ASSERT_EQ(w->Mode(), kGraphModeStepping);
  EXPECT_EQ(Text(w->ReadoutX()), "rc=3");
  EXPECT_EQ(Text(w->ReadoutY()), "\xED\x6E" "c=6");
  Key(w, 27);
  EXPECT_EQ(SolveWithValue(w, 3066, "2"), "\xED\x6E-value:");
  ASSERT_EQ(w->Mode(), kGraphModeStepping);
  EXPECT_EQ(Text(w->ReadoutX()), "rc=1");
  Key(w, 27);

  ASSERT_EQ(GraphStoreFunction(1, kPlotParam, 0, "2cos(t)", 0, 1, nullptr), 0);
  ASSERT_EQ(GraphStoreFunction(1, kPlotParam, 1, "sin(t)", 0, 1, nullptr), 0);
  Signal(w, 3097);
  Settle();
  EXPECT_EQ(SolveWithValue(w, 3066, "0.5"), "t-value:");
  ASSERT_EQ(w->Mode(), kGraphModeStepping);
  EXPECT_EQ(Text(w->ReadoutC()), "tc=0.5");
  EXPECT_EQ(Text(w->ReadoutX()).substr(0, 3), "xc=");
  EXPECT_NEAR(std::atof(Value(w->ReadoutX()).c_str()), 2 * std::cos(0.5), 1e-6);
  EXPECT_EQ(Text(w->ReadoutY()).substr(0, 3), "yc=");
  Key(w, 27);

  GraphWindow* y = Redraw("x^2-1");
  ASSERT_EQ(y, w);
  EXPECT_EQ(SolveWithValue(w, 3066, "2"), "x-value:");
  EXPECT_EQ(Text(w->ReadoutY()), "yc=3");
  Key(w, 27);
  EXPECT_EQ(SolveWithValue(w, 3067, "3"), "y-value:");
  EXPECT_EQ(Text(w->ReadoutX()), "xc=-2");
  Key(w, 27);
  Signal(w, 3060);
  ASSERT_EQ(w->Mode(), kGraphModeStepping);
  EXPECT_EQ(Text(w->ReadoutX()), "xc=-1");
  EXPECT_EQ(Text(w->ReadoutY()), "yc=0");
}

// The trace's dy/dx with the derivative display: exp at 0.5 reads
// 1.648721 (6 digits of the box), not the 1.649 of a single difference.
TEST_F(GraphWindowReadings, TraceDerivativeReadoutHasItsDigitsRight) {
  SysSetSetupFlag(14, 1);
  SysSetSetupFlag(22, 1);
  struct Case {
    const char* formula;
    const char* head;
    int steps;  // right from x = 0 by 0.1
  };
  for (const Case& c : {Case{"exp(x)", "y exp(x) @ 0.5", 5}, Case{"sin(10x)", "y sin(10*x) @ 0.3", 3},
                        Case{"x^3-2x", "y x^3-2*x @ 1.5", 15}}) {
    SCOPED_TRACE(c.formula);
    GraphWindow* w = Redraw(c.formula);
    ASSERT_NE(w, nullptr);
    w->View().RefreshDisplayFlags();
    Signal(w, 3008);
    for (int i = 0; i < c.steps; ++i) Key(w, 609);
    ASSERT_TRUE(w->PromptBox() != nullptr);
    ASSERT_EQ(Text(w->PromptBox()).substr(0, 6), "dy/dx=");
    ExpectRightDigits(Value(w->PromptBox()), Oracle(c.head).at(1), 4, c.head);
    Key(w, 27);
  }
}

// The trace starts at x = 0, an odd point of these: the slope there is
// exactly 0 and the box reads dy/dx=0, not Error.
TEST_F(GraphWindowReadings, TraceAtAnOddPointReadsZero) {
  SysSetSetupFlag(14, 1);
  SysSetSetupFlag(22, 1);
  for (const char* formula : {"x^5", "x^9+5", "x^7+1000000000"}) {
    SCOPED_TRACE(formula);
    GraphWindow* w = Redraw(formula);
    ASSERT_NE(w, nullptr);
    w->View().RefreshDisplayFlags();
    Signal(w, 3008);
    ASSERT_TRUE(w->PromptBox() != nullptr);
    EXPECT_EQ(Text(w->PromptBox()), "dy/dx=0");
    Key(w, 27);
  }
}

// Tangent and Normal at a traced point, shown at once (setup flag 26 = 1):
// each number of the line is right to its last digit, and 8 or more show.
TEST_F(GraphWindowReadings, TangentAndNormalLinesShowOnlyRightDigits) {
  SysSetSetupFlag(26, 1);
  struct Case {
    const char* formula;
    const char* head;
    int steps;
    int command;
  };
  const Case cases[] = {
      {"sin(x)", "y sin(x) @ 1", 10, 3022},  {"sin(x)", "y sin(x) @ 1", 10, 3023},
      {"exp(x)", "y exp(x) @ 0.5", 5, 3023}, {"exp(x)", "y exp(x) @ 0.5", 5, 3022},
      {"cos(x)", "y cos(x) @ 0.3", 3, 3022}, {"x^3-2x", "y x^3-2*x @ 1.5", 15, 3022},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.formula) + (c.command == 3022 ? " tangent" : " normal"));
    GraphWindow* w = Redraw(c.formula);
    ASSERT_NE(w, nullptr);
    Signal(w, c.command);
    for (int i = 0; i < c.steps; ++i) Key(w, 609);
    Key(w, 13);
    const std::vector<long double> o = Oracle(c.head);
    ASSERT_EQ(o.size(), 2u);
    const long double x0 = std::strtold(std::string(c.head).substr(std::string(c.head).find('@') + 2).c_str(), nullptr);
    const long double m = c.command == 3022 ? o[1] : -1 / o[1];
    const long double b = o[0] - m * x0;
    std::string slope, offset;
    ASSERT_TRUE(LineNumbers(w->EditText(), &slope, &offset)) << w->EditText();
    ExpectRightDigits(slope, m, 8, "slope");
    ExpectRightDigits(offset, b, 8, "offset");
    Key(w, 27);
  }
}

// Tangent and Normal on a parametric graph (x = 2cos t, y = sin t at
// t = 1) and on r = theta/2 at theta = 0.5, traced there with the keys: a
// slanted line through the traced point whose numbers are right, not the
// vertical or horizontal line through it.
TEST_F(GraphWindowReadings, TangentAndNormalOfParameterGraphsAreSlanted) {
  SysSetSetupFlag(26, 1);
  struct Case {
    int kind;
    const char* first;
    const char* second;
    const char* head;
    int steps;  // right from 0 by 0.1
  };
  const Case cases[] = {
      {kPlotParam, "2cos(t)", "sin(t)", "param 2*cos(t)|sin(t) @ 1", 10},
      {kPlotR, "\xED\x6E/2", nullptr, "polar t/2 @ 0.5", 5},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(GraphStoreFunction(1, c.kind, 0, c.first, 0, 1, nullptr), 0);
    if (c.second != nullptr) {
      ASSERT_EQ(GraphStoreFunction(1, c.kind, 1, c.second, 0, 1, nullptr), 0);
    }
    auto* w = static_cast<GraphWindow*>(main->FindPaneByType(GraphWindow::kType));
    if (w == nullptr) {
      w = DrawOverParameters("6.2");
    } else {
      Signal(w, 3097);
      Settle();
    }
    ASSERT_NE(w, nullptr);
    const std::vector<long double> o = Oracle(c.head);
    const long double t = std::strtold(std::string(c.head).substr(std::string(c.head).find('@') + 2).c_str(), nullptr);
    // The point and dy/dx from the oracle's numbers.
    const bool polar = c.kind == kPlotR;
    const long double x0 = polar ? o[0] * std::cos(t) : o[0];
    const long double y0 = polar ? o[0] * std::sin(t) : o[1];
    const long double dydx = polar ? o[2] : o[4];
    for (const int command : {3022, 3023}) {
      SCOPED_TRACE(std::string(c.head) + (command == 3022 ? " tangent" : " normal"));
      Signal(w, command);
      ASSERT_EQ(w->Mode(), kGraphModeAnalysis);
      for (int i = 0; i < c.steps; ++i) Key(w, 609);
      ASSERT_NEAR(D(w->Point().t), static_cast<double>(t), 1e-12);
      Key(w, 13);
      const long double m = command == 3022 ? dydx : -1 / dydx;
      std::string slope, offset;
      ASSERT_TRUE(LineNumbers(w->EditText(), &slope, &offset)) << w->EditText();
      ExpectRightDigits(slope, m, 8, "slope");
      ExpectRightDigits(offset, y0 - m * x0, 8, "offset");
      Key(w, 27);
    }
  }
}

// Max and Min settle x: every digit shown is mpmath's.
TEST_F(GraphWindowReadings, MaxAndMinShowOnlySettledDigits) {
  struct Case {
    const char* formula;
    int command;
    const char* head;
  };
  const Case cases[] = {
      {"sin(x)", 3061, "max sin(x) in -7.7 0"},
      {"sin(x)", 3062, "min sin(x) in -3 0"},
      {"x^3-2x", 3061, "max x^3-2*x in -2 0"},
      {"x^3-2x", 3062, "min x^3-2*x in 0 2"},
      {"-x^4+3x^2-1", 3061, "max -x^4+3*x^2-1 in -2 -0.5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.head);
    GraphWindow* w = Redraw(c.formula);
    ASSERT_NE(w, nullptr);
    Signal(w, c.command);
    ASSERT_EQ(w->Mode(), kGraphModeStepping);
    char text[40];
    std::snprintf(text, sizeof text, "%.13g", D(w->Point().x));
    ExpectRightDigits(text, Oracle(c.head).at(0), 8, "x");
    Key(w, 27);
  }
}

}  // namespace

namespace {

// A value typed into the trace beside a pole or between two close roots:
// the dy/dx readout shows the derivative with only right digits (a whole
// number's trailing zeros read as digits: where they are none, E notation
// with the sure digits), never a 0 for a huge slope, and "Error" where f
// itself has no value.
TEST_F(GraphWindowReadings, TraceBesideAPoleShowsTheDerivativeOrError) {
  SysSetSetupFlag(14, 1);
  SysSetSetupFlag(22, 1);
  struct Case {
    const char* formula;
    const char* xmin;
    const char* xmax;
    const char* typed;
    const char* head;  // the oracle's line; null where there is no derivative
    bool degrees = false;
  };
  const Case cases[] = {
      {"1/(x-1000)^2", "999", "1001", "1000.000002", "ypole 1/(x-1000)^2 @ 1000.000002"},
      {"1/(x-1000)^2", "999", "1001", "1000.000013", "ypole 1/(x-1000)^2 @ 1000.000013"},
      {"1/(x-7.5)", "7", "8", "7.4999988", "ypole 1/(x-7.5) @ 7.4999988"},
      {"tan(x)", "1", "2", "1.5707963", "ypole tan(x) @ 1.5707963"},
      {"ln((x-2)(x-2.000001))", "1", "3", "2.0000005", nullptr},
      // Degrees: bounds that fix fewer digits than the whole number has
      // places, and poles closer than all but the shortest steps.
      {"tan(x)", "89", "91", "89.999885", "ydegpole tan(x) @ 89.999885", true},
      {"tan(x)", "8369", "8371", "8369.998414274", "ydegpole tan(x) @ 8369.998414274", true},
      {"tan(x)", "9629", "9631", "9629.999868751", "ydegpole tan(x) @ 9629.999868751", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.formula) + " at " + c.typed);
    SysSetSetupFlag(2, c.degrees ? 0 : 1);
    SetView(kViewXMin, c.xmin);
    SetView(kViewXMax, c.xmax);
    GraphWindow* w = Redraw(c.formula);
    ASSERT_NE(w, nullptr);
    TraceTo(w, c.typed);
    ASSERT_TRUE(w->PromptBox() != nullptr);
    ASSERT_EQ(Text(w->PromptBox()).substr(0, 6), "dy/dx=");
    if (c.head == nullptr) {
      EXPECT_EQ(Value(w->PromptBox()), "Error");
    } else {
      // Slopes of 1E10 and more: the box shows them in exponent form, with
      // the calculator's exponent mark.
      std::string shown = Value(w->PromptBox());
      for (std::size_t at; (at = shown.find("\xEE\x03")) != std::string::npos;) shown.replace(at, 2, "E");
      EXPECT_NE(shown, "0");
      EXPECT_NE(shown, "Error");
      ExpectRightDigits(shown, Oracle(c.head).at(1), 1, c.head);
    }
    Key(w, 27);
  }
  SysSetSetupFlag(2, 1);
}

// A point typed into the trace beside a large constant, or beside a pole
// under a large smooth part (the oracle's ylarge lines): the dy/dx readout
// shows the slope, every digit right, not the 1E+1 or 0 that the values'
// rounding leaves their differences.
TEST_F(GraphWindowReadings, TraceBesideALargeConstantShowsTheSlope) {
  SysSetSetupFlag(14, 1);
  SysSetSetupFlag(22, 1);
  int cases = 0;
  for (const derivativetest::OracleLine& line : derivativetest::OracleLines({"ylarge"})) {
    SCOPED_TRACE(line.line);
    const std::string& head = line.head;
    const std::string& formula = line.formula;
    const std::string& at = line.at;
    // A view a unit either side of the point.
    char edge[40];
    std::snprintf(edge, sizeof edge, "%.10g", std::stod(at) - 1);
    SetView(kViewXMin, edge);
    std::snprintf(edge, sizeof edge, "%.10g", std::stod(at) + 1);
    SetView(kViewXMax, edge);
    GraphWindow* w = Redraw(formula.c_str());
    ASSERT_NE(w, nullptr);
    TraceTo(w, at.c_str());
    ASSERT_TRUE(w->PromptBox() != nullptr);
    ASSERT_EQ(Text(w->PromptBox()).substr(0, 6), "dy/dx=");
    std::string shown = Value(w->PromptBox());
    for (std::size_t mark; (mark = shown.find("\xEE\x03")) != std::string::npos;) shown.replace(mark, 2, "E");
    const std::vector<long double> o = Oracle(head);
    ExpectRightDigits(shown, o.at(1), static_cast<int>(o.at(2)), head);
    Key(w, 27);
    ++cases;
  }
  EXPECT_GE(cases, 7);
}

// A parametric or polar trace typed to a point beside a large constant in
// x(t), y(t) or r (the oracle's paramlarge and polarlarge lines): each
// derivative readout shows its slope, every digit right (at least the
// oracle's count, as far as the box's six digits go), not the 1E+1 or
// Error that the values' rounding leaves their differences; in Standard
// and in Decimal mode.
TEST_F(GraphWindowReadings, ParametricAndPolarTraceBesideALargeConstantShowsTheSlopes) {
  SysSetSetupFlag(14, 1);
  SysSetSetupFlag(22, 1);
  const std::vector<derivativetest::OracleLine> lines = derivativetest::OracleLines({"paramlarge", "polarlarge"});
  ASSERT_GE(lines.size(), 8u);
  testing_support::VectorSample sample;
  for (const int decimal : {0, 1}) {
    SysSetSetupFlag(4, static_cast<std::uint8_t>(decimal));
    for (const derivativetest::OracleLine& line : lines) {
      if (sample.Skips()) continue;
      SCOPED_TRACE(line.line + (decimal != 0 ? " (Decimal)" : " (Standard)"));
      const bool polar = line.kind == "polarlarge";
      const std::string& head = line.head;
      const std::string& formula = line.formula;
      const std::string& at = line.at;
      GraphWindow* w = nullptr;
      ASSERT_NO_FATAL_FAILURE(w = TraceParamOrPolarTo(polar, formula, at));
      const std::vector<long double> o = Oracle(head);
      // The boxes, their prefixes and the oracle's truth and least count.
      struct Box {
        ValueLabel* box;
        std::string prefix;
        std::size_t truth;
        std::size_t least;
      };
      const std::vector<Box> boxes =
          polar ? std::vector<Box>{{w->ReadoutC(), "dr/d\xED\x6E=", 1, 3}, {w->PromptBox(), "dy/dx=", 2, 4}}
                : std::vector<Box>{{w->ReadoutC(), "dx/dt=", 2, 5}, {w->PromptBox(), "dy/dt=", 3, 6},
                                   {w->ReadoutY(), "dy/dx=", 4, 7}};
      ASSERT_EQ(o.size(), polar ? 5u : 8u);
      for (const Box& b : boxes) {
        ASSERT_TRUE(b.box != nullptr) << b.prefix;
        const std::string text = Text(b.box);
        SCOPED_TRACE(text);
        ASSERT_EQ(text.substr(0, b.prefix.size()), b.prefix);
        std::string shown = Value(b.box);
        for (std::size_t mark; (mark = shown.find("\xEE\x03")) != std::string::npos;) shown.replace(mark, 2, "E");
        if (shown == "Error") {
          ADD_FAILURE() << "no derivative";
          continue;
        }
        const int least = std::min(static_cast<int>(o[b.least]), 6);
        EXPECT_GE(derivativetest::SignificantDigits(shown), least);
        ExpectRightDigits(shown, o[b.truth], least, b.prefix);
      }
      Key(w, 27);
    }
  }
  SysSetSetupFlag(4, 0);
}

// A polar trace beside the cusp of r = 1 - sin theta (Degree and Radian)
// and beside a vertical tangent: dx/dtheta keeps the term (1 - sin theta)
// sin theta that 13-digit steps lose (105396.81 for 105371.94; at 89.97
// degrees dr/dtheta read Error), so dr/dtheta and dy/dx show right digits.
TEST_F(GraphWindowReadings, PolarTraceBesideACuspShowsRightSlopes) {
  SysSetSetupFlag(14, 1);
  SysSetSetupFlag(22, 1);
  int cases = 0;
  for (const derivativetest::OracleLine& line : derivativetest::OracleLines({"polardeg", "polarvert"})) {
    SCOPED_TRACE(line.line);
    SysSetSetupFlag(2, static_cast<std::uint8_t>(line.kind == "polardeg" ? 0 : 1));
    GraphWindow* w = nullptr;
    ASSERT_NO_FATAL_FAILURE(w = TraceParamOrPolarTo(true, line.formula, line.at));
    const std::vector<long double> o = Oracle(line.head);
    ASSERT_EQ(o.size(), 5u);
    const struct {
      ValueLabel* box;
      std::string prefix;
      std::size_t truth;
      std::size_t least;
    } boxes[] = {{w->ReadoutC(), "dr/d\xED\x6E=", 1, 3}, {w->PromptBox(), "dy/dx=", 2, 4}};
    for (const auto& b : boxes) {
      ASSERT_TRUE(b.box != nullptr) << b.prefix;
      const std::string text = Text(b.box);
      SCOPED_TRACE(text);
      ASSERT_EQ(text.substr(0, b.prefix.size()), b.prefix);
      std::string shown = Value(b.box);
      for (std::size_t mark; (mark = shown.find("\xEE\x03")) != std::string::npos;) shown.replace(mark, 2, "E");
      ASSERT_NE(shown, "Error") << "the slope exists";
      const int least = std::min(static_cast<int>(o[b.least]), 6);
      EXPECT_GE(derivativetest::SignificantDigits(shown), least);
      ExpectRightDigits(shown, o[b.truth], least, b.prefix);
    }
    Key(w, 27);
    ++cases;
  }
  EXPECT_GE(cases, 10);
  SysSetSetupFlag(2, 1);
}

// A trace typed beside a turn where the graph's terms cancel (the oracle's
// ytrace, ydegtrace, paramdegtrace and polardegtrace lines): xc and yc, and
// rc of r=f(theta), hold the point to 13 digits (1 - sin x at 89.997
// degrees stored 1.370800029044E-9 for 1.370778388727E-9: the compiled
// steps' noise, written again by the slope readouts' evaluations), and the
// rc readout shows r's digits.
TEST_F(GraphWindowReadings, TraceBesideATurnStoresThePointToThirteenDigits) {
  SysSetSetupFlag(14, 1);
  SysSetSetupFlag(22, 1);
  int cases = 0;
  for (const derivativetest::OracleLine& line :
       derivativetest::OracleLines({"ytrace", "ydegtrace", "paramdegtrace", "polardegtrace"})) {
    SCOPED_TRACE(line.line);
    SysSetSetupFlag(2, static_cast<std::uint8_t>(line.kind == "ytrace" ? 1 : 0));
    const std::vector<long double> o = Oracle(line.head);
    std::vector<long double> want;  // xc, yc (and rc)
    GraphWindow* w = nullptr;
    if (line.kind[0] == 'y') {
      ASSERT_EQ(GraphStoreFunction(1, kPlotY, 0, line.formula.c_str(), 0, 1, nullptr), 0);
      SetView(kViewXMin, line.kind == "ytrace" ? "-7.7" : "-400");
      SetView(kViewXMax, line.kind == "ytrace" ? "7.7" : "400");
      w = DrawStored();
      ASSERT_NE(w, nullptr);
      TraceTo(w, line.at.c_str());
      want = {std::strtold(line.at.c_str(), nullptr), o.at(0)};
    } else {
      const bool polar = line.kind == "polardegtrace";
      ASSERT_NO_FATAL_FAILURE(w = TraceParamOrPolarTo(polar, line.formula, line.at));
      want = {o.at(0), o.at(1)};
      if (polar) want.push_back(o.at(2));
    }
    ASSERT_NE(w, nullptr);
    const std::uint16_t codes[] = {0xE430, 0xE431, 0xE433};
    for (std::size_t i = 0; i < want.size(); ++i) {
      BcdReal stored{};
      ASSERT_EQ(GraphReadSystemReal(codes[i], &stored), 0);
      char shown[40] = {};
      std::snprintf(shown, sizeof shown, "%.13g", D(stored));
      ExpectRightDigits(shown, want[i], 13, i == 0 ? "xc" : i == 1 ? "yc" : "rc");
    }
    if (want.size() == 3) {
      std::string rc = Value(w->ReadoutX());
      for (std::size_t mark; (mark = rc.find("\xEE\x03")) != std::string::npos;) rc.replace(mark, 2, "E");
      ExpectRightDigits(rc, want[2], 6, "rc readout");
    }
    Key(w, 27);
    ++cases;
  }
  EXPECT_GE(cases, 15);
  SysSetSetupFlag(2, 1);
}

// A list-valued function traced beside a turn in Degree (the oracle's
// listdegtrace lines), member after member with the down key: each
// member's yc holds its y to 13 digits and its dy/dx readout shows the
// slope, as one graph's would ({1,2} - sin x at 89.997 stored
// 1.370800029044E-9 for 1.370778388727E-9 and read dy/dx=Error).
TEST_F(GraphWindowReadings, TraceOfAListGraphReadsEachMemberAsOneGraph) {
  SysSetSetupFlag(14, 1);
  SysSetSetupFlag(22, 1);
  SysSetSetupFlag(2, 0);
  int cases = 0;
  for (const derivativetest::OracleLine& line : derivativetest::OracleLines({"listdegtrace"})) {
    SCOPED_TRACE(line.line);
    const std::vector<long double> o = Oracle(line.head);
    ASSERT_EQ(GraphStoreFunction(1, kPlotY, 0, line.formula.c_str(), 0, 1, nullptr), 0);
    SetView(kViewXMin, "-400");
    SetView(kViewXMax, "400");
    GraphWindow* w = DrawStored();
    ASSERT_NE(w, nullptr);
    TraceTo(w, line.at.c_str());
    for (std::size_t member = 0; member * 2 < o.size(); ++member) {
      SCOPED_TRACE("member " + std::to_string(member + 1));
      if (member > 0) Key(w, 607);
      ASSERT_EQ(w->Point().member, static_cast<int>(member) + 1);
      BcdReal stored{};
      ASSERT_EQ(GraphReadSystemReal(0xE431, &stored), 0);
      char shown[40] = {};
      std::snprintf(shown, sizeof shown, "%.13g", D(stored));
      ExpectRightDigits(shown, o.at(member * 2), 13, "yc");
      ASSERT_TRUE(w->PromptBox() != nullptr);
      ASSERT_EQ(Text(w->PromptBox()).substr(0, 6), "dy/dx=");
      std::string slope = Value(w->PromptBox());
      for (std::size_t mark; (mark = slope.find("\xEE\x03")) != std::string::npos;) slope.replace(mark, 2, "E");
      for (std::size_t minus; (minus = slope.find("\xEE\x01")) != std::string::npos;) slope.replace(minus, 2, "-");
      ExpectRightDigits(slope, o.at(member * 2 + 1), 6, "dy/dx");
    }
    Key(w, 27);
    ++cases;
  }
  EXPECT_GE(cases, 3);
  SysSetSetupFlag(2, 1);
}

// A parametric or polar list graph traced beside a turn in Degree (the
// oracle's listparamdegtrace and listpolardegtrace lines), member after
// member with the down key: each member's xc and yc (and rc) hold its
// point to 13 digits, as one graph's do ({1,2} - sin theta at 90.0001
// stored yc 1.500022328569E-12 for 1.523087098931E-12: the compiled
// point).
TEST_F(GraphWindowReadings, TraceOfAParametricOrPolarListReadsEachMemberAsOneGraph) {
  SysSetSetupFlag(14, 1);
  SysSetSetupFlag(22, 1);
  SysSetSetupFlag(2, 0);
  int cases = 0;
  for (const derivativetest::OracleLine& line :
       derivativetest::OracleLines({"listparamdegtrace", "listpolardegtrace"})) {
    SCOPED_TRACE(line.line);
    const bool polar = line.kind == "listpolardegtrace";
    const std::size_t each = polar ? 3 : 2;
    const std::vector<long double> o = Oracle(line.head);
    ASSERT_EQ(o.size() % each, 0u);
    GraphWindow* w = nullptr;
    ASSERT_NO_FATAL_FAILURE(w = TraceParamOrPolarTo(polar, line.formula, line.at));
    ASSERT_NE(w, nullptr);
    for (std::size_t member = 0; member * each < o.size(); ++member) {
      SCOPED_TRACE("member " + std::to_string(member + 1));
      if (member > 0) Key(w, 607);
      ASSERT_EQ(w->Point().member, static_cast<int>(member) + 1);
      const std::uint16_t codes[] = {0xE430, 0xE431, 0xE433};
      for (std::size_t i = 0; i < each; ++i) {
        BcdReal stored{};
        ASSERT_EQ(GraphReadSystemReal(codes[i], &stored), 0);
        char shown[40] = {};
        std::snprintf(shown, sizeof shown, "%.13g", D(stored));
        ExpectRightDigits(shown, o.at(member * each + i), 13, i == 0 ? "xc" : i == 1 ? "yc" : "rc");
      }
    }
    Key(w, 27);
    ++cases;
  }
  EXPECT_GE(cases, 7);
  SysSetSetupFlag(2, 1);
}

// A parametric or polar trace typed to a jump or a cusp of x(t), y(t) or r
// (the oracle's parambreak and polarbreak lines; frac(theta) + 1E17 at 36
// read dr/dtheta 0 and a dy/dx): dy/dx, and dr/dtheta or the derivative
// of the component that breaks, show no number.
TEST_F(GraphWindowReadings, ParametricAndPolarTraceAtAJumpOrCuspShowsNoSlope) {
  SysSetSetupFlag(14, 1);
  SysSetSetupFlag(22, 1);
  int cases = 0;
  for (const derivativetest::OracleLine& line : derivativetest::OracleLines({"parambreak", "polarbreak"})) {
    SCOPED_TRACE(line.line);
    const bool polar = line.kind == "polarbreak";
    const std::string& formula = line.formula;
    const std::string& at = line.at;
    GraphWindow* w = nullptr;
    ASSERT_NO_FATAL_FAILURE(w = TraceParamOrPolarTo(polar, formula, at));
    // The component readouts first, dy/dx last.
    const std::vector<ValueLabel*> boxes = polar ? std::vector<ValueLabel*>{w->ReadoutC(), w->PromptBox()}
                                                 : std::vector<ValueLabel*>{w->ReadoutC(), w->PromptBox(),
                                                                            w->ReadoutY()};
    std::vector<std::string> shown;
    for (ValueLabel* box : boxes) {
      ASSERT_TRUE(box != nullptr);
      shown.push_back(Value(box));
    }
    SCOPED_TRACE(::testing::PrintToString(shown));
    EXPECT_EQ(shown.back(), "Error");
    EXPECT_NE(std::find(shown.begin(), shown.end() - 1, "Error"), shown.end() - 1);
    Key(w, 27);
    ++cases;
  }
  EXPECT_GE(cases, 6);
}

// A parametric trace typed to a point beside a pole: the derivative
// readouts show right digits, not "Error" (tan in degrees 14,580 short
// steps past 90, where the first steps' tables missed one another), and
// with x = t, dy/dx is dy/dt and both boxes show it alike.
TEST_F(GraphWindowReadings, ParametricTraceBesideAPoleShowsOneValueOneWay) {
  SysSetSetupFlag(14, 1);
  SysSetSetupFlag(22, 1);
  struct Case {
    const char* yt;
    const char* tmin;
    const char* tmax;
    const char* typed;
    const char* head;
    bool degrees;
  };
  const Case cases[] = {
      {"tan(t)", "89", "91", "90.001458", "paramdegpole t|tan(t) @ 90.001458", true},
      {"ln(t-1000)", "1000", "1001", "1000.0001", "parampole t|ln(t-1000) @ 1000.0001", false},
  };
  // The number a box shows on the screen, in plain ASCII.
  const auto screen = [](ValueLabel* box) {
    std::string t = box != nullptr && box->Text() != nullptr ? box->Text() : "(no box)";
    t = t.substr(t.find('=') + 1);
    for (std::size_t at; (at = t.find("\xEE\x03")) != std::string::npos;) t.replace(at, 2, "E");
    return t;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.head));
    SysSetSetupFlag(2, c.degrees ? 0 : 1);
    ASSERT_EQ(GraphStoreFunction(1, kPlotParam, 0, "t", 0, 1, nullptr), 0);
    ASSERT_EQ(GraphStoreFunction(1, kPlotParam, 1, c.yt, 0, 1, nullptr), 0);
    SetView(kViewTMin, c.tmin);
    SetView(kViewTMax, c.tmax);
    SetView(kViewTStep, "0.01");
    GraphWindow* w = DrawStored();
    ASSERT_NE(w, nullptr);
    TraceTo(w, c.typed);
    ASSERT_EQ(Text(w->PromptBox()).substr(0, 6), "dy/dt=");
    ASSERT_EQ(Text(w->ReadoutY()).substr(0, 6), "dy/dx=");
    const std::vector<long double> o = Oracle(c.head);
    ASSERT_EQ(o.size(), 5u);
    const std::string dydt = screen(w->PromptBox());
    const std::string dydx = screen(w->ReadoutY());
    SCOPED_TRACE("dy/dt=" + dydt + " dy/dx=" + dydx);
    ASSERT_NE(dydt, "Error");
    ASSERT_NE(dydx, "Error");
    ExpectRightDigits(dydt, o[3], 1, "dy/dt");
    ExpectRightDigits(dydx, o[4], 1, "dy/dx");
    EXPECT_EQ(dydx, dydt);
    Key(w, 27);
  }
  SysSetSetupFlag(2, 1);
}

// Tangent beside a far pole in degrees (a slope of 4.3E9): the equation
// shows the slope's sure digits, in E notation where the bounds fix fewer
// than its whole part, as the readouts do, never a whole number whose
// rounding zeros read as digits.
TEST_F(GraphWindowReadings, TangentBesideAPoleShowsOnlySureDigits) {
  SysSetSetupFlag(26, 1);
  SysSetSetupFlag(2, 0);
  SetView(kViewXMin, "89");
  SetView(kViewXMax, "91");
  GraphWindow* w = Redraw("tan(x)+2^(x/1000)");
  ASSERT_NE(w, nullptr);
  Signal(w, 3022);
  ASSERT_EQ(w->Mode(), kGraphModeAnalysis);
  TypePoint(w, "89.999885");
  Key(w, 13);
  std::string text = w->EditText();
  for (std::size_t at; (at = text.find("\xEE\x03")) != std::string::npos;) text.replace(at, 2, "E");
  SCOPED_TRACE(text);
  std::string slope, offset;
  ASSERT_TRUE(LineNumbers(text, &slope, &offset));
  const std::vector<long double> o = Oracle("ydegloose tan(x)+2^(x/1000) @ 89.999885");
  ASSERT_EQ(o.size(), 2u);
  // A whole number: each of its digits, trailing zeros too, is right.
  if (slope.find('E') == std::string::npos) {
    EXPECT_LE(std::fabs(std::strtold(slope.c_str(), nullptr) - o[1]), 0.55L);
  }
  ExpectRightDigits(slope, o[1], 3, "slope");
  ExpectRightDigits(offset, o[0] - o[1] * 89.999885L, 3, "offset");
  Key(w, 27);
  SysSetSetupFlag(2, 1);
}

}  // namespace
