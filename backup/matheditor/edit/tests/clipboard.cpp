// Cut, copy and paste through the main window's clip data, and the clip
// data item of an expression.
#include <vector>

#include "backup/framework/input/clip_data.h"
#include "backup/framework/windows/app_main_window.h"
#include "backup/matheditor/edit/math_edit.h"
#include "backup/matheditor/nodes/math_binary_nodes.h"
#include "backup/matheditor/nodes/math_grid_nodes.h"
#include "backup/matheditor/nodes/math_one_child_nodes.h"
#include "backup/matheditor/nodes/tests/memory_data_file.h"
#include "backup/matheditor/nodes/tests/node_fixture.h"

namespace {

using mathtest::Linear;
using mathtest::Text;

// Checks that cut, copied and pasted expressions keep their structure. The fixture puts a focused,
// writable edit into a main window, which holds the clip data, while the root holds the
// clipboard's text. The tests drive the edit directly and compare its content in linear text form;
// the last one needs no edit and passes a clip through a byte buffer.
class ClipboardTest : public mathtest::NodeTest {
 protected:
  void SetUp() override {
    NodeTest::SetUp();
    main = new AppMainWindow(kittest::R(0, 0, 159, 239), 40);
    root->Add(main, 0);
    edit = new MathEdit(kittest::R(4, 40, 20, 56), true, 12, false, 3072, 3072);
    main->Add(edit, 1);
    root->SetFocus(edit);
  }
  // Hides mathtest::Text inside the tests, which is why they write that name in full when they
  // build nodes.
  std::string Text(bool mark = false) {
    CalcString out;
    edit->GetFullText(out, mark);
    return out.Text();
  }
  // The cast to unsigned char keeps characters above 127 from becoming negative key codes.
  void Type(const char* text) {
    for (const char* p = text; *p != '\0'; ++p) {
      GuiMessage key = GuiMessage::Key(static_cast<unsigned char>(*p), 0);
      key.target = edit;
      edit->Message(key);
    }
  }
  AppMainWindow* main = nullptr;
  MathEdit* edit = nullptr;
};

TEST_F(ClipboardTest, CutAndPasteMoveATemplateAndTheTextGoesToTheClipboard) {
  ASSERT_TRUE(edit->ApplyTemplate(3863));
  Type("1");
  edit->SelectAll();
  edit->Cut();
  EXPECT_EQ(Text(), "");
  ASSERT_NE(main->Clip(), nullptr);
  // The 1 went into the numerator and the denominator stayed empty, hence the empty brackets.
  EXPECT_STREQ(root->ClipboardText(), "((1)/())");
  Type("2+");
  EXPECT_EQ(edit->Paste(), 1);
  EXPECT_EQ(Text(), "2+((1)/())");
  // A read-only control refuses the paste.
  MathEdit shown(kittest::R(4, 80, 20, 96), true, 13, true, 3072, 3072);
  EXPECT_EQ(shown.Paste(), 0);
}

TEST_F(ClipboardTest, AMatrixPastedIntoASelectedBlockFillsItFromItsTopLeft) {
  std::vector<MathNodeHandle> cells;
  for (const char* t : {"a", "b", "c", "d", "e", "f", "g", "h", "i"}) cells.push_back(mathtest::Text(t));
  MathNodeHandle matrix(MathMatrixNode::Make(cells, 3, 3));
  ASSERT_TRUE(edit->InsertNode(MathNodeHandle(new MathBracketNode(matrix)), false));
  // The clip: a 1 x 2 matrix of x and y.
  std::vector<MathNodeHandle> clipCells = {mathtest::Text("x"), mathtest::Text("y")};
  main->SetClipData(new NodeClipData(MathNodeHandle(MathMatrixNode::Make(clipCells, 1, 2))));
  // Select the block of cells (1,1) to (2,2).
  auto* grid = static_cast<MathGridNode*>(matrix.Get());
  // Rows and columns count from 0, so the block holds e, f, h and i. The selection runs from
  // before e to after i and so crosses cells, which makes its node a sub-matrix.
  edit->MoveCursorTo(MathCursor(grid->CellAt(1, 1), 0));
  edit->SelectTo(MathCursor(grid->CellAt(2, 2), 1));
  ASSERT_TRUE(edit->HasSelection());
  ASSERT_EQ(edit->Selection().Node()->TypeId(), MathSubMatrixNode::kTypeId);
  EXPECT_EQ(edit->Paste(), 1);
  // The clip has one row, so x and y replace e and f, while h and i stay although they were
  // selected.
  EXPECT_EQ(Text(), "[[a,b,c],[d,x,y],[g,h,i]]");
}

TEST_F(ClipboardTest, AFractionClipSavesAndReadsBack) {
  NodeClipData clip(MathNodeHandle(new MathFractionNode(mathtest::Text("1+x"), mathtest::Text("2"))));
  std::vector<std::uint8_t> bytes;
  {
    McsStream s;
    mathtest::OpenWriter(s, &bytes);
    clip.WriteTo(s);
    s.Finish();
    clip.WriteTo(s);
  }
  McsStream s;
  mathtest::OpenReader(s, &bytes);
  std::unique_ptr<ClipData> back(ClipData::ReadFrom(s));
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(s.Ok());
  MathNodeHandle node;
  back->GetNode(node);
  ASSERT_TRUE(node.IsSet());
  // The type is checked besides the text, so that a plain text node with the same characters would
  // not pass.
  EXPECT_EQ(node->TypeId(), MathFractionNode::kTypeId);
  EXPECT_EQ(Linear(node.Get()), "((1+x)/(2))");
}

}  // namespace
