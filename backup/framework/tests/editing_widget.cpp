// Framed boxes, edit controls (keys and clicks as commands) and the math
// drawing helpers.
#include "backup/framework/editing/editing_widget.h"
#include "backup/framework/editing/input_state_widget.h"

#include <vector>

#include "backup/memstore/text/calc_string.h"
#include "backup/widgets/buttons.h"
#include "backup/widgets/tests/kit_fixture.h"

namespace {

using kittest::R;

// Feeds messages and commands to edit controls and compares what they record or draw. A message
// becomes an EditCommand, passes through the virtual DoCommand and ends in a handler for clicks,
// characters or special keys; RecordingControl keeps a copy at the end and counts the passes in
// the middle. The state test replaces an input state while its own handler is still on the stack.
// The drawing tests read the shared screen's pixels, with positions given relative to the control
// but checked in screen coordinates.
class RecordingControl : public EditControl {
 public:
  using EditControl::EditControl;
  int OnClicked(EditCommand& c) override {
    commands.push_back(c);
    // A nonzero result means the click was taken; 0 lets the signal go on.
    return acceptClicks ? 1 : 0;
  }
  int DoCommand(EditCommand& c) override {
    ++dispatched;
    // Counts first, then leaves the choice of handler to the base class, so recording and counting
    // stay independent.
    return EditControl::DoCommand(c);
  }
  int OnCharacter(EditCommand& c) override {
    commands.push_back(c);
    return 0;
  }
  int OnSpecialKey(EditCommand& c) override {
    commands.push_back(c);
    return 0;
  }
  std::vector<EditCommand> commands;
  int dispatched = 0;
  bool acceptClicks = true;
};

class EditingTest : public kittest::KitTest {
 protected:
  int Pixel(int x, int y) const {
    // Pixels lie row after row. There is no range check, so callers must stay on the screen.
    return GuiGetCalcScreen()->Pixels()[static_cast<std::size_t>(y * CalcScreen::kWidth + x)];
  }
  int InkIn(const Rect& r) const {
    int n = 0;
    // Both edges belong to the rectangle: R(30, 28, 30, 33) is one column of six pixels.
    for (int y = r.top; y <= r.bottom; ++y) {
      for (int x = r.left; x <= r.right; ++x) n += Pixel(x, y) != 0 ? 1 : 0;
    }
    return n;
  }
};

TEST_F(EditingTest, BorderFollowsTheStyleKind) {
  auto* thick = new FrameBox(R(10, 10, 40, 40), 16);
  auto* plain = new FrameBox(R(50, 10, 80, 40), 0);
  root->Add(thick, 1);
  root->Add(plain, 1);
  thick->Draw();
  plain->Draw();
  // The box begins at column 10, so a border of five covers columns 10 to 14 and column 15 is
  // clear again.
  EXPECT_EQ(Pixel(14, 25), 1);  // fifth border column
  EXPECT_EQ(Pixel(15, 25), 0);
  EXPECT_EQ(InkIn(plain->bounds), 0);
}

TEST_F(EditingTest, AddingMovesTheFocusOnlyForANewlyShownSelectableChild) {
  auto* box = new FrameBox(R(10, 10, 80, 80), 0);
  root->Add(box, 1);
  auto* shown = new kittest::Recorder(R(12, 12, 20, 20), 5, 0);
  root->Add(shown, 0);
  root->SetFocus(box);
  ASSERT_EQ(root->Focus(), box);
  // This child is already on the screen under root, so moving it into the box must not pull the
  // focus along.
  box->Add(shown, 0);
  EXPECT_NE(root->Focus(), shown);
  auto* fresh = new kittest::Recorder(R(22, 12, 30, 20), 6, 0);
  box->Add(fresh, 0);
  EXPECT_EQ(root->Focus(), fresh);
  Widget* first = box->FirstChild();
  // Adding a child that is already there must not link it twice; the list still counts two.
  box->Add(first, 0);
  int n = 0;
  for (Widget* w = box->FirstChild(); w != nullptr; w = w->NextSibling()) ++n;
  EXPECT_EQ(n, 2);
}

TEST_F(EditingTest, FocusStopsAtAChildThatKeepsIt) {
  auto* box = new FrameBox(R(10, 10, 80, 80), 0);
  auto* keeper = new kittest::Recorder(R(12, 12, 40, 40), 5, 0);
  keeper->status |= gui_status::kKeepsFocus;
  auto* inner = new kittest::Recorder(R(14, 14, 20, 20), 6, 0);
  keeper->Add(inner, 0);
  box->Add(keeper, 0);
  root->Add(box, 1);
  // Going down to the first child ends at keeper because of its status bit; otherwise the focus
  // could pass on to inner.
  box->FocusFirstChild();
  EXPECT_EQ(root->Focus(), keeper);
}

TEST_F(EditingTest, ClickedSignalOfAChildBecomesAClickCommand) {
  auto* control = new RecordingControl(R(10, 10, 80, 80), 0);
  root->Add(control, 1);
  // The signal type carries the child's id, here 2, which comes out again as the command's value.
  GuiMessage click(GuiMessage::SignalType(2, gui_signal::kClicked), control);
  EXPECT_EQ(control->Message(click), 0);
  ASSERT_EQ(control->commands.size(), 1u);
  EXPECT_EQ(control->commands[0].kind, EditCommand::kClicked);
  EXPECT_EQ(control->commands[0].value, 2);
  // Refused: the signal goes on to the widget handling.
  control->acceptClicks = false;
  auto* parent = new kittest::Recorder(R(0, 0, 159, 239), 0, 0);
  root->Add(parent, 1);
  parent->Add(control, 0);
  control->SetId(9);
  control->Message(click);
  EXPECT_EQ(control->commands.size(), 2u);
}

TEST_F(EditingTest, KeysBecomeCharacterOrSpecialKeyCommandsThroughTheVirtualDispatcher) {
  auto* control = new RecordingControl(R(10, 10, 80, 80), 0);
  root->Add(control, 1);
  struct Row {
    std::uint16_t code;
    int kind;
  };
  // Code 13 is treated as a character, like the letter 0x41, while code 8 counts as a special key.
  const Row rows[] = {{0x41, 7}, {8, 8}, {600, 8}, {606, 8}, {609, 8}, {13, 7}, {0xEC00, 8}, {0xEE10, 8}, {602, 8}};
  for (const Row& row : rows) {
    GuiMessage key = GuiMessage::Key(row.code, 0);
    // The message skips root and goes straight to the control, so its target is filled in by hand.
    key.target = control;
    control->Message(key);
    ASSERT_FALSE(control->commands.empty());
    EXPECT_EQ(control->commands.back().kind, row.kind) << row.code;
    EXPECT_EQ(control->commands.back().value, row.code) << row.code;
  }
  // Nine keys, nine passes. The handlers return 0, and an unhandled key must not be dispatched a
  // second time.
  EXPECT_EQ(control->dispatched, static_cast<int>(std::size(rows)));
}

class QuietState : public InputState {
 public:
  std::int16_t Kind() const override { return 5; }
  InputState* Clone() const override { return new QuietState(); }
};

// Hands over to a quiet state, then sends its control another command while
// its own key handler is still running.
class HandingOverState : public InputState {
 public:
  // The flag belongs to the caller and must outlive the state, since the destructor may write to
  // it.
  explicit HandingOverState(bool* deletedWhileRunning) : deletedWhileRunning_(deletedWhileRunning) {}
  ~HandingOverState() override {
    if (running_) *deletedWhileRunning_ = true;
  }
  int OnKey(EditCommand&) override {
    running_ = true;
    // The new state is only pending here. The nested command below is the moment at which a
    // control could swap it in and delete this object too early.
    Owner()->SetPendingState(new QuietState());
    EditCommand again(EditCommand::kCharacter, 'a');
    Owner()->DoCommand(again);
    // Writes to a member after the nested command, so this object must still exist at this point.
    running_ = false;
    return 1;
  }
  InputState* Clone() const override { return nullptr; }

 private:
  bool* deletedWhileRunning_;
  bool running_ = false;
};

TEST_F(EditingTest, AStateReplacedByANestedCommandLivesUntilItsHandlerReturns) {
  bool deletedWhileRunning = false;
  // Declared after the flag and so destroyed before it, which keeps the flag valid while the
  // control goes away.
  InputStateWidget control(R(0, 0, 50, 20), 0);
  control.SetState(new HandingOverState(&deletedWhileRunning));
  EditCommand key(EditCommand::kSpecialKey, 1);
  control.DoCommand(key);
  EXPECT_FALSE(deletedWhileRunning);
  ASSERT_NE(control.CurrentState(), nullptr);
  EXPECT_EQ(control.CurrentState()->Kind(), 5);
}

TEST_F(EditingTest, TextIsDrawnOneColumnRightOfItsPoint) {
  // Every character a solid block, so that the text shows as ink.
  GuiSetGlyphSource([](std::uint16_t, bool, GuiGlyph* glyph) {
    // Static because the glyph only receives a pointer to these 21 cells, which must stay valid
    // after the callback returns.
    static const std::uint8_t ink[3 * 7] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    glyph->width = 3;
    glyph->height = 7;
    glyph->ink = ink;
    return true;
  });
  auto* control = new EditControl(R(20, 20, 120, 60), 0);
  root->Add(control, 1);
  auto snapshot = [&] {
    std::vector<int> ink;
    for (int y = 20; y <= 60; ++y) {
      for (int x = 20; x <= 120; ++x) ink.push_back(Pixel(x, y));
    }
    return ink;
  };
  auto clear = [&] {
    control->InvalidateBounds();
    // Wipes the control to 0 between the two drawings, so that the second picture cannot contain
    // ink from the first.
    control->BeginDraw();
    control->DrawRect(control->bounds, ColorSet(0, 0, ColorSet::kFilled), 0);
    control->EndDraw();
  };
  clear();
  control->InvalidateBounds();
  control->BeginDraw();
  control->DrawCalcString(GuiPoint{10, 5}, CalcString("HIH"), nullptr);
  control->EndDraw();
  const std::vector<int> helper = snapshot();
  clear();
  control->InvalidateBounds();
  control->BeginDraw();
  // The control starts at (20, 20), so the helper's point (10, 5) is (30, 25) on the screen. The
  // plain call uses column 31, which is the one column to the right.
  control->Widget::DrawText(20 + 11, 20 + 5, "HIH", GuiDefaultColorSet, GuiGetFont(0));
  control->EndDraw();
  EXPECT_EQ(helper, snapshot());
  // Two blank pictures would be equal as well, so there must be some ink.
  EXPECT_GT(InkIn(control->bounds), 0);
  // The glyph source is global; left in place it would affect later tests and the measuring below.
  GuiSetGlyphSource(nullptr);
  int w = 0, h = 0;
  control->MeasureCalcString(CalcString("ab"), &w, &h, nullptr);
  EXPECT_EQ(w, control->TextWidth("ab", GuiGetFont(0)));
  EXPECT_EQ(h, 9);
}

TEST_F(EditingTest, LineWidthWidensPlainLinesButNotXorLines) {
  auto* control = new EditControl(R(20, 20, 120, 80), 0);
  root->Add(control, 1);
  control->SetLineWidth(2);
  control->InvalidateBounds();
  control->BeginDraw();
  control->DrawLine(GuiPoint{5, 10}, GuiPoint{40, 10});
  control->EndDraw();
  // Row 10 in the control is row 30 on the screen. The strip crosses the line at one column, so
  // its ink count is the line's thickness.
  EXPECT_EQ(InkIn(R(30, 28, 30, 33)), 2);
  // XOR lines stay one pixel thick despite the width of 2, and reach the screen here without an
  // open BeginDraw.
  control->DrawXorLine(MathLine{{5, 30}, {40, 30}}, false);
  EXPECT_EQ(InkIn(R(30, 48, 30, 53)), 1);
  control->DrawXorLine(MathLine{{5, 30}, {40, 30}}, false);  // drawn twice: gone
  EXPECT_EQ(InkIn(R(30, 48, 30, 53)), 0);
  // Two 5-pixel strokes; the shared centre is inverted twice.
  control->DrawCross(GuiPoint{60, 40});
  EXPECT_EQ(InkIn(R(76, 56, 84, 64)), 8);
  EXPECT_EQ(Pixel(80, 60), 0);
}

TEST_F(EditingTest, DotIsACircleAsWideAsItsRadius) {
  auto* control = new EditControl(R(20, 20, 120, 80), 0);
  root->Add(control, 1);
  control->InvalidateBounds();
  control->BeginDraw();
  control->DrawDot(GuiPoint{30, 30}, 2);
  control->EndDraw();
  EXPECT_EQ(Pixel(50, 50), 1);  // the centre is inked: the border fills the disc
  EXPECT_EQ(Pixel(52, 50), 1);
  // The centre is at column 50, so a radius of 2 inks column 52 but must not reach 54.
  EXPECT_EQ(Pixel(54, 50), 0);
}

}  // namespace
