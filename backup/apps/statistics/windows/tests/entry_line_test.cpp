// The list entry line: Escape brings back the text from before the edit
// began (the first of two begins), the caret by byte offset counts a
// two-byte character once, and the line's byte limit.
#include <gtest/gtest.h>

#include <string>

#include "backup/apps/statistics/windows/editor/stat_list_entry_line.h"
#include "backup/apps/statistics/windows/tests/stat_screen_fixture.h"
#include "backup/widgets/gui_message.h"

namespace {

using statwin::StatListEntryLine;

class EntryLineTest : public statwintest::StatScreenTest {
 protected:
  void SetUp() override {
    StatScreenTest::SetUp();
    line = new StatListEntryLine(kittest::R(10, 200, 150, 212), 900);
    root->Add(line, 1);
  }
  std::uint16_t Key(std::uint16_t code) {
    GuiMessage key(GuiMessage::kKey, line);
    key.code = code;
    return line->Message(key);
  }
  StatListEntryLine* line = nullptr;
};

TEST_F(EntryLineTest, EscapeBringsBackTheTextOfTheFirstBegin) {
  line->SetText("12");
  line->BeginEdit();
  line->SetText("345");
  line->BeginEdit();  // a second begin keeps the first copy
  line->SetText("6789");
  line->SetEditing(true);
  Key(gui_key::kEsc);
  EXPECT_STREQ(line->Text(), "12");
  EXPECT_FALSE(line->IsEditing());

  line->EndEdit();
  EXPECT_FALSE(line->InEditMode());
  line->BeginEdit();
  line->SetText("5");
  line->SetEditing(true);
  line->EndEdit();
  EXPECT_FALSE(line->IsEditing()) << "ending the edit clears the editing flag";
  EXPECT_STREQ(line->Text(), "5") << "and keeps the text";
}

TEST_F(EntryLineTest, CaretByByteOffsetCountsTwoByteCharactersOnce) {
  line->SetText("\xee\x10" "ab");  // a two-byte character, then a and b
  struct Case {
    int offset;
    std::uint16_t caret;  // in bytes
  } cases[] = {{3, 3}, {2, 2}, {1, 0}, {0, 0}, {-1, 4}, {99, 4}};
  for (const Case& c : cases) {
    line->SetCaret(c.offset);
    EXPECT_EQ(line->CaretOffset(), c.caret) << c.offset;
  }
}

TEST_F(EntryLineTest, TheLineTakesAtMost3072Bytes) {
  const std::string full(StatListEntryLine::kMaxBytes, '1');
  line->SetText(full.c_str());
  EXPECT_TRUE(line->IsAtLimit(line->Text()));
  EXPECT_TRUE(line->IsOverLimit((full + "1").c_str()));
  EXPECT_FALSE(line->IsOverLimit(full.c_str()));
}

}  // namespace
