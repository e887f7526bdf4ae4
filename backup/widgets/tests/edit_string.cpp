// The single-line edit field: limits, first-line storing, focus arrival,
// keys, pointer selection with auto-scroll, the clipboard and snapshots.
#include "backup/widgets/edit_string.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "backup/widgets/draw/caret.h"
#include "backup/widgets/gui_script.h"
#include "backup/widgets/tests/kit_fixture.h"

namespace {

using kittest::KitTest;
using kittest::R;
using kittest::WindowRecorder;

constexpr std::uint16_t kEditId = 40;
// The read-only test further down uses 0x2000 alone, without 0x0100 and 1.
constexpr std::uint16_t kEditable = 0x0100 | 0x2000 | 1;

// Two one-byte and three two-byte characters: 5 characters in 8 bytes.
const char kMixed[] = "ab\xEE\x10\xEE\x11\xEE\x12";

// Puts a window on the root and sends messages straight to a field's Message, past the queue and
// the root's dispatching. Signals the field posts still land in the queue, where Signals or Drain
// picks them up.
class EditTest : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    window = new WindowRecorder(R(0, 0, 159, 239), 0);
    root->Add(window, 0);
  }
  EditString* Field(const char* text, std::uint16_t maxLength = EditString::kNoLimit, int inBytes = 0,
                    const Rect& where = R(10, 20, 109, 31)) {
    // The window takes the field over. Every field made here has the same id, so with two of them
    // a signal must be told apart by its source.
    auto* f = new EditString(where, text, kEditId, kEditable, maxLength, inBytes);
    window->Add(f, 0);
    return f;
  }
  EditString* Focused(const char* text, std::uint16_t maxLength = EditString::kNoLimit, int inBytes = 0) {
    EditString* f = Field(text, maxLength, inBytes);
    // Gaining the focus selects the whole text and saves a copy of it. The drain that follows
    // removes what this posted, so later counts start from zero.
    root->SetFocus(f);
    Drain();
    return f;
  }
  static void KeyTo(EditString* f, std::uint16_t code, std::uint32_t modifiers = 0) {
    GuiMessage m = GuiMessage::Key(code, modifiers);
    m.target = f;
    f->Message(m);
  }
  static void Type(EditString* f, const char* text) {
    // The cast keeps a byte above 127 from becoming a negative code. One key goes out per byte, so
    // a two-byte character has to be sent as one code through KeyTo.
    for (const char* p = text; *p != '\0'; ++p) KeyTo(f, static_cast<std::uint8_t>(*p));
  }
  static void To(EditString* f, std::uint16_t type) {
    GuiMessage m(type, f);
    f->Message(m);
  }
  static void Pointer(EditString* f, std::uint16_t type, int x) {
    // The row is fixed two pixels below the client's top; the tests vary only the column.
    GuiMessage m = At(type, x, f->client.top + 2);
    m.target = f;
    f->Message(m);
  }
  // Signals n of the field posted since the last call.
  int Signals(int n) {
    int count = 0;
    // Drains everything, whatever its number. Asking for a second n about the same action would
    // find nothing.
    for (const GuiMessage& m : Drain()) count += m.type == GuiMessage::SignalType(kEditId, n) ? 1 : 0;
    return count;
  }
  // An emptied field returns a null text, shown here as an empty string.
  static std::string TextOf(EditString* f) { return f->Text() != nullptr ? f->Text() : ""; }

  WindowRecorder* window = nullptr;
};

// Limits are tried through the constructor and through SetText, which must cut alike. With 5 bytes
// the cut would fall after a, b, a whole pair and the lead byte of the next pair; that lone lead
// byte goes too and 4 bytes remain.
TEST_F(EditTest, MaximumLengthCountsCharactersOrBytesAndNeverSplitsACharacter) {
  struct Case {
    std::uint16_t maxLength;
    int inBytes;
    std::string kept;
  } cases[] = {
      {5, 0, kMixed},                 // 5 characters, 8 bytes
      {5, 1, "ab\xEE\x10"},           // 5 bytes less the trailing lead byte
      {4, 1, "ab\xEE\x10"},           // exactly on a boundary
      {3, 0, "ab\xEE\x10"},           // characters
      {0, 0, ""},                     // a zero limit keeps nothing
      {EditString::kNoLimit, 0, kMixed},
  };
  for (const Case& c : cases) {
    EditString* f = Field(kMixed, c.maxLength, c.inBytes);
    EXPECT_EQ(TextOf(f), c.kept) << "max " << c.maxLength << " bytes " << c.inBytes;
    f->SetText(kMixed);
    EXPECT_EQ(TextOf(f), c.kept) << "set, max " << c.maxLength << " bytes " << c.inBytes;
    // Removed before deletion, so the window keeps no pointer to a dead field.
    window->Remove(f, 0);
    delete f;
  }
}

// Offsets are 16-bit, so even a field without a limit stops at kMaxBytes; 70000 characters are cut
// to that.
TEST_F(EditTest, AnUnlimitedFieldStillStopsAtWhatItsOffsetsCanReach) {
  const std::string longText(70000, 'x');
  EditString* f = Field(longText.c_str());
  EXPECT_EQ(f->Length(), EditString::kMaxBytes);
  // One byte short of the maximum plus a two-byte character is one byte too many. Keeping half of
  // the character isn't allowed, so the field ends one byte below its maximum.
  std::string withLead(EditString::kMaxBytes - 1, 'y');
  withLead += "\xEE\x10";
  f->SetText(withLead.c_str());
  EXPECT_EQ(f->Length(), EditString::kMaxBytes - 1);  // the split character goes whole
  // Typing into a full unlimited field is refused, not wrapped.
  root->SetFocus(f);
  KeyTo(f, gui_key::kEnd);
  Drain();
  f->SetText(std::string(EditString::kMaxBytes, 'z').c_str());
  KeyTo(f, gui_key::kEnd);  // widths past 16 bits: the end still comes into view
  EXPECT_EQ(f->CaretOffset(), EditString::kMaxBytes);
  // The caret must be near the right end of the view, not merely at the right offset: a pixel
  // width that wrapped at 16 bits would leave the view far from the end.
  EXPECT_GT(f->FirstVisible(), EditString::kMaxBytes - 40);
  EXPECT_LT(f->CaretX(), f->client.right);
  EXPECT_GT(f->CaretX(), f->client.left + 40);
  Drain();
  KeyTo(f, 'q');
  EXPECT_EQ(f->Length(), EditString::kMaxBytes);
  EXPECT_EQ(Signals(gui_signal::kOn), 0);
}

TEST_F(EditTest, SetTextKeepsTheFirstLineAndClampsTheCaretToWhatWasStored) {
  EditString* f = Focused("abcdef");
  KeyTo(f, gui_key::kEnd);
  EXPECT_EQ(f->CaretOffset(), 6);
  // The caret stood at 6. It is clamped to the 2 stored bytes and not to the 5 that were passed
  // in.
  f->SetText("12\r34");
  EXPECT_EQ(TextOf(f), "12");
  EXPECT_EQ(f->CaretOffset(), 2);
  f->SetText("x\ny");
  EXPECT_EQ(TextOf(f), "x");
  EXPECT_EQ(f->CaretOffset(), 1);
  f->SetText("\xEE\x0D" "z\rw");  // a CR as second byte is not a line end
  EXPECT_EQ(TextOf(f), "\xEE\x0D" "z");
}

// The tests read bit 0x02 of the flags as a live selection and 0x04 as the state right after the
// focus arrived. The first press neither moves the caret nor drops the selection; its release
// clears 0x04 alone.
TEST_F(EditTest, FocusSelectsTheWholeTextAndTheFirstPressOnlyEndsThatState) {
  EditString* f = Focused("hello");
  EXPECT_EQ(f->Flags() & 0x06, 0x06);
  EXPECT_EQ(f->SelectionStart(), 0);
  EXPECT_EQ(f->SelectionEnd(), 5);
  ASSERT_NE(f->SavedText(), nullptr);
  EXPECT_STREQ(f->SavedText(), "hello");
  Pointer(f, GuiMessage::kPenDown, 40);
  EXPECT_EQ(f->CaretOffset(), 0);
  EXPECT_NE(f->Flags() & 0x02, 0);
  Pointer(f, GuiMessage::kPenUp, 40);
  EXPECT_EQ(f->Flags() & 0x04, 0);
  EXPECT_NE(f->Flags() & 0x02, 0);
}

// The first key replaces all five characters and posts one change, not one for the deletion and
// another for the insertion. Esc brings back the text saved on arrival, selected again as if the
// focus had just come.
TEST_F(EditTest, TypingOverAnArrivalSelectionReplacesItAndEscPutsTheSavedTextBack) {
  EditString* f = Focused("hello");
  KeyTo(f, '7');
  EXPECT_EQ(TextOf(f), "7");
  EXPECT_EQ(f->CaretOffset(), 1);
  EXPECT_EQ(Signals(gui_signal::kOn), 1);
  Type(f, "89");
  EXPECT_EQ(TextOf(f), "789");
  KeyTo(f, gui_key::kEsc);
  EXPECT_EQ(TextOf(f), "hello");
  EXPECT_EQ(f->Flags() & 0x06, 0x06);
  EXPECT_EQ(f->SelectionEnd(), 5);
}

// A field marked as entered by a dialog's navigation is typed over even
// when neither the caret nor a selection says so (here the caret stands at
// the end, the selection dropped); the mark lasts for one key only and a
// press or the loss of the focus ends it as well.
TEST_F(EditTest, AnEnteredFieldIsTypedOverByItsFirstKeyOnly) {
  struct Case {
    const char* what;
    // Says whether the field is marked before the action in before is run.
    bool mark;
    // A plain function pointer is enough, as none of the lambdas captures anything.
    void (*before)(EditString*);
    const char* typed;
    const char* expected;
  };
  const Case cases[] = {
      {"marked", true, [](EditString*) {}, "78", "78"},
      {"not marked", false, [](EditString*) {}, "7", "hello7"},
      {"a key first", true, [](EditString* f) { KeyTo(f, gui_key::kEnd); }, "7", "hello7"},
      {"a press first", true,
       [](EditString* f) {
         // A press close to the right edge lies beyond the short text and puts the caret at its
         // end, so the key typed afterwards is appended.
         Pointer(f, GuiMessage::kPenDown, f->client.right - 1);
         Pointer(f, GuiMessage::kPenUp, f->client.right - 1);
       },
       "7", "hello7"},
  };
  for (const Case& c : cases) {
    EditString* f = Focused("hello");
    // Also drops the arrival selection. Without this the typing would replace the text even in an
    // unmarked field, and the cases would show nothing about the mark.
    f->SetCaretToCharacter(5);
    ASSERT_EQ(f->Flags() & 0x06, 0) << c.what;
    f->SetEntered(c.mark);
    c.before(f);
    Type(f, c.typed);
    EXPECT_EQ(TextOf(f), c.expected) << c.what;
    EXPECT_FALSE(f->Entered()) << c.what;
    window->Remove(f, 0);
    delete f;
  }
  EditString* f = Focused("hello");
  f->SetEntered(true);
  To(f, GuiMessage::kFocusLost);
  EXPECT_FALSE(f->Entered());
}

TEST_F(EditTest, DeletingAnArrivalSelectionEmptiesTheField) {
  // The caret is at 0 here, where Backspace has no character before it; the text goes because it
  // is selected.
  for (std::uint16_t key : {gui_key::kDelete, gui_key::kBackspace}) {
    EditString* f = Focused("hello");
    KeyTo(f, key);
    EXPECT_EQ(f->Text(), nullptr) << key;
    EXPECT_EQ(f->CaretOffset(), 0);
    window->Remove(f, 0);
    delete f;
  }
}

TEST_F(EditTest, ArrowsDropASelectionAtEitherEnd) {
  EditString* f = Focused("hello");
  // From a selection Right goes to its end at 5, not one step on from the caret's 0.
  KeyTo(f, gui_key::kRight);
  EXPECT_EQ(f->CaretOffset(), 5);
  EXPECT_EQ(f->Flags() & 0x02, 0);
  f->SelectAll();
  KeyTo(f, gui_key::kLeft);
  EXPECT_EQ(f->CaretOffset(), 0);
  EXPECT_EQ(f->Flags() & 0x02, 0);
}

TEST_F(EditTest, ShiftRightSelectsCharacterByCharacterWithASignalEachTime) {
  EditString* f = Focused("abcdef");
  // Home ends the arrival selection, so the shifted keys start a new one at 0.
  KeyTo(f, gui_key::kHome);
  Drain();
  for (int i = 0; i < 3; ++i) KeyTo(f, gui_key::kRight, gui_key::kShift);
  EXPECT_EQ(f->SelectionStart(), 0);
  EXPECT_EQ(f->SelectionEnd(), 3);
  EXPECT_EQ(Signals(gui_signal::kClicked), 3);
  // The caret is the moving end: one step back shrinks the selection from 3 to 2 characters.
  KeyTo(f, gui_key::kLeft, gui_key::kShift);
  EXPECT_EQ(f->SelectionStart(), 2);
}

// Offsets count bytes. From 8, Backspace takes two bytes and leaves 6, Left steps over a pair to
// 4, and Delete removes the pair ahead. The code 0xEE20 then goes in as two bytes and brings the
// caret back to 6.
TEST_F(EditTest, BackspaceAndDeleteTakeTwoByteCharactersWhole) {
  EditString* f = Focused(kMixed);
  KeyTo(f, gui_key::kEnd);
  KeyTo(f, gui_key::kBackspace);
  EXPECT_EQ(TextOf(f), "ab\xEE\x10\xEE\x11");
  EXPECT_EQ(f->CaretOffset(), 6);
  KeyTo(f, gui_key::kLeft);
  EXPECT_EQ(f->CaretOffset(), 4);
  KeyTo(f, gui_key::kDelete);
  EXPECT_EQ(TextOf(f), "ab\xEE\x10");
  KeyTo(f, 0xEE20);
  EXPECT_EQ(TextOf(f), "ab\xEE\x10\xEE\x20");
  EXPECT_EQ(f->CaretOffset(), 6);
}

TEST_F(EditTest, AFullFieldIgnoresATypedCharacterAndSendsNoChange) {
  // The limit is 3 bytes and the text already fills it.
  EditString* f = Focused("abc", 3, 1);
  KeyTo(f, gui_key::kEnd);
  Drain();
  KeyTo(f, 'x');
  EXPECT_EQ(TextOf(f), "abc");
  EXPECT_EQ(Signals(gui_signal::kOn), 0);
}

TEST_F(EditTest, UpAndDownSignalAndMarkTheFieldTouched) {
  EditString* f = Focused("abc");
  KeyTo(f, gui_key::kUp);
  KeyTo(f, gui_key::kDown);
  auto* other = Field("zz");
  // Moving the focus away makes the first field post signal 10 and give up its saved text.
  root->SetFocus(other);
  std::vector<GuiMessage> posted = Drain();
  int up = 0, down = 0, left = 0;
  for (const GuiMessage& m : posted) {
    up += m.type == GuiMessage::SignalType(kEditId, 11) ? 1 : 0;
    down += m.type == GuiMessage::SignalType(kEditId, 12) ? 1 : 0;
    // The source is compared as well, because the other field has the same id and so the same
    // signal types.
    left += m.type == GuiMessage::SignalType(kEditId, 10) && m.source == f ? 1 : 0;
  }
  EXPECT_EQ(up, 1);
  EXPECT_EQ(down, 1);
  EXPECT_EQ(left, 1);
  EXPECT_EQ(f->SavedText(), nullptr);
}

TEST_F(EditTest, APointerDragOfTwoPixelsSelectsAndOneIsIgnored) {
  EditString* f = Focused("abcdefghij");
  // Without this first press and release the next press would only end the arrival state and leave
  // the caret at 0.
  Pointer(f, GuiMessage::kPenDown, 40);  // ends the arrival state
  Pointer(f, GuiMessage::kPenUp, 40);
  Pointer(f, GuiMessage::kPenDown, 30);
  const std::uint16_t anchor = f->CaretOffset();
  // One pixel from the press counts as a shaking hand, so neither caret nor selection may change.
  Pointer(f, GuiMessage::kPenMove, 31);
  EXPECT_EQ(f->CaretOffset(), anchor);
  Pointer(f, GuiMessage::kPenMove, 50);
  EXPECT_GT(f->CaretOffset(), anchor);
  EXPECT_EQ(f->SelectionStart(), anchor);
  EXPECT_EQ(f->SelectionEnd(), f->CaretOffset());
  Pointer(f, GuiMessage::kPenUp, 50);
  // Nothing was drained since the focus came, so the single signal also shows that the first press
  // and release posted none.
  EXPECT_EQ(Signals(gui_signal::kClicked), 1);
}

TEST_F(EditTest, DraggingPastEitherEdgeScrollsTheViewTheSameWay) {
  // The field starts at column 30 to leave screen space on its left for the drag beyond that edge.
  EditString* f = Field("the quick brown fox jumps over the lazy dog again and again", EditString::kNoLimit, 0,
                        R(30, 20, 109, 31));
  root->SetFocus(f);
  Pointer(f, GuiMessage::kPenDown, 40);
  Pointer(f, GuiMessage::kPenUp, 40);
  Pointer(f, GuiMessage::kPenDown, 40);
  int previous = f->FirstVisible();
  // Held at the right edge (moves of two pixels), each move scrolls further.
  const int right = f->client.right;
  // Moving back and forth by two pixels passes the minimum drag distance each time while the
  // pointer stays at the edge.
  for (int x : {right, right + 2, right, right + 2}) {
    Pointer(f, GuiMessage::kPenMove, x);
    EXPECT_GT(f->FirstVisible(), previous) << x;
    previous = f->FirstVisible();
  }
  EXPECT_GT(f->SelectionEnd(), f->SelectionStart());
  EXPECT_EQ(f->SelectionEnd(), f->CaretOffset());
  const int left = f->client.left;
  for (int x : {left + 1, left - 1, left + 1}) {
    Pointer(f, GuiMessage::kPenMove, x);
    EXPECT_LT(f->FirstVisible(), previous) << x;
    previous = f->FirstVisible();
  }
  // Thirteen pixels outside the edge one move is enough to bring view and caret back to the start.
  Pointer(f, GuiMessage::kPenMove, left - 13);
  EXPECT_EQ(f->FirstVisible(), 0);
  EXPECT_EQ(f->CaretOffset(), 0);
  Pointer(f, GuiMessage::kPenUp, left - 13);
}

// The 36 characters are wider than the field. Typing and walking with the arrows in both
// directions must each scroll, keeping the caret between the client's edges.
TEST_F(EditTest, TypingPastTheRightEdgeKeepsTheCaretInView) {
  EditString* f = Focused(nullptr);
  Type(f, "abcdefghijklmnopqrstuvwxyz0123456789");
  EXPECT_GT(f->FirstVisible(), 0);
  EXPECT_LT(f->CaretX(), f->client.right);
  EXPECT_GE(f->CaretX(), f->client.left);
  KeyTo(f, gui_key::kHome);
  EXPECT_EQ(f->FirstVisible(), 0);
  for (int i = 0; i < 36; ++i) KeyTo(f, gui_key::kRight);
  EXPECT_EQ(f->CaretOffset(), 36);
  EXPECT_LT(f->CaretX(), f->client.right);
  for (int i = 0; i < 36; ++i) KeyTo(f, gui_key::kLeft);
  EXPECT_EQ(f->CaretOffset(), 0);
  EXPECT_EQ(f->FirstVisible(), 0);
}

TEST_F(EditTest, CopyAndCutGoThroughTheGuiClipboardWithPcLineEnds) {
  EditString* f = Focused("a\rb");  // the constructor stores it whole
  // The arrival selection covers everything, so the copy takes all three bytes. The toolkit's
  // clipboard keeps the bare CR, while the text handed to the system clipboard gets CR LF.
  To(f, GuiMessage::kCopy);
  ASSERT_NE(root->ClipboardText(), nullptr);
  EXPECT_STREQ(root->ClipboardText(), "a\rb");
  ASSERT_TRUE(clipboard.Text().has_value());
  EXPECT_EQ(*clipboard.Text(), "a\r\nb");

  f->SetText("hello");
  // Two shifted steps from the start select "he", so the cut leaves "llo" with the caret at 0.
  KeyTo(f, gui_key::kHome);
  KeyTo(f, gui_key::kRight, gui_key::kShift);
  KeyTo(f, gui_key::kRight, gui_key::kShift);
  Drain();
  To(f, GuiMessage::kCut);
  EXPECT_STREQ(root->ClipboardText(), "he");
  EXPECT_EQ(*clipboard.Text(), "he");
  EXPECT_EQ(TextOf(f), "llo");
  EXPECT_EQ(f->CaretOffset(), 0);
  EXPECT_EQ(Signals(gui_signal::kOn), 1);
}

TEST_F(EditTest, PasteKeepsTheFirstLineAndStopsTheCaretAtItsEnd) {
  EditString* f = Focused("ab");
  KeyTo(f, gui_key::kHome);
  // The caret stands after the a. The paste inserts just the two bytes before the CR and moves the
  // caret from 1 to 3; adding the full clipboard length of 5 would put it past the end.
  KeyTo(f, gui_key::kRight);
  root->SetClipboardText("12\r34");
  To(f, GuiMessage::kPaste);
  EXPECT_EQ(TextOf(f), "a12");
  EXPECT_EQ(f->CaretOffset(), 3);
  EXPECT_EQ(Signals(gui_signal::kOn), 1);
}

TEST_F(EditTest, PasteReplacesASelectionAndRespectsTheLimit) {
  // The limit of 6 bytes applies to the result: after "XY" four of the nine pasted characters fit.
  EditString* f = Focused("abcd", 6, 1);
  root->SetClipboardText("XY");
  To(f, GuiMessage::kPaste);  // over the arrival selection
  EXPECT_EQ(TextOf(f), "XY");
  EXPECT_EQ(f->CaretOffset(), 2);
  root->SetClipboardText("123456789");
  To(f, GuiMessage::kPaste);
  EXPECT_EQ(TextOf(f), "XY1234");
  EXPECT_EQ(f->CaretOffset(), 6);
  // The clipboard still holds all nine characters; cutting the paste above shortened only the
  // field's text.
  EditString* empty = Focused(nullptr);
  To(empty, GuiMessage::kPaste);
  EXPECT_EQ(TextOf(empty), "123456789");
  EXPECT_EQ(empty->CaretOffset(), 9);
}

TEST_F(EditTest, ClearEmptiesTheFieldAndSignalsAChange) {
  EditString* f = Focused("abc");
  To(f, GuiMessage::kClear);
  EXPECT_EQ(f->Text(), nullptr);
  EXPECT_NE(f->Flags() & 0x01, 0);
  EXPECT_EQ(Signals(gui_signal::kOn), 1);
}

TEST_F(EditTest, AReadOnlyFieldSwallowsKeysAndTakesNoPointer) {
  auto* f = new EditString(R(10, 60, 100, 70), "fixed", kEditId, 0x2000, EditString::kNoLimit, 0);
  window->Add(f, 0);
  EXPECT_FALSE(f->HasStatus(gui_status::kPointerInput));
  KeyTo(f, 'x');
  // Paste is refused too, although it arrives as a message and not as a key.
  To(f, GuiMessage::kPaste);
  EXPECT_EQ(TextOf(f), "fixed");
  // A borrowing field that has to cut a text keeps its own copy of the cut.
  auto* borrowing = new EditString(R(10, 80, 100, 90), "x", kEditId, 0, EditString::kNoLimit, 0);
  window->Add(borrowing, 0);
  char lines[] = "ab\rcd";
  borrowing->SetText(lines);
  // Changing the caller's array afterwards shows whether the field still points into it.
  lines[0] = 'z';
  EXPECT_EQ(TextOf(borrowing), "ab");
}

TEST_F(EditTest, TheFieldDrawsItsTextAndInvertsASelection) {
  // Every character a solid block, so that the text shows as ink.
  GuiSetGlyphSource([](std::uint16_t, bool, GuiGlyph* glyph) {
    // Static, because the glyph is handed over as a pointer that must stay valid after the
    // function returns.
    static const std::uint8_t ink[3 * 7] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    glyph->width = 3;
    glyph->height = 7;
    glyph->ink = ink;
    return true;
  });
  EditString* f = Focused("HHHH");
  CalcScreen* screen = GuiGetCalcScreen();
  ASSERT_NE(screen, nullptr);
  const auto inkIn = [&](int x0, int x1, std::uint8_t colour) {
    int n = 0;
    for (int x = x0; x <= x1; ++x) {
      for (int y = f->client.top; y <= f->client.bottom; ++y) n += screen->At(x, y) == colour ? 1 : 0;
    }
    return n;
  };
  // A glyph column and a gap column of the first character, on a text row.
  const int glyphX = f->client.left + 1 + 1;
  const int gapX = f->client.left + 1 + 4;
  const int y = f->client.top + 1 + 3;
  // Arrival: the whole text inverted.
  EXPECT_EQ(screen->At(glyphX, y), 0);
  EXPECT_EQ(screen->At(gapX, y), 1);
  KeyTo(f, gui_key::kEnd);
  EXPECT_EQ(screen->At(glyphX, y), 1);
  EXPECT_EQ(screen->At(gapX, y), 0);
  const int textRight = f->client.left + 1 + f->TextWidth("HHHH", f->TextMixin::Font()) - 1;
  // Skips the columns right behind the text, where the caret at the end may show.
  EXPECT_EQ(inkIn(textRight + 4, f->client.right - 1, 1), 0);
  // Deleting the text leaves no ink behind but the caret's bar.
  KeyTo(f, gui_key::kHome);
  KeyTo(f, gui_key::kRight, gui_key::kShift);
  KeyTo(f, gui_key::kRight, gui_key::kShift);
  KeyTo(f, gui_key::kRight, gui_key::kShift);
  KeyTo(f, gui_key::kRight, gui_key::kShift);
  KeyTo(f, gui_key::kDelete);
  EXPECT_EQ(f->Text(), nullptr);
  // Starts three columns in, past the caret's bar at the start of the emptied field.
  EXPECT_LE(inkIn(f->client.left + 3, f->client.right - 1, 1), 0);
  GuiSetGlyphSource(nullptr);
}

TEST_F(EditTest, AScriptEditsThroughTheKeysAndTheClipboardCommands) {
  Field(nullptr);
  auto* other = new EditString(R(10, 50, 109, 61), nullptr, 41, kEditable, EditString::kNoLimit, 0);
  window->Add(other, 0);
  // The focus starts on the second field, so the script's first tap has to move it.
  root->SetFocus(other);
  GuiScript script(GuiScript::Options{});
  std::string error;
  // Judging by the expectations, command 34 copies, 33 cuts and 35 pastes. "hello" loses "he" and
  // gets it back at its end as "llohe"; the same two characters then go into the field with id 41,
  // showing that the clipboard outlives a change of focus.
  ASSERT_TRUE(script.Load("tap 30 25\n"
                          "expect focus 40\n"
                          "type hello\n"
                          "key home\n"
                          "key right shift\n"
                          "key right shift\n"
                          "command 34\n"
                          "expect clipboard he\n"
                          "command 33\n"
                          "expect text 40 llo\n"
                          "key end\n"
                          "command 35\n"
                          "expect text 40 llohe\n"
                          "tap 30 55\n"
                          "expect focus 41\n"
                          "command 35\n"
                          "expect text 41 he\n"
                          "quit\n",
                          &error))
      << error;
  script.Attach();
  // Returns once the script quits. The fields are gone by then, so only the script and the
  // clipboard may be looked at afterwards.
  root->RunMainLoop();
  script.Detach();
  EXPECT_TRUE(script.Failures().empty()) << script.Failures()[0];
  EXPECT_TRUE(script.Finished());
  EXPECT_EQ(*clipboard.Text(), "he");  // quitting closed the window and its fields
}

// ---- Snapshots around a modal run ---------------------------------------

class EditModalTest : public EditTest {
 protected:
  void SetUp() override {
    EditTest::SetUp();
    // Feeds the modal loop while it waits: each call runs one prepared step. With no steps left it
    // posts the exit message, so a test that runs out of steps ends instead of waiting forever.
    kittest::Pump() = [this] {
      if (steps.empty()) {
        queue->Push(GuiMessage(GuiMessage::kExit, nullptr));
        return;
      }
      std::function<void()> step = steps.front();
      // The step is copied and taken off the queue before it runs, so it may itself add further
      // steps.
      steps.pop_front();
      step();
    };
  }
  std::uint16_t RunBox() {
    auto* box = new Window(R(40, 100, 119, 140), 0);
    // Appended behind the steps a test has already queued, so those run while the box is open.
    // This one then plays a click on OK, which ends the run with that id as the answer.
    steps.push_back([this, box] {
      GuiMessage m(GuiMessage::SignalType(gui_id::kOk, gui_signal::kClicked), box);
      m.code = gui_id::kOk;
      queue->Push(m);
    });
    const std::uint16_t answer = box->RunModal(1, 0);
    // Out of the root first, then deleted: the test owns the box once the run is over.
    root->Remove(box, 0);
    delete box;
    return answer;
  }
  std::deque<std::function<void()>> steps;
};

TEST_F(EditModalTest, AModalRunGivesBackCaretSelectionAndScroll) {
  EditString* f = Focused("the quick brown fox jumps over the lazy dog");
  KeyTo(f, gui_key::kEnd);
  // Two steps back from the end select the last two characters with the caret at their start,
  // which is why the end is expected at caret + 2.
  KeyTo(f, gui_key::kLeft, gui_key::kShift);
  KeyTo(f, gui_key::kLeft, gui_key::kShift);
  const std::uint16_t caret = f->CaretOffset();
  const std::uint16_t first = f->FirstVisible();
  // An unscrolled field would pass the later comparison without anything having been restored.
  ASSERT_GT(first, 0);
  EXPECT_EQ(RunBox(), gui_id::kOk);
  EXPECT_EQ(root->Focus(), f);
  EXPECT_EQ(f->CaretOffset(), caret);
  EXPECT_EQ(f->FirstVisible(), first);
  EXPECT_EQ(f->SelectionStart(), caret);
  EXPECT_EQ(f->SelectionEnd(), caret + 2);
  EXPECT_NE(f->Flags() & 0x02, 0);
}

TEST_F(EditModalTest, AFieldWhoseTextChangedDuringTheRunKeepsItsNewState) {
  EditString* f = Focused("abcdef");
  KeyTo(f, gui_key::kEnd);
  // Runs while the box is open. The caret taken before the run was 6, past the end of "xy", so
  // restoring it would leave an offset outside the text.
  steps.push_back([f] { f->SetText("xy"); });
  EXPECT_EQ(RunBox(), gui_id::kOk);
  EXPECT_EQ(TextOf(f), "xy");
  EXPECT_LE(f->CaretOffset(), 2);
}

TEST(EditMemento, CloneCopiesEveryField) {
  EditStringMemento m(nullptr);
  m.caret = 3;
  m.selectionEnd = 7;
  m.textLength = 9;
  m.flags = 0x12;
  // Clone hands its caller a new object; the unique_ptr deletes it.
  std::unique_ptr<EditMemento> copy(m.Clone());
  auto* c = static_cast<EditStringMemento*>(copy.get());
  EXPECT_EQ(c->caret, 3);
  EXPECT_EQ(c->selectionEnd, 7);
  EXPECT_EQ(c->textLength, 9);
  EXPECT_EQ(c->flags, 0x12);
  c->Restore();  // no target: nothing happens
}

}  // namespace

namespace {

class EditSelectTest : public kittest::KitTest {};

// The field isn't given the focus, so no arrival selection interferes and bit 0x02 reflects the
// calls alone.
TEST_F(EditSelectTest, SelectionCallsOutsideTheTextChangeNothingOrDropTheSelection) {
  auto* window = new Window(R(0, 0, 159, 239), 0);
  root->Add(window, 0);
  auto* f = new EditString(R(10, 20, 109, 31), "abcdef", 40, 0x2101, EditString::kNoLimit, 0);
  window->Add(f, 0);
  f->Select(1, 4);
  EXPECT_NE(f->Flags() & 0x02, 0);
  EXPECT_EQ(f->SelectionStart(), 1);
  EXPECT_EQ(f->SelectionEnd(), 4);
  f->Select(4, 4);  // empty: the selection goes
  EXPECT_EQ(f->Flags() & 0x02, 0);
  // The text has 6 bytes, so an end of 9 is refused as a whole and not shortened to fit.
  f->Select(2, 9);  // past the end
  EXPECT_EQ(f->Flags() & 0x02, 0);
  const char* t = f->Text();
  // A refused call returns the pointer that was out of range, the first argument here and the
  // second one below; an accepted call returns the start of the selection.
  EXPECT_EQ(f->SelectPointers(t - 1, t + 2), t - 1);  // before the text: nothing
  EXPECT_EQ(f->Flags() & 0x02, 0);
  EXPECT_EQ(f->SelectPointers(t + 1, t + 6), t + 6);  // past the last character's start
  EXPECT_EQ(f->Flags() & 0x02, 0);
  EXPECT_EQ(f->SelectPointers(t + 1, t + 3), t + 1);
  EXPECT_EQ(f->SelectionStart(), 1);
  EXPECT_EQ(f->SelectionEnd(), 3);
  // The clicked signal of id 1030 selects the whole text and saves it.
  GuiMessage all(GuiMessage::SignalType(1030, gui_signal::kClicked), f);
  f->Message(all);
  EXPECT_EQ(f->SelectionStart(), 0);
  EXPECT_EQ(f->SelectionEnd(), 6);
  ASSERT_NE(f->SavedText(), nullptr);
  EXPECT_STREQ(f->SavedText(), "abcdef");
  f->SetText("\xEE\x10" "x\xEE\x11" "y");
  // The characters start at bytes 0, 2, 3 and 5, so number 2 lies at offset 3. A number beyond the
  // last character puts the caret at the end, 6.
  f->SetCaretToCharacter(2);
  EXPECT_EQ(f->CaretOffset(), 3);
  f->SetCaretToCharacter(99);
  EXPECT_EQ(f->CaretOffset(), 6);
}

}  // namespace
