// Width-fitted text: a text that fits, a cut with the ellipsis, two-byte
// characters kept whole, a new text dropping the fitted form, and a width
// too narrow for anything.
#include "backup/framework/ui/fitted_text.h"

#include <gtest/gtest.h>

#include <string>

#include "backup/framework/controls/tests/control_fixture.h"

namespace {

using controltest::ControlTest;

const std::string kEllipsis = "\xEE\x8F";

class FittedTextTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    UseBlockGlyphs();
  }
  int Width(const std::string& text) { return owner->TextWidth(text.c_str(), GuiDefaultFont()); }
};

TEST_F(FittedTextTest, AFittingTextIsTheFullTextItself) {
  FittedTextWidget w("Mean", GuiDefaultFont());
  const char* fitted = w.FittedText(Width("Mean"), nullptr);
  EXPECT_EQ(fitted, w.FullText());
  EXPECT_FALSE(w.HasFittedForm());
}

TEST_F(FittedTextTest, ALongTextKeepsWhatFitsBeforeTheEllipsis) {
  FittedTextWidget w("abcdef", GuiDefaultFont());
  EXPECT_EQ(std::string(w.FittedText(Width("abc" + kEllipsis), nullptr)), "abc" + kEllipsis);
  EXPECT_EQ(std::string(w.FittedText(Width("abc" + kEllipsis) + 1, nullptr)), "abc" + kEllipsis);
  EXPECT_EQ(std::string(w.FittedText(Width("a" + kEllipsis), nullptr)), "a" + kEllipsis);
}

// Every lead byte of the calculator text (0x80 to 0xFE), not only the
// display font's own.
TEST_F(FittedTextTest, TwoByteCharactersAreNeverSplit) {
  for (const char* lead : {"\xEC", "\x80", "\xA1", "\xE6", "\xFE"}) {
    const std::string text = std::string("ab") + lead + "\x41" + lead + "\x42z";
    FittedTextWidget w(text.c_str(), GuiDefaultFont());
    for (int width = Width(kEllipsis); width < Width(text); ++width) {
      const std::string fitted = w.FittedText(width, nullptr);
      ASSERT_GE(fitted.size(), 2u);
      const std::string head = fitted.substr(0, fitted.size() - 2);
      EXPECT_EQ(text.compare(0, head.size(), head), 0) << width;
      // The cut lies on a character boundary of the text.
      EXPECT_TRUE(head.size() != 3 && head.size() != 5) << std::hex << int(lead[0] & 0xFF) << std::dec << " width "
                                                        << width << " head " << head.size();
      EXPECT_LE(Width(fitted), width);
    }
  }
}

TEST_F(FittedTextTest, ANewTextDropsTheFittedForm) {
  FittedTextWidget w("abcdef", GuiDefaultFont());
  w.FittedText(Width("ab" + kEllipsis), nullptr);
  EXPECT_TRUE(w.HasFittedForm());
  w.SetText("xy");
  EXPECT_FALSE(w.HasFittedForm());
  EXPECT_STREQ(w.FullText(), "xy");
  EXPECT_STREQ(w.Text(), "xy");
  w.SetFullText(nullptr);
  EXPECT_STREQ(w.FullText(), "");
}

TEST_F(FittedTextTest, TooNarrowForTheEllipsisGivesTheEmptyText) {
  FittedTextWidget w("abcdef", GuiDefaultFont());
  EXPECT_STREQ(w.FittedText(Width(kEllipsis) - 1, nullptr), "");
  EXPECT_STREQ(w.FittedText(-5, nullptr), "");
}

}  // namespace
