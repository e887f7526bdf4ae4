// Keys at the edges of the expression go to the parent; Enter is the
// clicked signal; control characters change nothing; the select-all mark
// makes left collapse the selection.
#include "backup/matheditor/edit/math_edit.h"
#include "backup/matheditor/nodes/tests/node_fixture.h"

namespace {

class KeysTest : public mathtest::NodeTest {
 protected:
  void SetUp() override {
    NodeTest::SetUp();
    window = new kittest::WindowRecorder(kittest::R(0, 0, 159, 239), 0);
    root->Add(window, 1);
    edit = new MathEdit(kittest::R(4, 20, 20, 36), true, 12, false, 3072, 3072);
    window->Add(edit, 1);
    root->SetFocus(edit);
  }
  void Key(std::uint16_t code) {
    GuiMessage key = GuiMessage::Key(code, 0);
    key.target = edit;
    edit->Message(key);
  }
  std::string Text() {
    CalcString out;
    edit->GetFullText(out, false);
    return out.Text();
  }
  // The codes of the key messages (31) the parent got.
  std::vector<int> ForwardedKeys() const {
    std::vector<int> codes;
    for (const GuiMessage& m : window->log) {
      if (m.type == GuiMessage::kKey && m.source == edit) codes.push_back(m.code);
    }
    return codes;
  }
  kittest::WindowRecorder* window = nullptr;
  MathEdit* edit = nullptr;
};

TEST_F(KeysTest, EdgesEnterAndControlCharacters) {
  Key('a');
  Key(gui_key::kHome);
  Key(gui_key::kBackspace);  // at the start: to the parent, nothing deleted
  EXPECT_EQ(Text(), "a");
  Key(27);
  EXPECT_EQ(Text(), "a");
  Key(gui_key::kEnter);
  EXPECT_EQ(Text(), "a");
  queue->DispatchPending();
  bool clicked = false;
  for (const GuiMessage& m : window->log) clicked = clicked || (m.type == GuiMessage::SignalType(12, 8));
  EXPECT_TRUE(clicked);
  edit->SelectAll();
  Key(gui_key::kUp);  // with a selection: to the parent
  const std::vector<int> codes = ForwardedKeys();
  ASSERT_EQ(codes.size(), 2u);
  EXPECT_EQ(codes[0], gui_key::kBackspace);
  EXPECT_EQ(codes[1], gui_key::kUp);
}

TEST_F(KeysTest, LeftCollapsesASelectAllAndGrowsAKeyMadeSelection) {
  for (char c : std::string("abc")) Key(static_cast<std::uint16_t>(c));
  edit->SelectAll();
  Key(gui_key::kLeft);
  EXPECT_FALSE(edit->HasSelection());
  EXPECT_EQ(edit->Cursor().Position(), 0);
  // Backspace after a template selects it; a second one deletes it.
  edit->InsertText(CalcString("x"), false);
  edit->MoveCursorTo(MathCursor(edit->Root(), 1));
  ASSERT_TRUE(edit->ApplyTemplate(3870));
  Key('y');
  Key(gui_key::kRight);
  Key(gui_key::kBackspace);
  EXPECT_TRUE(edit->HasSelection());
  Key(gui_key::kLeft);  // a key-made selection grows
  EXPECT_TRUE(edit->HasSelection());
  EXPECT_EQ(edit->Selection().Width(), 2);
  Key(gui_key::kBackspace);
  EXPECT_EQ(Text(), "");
}

}  // namespace
