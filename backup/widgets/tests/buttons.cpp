// Labels and buttons: press, drag and release paths, latching, auto-repeat,
// radio groups and check boxes, sizes and the drawn frames.
#include "backup/widgets/buttons.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "backup/memstore/messages/language.h"
#include "backup/widgets/tests/kit_fixture.h"

namespace {

using kittest::R;

// Gives each test a fresh window covering the whole screen. Buttons made with new are handed to
// that window by Add; a test that deletes one itself either never added it or takes it out with
// Remove first.
class ButtonTest : public kittest::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    owner = new kittest::WindowRecorder(R(0, 0, 159, 239), 0);
    root->Add(owner, 1);
  }
  // The signals (n of the type 128 + 16 id + n) posted so far, in order.
  std::vector<int> Signals(std::uint16_t fromId) {
    // Empties the whole queue, signals of other ids included. A second call therefore reports only
    // what was posted since, and a test that needs the order across two ids has to walk Drain()
    // itself.
    std::vector<int> out;
    for (const GuiMessage& m : Drain()) {
      // The code field selects the sender; subtracting the id's base leaves n. For id 1100 the
      // base is 128 + 16 * 1100 = 17728.
      if (m.type >= GuiMessage::kSignalBase && m.code == fromId) out.push_back(m.type - GuiMessage::SignalType(fromId, 0));
    }
    return out;
  }
  void Pointer(std::uint16_t type, int x, int y) { Send(At(type, x, y)); }
  CalcScreen& Pixels() { return *static_cast<CalcScreen*>(GuiGetScreen()); }
  // Rows of the screen area as '#' (index 1) and '.' (anything else).
  std::vector<std::string> Picture(const Rect& area) {
    std::vector<std::string> rows;
    for (int y = area.top; y <= area.bottom; ++y) {
      std::string row;
      // Any colour index other than 1 becomes a dot, so a picture shows the shape of the ink but
      // can't tell background colours apart.
      for (int x = area.left; x <= area.right; ++x) row += Pixels().At(x, y) == 1 ? '#' : '.';
      rows.push_back(row);
    }
    return rows;
  }

  kittest::WindowRecorder* owner = nullptr;
};

constexpr std::uint16_t kId = 1100;
constexpr int kClicked = gui_signal::kClicked;

// Follows one button through two presses. The pressed look tracks the pointer while the pen is
// down, and only the position at the release decides about the click.
TEST_F(ButtonTest, ReleaseClicksOnlyWhenThePointerCameBackInside) {
  auto* b = new TextButton(R(10, 10, 49, 24), "Go", kId, gui_button::kEnabled);
  owner->Add(b, 1);
  // Out and released outside: nothing.
  Pointer(GuiMessage::kPenDown, 20, 15);
  EXPECT_TRUE(b->IsPressed());
  // (100,100) lies outside the button's 10 to 49 by 10 to 24. The move still reaches the button,
  // because the press captured the pointer.
  Pointer(GuiMessage::kPenMove, 100, 100);
  EXPECT_FALSE(b->IsPressed());
  Pointer(GuiMessage::kPenUp, 100, 100);
  EXPECT_EQ(Signals(kId), std::vector<int>{});
  // The capture has to end even though no click came of the press, or the button would go on
  // taking the pointer.
  EXPECT_FALSE(b->HasStatus(gui_status::kCaptured));
  // Out and back in before the release: one click.
  Pointer(GuiMessage::kPenDown, 20, 15);
  Pointer(GuiMessage::kPenMove, 100, 100);
  Pointer(GuiMessage::kPenMove, 30, 20);
  EXPECT_TRUE(b->IsPressed());
  Pointer(GuiMessage::kPenUp, 30, 20);
  EXPECT_EQ(Signals(kId), std::vector<int>{kClicked});
  EXPECT_FALSE(b->IsPressed());
}

// The two buttons have different ids, so each Signals call looks at one of them; the calls are
// placed so that neither discards a signal the other still needs.
TEST_F(ButtonTest, SignalOnPressAndLatchingButtons) {
  auto* onPress = new Button(R(10, 10, 30, 20), kId, gui_button::kEnabled | gui_button::kSignalOnPress);
  auto* latch = new Button(R(10, 40, 30, 50), kId + 1, gui_button::kEnabled | gui_button::kLatching);
  owner->Add(onPress, 1);
  owner->Add(latch, 1);
  Pointer(GuiMessage::kPenDown, 15, 15);
  EXPECT_EQ(Signals(kId), std::vector<int>{kClicked});
  // The click was already reported on the press, so the release only lifts the button.
  Pointer(GuiMessage::kPenUp, 15, 15);
  EXPECT_EQ(Signals(kId), std::vector<int>{});
  EXPECT_FALSE(onPress->IsPressed());

  // Latching: the release after the latching press clicks, the release
  // after the unlatching press does not; movement changes nothing.
  Pointer(GuiMessage::kPenDown, 15, 45);
  Pointer(GuiMessage::kPenMove, 100, 100);
  EXPECT_TRUE(latch->IsPressed());
  Pointer(GuiMessage::kPenUp, 15, 45);
  EXPECT_TRUE(latch->IsPressed());
  EXPECT_EQ(Signals(kId + 1), std::vector<int>{kClicked});
  // The second press unlatches at once, before the release.
  Pointer(GuiMessage::kPenDown, 15, 45);
  EXPECT_FALSE(latch->IsPressed());
  Pointer(GuiMessage::kPenUp, 15, 45);
  EXPECT_EQ(Signals(kId + 1), std::vector<int>{});
}

// Counted in ticks from the press, the clicks come at 18, 27 and 36: a first delay of 18 ticks,
// then one click for every 9.
TEST_F(ButtonTest, AutoRepeatClicksOnTheTimerWhileHeldAndOnRelease) {
  auto* b = new Button(R(10, 10, 30, 20), kId, gui_button::kEnabled | gui_button::kAutoRepeat);
  owner->Add(b, 1);
  Pointer(GuiMessage::kPenDown, 15, 15);
  auto clicksAfter = [&](int ticks) {
    // All ticks run before the first timer message is dispatched. The batches that expect clicks
    // are cut so that each holds at most one expiry: 17, 1, 8, 1 and 9 ticks give 0, 1, 0, 1 and
    // 1.
    for (int i = 0; i < ticks; ++i) queue->Tick();
    // Timer messages go to the button; its clicks land in the queue.
    GuiMessage m;
    std::vector<GuiMessage> later;
    int clicks = 0;
    // Dispatching a timer message makes the button post its click into this same queue, so the
    // loop goes on until the queue is empty and counts that click too.
    while (queue->TryPop(&m)) {
      if (m.type == GuiMessage::kTimer) {
        root->Dispatch(root, m);
      } else if (m.type == GuiMessage::SignalType(kId, kClicked)) {
        ++clicks;
      }
    }
    while (queue->TryPop(&m)) clicks += m.type == GuiMessage::SignalType(kId, kClicked) ? 1 : 0;
    return clicks;
  };
  EXPECT_EQ(clicksAfter(17), 0);
  EXPECT_EQ(clicksAfter(1), 1);
  EXPECT_EQ(clicksAfter(8), 0);
  EXPECT_EQ(clicksAfter(1), 1);
  EXPECT_EQ(clicksAfter(9), 1);
  // The release adds a click of its own. The 40 ticks after it cover more than two first delays,
  // so a timer left running would show.
  Pointer(GuiMessage::kPenUp, 15, 15);
  EXPECT_EQ(Signals(kId), std::vector<int>{kClicked});
  EXPECT_EQ(clicksAfter(40), 0);  // the timer is gone
}

TEST_F(ButtonTest, PressBitmapButtonReportsAtOnceWithoutPressing) {
  // The bitmap only points at its pixels; a static array outlives whatever still refers to them.
  static const std::uint8_t ink[4] = {1, 1, 1, 1};
  GuiBitmap bitmap;
  bitmap.width = 2;
  bitmap.height = 2;
  bitmap.pixels = ink;
  auto* b = new PressBitmapButton(R(10, 10, 20, 20), &bitmap, kId);
  owner->Add(b, 1);
  Pointer(GuiMessage::kPenDown, 15, 15);
  EXPECT_FALSE(b->IsPressed());
  EXPECT_EQ(Signals(kId), std::vector<int>{kClicked});
  // Without a rectangle the button takes its size from the bitmap: 2 pixels plus 4 make 6, so from
  // 40 the inclusive right edge is 45. It isn't added to a window and is deleted here.
  auto* sized = new BitmapButton(40, 50, &bitmap, kId + 1, gui_button::kEnabled, 0);
  EXPECT_EQ(sized->bounds.right, 45);
  EXPECT_EQ(sized->bounds.bottom, 55);
  delete sized;
}

TEST_F(ButtonTest, CycleButtonReportsTheIdOfTheStateItEntersAndWraps) {
  static const std::uint8_t ink[1] = {1};
  GuiBitmap a, b;
  a.width = b.width = a.height = b.height = 1;
  a.pixels = b.pixels = ink;
  // The entry with a null bitmap ends the list; the button gets no count.
  const CycleState states[] = {{&a, 1201}, {&b, 1202}, {nullptr, 0}};
  auto* c = new CycleBitmapButton(R(10, 10, 20, 20), states, gui_button::kEnabled);
  owner->Add(c, 1);
  EXPECT_EQ(c->Id(), 1201);
  std::vector<std::uint16_t> reported;
  // The code is collected whatever its value, because the id changes with the state. Starting from
  // 1201, three clicks enter 1202, 1201 again by wrapping, and 1202, which is index 1.
  for (int i = 0; i < 3; ++i) {
    Pointer(GuiMessage::kPenDown, 15, 15);
    Pointer(GuiMessage::kPenUp, 15, 15);
    for (const GuiMessage& m : Drain()) {
      if (m.type >= GuiMessage::kSignalBase) reported.push_back(m.code);
    }
  }
  EXPECT_EQ(reported, (std::vector<std::uint16_t>{1202, 1201, 1202}));
  EXPECT_EQ(c->State(), 1);
}

// One press and release turns the button on and the next turns it off. Each release reports the
// plain click first and the new state after it.
TEST_F(ButtonTest, ToggleButtonStaysDownAndReportsOnAndOff) {
  // A null bitmap is accepted; the test needs no picture.
  auto* t = new ToggleBitmapButton(R(10, 10, 20, 20), nullptr, kId, gui_button::kEnabled, gui_type::kBitmapButton);
  owner->Add(t, 1);
  Pointer(GuiMessage::kPenDown, 15, 15);
  Pointer(GuiMessage::kPenUp, 15, 15);
  EXPECT_TRUE(t->IsDown());
  EXPECT_TRUE(t->IsPressed());
  EXPECT_EQ(Signals(kId), (std::vector<int>{kClicked, gui_signal::kOn}));
  Pointer(GuiMessage::kPenDown, 15, 15);
  Pointer(GuiMessage::kPenUp, 15, 15);
  EXPECT_FALSE(t->IsDown());
  EXPECT_EQ(Signals(kId), (std::vector<int>{kClicked, gui_signal::kOff}));
}

TEST_F(ButtonTest, SelectingARadioDeselectsTheOldOneFirst) {
  auto* a = new RadioButton(10, 10, "A", 1301, gui_button::kEnabled);
  auto* b = new RadioButton(10, 30, "B", 1302, gui_button::kEnabled);
  owner->Add(a, 1);
  owner->Add(b, 1);
  // Selecting from code may post signals as well; draining here leaves just those of the pointer
  // click below.
  a->SetSelected(true);
  Drain();
  Pointer(GuiMessage::kPenDown, b->bounds.left + 2, b->bounds.top + 2);
  Pointer(GuiMessage::kPenUp, b->bounds.left + 2, b->bounds.top + 2);
  // Pairs of id and signal keep the order across both buttons: a listener hears that 1301 went off
  // before it hears that 1302 is on, so at no point does it see two selected.
  std::vector<std::pair<std::uint16_t, int>> got;
  for (const GuiMessage& m : Drain()) {
    if (m.type >= GuiMessage::kSignalBase) got.emplace_back(m.code, m.type - GuiMessage::SignalType(m.code, 0));
  }
  using P = std::pair<std::uint16_t, int>;
  EXPECT_EQ(got, (std::vector<P>{P{1301, gui_signal::kDeselected}, P{1302, gui_signal::kSelected}}));
  EXPECT_FALSE(a->IsSelected());
  EXPECT_TRUE(b->IsSelected());
  // Enter on the selected one, or selecting it again: nothing.
  GuiMessage enter = GuiMessage::Key(gui_key::kEnter, 0);
  b->Message(enter);
  // The queue must stay completely empty here, not just free of signals.
  b->SetSelected(true);
  EXPECT_TRUE(Drain().empty());
}

// Pointer and Enter share one state: the click checks the box, the key clears it again, and both
// signals are read together in that order.
TEST_F(ButtonTest, CheckBoxTogglesByPointerAndEnterUnlessDisabled) {
  auto* c = new CheckBox(10, 10, "Opt", kId, gui_button::kEnabled);
  owner->Add(c, 1);
  Pointer(GuiMessage::kPenDown, 12, 12);
  Pointer(GuiMessage::kPenUp, 12, 12);
  EXPECT_TRUE(c->IsChecked());
  GuiMessage enter = GuiMessage::Key(gui_key::kEnter, 0);
  c->Message(enter);
  EXPECT_FALSE(c->IsChecked());
  EXPECT_EQ(Signals(kId), (std::vector<int>{gui_signal::kOn, gui_signal::kOff}));
  // A release outside after the press does nothing.
  Pointer(GuiMessage::kPenDown, 12, 12);
  Pointer(GuiMessage::kPenUp, 150, 200);
  EXPECT_FALSE(c->IsChecked());

  // A disabled box ignores the key as well as the pointer, even when the key message is handed to
  // it directly.
  c->Disable();
  Pointer(GuiMessage::kPenDown, 12, 12);
  Pointer(GuiMessage::kPenUp, 12, 12);
  c->Message(enter);
  EXPECT_FALSE(c->IsChecked());
  EXPECT_EQ(Signals(kId), std::vector<int>{});
}

TEST_F(ButtonTest, DisabledChoicesDrawDottedMarksAndStruckText) {
  // Style 0 lacks kEnabled, so the button starts disabled.
  auto* r = new RadioButton(10, 10, "W", kId, 0);
  owner->Add(r, 1);
  owner->Draw();
  // The mark is 7 pixels high and centred on the middle row of the bounds, so it reaches from mid
  // - 3 to mid + 3.
  const int mid = (r->bounds.top + r->bounds.bottom) / 2;
  // The disabled, unselected radio mark: 28 44 82 00 82 44 28.
  EXPECT_EQ(Picture(R(10, mid - 3, 16, mid + 3)), (std::vector<std::string>{
                                                      "..#.#..",
                                                      ".#...#.",
                                                      "#.....#",
                                                      ".......",
                                                      "#.....#",
                                                      ".#...#.",
                                                      "..#.#..",
                                                  }));
  // The strike-through runs across the text at the middle row.
  const int x = 10 + 7 + 2;
  const int tw = r->TextWidth("W", r->TextMixin::Font());
  for (int i = x; i <= x + tw - 2; ++i) EXPECT_EQ(Pixels().At(i, mid), 1) << i;
}

// The bounds are 8 by 7. The frame takes columns 10 to 16 and rows 10 to 15, and the shadow adds
// column 17 and row 16, so the client ends two pixels inside the right and bottom edges.
TEST_F(ButtonTest, TextButtonFrameHasAShadowAndClippedCorners) {
  auto* b = new TextButton(R(10, 10, 17, 16), nullptr, kId, gui_button::kEnabled);
  owner->Add(b, 1);
  owner->Draw();
  EXPECT_EQ(Picture(R(10, 10, 17, 16)), (std::vector<std::string>{
                                            "#######.",
                                            "#.....##",
                                            "#.....##",
                                            "#.....##",
                                            "#.....##",
                                            "########",  // the frame's bottom, the shadow column
                                            ".#######",  // the shadow
                                        }));
  EXPECT_EQ(b->client.left, 11);
  EXPECT_EQ(b->client.right, 15);
  // Pressed: a solid block of the text colour with the client inside.
  Pointer(GuiMessage::kPenDown, 12, 12);
  // Index 3 is screen row 13, an inner row that showed background before the press.
  EXPECT_EQ(Picture(R(10, 10, 17, 16))[3], "########");
  EXPECT_EQ(b->client.left, 11);
  EXPECT_EQ(b->client.bottom, 14);
  Pointer(GuiMessage::kPenUp, 12, 12);
  Drain();
}

// Sizes are compared with the text metrics wherever the font decides them. The widgets live on the
// stack, so they must not be added to the window, which could outlast them.
TEST_F(ButtonTest, SizesFollowTheTextAndClampTheWidth) {
  TextButton wide(0, 0, 200, "X", kId, gui_button::kEnabled);
  TextButton narrow(0, 0, 2, "X", kId, gui_button::kEnabled);
  // Requested widths are held within 6 to 147: 200 comes out as 147 and 2 as 6.
  EXPECT_EQ(geo::Width(wide.bounds), 147);
  EXPECT_EQ(geo::Width(narrow.bounds), 6);
  const int h = wide.TextHeight("X", wide.TextMixin::Font());
  EXPECT_EQ(wide.bounds.bottom, h + 3);
  TextButton fitted(5, 5, "Close", kId, gui_button::kEnabled);
  EXPECT_EQ(geo::Width(fitted.bounds), fitted.TextWidth("Close", fitted.TextMixin::Font()) + 5);
  TextButton empty(5, 5, nullptr, kId, gui_button::kEnabled);
  // With no text a button is 4 by 4 pixels, from 5 to 8 both ways.
  EXPECT_EQ(empty.bounds.right, 8);
  EXPECT_EQ(empty.bounds.bottom, 8);

  TextLabel fit(4, 6, "Abc", 1, 0, nullptr);
  EXPECT_EQ(fit.bounds.right, 4 + fit.TextWidth("Abc", GuiGetFont(0)) + 2);
  EXPECT_EQ(fit.bounds.bottom, 6 + fit.TextHeight("Abc", GuiGetFont(0)) - 1);
  TextLabel bevel(4, 6, 50, "Abc", 1, gui_border::kBevel, nullptr);
  // This constructor adds the width to the left edge, so 4 and 50 give an inclusive right edge of
  // 54. The bevel also makes the label 10 rows higher than its text line.
  EXPECT_EQ(bevel.bounds.right, 54);
  EXPECT_EQ(bevel.bounds.bottom, 6 + bevel.TextHeight("A", GuiGetFont(6)) - 1 + 10);
  EXPECT_FALSE(bevel.HasStatus(gui_status::kSelectable));

  CheckBox check(0, 0, "ab", kId, gui_button::kEnabled);
  EXPECT_EQ(check.bounds.right, check.TextWidth("ab", GuiGetFont(5)) + 8 + 4);
  EXPECT_EQ(check.bounds.bottom, 11);
  RadioButton bare(0, 0, "", kId, gui_button::kEnabled);
  EXPECT_EQ(bare.bounds.right, 7);
}

TEST_F(ButtonTest, ButtonIdsOfCaptionMessages) {
  // Numbers without an entry of their own get 1003: 94 lies between two that share 1002, while 0
  // and 340 lie outside the run from 93 to 104.
  const std::pair<int, std::uint16_t> table[] = {{93, 1002},  {95, 1002},  {96, 1021},  {97, 1022},
                                                 {98, 1006},  {99, 1007},  {100, 1023}, {101, 1024},
                                                 {102, 1025}, {103, 1005}, {104, 1008}, {94, 1003},
                                                 {0, 1003},   {340, 1003}};
  for (const auto& [number, id] : table) EXPECT_EQ(ButtonIdForMessage(number), id) << number;
  // The message number alone decides both the id and the caption; 98 gives 1006 and the system
  // text of that number.
  MessageCaptionButton yes(0, 0, 98);
  EXPECT_EQ(yes.Id(), 1006);
  EXPECT_STREQ(yes.Text(), SysMessageText(98));
  EXPECT_EQ(geo::Width(yes.bounds), 38);
  EXPECT_EQ(yes.GetStyle(), 0x8080);
}

TEST_F(ButtonTest, NewButtonsCarryTheirStatusAndMasks) {
  Button enabled(kId, gui_button::kEnabled);
  // The mask picks three bits and expects just 0x0004. Building a button enabled leaves 0x0200
  // clear, whereas enabling it later through SetStyle sets 0x0004 and 0x0200 together.
  EXPECT_EQ(enabled.status & 0x0244, 0x0004);
  Button off(kId, 0);
  EXPECT_EQ(off.status & 0x0204, 0);
  off.SetStyle(gui_button::kEnabled);
  EXPECT_EQ(off.status & 0x0204, 0x0204);
  EXPECT_EQ(RadioButton(R(0, 0, 5, 5), nullptr, kId, 0).signalMask, 0x0800);
  EXPECT_EQ(CheckBox(R(0, 0, 5, 5), nullptr, kId, 0).signalMask, 0x0600);
  TextLabel active(R(0, 0, 5, 5), "x", kId, gui_button::kEnabled);
  EXPECT_TRUE(active.HasStatus(gui_status::kTextual));
}

// A label narrower than its text shows the text's start whole, whatever
// its alignment: the first glyph's left stroke lies on the client's first
// or second column, the latter the left margin of a left-aligned label
// (the glyph is an "L": a bar on its left edge and a foot).
TEST_F(ButtonTest, ATextWiderThanItsLabelKeepsItsFirstCharacterWhole) {
  // Supplies one glyph, 4 wide and 9 high, and declines every other code. Rows 1 to 7 have ink in
  // the first column, which is where the 7 expected below comes from.
  GuiSetGlyphSource([](std::uint16_t code, bool, GuiGlyph* g) {
    static const std::uint8_t bar[4 * 9] = {0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1,
                                            0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0};
    if (code != 0xEE10) return false;
    g->width = 4;
    g->height = 9;
    g->ink = bar;
    return true;
  });
  for (std::uint16_t align : {gui_button::kRightAligned, gui_button::kLeftAligned, std::uint16_t{0}}) {
    // The label is 15 columns wide and four glyphs of 4 need at least 16, so the text can't fit.
    SCOPED_TRACE(align);
    auto* label = new TextLabel(R(10, 30, 24, 40), "\xEE\x10\xEE\x10\xEE\x10\xEE\x10", kId,
                                static_cast<std::uint16_t>(gui_button::kEnabled | align));
    owner->Add(label, 1);
    owner->Draw();
    // The text's top row is the glyph's blank row 0: the background.
    const int background = Pixels().At(label->client.right, label->client.top + 1);
    int stroke = 0;
    for (int x = label->client.left; x <= label->client.left + 1; ++x) {
      int inked = 0;
      for (int y = label->client.top + 1; y <= label->client.top + 9; ++y) inked += Pixels().At(x, y) != background ? 1 : 0;
      // The larger count wins, since the alignment decides which of the two columns holds the bar.
      stroke = std::max(stroke, inked);
    }
    EXPECT_EQ(stroke, 7) << "the bar of the first glyph";
    // Taken out before it is deleted, so that the next alignment is drawn without this label.
    owner->Remove(label, 0);
    delete label;
  }
  // The glyph source is shared by all widgets; resetting it keeps this glyph out of later tests.
  GuiSetGlyphSource(nullptr);
}

}  // namespace
