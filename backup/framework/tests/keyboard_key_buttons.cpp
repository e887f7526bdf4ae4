// Key buttons: inert keys, the press look, what a key types and where.
#include "backup/framework/keyboard/key_buttons.h"

#include "backup/framework/keyboard/soft_key_pad.h"
#include "backup/framework/tests/keyboard_fixture.h"
#include "backup/widgets/calc_screen.h"

namespace {

using kittest::R;

// The override counts and does not call the base hook, so the count shows how often keys ran it.
class CountingPad : public SoftKeyPad {
 public:
  explicit CountingPad(const Rect& b) : SoftKeyPad(b) {}
  void AfterKey() override { ++afterKeys; }
  int afterKeys = 0;
};

class KeyButtonTest : public kbtest::KeyboardTest {
 protected:
  void SetUp() override {
    KeyboardTest::SetUp();
    pad = new CountingPad(R(0, 100, 159, 200));
    root->Add(pad, 1);
  }
  // Hands back the key with its own type, so that calls such as FaceRect or IsDown need no cast.
  template <typename K>
  K* AddKey(K* key) {
    pad->Add(key, 1);
    return key;
  }
  // Gives 1 for a dark pixel and 0 for a blank one.
  int Pixel(int x, int y) const { return GuiGetCalcScreen()->Pixels()[static_cast<std::size_t>(y * CalcScreen::kWidth + x)]; }
  CountingPad* pad = nullptr;
};

// A null label at construction sets kInert, and SetLabel does not clear it. Whoever supplies the
// label later must clear the flag before the key works.
TEST_F(KeyButtonTest, KeyWithoutLabelStaysInertAfterGettingOne) {
  auto* key = AddKey(new TextKeyButton(R(10, 110, 30, 125), nullptr, "x", 3000, key_style::kStandard));
  EXPECT_NE(key->style & key_style::kInert, 0);
  key->SetLabel("q");
  TapWidget(key);
  EXPECT_EQ(sink->typed, "");
  EXPECT_FALSE(key->PressedLook());
  key->style &= static_cast<std::uint16_t>(~key_style::kInert);
  TapWidget(key);
  EXPECT_EQ(sink->typed, "x");
}

TEST_F(KeyButtonTest, PressWithoutFocusShowsTheLookButSendsNothing) {
  auto* key = AddKey(new TextKeyButton(R(10, 110, 30, 125), "q", nullptr, 3000, key_style::kStandard));
  // The sink is taken out of the root before it is deleted, and the pointer is cleared because the
  // fixture still holds it. With no focus left, the key has no target.
  root->Remove(sink, 0);
  delete sink;
  sink = nullptr;
  ASSERT_EQ(root->Focus(), nullptr);
  // The messages go straight to the key, so its queue can be examined with Drain before anything
  // is delivered.
  GuiMessage down = At(GuiMessage::kPenDown, 20, 117);
  key->Message(down);
  EXPECT_TRUE(key->PressedLook());
  GuiMessage up = At(GuiMessage::kPenUp, 20, 117);
  key->Message(up);
  EXPECT_TRUE(Drain().empty());
  EXPECT_FALSE(key->PressedLook());
}

TEST_F(KeyButtonTest, TextOfSeveralCharactersArrivesInOnePieceAndOneCharacterAsAKey) {
  struct Row {
    const char* text;
    const char* typed;
    int keys;
    int pastes;
  };
  // The choice rests on characters, not bytes: \xEE\x10 is two bytes but one character and arrives
  // as a key, while the four characters of sin( arrive as one paste.
  const Row rows[] = {{"sin(", "sin(", 0, 1}, {"7", "7", 1, 0}, {"\xEE\x10", "\xEE\x10", 1, 0}};
  for (const Row& row : rows) {
    sink->typed.clear();
    sink->keys = sink->pastes = 0;
    auto* key = AddKey(new TextKeyButton(R(10, 110, 30, 125), "k", row.text, 3000, key_style::kStandard));
    TapWidget(key);
    EXPECT_EQ(sink->typed, row.typed) << row.text;
    EXPECT_EQ(sink->keys, row.keys) << row.text;
    EXPECT_EQ(sink->pastes, row.pastes) << row.text;
    // The next round puts its key at the same place, so the old one must go first or it could take
    // the tap.
    pad->Remove(key, 0);
    delete key;
  }
}

// The label is worked out from the pad's shift state each time it is asked for, so no call on the
// key is needed after SetShiftState. The sink gathers text, hence Aa at the end.
TEST_F(KeyButtonTest, ShiftedKeyTypesItsShiftedLabelThenRunsTheAfterKeyHook) {
  auto* key = AddKey(new ShiftedKeyButton(pad, R(10, 110, 30, 125), "a", "A", 3000, key_style::kStandard));
  EXPECT_STREQ(key->Label(), "a");
  pad->SetShiftState(true);
  EXPECT_STREQ(key->Label(), "A");
  TapWidget(key);
  EXPECT_EQ(sink->typed, "A");
  EXPECT_EQ(pad->afterKeys, 1);
  pad->SetShiftState(false);
  TapWidget(key);
  EXPECT_EQ(sink->typed, "Aa");
}

TEST_F(KeyButtonTest, ShiftKeyStaysDarkWhileTheFlagIsSet) {
  auto* shift = AddKey(new ShiftKeyButton(pad, R(10, 110, 30, 125), 3000, key_style::kStandard));
  const Rect face = shift->FaceRect();
  // One pixel inside the face's corner, to sample the background colour and stay clear of the
  // label.
  const int cx = face.left + 1, cy = face.top + 1;
  EXPECT_EQ(Pixel(cx, cy), 0);
  TapWidget(shift);
  EXPECT_EQ(pad->ShiftState(), 1);
  EXPECT_TRUE(shift->IsDown());
  EXPECT_EQ(Pixel(cx, cy), 1);
  TapWidget(shift);
  EXPECT_EQ(pad->ShiftState(), 0);
  // Repaints the key before the pixel is read, so the check sees the state after the second tap.
  shift->InvalidateBounds();
  shift->Draw();
  EXPECT_FALSE(shift->IsDown());
  EXPECT_EQ(Pixel(cx, cy), 0);
  EXPECT_EQ(sink->typed, "");
}

TEST_F(KeyButtonTest, RaisedFrameHasTwoPixelShadowAndThinFrameOpenCorners) {
  // The empty label leaves only frame and shadow in the picture. Bounds include their last row and
  // column, so (30, 125) still belongs to the key.
  auto* raised = AddKey(new KeyButton(R(10, 110, 30, 125), "", 3000, key_style::kStandard));
  raised->InvalidateBounds();
  raised->Draw();
  EXPECT_EQ(Pixel(10, 110), 1);   // top-left corner
  EXPECT_EQ(Pixel(29, 124), 1);   // shadow, inner row
  EXPECT_EQ(Pixel(30, 125), 1);   // shadow, outer row
  EXPECT_EQ(Pixel(30, 110), 0);   // the right edge starts below the top
  auto* thin = AddKey(new KeyButton(R(40, 110, 60, 125), "", 3001, key_style::kStandard));
  thin->SetFrameFlags(key_frame::kThin);
  thin->InvalidateBounds();
  thin->Draw();
  EXPECT_EQ(Pixel(40, 110), 0);  // corners left open
  EXPECT_EQ(Pixel(41, 110), 1);
  EXPECT_EQ(Pixel(60, 125), 0);
  EXPECT_EQ(Pixel(59, 124), 0);  // no shadow
}

// The raised frame adds 5 to the text width and the thin one 4. For a text of 15 pixels the right
// edge would be 30, then 29. The key was given to no pad, so the test deletes it.
TEST_F(KeyButtonTest, AutoSizeFitsTheLabel) {
  auto* key = new KeyButton(R(10, 110, 10, 125), "EXE", 2250, key_style::kStandard);
  key->AutoSize();
  const int w = key->TextWidth("EXE", key->TextMixin::Font());
  EXPECT_EQ(key->bounds.right, 10 + w + 5);
  key->SetFrameFlags(key_frame::kThin);
  key->AutoSize();
  EXPECT_EQ(key->bounds.right, 10 + w + 4);
  delete key;
}

}  // namespace
