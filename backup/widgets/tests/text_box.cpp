// The multi-line text box: line breaking, the window of line starts,
// the length cap and appending, scrolling by pages and by the bar.
#include "backup/widgets/text_box.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backup/widgets/draw/scroll_bar.h"
#include "backup/widgets/tests/kit_fixture.h"

namespace {

using kittest::KitTest;
using kittest::R;

// Every character drawn as a solid block, so that lines show on the screen.
bool SolidGlyph(std::uint16_t, bool, GuiGlyph* glyph) {
  static const std::uint8_t ink[3 * 7] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  glyph->width = 3;
  glyph->height = 7;
  glyph->ink = ink;
  return true;
}

class TextBoxTest : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    GuiSetGlyphSource(&SolidGlyph);
  }
  void TearDown() override {
    GuiSetGlyphSource(nullptr);
    KitTest::TearDown();
  }
  TextBox* Box(const char* text, std::uint16_t style = 0x2001, std::uint16_t maxLength = 0xFFFF,
               const Rect& where = R(10, 10, 109, 109)) {
    auto* box = new TextBox(where, 7, style, text, maxLength);
    root->Add(box, 1);
    return box;
  }
  static std::string Line(TextBox* box, int line) {
    int length = 0;
    const char* p = box->LinePointer(line, &length);
    return p != nullptr ? std::string(p, static_cast<std::size_t>(length)) : std::string("<none>");
  }
  // Lines L0, L1, ... joined by CR LF, none after the last.
  static std::string Numbered(int lines) {
    std::string s;
    for (int i = 0; i < lines; ++i) s += (i > 0 ? "\r\n" : "") + ("L" + std::to_string(i));
    return s;
  }
};

// A CR or CR LF at the end leaves an empty last line after it; only a
// final LF has no line after it.
TEST_F(TextBoxTest, LineEndsSplitTheTextAndOnlyATrailingLfAddsNoLine) {
  struct Case {
    const char* text;
    std::vector<std::string> lines;
    std::uint16_t style = 0x2001;
    int right = 109;
  } cases[] = {
      {"", {}},
      {"A\r\nB", {"A", "B"}},
      {"A\rB\nC", {"A", "B", "C"}},
      {"A\n", {"A"}},
      {"A\n\nB", {"A", "", "B"}},
      {"\xEE\x0D" "x\ry", {"\xEE\x0D" "x", "y"}},  // a CR as second byte ends nothing
      // ... nor is it taken for the line end's CR: the line keeps it whole.
      {"n\n\xEE\x0D\n\xEC" "xy", {"n", "\xEE\x0D", "\xEC" "xy"}},
      {"\xEE\x0D\r\nB", {"\xEE\x0D", "B"}},
      {"A\r", {"A", ""}},
      {"A\r\n", {"A", ""}},
      {"A\n\r", {"A", "", ""}},
      {"\r", {"", ""}},
      {"A\r\r\n", {"A", "", ""}},
      {"\xEE\x0D", {"\xEE\x0D"}},  // a two-byte character at the end is no line end
      {"\xEE\x0D\r", {"\xEE\x0D", ""}},
      // The message box's word-wrapped style in a narrow box.
      {"a\r", {"a", ""}, 0x0441, 49},
      {"the\r", {"the", ""}, 0x0441, 49},
      {"a,b\r\n", {"a,b", ""}, 0x0441, 49},
      {"a\n", {"a"}, 0x0441, 49},
  };
  for (const Case& c : cases) {
    TextBox* box = Box(c.text, c.style, 0xFFFF, R(10, 10, c.right, 109));
    EXPECT_EQ(box->LineCount(), std::max<int>(1, static_cast<int>(c.lines.size()))) << c.text;
    for (std::size_t i = 0; i < c.lines.size(); ++i) EXPECT_EQ(Line(box, static_cast<int>(i)), c.lines[i]) << c.text;
    EXPECT_EQ(Line(box, static_cast<int>(std::max<std::size_t>(1, c.lines.size()))), "<none>") << c.text;
    ScrollInfo info;
    box->VerticalScrollInfo(&info);
    EXPECT_EQ(info.maximum, std::max<int>(1, static_cast<int>(c.lines.size()))) << c.text;
    root->Remove(box, 0);
    delete box;
  }
}

TEST_F(TextBoxTest, WordWrapBreaksAfterTheLastSpaceAndALongWordAtTheWidth) {
  TextBox* box = Box("aaaa bbbb cccc dddd eeee ffff gggg hhhh", 0x2001 | 0x0400);
  ASSERT_GT(box->LineCount(), 1);
  const int maxWidth = geo::Width(box->client) - 5;
  for (int i = 0; i < box->LineCount(); ++i) {
    const std::string line = Line(box, i);
    const std::string trimmed = line.substr(0, line.find_last_not_of(' ') + 1);
    EXPECT_LT(box->TextWidth(trimmed.c_str(), box->TextMixin::Font()), maxWidth) << line;
    if (i + 1 < box->LineCount()) {
      EXPECT_EQ(line.back(), ' ') << line;
    }
  }
  const std::string word(60, 'w');
  TextBox* narrow = Box(word.c_str(), 0x2001 | 0x0400);
  ASSERT_GT(narrow->LineCount(), 1);
  std::string joined;
  for (int i = 0; i < narrow->LineCount(); ++i) joined += Line(narrow, i);
  EXPECT_EQ(joined, word);
  EXPECT_GE(narrow->TextWidth(Line(narrow, 0).c_str(), narrow->TextMixin::Font()) +
                narrow->TextWidth("w", narrow->TextMixin::Font()),
            maxWidth);
}

TEST_F(TextBoxTest, WithoutWrapNothingIsMeasured) {
  TextBox* box = Box("a long line that runs well past the right edge of the box");
  EXPECT_EQ(box->LineCount(), 1);
  EXPECT_EQ(box->WidestLine(), 0);
  ScrollInfo info;
  box->HorizontalScrollInfo(&info);
  EXPECT_EQ(info.maximum, 13);
}

TEST_F(TextBoxTest, TheMaximumLengthIsCappedAndCutsNeverSplitACharacter) {
  struct Case {
    std::uint16_t given;
    std::uint16_t kept;
  } cases[] = {{0xFFFF, 0xF000}, {0xF001, 0xF000}, {0xF000, 0xF000}, {100, 100}};
  for (const Case& c : cases) {
    TextBox* box = Box(nullptr, 0x2001, c.given);
    EXPECT_EQ(box->MaxLength(), c.kept);
    root->Remove(box, 0);
    delete box;
  }
  const std::string huge(70000, 'x');
  TextBox* big = Box(huge.c_str());
  EXPECT_EQ(big->Length(), 0xF000);
  TextBox* small = Box("abcd\xEE\x10zz", 0x2001, 5);
  EXPECT_EQ(small->Length(), 4);  // the split two-byte character goes whole
}

TEST_F(TextBoxTest, TheTableOfLineStartsMovesWithTheLinesAskedFor) {
  const std::string text = Numbered(300);
  TextBox* box = Box(text.c_str());
  EXPECT_EQ(box->LineCount(), 300);
  EXPECT_EQ(box->TableFirst(), 0);
  EXPECT_EQ(Line(box, 130), "L130");
  EXPECT_EQ(box->TableFirst(), 80);
  EXPECT_EQ(Line(box, 10), "L10");
  EXPECT_EQ(box->TableFirst(), 0);
  EXPECT_EQ(Line(box, 299), "L299");
  EXPECT_EQ(Line(box, 300), "<none>");
  EXPECT_EQ(box->LineOffset(1), 4);
  EXPECT_EQ(box->LineCount(), 300);  // asking past the end keeps the count
}

TEST_F(TextBoxTest, PagingStopsOnTheLastPage) {
  const std::string text = Numbered(40);
  TextBox* box = Box(text.c_str());
  const int visible = box->VisibleLines();
  ASSERT_GT(visible, 1);
  GuiMessage down = GuiMessage::Key(gui_key::kPageDown, 0);
  for (int i = 0; i < 10; ++i) box->Message(down);
  EXPECT_EQ(box->TopLine(), 40 - visible);
  GuiMessage up = GuiMessage::Key(gui_key::kPageUp, 0);
  box->Message(up);
  EXPECT_EQ(box->TopLine(), 40 - 2 * visible);
  for (int i = 0; i < 10; ++i) box->Message(up);
  EXPECT_EQ(box->TopLine(), 0);
}

TEST_F(TextBoxTest, AppendingToAFullTextDropsItsFrontAndShowsTheEnd) {
  const std::string first = Numbered(10);  // 10 lines of 4 or 5 bytes
  TextBox* box = Box(first.c_str(), 0x2001, 60);
  box->AppendText("\xEE\x10" "new1\r\nnew2\r\nnew3\r\nnew4\r\n", 1);
  EXPECT_LE(box->Length(), 60);
  const std::string text(box->Text());
  EXPECT_EQ(text.substr(text.size() - 6), "new4\r\n");
  EXPECT_EQ(Line(box, box->LineCount() - 2), "new4");
  EXPECT_EQ(Line(box, box->LineCount() - 1), "");  // the line after the final CR LF
  EXPECT_EQ(box->TopLine(), std::max(0, box->LineCount() - box->VisibleLines()));
  // An appended text longer than the box keeps its own end.
  TextBox* empty = Box(nullptr, 0x2001, 10);
  empty->AppendText("0123456789abcdef", 0);
  EXPECT_STREQ(empty->Text(), "6789abcdef");
  empty->AppendText("XY", 0);
  EXPECT_STREQ(empty->Text(), "89abcdefXY");
}

TEST_F(TextBoxTest, TheVerticalBarScrollsTheLinesOnTheScreen) {
  std::string text;  // lines of different lengths, told apart on the screen
  for (int i = 0; i < 40; ++i) text += std::string(static_cast<std::size_t>(i % 7 + 1), 'x') + "\r\n";
  TextBox* box = Box(text.c_str());
  box->SetScrollMode(gui_scroll::kVerticalAuto);
  GuiMessage redraw(GuiMessage::kRedraw, box);
  box->Message(redraw);
  CalcScreen* screen = GuiGetCalcScreen();
  const auto rows = [&] {
    std::vector<std::uint8_t> out;
    for (int y = box->client.top + 2; y < box->client.top + 2 + 3 * box->LineHeight(); ++y) {
      for (int x = box->client.left + 2; x < box->client.left + 40; ++x) out.push_back(screen->At(x, y));
    }
    return out;
  };
  const std::vector<std::uint8_t> atTop = rows();
  GuiMessage scroll(GuiMessage::kVScroll, box);
  scroll.code = 0;
  scroll.SetU32(0, 2);
  box->Message(scroll);
  EXPECT_EQ(box->TopLine(), 2);
  const std::vector<std::uint8_t> moved = rows();
  EXPECT_NE(moved, atTop);
  // Drawing the box whole from line 2 gives the same pixels as the move.
  box->Message(redraw);
  EXPECT_EQ(rows(), moved);
  scroll.code = 2;
  scroll.SetU32(0, 0);
  box->Message(scroll);
  EXPECT_EQ(rows(), atTop);
}

TEST_F(TextBoxTest, RightAlignedAndCentredLinesSitWhereTheStyleSays) {
  for (std::uint16_t align : {std::uint16_t{0x20}, std::uint16_t{0x80}}) {
    TextBox* box = Box("I", static_cast<std::uint16_t>(0x2001 | align));
    GuiMessage redraw(GuiMessage::kRedraw, box);
    box->Message(redraw);
    CalcScreen* screen = GuiGetCalcScreen();
    int leftmost = 999;
    for (int y = box->client.top + 2; y < box->client.top + 2 + box->LineHeight(); ++y) {
      for (int x = box->client.left + 2; x < box->client.right; ++x) {
        if (screen->At(x, y) == 1) leftmost = std::min(leftmost, x);
      }
    }
    const int width = box->TextWidth("I", box->TextMixin::Font());
    if (align == 0x20) {
      EXPECT_GE(leftmost, box->client.right - width) << align;
    } else {
      const int centre = box->client.left + (geo::Width(box->client) - width) / 2;
      EXPECT_GE(leftmost, centre) << align;
      EXPECT_LT(leftmost, centre + width) << align;
    }
    root->Remove(box, 0);
    delete box;
  }
}

}  // namespace

namespace {

TEST_F(TextBoxTest, LineDownAndUpGoThroughTheBarAndStopAtTheEnds) {
  std::string text;
  for (int i = 0; i < 20; ++i) text += "line\r\n";
  auto* box = new TextBox(R(10, 10, 109, 69), 7, 0x2001, text.c_str(), 0xFFFF);
  root->Add(box, 1);
  EXPECT_EQ(box->LineUp(), 0);  // no bar yet
  box->SetScrollMode(gui_scroll::kVerticalAlways);
  ASSERT_NE(box->VerticalBar(), nullptr);
  EXPECT_EQ(box->LineUp(), 0);  // already at the top
  EXPECT_EQ(box->LineDown(), 1);
  Settle();
  EXPECT_EQ(box->TopLine(), 1);
  EXPECT_EQ(box->LineUp(), 1);
  Settle();
  EXPECT_EQ(box->TopLine(), 0);
  box->ScrollToEnd();
  EXPECT_EQ(box->TopLine(), 21 - box->VisibleLines());  // 20 lines and the empty one after them
  EXPECT_EQ(box->LineDown(), 0);
}

}  // namespace
