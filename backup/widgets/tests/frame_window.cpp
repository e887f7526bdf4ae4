// Frame windows, titled windows with their default and cancel keys, the
// title bar, and the status bar.
#include "backup/widgets/frame_window.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "backup/widgets/gui_platform.h"
#include "backup/widgets/buttons.h"
#include "backup/widgets/menu.h"
#include "backup/widgets/status_bar.h"
#include "backup/widgets/tests/kit_fixture.h"

namespace {

using kittest::KitTest;
using kittest::R;
using kittest::Recorder;
using kittest::WindowRecorder;

// Shared by the tests in this file and not reset by SetUp, so a test that compares its value has
// to zero it first.
std::uint32_t fakeTicks = 0;
// Each read moves the clock on by 10, so code that waits for ticks comes to an end without any
// real time passing.
std::uint32_t AdvancingTicks() { return fakeTicks += 10; }

class FrameTest : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    GuiSetTickSource(&AdvancingTicks);
  }
  void TearDown() override {
    // A null source hands the tick count back to the process clock, so the counting function does
    // not stay in force for tests outside this fixture.
    GuiSetTickSource(nullptr);
    KitTest::TearDown();
  }
  // The button spans x to x + 20, so callers that step x by 30 get buttons that do not overlap.
  // The tests never delete the returned pointer themselves.
  Widget* Button(Widget* parent, std::uint16_t id, int x) {
    auto* b = new BitmapButton(R(x, 100, x + 20, 110), nullptr, id, 0x8000, gui_type::kBitmapButton, 0);
    parent->Add(b, 0);
    return b;
  }
};

TEST_F(FrameTest, ASmallTitleBarIsTenHighWhiteOnBlackWithOnlyAClose) {
  TitleBar bar("Title", 0x2880);
  EXPECT_EQ(bar.Height(), 10);
  EXPECT_EQ(bar.GetColor(0), 1);
  EXPECT_EQ(bar.GetColor(2), 0);
  EXPECT_NE(bar.CloseButton(), nullptr);
  EXPECT_EQ(bar.SystemMenu(), nullptr);
  int buttons = 0;
  for (Widget* c = bar.FirstChild(); c != nullptr; c = c->NextSibling()) {
    ++buttons;
    EXPECT_TRUE(c->HasStatus(gui_status::kDecoration));
    EXPECT_FALSE(c->HasStatus(gui_status::kSelectable));
  }
  EXPECT_EQ(buttons, 1);
}

TEST_F(FrameTest, ABigTitleBarHasASystemMenuReadingMaximizeMinimizeSeparatorClose) {
  TitleBar bar("T", 0x0200 | 0x0400);
  ASSERT_NE(bar.SystemMenu(), nullptr);
  std::vector<std::string> captions;
  for (Widget* w = bar.SystemMenu()->FirstChild(); w != nullptr; w = w->NextSibling()) {
    // The separator's Text() is null, and a std::string must not be built from a null pointer, so
    // "-" stands in for it.
    captions.push_back(static_cast<MenuItem*>(w)->Text() != nullptr ? static_cast<MenuItem*>(w)->Text() : "-");
  }
  EXPECT_EQ(captions, (std::vector<std::string>{"Maximize", "Minimize", "-", "Close"}));
  // Without a close button the menu's Close is disabled.
  auto* close = bar.SystemMenu()->FindItemByText("Close");
  EXPECT_EQ(close->style & gui_menu::kEnabled, 0);
  EXPECT_EQ(bar.Height(), 13);
}

TEST_F(FrameTest, TitledWindowReservesItsTitleBandOnce) {
  auto* w = new TitledWindow(R(10, 10, 149, 99), "Box", nullptr, 0);
  Widget* title = w->TitleBarWidget();
  ASSERT_NE(title, nullptr);
  const int top = w->client.top;
  EXPECT_EQ(top, 10 + geo::Height(title->bounds));
  w->Add(title, 0);  // already its child: not counted again
  EXPECT_EQ(w->client.top, top);
  root->Add(w, 1);
  // The title sits 2 inside the window's edges: 10 + 2 = 12 at the top and left, 149 - 2 = 147 at
  // the right.
  EXPECT_EQ(title->bounds.top, 12);
  EXPECT_EQ(title->bounds.left, 12);
  EXPECT_EQ(title->bounds.right, 147);
  EXPECT_EQ(w->client.right, 148);  // room for the shadow
}

TEST_F(FrameTest, EnterAndEscClickTheDefaultAndCancelButtonsOnce) {
  auto* w = new TitledWindow(R(0, 0, 159, 150), "Q", nullptr, 0);
  Widget* ok = Button(w, gui_id::kOk, 10);
  Widget* cancel = Button(w, gui_id::kCancel, 40);
  root->Add(w, 1);
  EXPECT_EQ(w->Keys().DefaultButton(), ok);
  EXPECT_EQ(w->Keys().CancelButton(), cancel);
  // One Enter is all the loop gets. If that key did not end RunModal, the next pump would find no
  // steps left and fail the test.
  std::deque<GuiMessage> steps{GuiMessage::Key(gui_key::kEnter, 0)};
  kittest::Pump() = [&] {
    ASSERT_FALSE(steps.empty());
    queue->Push(steps.front());
    steps.pop_front();
  };
  EXPECT_EQ(w->RunModal(0, 0), gui_id::kOk);
  // RunModal returns the button's id but does not destroy the window, so the test deletes it.
  delete w;
}

TEST_F(FrameTest, ASecondEnterDoesNothingAndRanksDecideTheButtons) {
  auto* w = new TitledWindow(R(0, 0, 159, 150), "Q", nullptr, 0);
  Button(w, gui_id::kOk, 10);
  Widget* always = Button(w, gui_id::kDefault, 40);
  Widget* abort = Button(w, gui_id::kAbort, 70);
  Button(w, gui_id::kCancel, 100);
  root->Add(w, 1);
  // Rank decides, not the order of adding: kDefault wins although it was added after kOk, and
  // kAbort wins although it was added before kCancel.
  EXPECT_EQ(w->Keys().DefaultButton(), always);
  EXPECT_EQ(w->Keys().CancelButton(), abort);
  EXPECT_TRUE(w->Keys().HandleKey(GuiMessage::Key(gui_key::kEsc, 0)));
  // The Esc above already used up the window's one answer, so Enter is refused although a default
  // button exists.
  EXPECT_FALSE(w->Keys().HandleKey(GuiMessage::Key(gui_key::kEnter, 0)));
  EXPECT_EQ(ButtonRank(1003), -4);
  EXPECT_EQ(ButtonRank(1001), 0);
  // Empties the queue of whatever the handled Esc left there.
  Drain();
}

TEST_F(FrameTest, ApplyInANonModalTitledWindowReportsAndStaysOpen) {
  auto* owner = new WindowRecorder(R(0, 0, 159, 239), 0);
  root->Add(owner, 1);
  auto* w = new TitledWindow(R(10, 10, 150, 100), "D", owner, 0);
  root->Add(w, 1);
  GuiMessage apply(GuiMessage::SignalType(gui_id::kApply, gui_signal::kClicked), w);
  // The id is set in the code as well as in the signal type. The owner's result message is then
  // expected to carry the same id in its code.
  apply.code = gui_id::kApply;
  Send(apply);
  ASSERT_EQ(owner->Count(GuiMessage::kDialogResult), 1);
  EXPECT_EQ(owner->log.back().code, gui_id::kApply);
  // Still a child of the root, so Apply reported its result without closing the window.
  EXPECT_EQ(w->Parent(), root);
  GuiMessage ok(GuiMessage::SignalType(gui_id::kOk, gui_signal::kClicked), w);
  ok.code = gui_id::kOk;
  Send(ok);
  // The count is cumulative: one result from Apply and one from Ok.
  EXPECT_EQ(owner->Count(GuiMessage::kDialogResult), 2);
  EXPECT_EQ(w->Parent(), nullptr);  // closed, its destroy queued
  // Lets the queued destroy run; w must not be used after this.
  Settle();
}

TEST_F(FrameTest, TheTitleBarCloseButtonClosesItsWindow) {
  auto* w = new TitledWindow(R(10, 10, 150, 100), "D", nullptr, 0);
  root->Add(w, 1);
  auto* bar = static_cast<TitleBar*>(w->TitleBarWidget());
  Widget* close = bar->CloseButton();
  ASSERT_NE(close, nullptr);
  EXPECT_EQ(close->bounds.right, bar->bounds.right - 1);
  // The middle of the button, so that the press and the release both land on it.
  const int x = (close->bounds.left + close->bounds.right) / 2;
  const int y = (close->bounds.top + close->bounds.bottom) / 2;
  Send(At(GuiMessage::kPenDown, x, y));
  Send(At(GuiMessage::kPenUp, x, y));
  Settle();
  EXPECT_EQ(root->FirstChild(), nullptr);
}

TEST_F(FrameTest, AStatusBarOnABevelledWindowSitsAboveTheBottom) {
  auto* w = new FrameWindow(R(0, 0, 239, 127), 0x10 | 16);
  auto* bar = new StatusBar;
  w->Add(bar, 0);
  root->Add(w, 1);
  // The bevel takes 3 on each side: left 0 + 3 = 3 and bottom 127 - 3 = 124. The right end stays a
  // further 28 short: 239 - 3 - 28 = 208.
  EXPECT_TRUE(geo::Equal(bar->bounds, R(3, 115, 208, 124)));
  EXPECT_EQ(geo::Height(bar->bounds), 10);
  TextLabel* first = bar->AddField(25, 1, "A");
  EXPECT_EQ(first->bounds.left, 3);
  // Bounds are inclusive, so a field 25 wide from 3 ends at 27. The next one starts at 30, leaving
  // two columns between them.
  EXPECT_EQ(first->bounds.right, 27);
  TextLabel* second = bar->AddField(20, 2, "B");
  EXPECT_EQ(second->bounds.left, 30);
  bar->StickToBottom();
  // At its own width of 20 the field would end at 49. As the last field it is stretched to 208 -
  // 12 = 196.
  EXPECT_EQ(second->bounds.right, bar->bounds.right - 12);  // resizable parent: stops short of the grip
  EXPECT_EQ(w->StatusBarWidget(), bar);
}

TEST_F(FrameTest, OnAFixedParentTheLastFieldReachesOneShortOfTheEnd) {
  auto* w = new FrameWindow(R(0, 0, 159, 100), 1);
  auto* bar = new StatusBar;
  w->Add(bar, 0);
  root->Add(w, 1);
  TextLabel* field = bar->AddField(10, 4, "x");
  bar->StickToBottom();
  // The bar ends at 159 - 28 = 131, so the last field, added only 10 wide, is stretched to 130.
  EXPECT_EQ(field->bounds.right, bar->bounds.right - 1);
  EXPECT_EQ(bar->bounds.right, 159 - 28);
  bar->SetFieldText(99, "nothing");  // no such field
  EXPECT_STREQ(field->Text(), "x");
  bar->SetFieldText(4, "yes");
  EXPECT_STREQ(field->Text(), "yes");
}

TEST_F(FrameTest, TheGripIsStripedBelowItsDiagonal) {
  const GuiBitmap& g = GuiResizeGripBitmap;
  ASSERT_EQ(g.width, 13);
  ASSERT_EQ(g.height, 12);
  EXPECT_EQ(g.flags, 0x10);
  // Pixels are stored row by row with 13 to a row, which is why the size is asserted first: the
  // last pixel, (12, 11), is at 11 * 13 + 12 = 155.
  auto at = [&](int x, int y) { return g.pixels[y * 13 + x]; };
  // Of the points checked, the two with x + y up to 10 hold 255. From a sum of 11 on they hold 0
  // where the sum is odd (11, 23) and 1 where it is even (12, 22).
  EXPECT_EQ(at(0, 0), 255);
  EXPECT_EQ(at(10, 0), 255);
  EXPECT_EQ(at(11, 0), 0);
  EXPECT_EQ(at(12, 0), 1);
  EXPECT_EQ(at(12, 11), 0);
  EXPECT_EQ(at(11, 11), 1);
}

TEST_F(FrameTest, SetFontGrowsTheBarUpwardsAndShrinksTheParentsClient) {
  auto* w = new FrameWindow(R(0, 0, 159, 100), 1);
  auto* bar = new StatusBar;
  w->Add(bar, 0);
  root->Add(w, 1);
  const int clientBottom = w->client.bottom;
  const int top = bar->bounds.top;
  // Static, because the bar is given its address and may still hold it after the test body
  // returns. Only this copy is made taller; the default font is left as it was.
  static GuiFont tall;
  tall = *GuiDefaultFont();
  tall.lineHeight = 12;
  bar->SetFont(&tall);
  // The bottom stays put and the top moves up. The 3 depends on the default font's line height, so
  // a change to that font changes this number.
  EXPECT_EQ(bar->bounds.top, top - 3);
  EXPECT_EQ(w->client.bottom, clientBottom - 3);
}

TEST_F(FrameTest, BusyWaitRunsOnTheTickClock) {
  fakeTicks = 0;
  EXPECT_EQ(GuiBusyWait(100), 1);
  // At least 100 rather than exactly 100, since the clock moves in steps of 10 and the wait's
  // first read already advances it.
  EXPECT_GE(fakeTicks, 100u);
}

}  // namespace
