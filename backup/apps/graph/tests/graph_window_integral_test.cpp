// The integral commands in the graph window: bounds typed into the value
// dialog, the "Domain" error for a bound beyond the view and the dialog
// again, Cancel keeping the stage, and the value in the edit line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "backup/apps/graph/analysis/graph_integral.h"
#include "backup/apps/graph/editor/graph_function_items.h"
#include "backup/apps/graph/settings/view_window.h"
#include "backup/apps/graph/tests/app_pane_fixture.h"
#include "backup/apps/graph/tests/graph_fixture.h"
#include "backup/apps/graph/tests/integral_vector_row.h"
#include "backup/apps/graph/window/graph_area.h"
#include "backup/apps/graph/window/graph_window.h"
#include "backup/widgets/calc_screen.h"
#include "backup/apps/graph/windows/value_dialogs.h"
#include "backup/apps/graph/windows/value_widgets.h"
#include "backup/framework/windows/app_window_factory.h"

namespace {

using graphtest::D;

class GraphWindowIntegralTest : public graphtest::AppPaneTest {
 protected:
  void SetUp() override {
    AppPaneTest::SetUp();
    SysSetSetupFlag(25, 0);
    SysSetSetupFlag(13, 0);
    GraphRegisterWindows();
    ASSERT_EQ(GraphStoreFunction(1, kPlotY, 0, "x^2", 0, 1, nullptr), 0);
    window = static_cast<GraphWindow*>(AppOpenWindow(3097, nullptr, 1));
    Settle();
    ASSERT_NE(window, nullptr);
  }
  void Signal(int id) { AppPaneTest::Signal(window, id); }
  void Key(int key) { AppPaneTest::Key(window, key); }
  static void Ok(Widget* dialog) {
    GuiMessage m(GuiMessage::SignalType(gui_id::kOk, gui_signal::kClicked), dialog);
    m.code = gui_id::kOk;
    GuiGetMessageQueue()->Push(m);
  }
  static std::function<void(Widget*)> Bounds(const char* lower, const char* upper, std::vector<int>* rows) {
    return [=](Widget* w) {
      auto* dialog = dynamic_cast<SeqTableInputDialog*>(w);
      ASSERT_NE(dialog, nullptr);
      rows->push_back(dialog->RowCount());
      if (lower != nullptr) dialog->Row(0)->EditString::SetText(lower);
      dialog->Row(dialog->RowCount() - 1)->EditString::SetText(upper);
      Ok(w);
    };
  }

  GraphWindow* window = nullptr;
};

// Every digit of a value text ("5.076956988712\xEE\x03-11") within half a
// unit of its last place of the truth; false for a text that is no number.
bool ShowsRightDigits(std::string text, double truth, double* value) {
  for (std::size_t at; (at = text.find("\xEE\x01")) != std::string::npos;) text.replace(at, 2, "-");
  for (std::size_t at; (at = text.find('\xEE')) != std::string::npos;) text.replace(at, 2, "E");
  const std::size_t mark = text.find('E');
  const std::string mantissa = text.substr(0, mark);
  if (mantissa.empty() || mantissa.find_first_not_of("-.0123456789") != std::string::npos) return false;
  const std::size_t point = mantissa.find('.');
  const int places = point == std::string::npos ? 0 : static_cast<int>(mantissa.size() - point - 1);
  const int exponent = mark == std::string::npos ? 0 : std::atoi(text.c_str() + mark + 1);
  *value = std::strtod(text.c_str(), nullptr);
  return std::fabs(*value - truth) <= 0.5 * std::pow(10.0, exponent - places) * (1 + 1e-6);
}

TEST_F(GraphWindowIntegralTest, TypedBoundBeyondTheViewShowsDomainAndAsksAgain) {
  std::vector<int> rows;
  std::vector<std::string> boxes;
  graphtest::ModalSteps steps({Bounds("0", "9", &rows),
                            [&](Widget* w) {
                              // The error box over the graph: its text, then closed.
                              boxes.push_back(w != nullptr && dynamic_cast<SeqTableInputDialog*>(w) == nullptr ? "box"
                                                                                                               : "dialog");
                              GuiGetMessageQueue()->Push(GuiMessage(GuiMessage::kClose, w));
                            },
                            Bounds("0", "1", &rows)});
  Signal(3069);
  ASSERT_EQ(window->Mode(), kGraphModeAnalysis);
  EXPECT_EQ(window->Point().command, kIntegralLower);
  Key('0');
  EXPECT_EQ(rows, (std::vector<int>{2, 2})) << "the two-field dialog opens again";
  EXPECT_EQ(boxes, (std::vector<std::string>{"box"}));
  EXPECT_EQ(window->Mode(), kGraphModeIdle) << "the value ends the mode";
  EXPECT_EQ(window->EditText(), "\xEE\x53" "dx=0.3333333333333");
  EXPECT_EQ(window->View().ItemCount(), 1) << "the shading items are gone, the graph stays";
}

// Bounds typed through the focus: the digit that opened the two-field
// dialog is the first character of Lower and the caret stands after it,
// Enter moves to Upper; "-1" and "2" give the integral 3 of x^2.
TEST_F(GraphWindowIntegralTest, TypedBoundsStartWithTheKeyThatOpenedTheDialog) {
  auto type = [](const char* keys) {
    for (const char* k = keys; *k != '\0'; ++k) {
      GuiGetMessageQueue()->Push(GuiMessage::Key(static_cast<unsigned char>(*k), 0));
    }
  };
  auto rowsOf = [](Widget* w) {
    std::vector<std::string> rows;
    auto* dialog = dynamic_cast<SeqTableInputDialog*>(w);
    for (int i = 0; dialog != nullptr && i < dialog->RowCount(); ++i) {
      rows.emplace_back(dialog->Row(i)->Text() != nullptr ? dialog->Row(i)->Text() : "");
    }
    return rows;
  };
  std::vector<std::string> opened;
  std::vector<std::string> typed;
  graphtest::ModalSteps steps({[&](Widget* w) {
                                 opened = rowsOf(w);
                                 type("1\r");
                               },
                               [&](Widget*) { type("2"); },
                               [&](Widget* w) {
                                 typed = rowsOf(w);
                                 Ok(w);
                               }});
  Signal(3069);
  ASSERT_EQ(window->Point().command, kIntegralLower);
  Key('-');
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0], "-");
  EXPECT_EQ(typed, (std::vector<std::string>{"-1", "2"}));
  EXPECT_EQ(window->Mode(), kGraphModeIdle);
  EXPECT_EQ(window->EditText(), "\xEE\x53" "dx=3");
}

// Integrands whose terms cancel over the bounds (1 - cos x from 0 to 0.01
// in Degree, whose exact answer 1/100 - 180 sin(1/100)/pi 13-digit steps
// leave 5.077199945E-11 for 5.076956988712E-11), bounds typed as a person
// types them: every digit the value shows is right, and it shows them.
TEST_F(GraphWindowIntegralTest, CancellingIntegrandsShowOnlyRightDigits) {
  std::ifstream in(std::string(ROMWRIGHT_SOURCE_DIR) +
                   "/backup/apps/graph/tests/data/graph_integral_cancel_vectors.txt");
  std::string line;
  int rows = 0;
  while (std::getline(in, line)) {
    SCOPED_TRACE(line);
    const graphtest::IntegralVectorRow row = graphtest::ReadIntegralVectorRow(line);
    graphtest::SetIntegralRowModes(row);
    const bool volume = row.kind == "volume";
    const std::string& f = row.f;
    const std::string& lower = row.lower;
    const std::string& upper = row.upper;
    const double truth = row.truth;
    // A view around both bounds: a typed bound outside it is refused.
    ViewWindowRecord view{};
    GraphLoadViewWindow(view);
    char edge[32];
    std::snprintf(edge, sizeof edge, "%.0f", std::floor(std::min(std::stod(lower), std::stod(upper))) - 1);
    view.v[kViewXMin] = graphtest::Real(edge);
    std::snprintf(edge, sizeof edge, "%.0f", std::ceil(std::max(std::stod(lower), std::stod(upper))) + 1);
    view.v[kViewXMax] = graphtest::Real(edge);
    ASSERT_EQ(GraphStoreViewWindow(view), 0);
    ASSERT_EQ(GraphStoreFunction(1, kPlotY, 0, f.c_str(), 0, 1, nullptr), 0);
    Signal(3097);
    Settle();
    auto type = [](const std::string& keys) {
      for (const char k : keys) GuiGetMessageQueue()->Push(GuiMessage::Key(static_cast<unsigned char>(k), 0));
    };
    graphtest::ModalSteps steps({[&](Widget*) { type(lower.substr(1) + "\r"); }, [&](Widget*) { type(upper); },
                                 [&](Widget* w) { Ok(w); }});
    Signal(volume ? 3074 : 3069);
    ASSERT_EQ(window->Point().command, volume ? kVolumeLower : kIntegralLower);
    Key(static_cast<unsigned char>(lower[0]));
    ASSERT_EQ(window->Mode(), kGraphModeIdle);
    const std::string text = window->EditText();
    const std::size_t equals = text.find('=');
    ASSERT_NE(equals, std::string::npos) << text;
    double shown = 0;
    EXPECT_TRUE(ShowsRightDigits(text.substr(equals + 1), truth, &shown)) << text;
    EXPECT_NEAR(shown, truth, 1e-10 * std::fabs(truth)) << text << ": the digits are there to show";
    ++rows;
  }
  EXPECT_GE(rows, 19);
}

TEST_F(GraphWindowIntegralTest, CancelKeepsTheStageAndEscEndsIt) {
  graphtest::ModalSteps steps({});
  Signal(3074);
  Key(13);  // the lower bound at x = 0
  ASSERT_EQ(window->Point().command, kVolumeUpper);
  Key('5');  // the one-field dialog, closed without OK
  EXPECT_EQ(window->Mode(), kGraphModeAnalysis);
  EXPECT_EQ(window->Point().command, kVolumeUpper);
  Key(27);
  EXPECT_EQ(window->Mode(), kGraphModeIdle);
  EXPECT_EQ(window->EditText(), "");
}

TEST_F(GraphWindowIntegralTest, VolumeByTheCursorShowsPiOverFive) {
  Signal(3074);
  Key(13);
  for (int i = 0; i < 10; ++i) Key(609);
  Key(13);
  EXPECT_EQ(window->Mode(), kGraphModeIdle);
  const std::string text = window->EditText();
  ASSERT_EQ(text.rfind("\xEE\x04\xEE\x53" "f(x)\xED\xF2" "dx=", 0), 0u) << text;
  EXPECT_NEAR(std::stod(text.substr(text.find('=') + 1)), 0.6283185307180, 1e-12);
}


// While the bounds are chosen a dotted line runs through the cursor's
// column, and in the upper stage one more through the lower bound's; the
// lines live on the screen only and go with the mode.
TEST_F(GraphWindowIntegralTest, DottedLinesMarkTheBoundsWhileTheyAreChosen) {
  GraphArea& area = window->Area();
  const auto dotted = [&area](int column) {
    // Every second screen row from the area's top lit, down to the two
    // text lines of the readouts drawn over the picture.
    const int x = area.client.left + column;
    int lit = 0;
    int rows = 0;
    for (int y = area.client.top; y <= area.client.bottom - 16; y += 2, ++rows) lit += GuiGetCalcScreen()->At(x, y);
    return lit == rows;
  };
  Signal(3069);
  const int middle = window->Point().column;
  EXPECT_EQ(area.Guide(0), middle);
  EXPECT_EQ(area.Guide(1), -1);
  for (int i = 0; i < 10; ++i) Key(608);
  Key(13);  // the lower bound at x = -1
  ASSERT_EQ(window->Point().command, kIntegralUpper);
  const int lower = window->Point().savedColumn;
  EXPECT_EQ(lower, middle - 10);
  EXPECT_EQ(area.Guide(0), lower) << "the cursor still on the lower bound: one line";
  EXPECT_EQ(area.Guide(1), -1);
  for (int i = 0; i < 25; ++i) Key(609);
  EXPECT_EQ(area.Guide(0), middle + 15);
  EXPECT_EQ(area.Guide(1), lower);
  EXPECT_TRUE(dotted(middle + 15));
  EXPECT_TRUE(dotted(lower));
  EXPECT_FALSE(dotted(middle + 5)) << "no line between them";
  Key(13);
  EXPECT_EQ(window->Mode(), kGraphModeIdle);
  EXPECT_EQ(area.Guide(0), -1);
  EXPECT_EQ(area.Guide(1), -1);
  EXPECT_FALSE(dotted(middle + 15)) << "the shading ends at the bound; the line is gone";
}


// With the derivative display on, the bounds are still chosen without the
// slope: box D keeps the prompt.
TEST_F(GraphWindowIntegralTest, NoSlopeWhileTheBoundsAreChosen) {
  SysSetSetupFlag(22, 1);
  window->View().RefreshDisplayFlags();
  Signal(3069);
  ASSERT_NE(window->PromptBox(), nullptr);
  EXPECT_STREQ(window->PromptBox()->DisplayText(), "Lower");
  Key(609);
  Key(13);
  Key(609);
  EXPECT_STREQ(window->PromptBox()->DisplayText(), "Upper");
}

}  // namespace
