// The integral commands in the graph window: bounds typed into the value
// dialog, the "Domain" error for a bound beyond the view and the dialog
// again, Cancel keeping the stage, and the value in the edit line.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "backup/apps/graph/analysis/graph_integral.h"
#include "backup/apps/graph/editor/graph_function_items.h"
#include "backup/apps/graph/tests/graph_fixture.h"
#include "backup/apps/graph/window/graph_window.h"
#include "backup/apps/graph/windows/value_dialogs.h"
#include "backup/apps/graph/windows/value_widgets.h"
#include "backup/core/core_startup.h"
#include "backup/framework/windows/app_main_window.h"
#include "backup/framework/windows/app_window_factory.h"
#include "backup/link/fonts/kit_glyph_source.h"
#include "backup/widgets/tests/kit_fixture.h"

namespace {

using graphtest::D;

class IntegralHomePane : public AppWorkWindow {
 public:
  explicit IntegralHomePane(AppMainWindow* main) : AppWorkWindow(app_layout::kWholeRect, nullptr, nullptr, main) {
    SetTypeCode(190);
  }
};

// Each pump step of a modal loop runs the next action on the front window;
// without one left, the front window is closed.
class IntegralModalSteps {
 public:
  explicit IntegralModalSteps(std::vector<std::function<void(Widget*)>> steps) : steps_(std::move(steps)) {
    kittest::Pump() = [this] {
      Widget* front = GuiGetRoot()->firstChild;
      if (next_ < steps_.size()) {
        steps_[next_++](front);
      } else {
        GuiGetMessageQueue()->Push(GuiMessage(GuiMessage::kClose, front));
      }
    };
  }
  ~IntegralModalSteps() { kittest::Pump() = nullptr; }

 private:
  std::vector<std::function<void(Widget*)>> steps_;
  std::size_t next_ = 0;
};

class GraphWindowIntegralTest : public kittest::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    std::string error;
    ASSERT_TRUE(linkfonts::InstallKitGlyphSource(ROMWRIGHT_BIN_DIR, &error)) << error;
    ASSERT_NE(SysStartCore(1), 0);
    SysSetSetupFlag(2, 1);
    SysSetSetupFlag(25, 0);
    SysSetSetupFlag(13, 0);
    main = new AppMainWindow(kittest::R(0, 0, 159, 239), 40);
    root->Add(main, 0);
    main->SetPane(nullptr, new IntegralHomePane(main), 1);
    GraphRegisterWindows();
    ASSERT_EQ(GraphStoreFunction(1, kPlotY, 0, "x^2", 0, 1, nullptr), 0);
    window = static_cast<GraphWindow*>(AppOpenWindow(3097, nullptr, 1));
    Settle();
    ASSERT_NE(window, nullptr);
  }
  void TearDown() override {
    KitTest::TearDown();
    SysStopCore();
    linkfonts::RemoveKitGlyphSource();
  }
  void Signal(int id) {
    GuiMessage m(static_cast<std::uint16_t>(id * 16 + 136), window);
    m.code = static_cast<std::uint16_t>(id);
    window->Message(m);
  }
  void Key(int key) {
    GuiMessage m = GuiMessage::Key(static_cast<std::uint16_t>(key), 0);
    m.target = window;
    window->Message(m);
  }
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

  AppMainWindow* main = nullptr;
  GraphWindow* window = nullptr;
};

TEST_F(GraphWindowIntegralTest, TypedBoundBeyondTheViewShowsDomainAndAsksAgain) {
  std::vector<int> rows;
  std::vector<std::string> boxes;
  IntegralModalSteps steps({Bounds("0", "9", &rows),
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

TEST_F(GraphWindowIntegralTest, CancelKeepsTheStageAndEscEndsIt) {
  IntegralModalSteps steps({});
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

}  // namespace
