// The message box: button rows, modal results by click and by key, the
// owner report of a box shown without a modal run, and the GUI root's
// error box.
#include "backup/widgets/message_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "backup/memstore/messages/language.h"
#include "backup/widgets/tests/kit_fixture.h"
#include "backup/widgets/text_box.h"

namespace {

using kittest::R;

// Builds message boxes, compares their geometry, button ids, text boxes and pixels with fixed
// numbers, and answers them with scripted input. A modal test builds a box, inspects it, hands
// Feed the messages that will answer it and calls RunModalAndDestroy, whose return value is the
// answer. Feed has to come first, because the run gets its input from the pump installed there.
// Pointers from Buttons and TextBoxes have to be used before the run, because it ends with the box
// gone. Boxes that are only measured are deleted by the test, as they were never given to a
// parent.
class MessageWindowTest : public kittest::KitTest {
 protected:
  // Reverses the child list so that index 0 is the button added first, which is what the tests
  // index by. The type code is checked before the cast because text boxes and the title can be
  // children too.
  std::vector<TextButton*> Buttons(MessageWindow* w) {
    std::vector<TextButton*> out;
    for (Widget* c = w->FirstChild(); c != nullptr; c = c->NextSibling()) {
      if (c->TypeCode() == gui_type::kTextButton) out.push_back(static_cast<TextButton*>(c));
    }
    // Children are front-most first: the last one added leads the list.
    return std::vector<TextButton*>(out.rbegin(), out.rend());
  }
  // Feeds the steps to the queue one per empty pop.
  void Feed(std::deque<GuiMessage> steps) {
    // The steps move into the fixture because the pump runs long after Feed has returned; a second
    // Feed replaces whatever was left.
    steps_ = std::move(steps);
    kittest::Pump() = [this] {
      // ASSERT leaves the lambda when the script has run out, so front() is not called on an empty
      // deque, and a box that should already have closed shows up as a failure.
      ASSERT_FALSE(steps_.empty()) << "the box is still waiting";
      queue->Push(steps_.front());
      steps_.pop_front();
    };
  }
  std::deque<GuiMessage> steps_;
};

// In the order they were added, like Buttons, so text 2's box is the last entry whether or not
// text 1 has one.
std::vector<TextBox*> TextBoxes(MessageWindow* w) {
  std::vector<TextBox*> out;
  for (Widget* c = w->FirstChild(); c != nullptr; c = c->NextSibling()) {
    if (c->TypeCode() == gui_type::kTextBox) out.push_back(static_cast<TextBox*>(c));
  }
  return std::vector<TextBox*>(out.rbegin(), out.rend());
}

// Five lines is the most that layout 0 shows without a scroll bar, six is the first count that
// needs one, and eight shows that the height stops growing there.
const char kFiveLines[] = "one\ntwo\nthree\nfour\nfive";
const char kSixLines[] = "one\ntwo\nthree\nfour\nfive\nsix";
const char kEightLines[] = "1\n2\n3\n4\n5\n6\n7\n8";

TEST_F(MessageWindowTest, AnOkBoxHasOneCentredButtonAndEnterAnswersOk) {
  auto* box = new MessageWindow("Note", "Done", gui_msgbox::kOk, 0, nullptr, nullptr);
  const auto buttons = Buttons(box);
  ASSERT_EQ(buttons.size(), 1u);
  EXPECT_EQ(buttons[0]->Id(), 1002);
  EXPECT_STREQ(buttons[0]->Text(), SysMessageText(93));
  // Both edges belong to a rectangle, so a button is 40 wide here while the row arithmetic counts
  // it as 39: one button makes a row of 39, and each further one adds 39 and a gap of 8.
  EXPECT_EQ(geo::Width(buttons[0]->bounds), 40);
  EXPECT_EQ(box->RowWidth(), 39);
  // Without an owner: 151 wide at left 5, bottom on row 130.
  EXPECT_EQ(box->bounds.left, 5);
  EXPECT_EQ(box->bounds.right, 155);
  EXPECT_EQ(box->bounds.bottom, 130);
  const int okHeight = box->TextHeight(SysMessageText(93), GuiGetFont(3));
  const int textHeight = box->TextHeight("Done", GuiGetFont(14));
  ASSERT_NE(box->Title(), nullptr);
  EXPECT_EQ(geo::Height(box->bounds), okHeight + 27 + box->Title()->Height() + textHeight + 8);
  EXPECT_EQ(buttons[0]->bounds.left, box->client.left - 1 + (geo::Width(box->client) - 39) / 2);
  EXPECT_EQ(buttons[0]->bounds.bottom, box->client.bottom - 5);
  // The computed-size form keeps 16 more than the measured text; the form with the caller's
  // rectangle, tested further down, keeps the bare text width.
  EXPECT_EQ(box->TextWidthField(), box->TextWidth("Done", GuiGetFont(14)) + 16);
  Feed({GuiMessage::Key(gui_key::kEnter, 0)});
  EXPECT_EQ(box->RunModalAndDestroy(), 1002);
  Settle();
}

TEST_F(MessageWindowTest, OkAndCancelStand47ApartAndTheKeysPickThem) {
  // A new box is needed for each key, since the modal run destroys the one it was called on.
  for (const auto& [key, result] : {std::pair<std::uint16_t, int>{gui_key::kEsc, 1003}, {gui_key::kEnter, 1002}}) {
    auto* box = new MessageWindow(SysMessageText(48), SysMessageText(161), gui_msgbox::kOk | gui_msgbox::kCancel, 0,
                                  nullptr, nullptr);
    const auto buttons = Buttons(box);
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0]->Id(), 1002);
    EXPECT_EQ(buttons[1]->Id(), 1003);
    // One button of 39 and the gap of 8; the whole row is then 2 * 39 + 8 = 86.
    EXPECT_EQ(buttons[1]->bounds.left - buttons[0]->bounds.left, 47);
    EXPECT_EQ(box->RowWidth(), 86);
    Feed({GuiMessage::Key(key, 0)});
    EXPECT_EQ(box->RunModalAndDestroy(), result) << key;
    Settle();
  }
}

TEST_F(MessageWindowTest, FourAskedForGiveTheFirstThreeOfTheCreationOrder) {
  // Cancel (style), Yes (style), Set and Goto (flags): Set, Yes, Goto.
  auto* box = new MessageWindow(nullptr, "?", gui_msgbox::kYes | gui_msgbox::kCancel,
                                gui_msgbox::kSet | gui_msgbox::kGoto, nullptr, nullptr);
  std::vector<std::uint16_t> ids;
  for (TextButton* b : Buttons(box)) ids.push_back(b->Id());
  // Cancel, 1003, is the one left out. The ids come in the order the buttons were added, not in
  // the order of the bits in the style, and the row width below counts three buttons only.
  EXPECT_EQ(ids, (std::vector<std::uint16_t>{1023, 1006, 1024}));
  EXPECT_EQ(box->RowWidth(), 3 * 39 + 2 * 8);
  EXPECT_EQ(box->Title(), nullptr);
  delete box;
}

TEST_F(MessageWindowTest, AModelessBoxReportsTheClickToItsOwnerAndGoes) {
  auto* owner = new kittest::WindowRecorder(R(0, 0, 159, 239), 0);
  root->Add(owner, 1);
  auto* box = new MessageWindow("T", "Saved", gui_msgbox::kOk, 0, nullptr, nullptr);
  owner->Add(box, 1);
  EXPECT_EQ(box->Owner(), owner);  // the parent, taken on show
  TextButton* ok = Buttons(box)[0];
  // The middle of the button, so that pen down and pen up both land inside it wherever the layout
  // put it.
  const int x = (ok->bounds.left + ok->bounds.right) / 2;
  const int y = (ok->bounds.top + ok->bounds.bottom) / 2;
  Send(At(GuiMessage::kPenDown, x, y));
  Send(At(GuiMessage::kPenUp, x, y));
  Settle();
  ASSERT_EQ(owner->Count(GuiMessage::kBoxResult), 1);
  // The result need not be the last message the owner logged. The count of exactly one asserted
  // above guarantees that find_if finds an entry, so its result can be dereferenced.
  const GuiMessage& result = owner->log[owner->log.size() - 1].type == GuiMessage::kBoxResult
                                 ? owner->log.back()
                                 : *std::find_if(owner->log.begin(), owner->log.end(),
                                                 [](const GuiMessage& m) { return m.type == GuiMessage::kBoxResult; });
  EXPECT_EQ(result.code, 16168u);
  // Only the pointer value is compared, because the box may already be destroyed at this point.
  for (Widget* c = owner->FirstChild(); c != nullptr; c = c->NextSibling()) EXPECT_NE(c, box);
}

TEST_F(MessageWindowTest, ABoxInTheCallersRectangleCentresItsOwnButtonRow) {
  auto* box = new MessageWindow(R(10, 20, 149, 119), "Title", "Hello", gui_msgbox::kOk | gui_msgbox::kNo, 0,
                                nullptr, nullptr);
  ASSERT_NE(box->Title(), nullptr);
  // The title starts one row inside the caller's top edge of 20, and the client area begins right
  // below it.
  EXPECT_EQ(box->client.top, 21 + box->Title()->Height());
  EXPECT_EQ(box->TextWidthField(), box->TextWidth("Hello", GuiGetFont(14)));
  const auto buttons = Buttons(box);
  ASSERT_EQ(buttons.size(), 2u);
  EXPECT_EQ(buttons[0]->Id(), 1002);
  EXPECT_EQ(buttons[1]->Id(), 1007);
  // Closing by the window's close message answers 1000.
  Feed({GuiMessage(GuiMessage::kClose, box)});
  EXPECT_EQ(box->RunModalAndDestroy(), 1000);
  Settle();
}

TEST_F(MessageWindowTest, TheBoxHasAShadowBelowAndRightAndAnOutlinedTitleBand) {
  auto* box = new MessageWindow("T", "Text", gui_msgbox::kOk, 0, nullptr, nullptr);
  root->Add(box, 1);
  GuiMessage redraw(GuiMessage::kRedraw, box);
  box->Message(redraw);
  const auto& screen = *static_cast<CalcScreen*>(GuiGetScreen());
  // The frame covers left to right - 1 and top to bottom - 1, and the shadow is the same shape
  // moved by one pixel. That leaves the bottom left and top right corners of the bounds blank,
  // which is why the two loops start at left + 1 and top + 1.
  const Rect b = box->bounds;
  // The frame stands one pixel in; the shadow takes the last row and
  // column except their outer corners.
  EXPECT_EQ(screen.At(b.left, b.bottom), 0);
  EXPECT_EQ(screen.At(b.right, b.top), 0);
  for (int x = b.left + 1; x <= b.right; ++x) EXPECT_EQ(screen.At(x, b.bottom), 1) << x;
  for (int y = b.top + 1; y <= b.bottom; ++y) EXPECT_EQ(screen.At(b.right, y), 1) << y;
  EXPECT_EQ(screen.At(b.left, b.top), 1);
  EXPECT_EQ(screen.At(b.right - 1, b.bottom - 1), 1);
  // The title band's outline: rows top + 1 and top + 12.
  for (int x = b.left + 1; x <= b.right - 1; ++x) EXPECT_EQ(screen.At(x, b.top + 12), 1) << x;
  EXPECT_EQ(screen.At(b.left + 1, b.top + 6), 1);
  // Clear of the band, the client is white above the text.
  EXPECT_EQ(screen.At(b.left + 3, b.top + 14), 0);
  Feed({GuiMessage::Key(gui_key::kEnter, 0)});
  EXPECT_EQ(box->RunModalAndDestroy(), 1002);
  Settle();
}

TEST_F(MessageWindowTest, ThePendingErrorOfTheMainLoopShowsAnErrorBox) {
  root->SetPendingError(40);
  std::string title, text;
  int boxes = 0;
  // Runs when the queue is empty. The first call finds the box, records it and queues Enter; the
  // loop then has to end without asking again, because a second call falls through to the failure
  // below.
  kittest::Pump() = [&] {
    for (Widget* c = root->FirstChild(); c != nullptr; c = c->NextSibling()) {
      if (c->TypeCode() == gui_type::kMessageWindow && boxes == 0) {
        auto* box = static_cast<MessageWindow*>(c);
        ++boxes;
        // The strings are copied because the box is gone when they are compared, and null is
        // replaced because a std::string cannot be built from it.
        title = box->Title() != nullptr && box->Title()->Text() != nullptr ? box->Title()->Text() : "";
        text = box->Text() != nullptr ? box->Text() : "";
        EXPECT_EQ(box->GetStyle() & 0x07E0, 0x0020);
        queue->Push(GuiMessage::Key(gui_key::kEnter, 0));
        return;
      }
    }
    ADD_FAILURE() << "no error box and no quit";
    // Makes the main loop return, so that a missing box fails the test instead of hanging it.
    queue->SetQuitFlag(1);
  };
  root->RunMainLoop();
  EXPECT_EQ(boxes, 1);
  EXPECT_EQ(title, SysMessageText(340));
  // The pending error is itself the number of the message shown: 40 gives message 40, under the
  // title from message 340.
  EXPECT_EQ(text, SysMessageText(40));
  EXPECT_EQ(root->PendingError(), 0);
}

TEST_F(MessageWindowTest, FixedLayoutZeroWithoutAnIconDropsTextOne) {
  auto* box = new MessageWindow("T", "beside", kFiveLines, gui_msgbox::kOk, 0, nullptr, 0);
  EXPECT_EQ(box->Text1(), nullptr);
  EXPECT_EQ(box->Height1(), 0);
  EXPECT_EQ(box->Text(), nullptr);
  EXPECT_EQ(box->TextMixin::Font(), GuiGetFont(0));
  const auto boxes = TextBoxes(box);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_STREQ(boxes[0]->Text(), kFiveLines);
  // The height of text 2 alone: 49 + 5 lines of 9.
  EXPECT_EQ(box->Height2(), 45);
  EXPECT_EQ(box->Width2(), 137);
  // 130 - 94 = 36, so the bounds run from row 36 to row 130. That is 95 rows, one more than the
  // computed height, because both edges count.
  const int top = 130 - (49 + 45);
  EXPECT_TRUE(geo::Equal(box->bounds, R(5, top, 154, 130)));
  EXPECT_TRUE(geo::Equal(box->client, box->bounds));
  // The box stands 3 rows above top + 20 and has no bar.
  EXPECT_TRUE(geo::Equal(boxes[0]->bounds, R(9, top + 17, 151, top + 17 + 48)));
  EXPECT_EQ(geo::Height(boxes[0]->bounds), 49);
  EXPECT_EQ(boxes[0]->VerticalBar(), nullptr);
  // The OK row sits at the foot of the whole box.
  const auto buttons = Buttons(box);
  ASSERT_EQ(buttons.size(), 1u);
  EXPECT_EQ(buttons[0]->bounds.bottom, 125);
  // The division drops the half: 111 / 2 = 55, so the button starts at 59.
  EXPECT_EQ(buttons[0]->bounds.left, 4 + (150 - 39) / 2);
  Feed({GuiMessage::Key(gui_key::kEnter, 0)});
  EXPECT_EQ(box->RunModalAndDestroy(), 1002);
  Settle();
}

TEST_F(MessageWindowTest, FixedLayoutZeroScrollsTextTwoFromSixLinesOn) {
  GuiBitmap icon;
  struct Case {
    const char* text2;
    bool withIcon;
    int height2;
    int rows;
    bool bar;
  };
  const Case cases[] = {
      {kFiveLines, false, 45, 49, false}, {kSixLines, false, 52, 51, true},
      {kEightLines, false, 52, 51, true}, {kFiveLines, true, 45, 49, false},
      {kSixLines, true, 52, 51, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text2) + (c.withIcon ? " with icon" : ""));
    auto* box = new MessageWindow(nullptr, "beside", c.text2, gui_msgbox::kOk, 0, c.withIcon ? &icon : nullptr, 0);
    EXPECT_EQ(box->Height2(), c.height2);
    // With an icon, five lines give 55 + 17 + 45 = 117 and a top of 13; without one, six lines
    // give 49 + 52 = 101 and a top of 29.
    const int h = c.withIcon ? 55 + 17 + c.height2 : 49 + c.height2;
    const int top = 130 - h;
    EXPECT_TRUE(geo::Equal(box->bounds, R(5, top, 154, 130)));
    const auto boxes = TextBoxes(box);
    ASSERT_EQ(boxes.size(), c.withIcon ? 2u : 1u);
    if (c.withIcon) {
      EXPECT_EQ(box->TextWidthField(), 116);
      EXPECT_STREQ(boxes[0]->Text(), "beside");
      EXPECT_TRUE(geo::Equal(boxes[0]->bounds, R(30, top + 20, 151, top + 17 + 24)));
    }
    TextBox* second = boxes.back();
    EXPECT_STREQ(second->Text(), c.text2);
    EXPECT_EQ(geo::Height(second->bounds), c.rows);
    EXPECT_EQ(second->VerticalBar() != nullptr, c.bar);
    const int y = top + (c.withIcon ? 46 : 20);
    // Without a bar the box starts 3 rows higher. Five lines and no icon: top is 36, y is 56 and
    // the box starts at 53, the same top + 17 as in the test before.
    EXPECT_EQ(second->bounds.top, c.bar ? y : y - 3);
    if (c.bar) {
      // Line feeds plus one is the line count only because none of these texts ends in a line
      // feed; eight lines have seven.
      EXPECT_EQ(second->LineCount(), std::count(c.text2, c.text2 + std::string(c.text2).size(), '\n') + 1);
      EXPECT_EQ(second->GetStyle() & 0x8442, 0x8442);
    }
    delete box;
  }
}

TEST_F(MessageWindowTest, FixedLayoutOneStacksTwoBoxesAndOtherLayoutsBuildNone) {
  auto* box = new MessageWindow("T", "first", "second", gui_msgbox::kOk | gui_msgbox::kCancel, 0, nullptr, 1);
  EXPECT_TRUE(geo::Equal(box->bounds, R(5, 64, 154, 130)));
  EXPECT_TRUE(geo::Equal(box->client, box->bounds));
  EXPECT_EQ(box->TextWidthField(), 137);
  EXPECT_EQ(box->Height1(), 9);
  // Two lines of 9 are reserved although "second" needs only one, so short texts leave the box at
  // its standard height. The two text boxes share row 90.
  EXPECT_EQ(box->Height2(), 18);
  auto boxes = TextBoxes(box);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_STREQ(boxes[0]->Text(), "first");
  EXPECT_TRUE(geo::Equal(boxes[0]->bounds, R(10, 77, 147, 90)));
  EXPECT_STREQ(boxes[1]->Text(), "second");
  EXPECT_TRUE(geo::Equal(boxes[1]->bounds, R(10, 90, 147, 111)));
  EXPECT_EQ(Buttons(box).size(), 2u);
  Feed({GuiMessage::Key(gui_key::kEsc, 0)});
  EXPECT_EQ(box->RunModalAndDestroy(), 1003);
  Settle();

  // The pointer is free for reuse because the modal run destroyed the first box. Layout 2 still
  // gets its bounds and its button, but neither text is given a text box.
  box = new MessageWindow(nullptr, "first", "second", gui_msgbox::kOk, 0, nullptr, 2);
  EXPECT_TRUE(TextBoxes(box).empty());
  EXPECT_TRUE(geo::Equal(box->bounds, R(5, 72, 154, 130)));
  EXPECT_EQ(Buttons(box).size(), 1u);
  delete box;
}

// Texts longer than a line are shown whole: the computed-size form breaks
// them into lines that fit the box and grows by those lines; layout 1
// lifts the box by the lines its second box needs beyond two.
TEST_F(MessageWindowTest, LongTextsAreShownWhole) {
  const GuiFont* font = GuiGetFont(14);
  struct Case {
    const char* text;
    std::vector<std::string> lines;  // empty: one line as it is
  } cases[] = {
      {"Are you sure?", {}},
      {"Can't solve!\rAdjust initial value or bounds.\rThen try again.", {}},
      {"Are you sure you want to clear variables a-z in current folder?", {}},
      {"one\r\rtwo", {"one", "", "two"}},
  };
  auto* plain = new MessageWindow("T", "Are you sure?", gui_msgbox::kOk, 0, nullptr, nullptr);
  // The yardstick for the cases below: a wrapped text must make the box taller by its lines beyond
  // the first. The second button of those boxes sits in the same row and adds no height.
  const int oneLineHeight = geo::Height(plain->bounds);
  EXPECT_TRUE(plain->WrappedLines().empty());
  delete plain;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto* box = new MessageWindow("T", c.text, gui_msgbox::kOk | gui_msgbox::kCancel, 0, nullptr, nullptr);
    const auto& lines = box->WrappedLines();
    if (!c.lines.empty()) {
      EXPECT_EQ(lines, c.lines);
    }
    // Every word of the text is on a line, in order, and every line fits.
    std::string joined;
    std::string words;
    for (const std::string& line : lines) {
      EXPECT_LE(box->TextWidth(line.c_str(), font), geo::Width(box->client) - 8) << line;
      if (!line.empty()) joined += (joined.empty() ? "" : " ") + line;
    }
    for (const char* p = c.text; *p != 0; ++p) words += (*p == '\r') ? ' ' : *p;
    // Brings the text into the form of the joined lines, where empty lines are skipped and one
    // space stands between the others. "one\r\rtwo" becomes "one  two" and then "one two", which
    // equals its lines "one", "" and "two" joined.
    std::string squeezed;
    for (char ch : words) {
      if (ch == ' ' && (squeezed.empty() || squeezed.back() == ' ')) continue;
      squeezed += ch;
    }
    // No wrapped lines means the text is drawn as it is, so the whole of it has to fit the width.
    if (lines.empty()) {
      EXPECT_LE(box->TextWidth(c.text, font), geo::Width(box->client) - 8);
    } else {
      EXPECT_EQ(joined, squeezed);
      const int lineHeight = box->TextHeight("A", font);
      EXPECT_EQ(geo::Height(box->bounds), oneLineHeight + (static_cast<int>(lines.size()) - 1) * lineHeight);
      // The last line stands above the buttons.
      const int lastLineBottom = box->client.top + 8 + static_cast<int>(lines.size()) * lineHeight;
      for (TextButton* b : Buttons(box)) EXPECT_LE(lastLineBottom, b->bounds.top);
    }
    delete box;
  }

  // Layout 1: every line of the second box is in view, above the buttons.
  for (const char* text : {"Can't solve!\rAdjust initial value or bounds.\rThen try again.",
                           "Are you sure you want to clear variables a-z in current folder?", "second"}) {
    SCOPED_TRACE(text);
    auto* box = new MessageWindow("T", nullptr, text, gui_msgbox::kOk, 0, nullptr, 1);
    auto boxes = TextBoxes(box);
    ASSERT_EQ(boxes.size(), 2u);
    TextBox* second = boxes[1];
    EXPECT_GE(second->VisibleLines(), second->LineCount());
    EXPECT_EQ(second->bounds.bottom, 111);
    EXPECT_EQ(box->bounds.bottom, 130);
    // Three lines lift the top to 64 - 9 = 55; one or two leave it at 64. The bottom edges stay
    // put, so the box grows upwards only.
    EXPECT_EQ(box->bounds.top, 64 - (std::max(second->LineCount(), 2) - 2) * 9);
    for (TextButton* b : Buttons(box)) EXPECT_GT(b->bounds.top, second->bounds.bottom);
    delete box;
  }
  // However long text 2 is, layout 1 stays on the screen.
  std::string many;
  // The CR at the end leaves an empty line, so the text box counts 15 lines. Lifting by 13 * 9
  // would put the top at 64 - 117 = -53, above the screen, so the height has to be limited.
  for (int i = 0; i < 14; ++i) many += "line\r";
  auto* tall = new MessageWindow("T", nullptr, many.c_str(), gui_msgbox::kOk, 0, nullptr, 1);
  EXPECT_GE(tall->bounds.top, 0);
  EXPECT_EQ(tall->bounds.bottom, 130);
  for (TextBox* b : TextBoxes(tall)) EXPECT_GE(b->bounds.top, tall->bounds.top);
  delete tall;
}

}  // namespace
