// The math edit control: typing, templates around a selection, deletion,
// undo and the size limits.
#include "backup/matheditor/edit/math_edit.h"
#include "backup/matheditor/edit/math_entry_box.h"
#include "backup/framework/editing/edit_line.h"
#include "backup/matheditor/nodes/math_grid_nodes.h"
#include "backup/matheditor/nodes/math_node_search.h"
#include "backup/matheditor/nodes/math_one_child_nodes.h"
#include "backup/matheditor/nodes/math_text_node.h"
#include "backup/matheditor/nodes/tests/node_fixture.h"
#include "backup/widgets/calc_screen.h"
#include "backup/widgets/draw/caret.h"
#include "backup/widgets/modal_memento.h"

namespace {

class MathEditTest : public mathtest::NodeTest {
 protected:
  void SetUp() override {
    NodeTest::SetUp();
    window = new Window(kittest::R(0, 0, 159, 239), 0);
    root->Add(window, 1);
    edit = new MathEdit(kittest::R(4, 20, 20, 36), true, 12, false, limit, limit);
    window->Add(edit, 1);
    root->SetFocus(edit);
  }
  std::string Text(bool mark = false) {
    CalcString out;
    edit->GetFullText(out, mark);
    return out.Text();
  }
  void Type(const char* text) {
    for (const char* p = text; *p != '\0'; ++p) {
      GuiMessage key = GuiMessage::Key(static_cast<unsigned char>(*p), 0);
      key.target = edit;
      edit->Message(key);
    }
  }
  void Key(std::uint16_t code) {
    GuiMessage key = GuiMessage::Key(code, 0);
    key.target = edit;
    edit->Message(key);
  }
  Window* window = nullptr;
  MathEdit* edit = nullptr;
  std::int16_t limit = 3072;
};

TEST_F(MathEditTest, TypingBuildsTheTextAndTheFractionTakesTheSelection) {
  Type("1+x");
  EXPECT_EQ(Text(), "1+x");
  edit->SelectAll();
  EXPECT_EQ(Text(true), "select(1+x)");
  ASSERT_TRUE(edit->ApplyTemplate(3863));
  Type("2");
  EXPECT_EQ(Text(), "((1+x)/(2))");
  edit->Undo();
  EXPECT_EQ(Text(), "((1+x)/())");
  edit->Undo();
  EXPECT_EQ(Text(), "((1+x)/(2))");
}

TEST_F(MathEditTest, TemplatesWithoutSelectionWaitForTheirContent) {
  struct Row {
    int command;
    const char* typed;
    const char* text;
  };
  const Row rows[] = {{3869, "a+b", "(a+b)"}, {3879, "x", "{x}"},     {3870, "x", "abs(x)"},
                      {3875, "2", "\xEE\x50(2)"}, {3862, "x", "\xEE\x02^(x)"}, {3873, "3", "()^(1/(3))"},
                      {3878, "2", "log(2,)"}};
  for (const Row& r : rows) {
    edit->InsertText(CalcString(""), false);
    edit->MoveCursorTo(MathCursor(edit->Root(), 0));
    ASSERT_TRUE(edit->ApplyTemplate(r.command)) << r.command;
    Type(r.typed);
    EXPECT_EQ(Text(), r.text) << r.command;
  }
  EXPECT_FALSE(edit->ApplyTemplate(3861));
}

TEST_F(MathEditTest, CommandTemplatesTakeTheirPartsInOrder) {
  struct Row {
    int command;
    const char* typed;  // '>' moves right, '^' up
    const char* text;
  };
  const Row rows[] = {
      {3876, "k>1^n>k", "\xEE\x51(k,k,1,n)"},
      {3872, "k>1^n>k", "\xEE\x52(k,k,1,n)"},
      {3866, "x>0+>1/x", "lim(1/x,x,0,+1)"},
      {3865, "f", "\xEE\x53(f)"},
      {3864, "x", "diff(,x)"},
      {3867, "1", "[[1,],[,]]"},
      {3874, "x+y=1", "solve({x+y=1,},{})"},
  };
  for (const Row& r : rows) {
    edit->InsertText(CalcString(""), false);
    edit->MoveCursorTo(MathCursor(edit->Root(), 0));
    ASSERT_TRUE(edit->ApplyTemplate(r.command)) << r.command;
    for (const char* p = r.typed; *p != '\0'; ++p) {
      if (*p == '>') {
        Key(gui_key::kRight);
      } else if (*p == '^') {
        Key(gui_key::kUp);
      } else {
        const char one[2] = {*p, 0};
        Type(one);
      }
    }
    EXPECT_EQ(Text(), r.text) << r.command;
  }
}

TEST_F(MathEditTest, MatrixKeysGrowTheMatrixAroundTheCaret) {
  struct Row {
    int command;
    const char* text;
  };
  // From the caret in a cell of a bracketed 2 x 2 matrix: a row (3 x 2,
  // caret at row 2, column 0) or a column (2 x 3, caret at row 0, column 2).
  const Row rows[] = {{3868, "[[1,],[,],[9,]]"}, {3877, "[[1,,9],[,,]]"}, {3867, "[[1,,9],[,,],[,,]]"}};
  for (const Row& r : rows) {
    edit->InsertText(CalcString(""), false);
    edit->MoveCursorTo(MathCursor(edit->Root(), 0));
    ASSERT_TRUE(edit->ApplyTemplate(3867));
    Type("1");
    ASSERT_TRUE(edit->ApplyTemplate(r.command));
    Type("9");
    EXPECT_EQ(Text(), r.text) << r.command;
  }
  // In a system, the system key adds one equation.
  edit->InsertText(CalcString(""), false);
  edit->MoveCursorTo(MathCursor(edit->Root(), 0));
  ASSERT_TRUE(edit->ApplyTemplate(3874));
  Type("a");
  ASSERT_TRUE(edit->ApplyTemplate(3874));
  Type("c");
  EXPECT_EQ(Text(), "solve({a,,c},{})");
}

TEST_F(MathEditTest, BackspaceSelectsATemplateThenDeletesItOrDissolvesAFraction) {
  Type("a");
  ASSERT_TRUE(edit->ApplyTemplate(3869));
  Type("b");
  Key(gui_key::kRight);  // out of the parenthesis
  Key(gui_key::kBackspace);
  EXPECT_TRUE(edit->HasSelection());
  Key(gui_key::kBackspace);
  EXPECT_EQ(Text(), "a");
  // A fraction over x with an empty top: backspace in the top leaves x.
  edit->InsertText(CalcString(""), false);
  edit->MoveCursorTo(MathCursor(edit->Root(), 0));
  ASSERT_TRUE(edit->ApplyTemplate(3863));
  Key(gui_key::kDown);
  Type("x");
  Key(gui_key::kUp);
  Key(gui_key::kBackspace);
  EXPECT_EQ(Text(), "x");
  // Both parts empty: the fraction goes as a whole.
  edit->InsertText(CalcString(""), false);
  edit->MoveCursorTo(MathCursor(edit->Root(), 0));
  ASSERT_TRUE(edit->ApplyTemplate(3863));
  Key(gui_key::kBackspace);
  EXPECT_EQ(Text(), "");
}

// One undo after a template put round a block of matrix cells brings the
// block back as the selection: the next key replaces the block, as it
// would have before the template.
TEST_F(MathEditTest, UndoAfterATemplateOnABlockOfCellsRestoresTheBlock) {
  ASSERT_TRUE(edit->ApplyTemplate(3867));
  Type("1");
  Key(gui_key::kRight);
  Type("2");
  Key(gui_key::kDown);
  Key(gui_key::kLeft);
  Type("3");
  Key(gui_key::kRight);
  Type("4");
  ASSERT_EQ(Text(), "[[1,2],[3,4]]");
  MathNode* matrix = nullptr;
  for (int i = 0; matrix == nullptr; ++i) {
    MathNode* n = MathNodeAt(edit->Root().Get(), i);
    ASSERT_NE(n, nullptr);
    if (n->TypeId() == MathMatrixNode::kTypeId) matrix = n;
  }
  auto* grid = static_cast<MathGridNode*>(matrix);
  // A drag from the first cell to the last, as the pointer makes it.
  const MathPoint from = MathCursor(grid->CellAt(0, 0), 0).CaretPoint();
  const MathPoint to = MathCursor(grid->CellAt(1, 1), 1).CaretPoint();
  edit->PointerDown(GuiPoint{from.x, static_cast<std::int16_t>(from.y + 2)});
  edit->PointerMove(GuiPoint{to.x, static_cast<std::int16_t>(to.y + 2)});
  edit->PointerUp(GuiPoint{to.x, static_cast<std::int16_t>(to.y + 2)});
  ASSERT_TRUE(edit->HasSelection());
  ASSERT_EQ(edit->Selection().Node()->TypeId(), MathSubMatrixNode::kTypeId);
  ASSERT_TRUE(edit->ApplyTemplate(3869));
  EXPECT_EQ(Text(), "[[(1),2],[3,4]]");
  edit->Undo();
  EXPECT_EQ(Text(), "[[1,2],[3,4]]");
  ASSERT_TRUE(edit->HasSelection());
  EXPECT_EQ(edit->Selection().Node()->TypeId(), MathSubMatrixNode::kTypeId);
  Type("z");
  EXPECT_EQ(Text(), "[[z]]");
}

// A block of cells maps into a copy of the tree as a block of the same rows
// and columns over the copy's own matrix.
TEST_F(MathEditTest, ABlockOfCellsTranslatesIntoACopyAsTheSameBlock) {
  MathNodeHandle matrix(MathMatrixNode::Make(3, 3));
  ASSERT_TRUE(matrix.IsSet());
  MathNodeHandle view(new MathSubMatrixNode(matrix, 1, 0, 2, 1));
  MathNodeHandle copy(matrix->Clone());
  const MathRange moved = MathTranslateRange(matrix.Get(), copy.Get(), MathRange(view, 0, 2));
  ASSERT_TRUE(moved.Node().IsSet());
  ASSERT_EQ(moved.Node()->TypeId(), MathSubMatrixNode::kTypeId);
  const auto* block = static_cast<const MathSubMatrixNode*>(moved.Node().Get());
  EXPECT_TRUE(block->Matrix().RefersTo(copy.Get()));
  EXPECT_EQ(block->FirstRow(), 1);
  EXPECT_EQ(block->FirstColumn(), 0);
  EXPECT_EQ(block->Rows(), 2);
  EXPECT_EQ(block->Columns(), 2);
  EXPECT_EQ(moved.Start(), 0);
  EXPECT_EQ(moved.End(), 2);
}

// A row wider than the 16-bit coordinates can hold, though inside the node
// and character limits, is refused as a limit refuses: InsertNode answers
// false and an edit that would make it goes back, the content unchanged.
TEST_F(MathEditTest, ARowWiderThanTheCoordinatesIsRefusedLikeALimit) {
  root->SetFocus(nullptr);
  window->Destroy(edit);
  edit = new MathEdit(kittest::R(4, 20, 20, 36), true, 12, false, 6000, 6000);
  window->Add(edit, 1);
  root->SetFocus(edit);
  // The widest row the control takes, found by halving.
  int fits = 1, refused = 4500;
  ASSERT_FALSE(edit->InsertNode(mathtest::WideRow(refused), false));
  while (refused - fits > 1) {
    const int n = (fits + refused) / 2;
    (edit->InsertNode(mathtest::WideRow(n), false) ? fits : refused) = n;
  }
  EXPECT_GT(fits, 1000);
  ASSERT_TRUE(edit->InsertNode(mathtest::WideRow(fits), false));
  EXPECT_GT(edit->Root()->Width(), 30000);
  EXPECT_GT(edit->bounds.right, edit->bounds.left);
  const std::string before = Text();
  // Refused whole: the content stays the widest row.
  EXPECT_FALSE(edit->InsertNode(mathtest::WideRow(fits + 1), false));
  EXPECT_FALSE(edit->InsertNode(mathtest::WideRow(fits + 1), true));
  EXPECT_EQ(Text(), before);
  // Typing into the last cell until the row no longer fits: the keys that
  // would overflow it change nothing.
  edit->MoveCursorTo(MathCursor(edit->Root(), edit->Root()->Length()));
  Key(gui_key::kLeft);
  for (int i = 0; i < 8; ++i) Type("2");
  const std::string typed = Text();
  EXPECT_EQ(typed.substr(0, before.size() - 2), before.substr(0, before.size() - 2));
  EXPECT_LT(typed.size(), before.size() + 8);
  EXPECT_GT(edit->Root()->Width(), 30000);
}

TEST_F(MathEditTest, AChangeBeyondTheLimitsRollsBackSilently) {
  root->SetFocus(nullptr);
  window->Destroy(edit);
  edit = new MathEdit(kittest::R(4, 20, 20, 36), true, 12, false, 10, 3);
  window->Add(edit, 1);
  root->SetFocus(edit);
  Type("abcd");
  EXPECT_EQ(Text(), "abc");
  EXPECT_FALSE(edit->InsertText(CalcString("abcdef"), false));
  EXPECT_EQ(Text(), "abc");
  EXPECT_TRUE(edit->InsertText(CalcString("abcdef"), true));
  EXPECT_EQ(Text(), "abcdef");
  // A template beyond the node limit leaves the expression as it was.
  root->SetFocus(nullptr);
  window->Destroy(edit);
  edit = new MathEdit(kittest::R(4, 20, 20, 36), true, 12, false, 2, 10);
  window->Add(edit, 1);
  root->SetFocus(edit);
  Type("ab");
  EXPECT_TRUE(edit->ApplyTemplate(3863));
  EXPECT_EQ(Text(), "ab");
  Type("c");
  EXPECT_EQ(Text(), "abc");
}

// The control shows the kit's one shared caret: the focus moving between a
// kit edit line and the control moves that caret, so only one bar is ever
// on the screen; losing the focus takes it off, the blink toggles it, and
// the control gives back its use of the caret when it goes.
TEST_F(MathEditTest, TheCaretIsTheKitsSharedCaret) {
  auto* line = new EditLine(kittest::R(4, 60, 80, 72), "abc", 13, edit_style::kEditable, 40);
  window->Add(line, 1);
  root->SetFocus(edit);
  const std::uint32_t uses = GuiCaretUseCount();
  Type("1+x");
  CalcScreen* screen = GuiGetCalcScreen();
  ASSERT_NE(screen, nullptr);
  // Ink in the caret bar's two columns at the end of 1+x, below the caret
  // line's top (nothing else is drawn there).
  const Rect bar = edit->CaretScreenRect();
  auto mathBarInk = [&] {
    int ink = 0;
    for (int y = bar.top + 1; y < bar.bottom; ++y)
      for (int x = bar.left; x <= bar.right; ++x) ink += screen->At(x, y) == CalcScreen::kBlack ? 1 : 0;
    return ink;
  };
  EXPECT_EQ(bar.right - bar.left, 1);  // the edit kind's bar is two pixels wide
  ASSERT_EQ(GuiGetCaretOwner(), edit);
  TextCursor* cursor = GuiCurrentCursor();
  ASSERT_NE(cursor, nullptr);
  EXPECT_EQ(cursor, &GuiAcquireCaret()->Cursor());
  EXPECT_EQ(cursor->shown, 1u);
  EXPECT_EQ(cursor->blinkPhase, TextCursor::kDrawn);
  EXPECT_EQ(cursor->bar.left, bar.left);
  const int drawn = mathBarInk();
  EXPECT_EQ(drawn, 2 * (bar.bottom - bar.top - 1));
  // The blink takes the bar off and puts it back.
  GuiMessage blink(GuiMessage::kTimer, GuiAcquireCaret());
  blink.code = static_cast<std::uint16_t>(TextCursor::kTimerId);
  GuiAcquireCaret()->Message(blink);
  EXPECT_EQ(mathBarInk(), 0);
  GuiAcquireCaret()->Message(blink);
  EXPECT_EQ(mathBarInk(), drawn);

  // To the edit line: the caret goes with the focus, the control's bar is gone.
  root->SetFocus(line);
  EXPECT_EQ(GuiGetCaretOwner(), line);
  EXPECT_EQ(mathBarInk(), 0);
  EXPECT_FALSE(edit->HasCaret());
  // Redrawing the control while the line has the focus leaves the caret there.
  edit->Redraw();
  EXPECT_EQ(GuiGetCaretOwner(), line);
  EXPECT_EQ(mathBarInk(), 0);

  // Back: one caret again, on the control at its cursor.
  root->SetFocus(edit);
  EXPECT_EQ(GuiGetCaretOwner(), edit);
  edit->MoveCursorTo(MathCursor(edit->Root(), edit->Root()->Length()));
  EXPECT_EQ(GuiCurrentCursor()->shown, 1u);
  EXPECT_EQ(GuiCurrentCursor()->bar.left, bar.left);
  EXPECT_EQ(mathBarInk(), drawn);

  // Losing the focus to no widget takes the bar off and switches it off.
  root->SetFocus(root);
  EXPECT_EQ(mathBarInk(), 0);
  EXPECT_EQ(GuiCurrentCursor()->shown, 0u);
  EXPECT_EQ(GuiCurrentCursor()->enabled, 0u);

  // The control's use of the caret goes with it; the line's stays.
  window->Destroy(edit);
  edit = nullptr;
  EXPECT_EQ(GuiCaretUseCount(), uses - 1);
  EXPECT_EQ(GuiCaretExists(), 1);
  window->Destroy(line);
  EXPECT_EQ(GuiCaretExists(), 0);
}

}  // namespace

namespace {

class MathEditModes : public MathEditTest {};

TEST_F(MathEditModes, ModesFontsWrappingAndTheMemento) {
  Type("ab");
  // Setting the read-only mode it already has changes nothing.
  const std::uint8_t before = edit->Mode();
  edit->SetMode2(false);
  EXPECT_EQ(edit->Mode(), before);
  // Wrapping needs a selection.
  edit->WrapSelection(CalcString("sin("), CalcString(")"));
  EXPECT_EQ(Text(), "ab");
  edit->SelectAll();
  edit->WrapSelection(CalcString("sin("), CalcString(")"));
  EXPECT_EQ(Text(), "sin(ab)");
  // The font walk gives the top-level text the second font and back.
  EXPECT_FALSE(edit->UsesFont1());
  edit->ToggleFont();
  EXPECT_TRUE(edit->UsesFont1());
  edit->ToggleFont();
  EXPECT_FALSE(edit->UsesFont1());
  // An empty text pasted takes no undo snapshot.
  edit->PasteText(CalcString(""));
  edit->Undo();
  EXPECT_EQ(Text(), "ab");  // the undo went back over the wrap, not the empty paste
  // The memento restores the cursor by node index while focused.
  edit->MoveCursorTo(MathCursor(edit->Root(), 1));
  GuiMementoHolder holder;
  GuiMessage save(GuiMessage::kSaveState, edit);
  save.SetPointer(&holder);
  edit->Message(save);
  ASSERT_NE(holder.memento, nullptr);
  edit->MoveCursorTo(MathCursor(edit->Root(), 2));
  holder.memento->Restore();
  EXPECT_EQ(edit->Cursor().Position(), 1);
  // Taken without the focus, it restores nothing.
  MathEdit elsewhere(kittest::R(4, 80, 20, 96), true, 13, false, 3072, 3072);
  window->Add(&elsewhere, 0);
  root->SetFocus(&elsewhere);
  ASSERT_NE(root->Focus(), edit);
  GuiMementoHolder other;
  save.SetPointer(&other);
  edit->Message(save);
  root->SetFocus(edit);
  edit->MoveCursorTo(MathCursor(edit->Root(), 2));
  ASSERT_NE(other.memento, nullptr);
  other.memento->Restore();
  EXPECT_EQ(edit->Cursor().Position(), 2);
  window->Remove(&elsewhere, 0);
}

TEST_F(MathEditModes, AReadOnlyControlSelectsWithoutTheMarkAndRefusesChanges) {
  MathEdit shown(kittest::R(4, 80, 20, 96), true, 13, true, 3072, 3072);
  shown.InsertText(CalcString("x+1"), false);
  shown.SelectAll();
  EXPECT_TRUE(shown.HasSelection());
  EXPECT_EQ(shown.Mode() & MathEdit::kSelectAllMark, 0);
  shown.PasteText(CalcString("2"));
  EXPECT_FALSE(shown.ApplyTemplate(3861));
  EXPECT_TRUE(shown.ApplyTemplate(3869));  // handled, nothing changed
  CalcString text;
  shown.GetFullText(text, false);
  EXPECT_STREQ(text.Text(), "x+1");
}

}  // namespace

namespace {

class MathEditPointer : public MathEditTest {
 protected:
  void Press(int x) { edit->PointerDown(GuiPoint{static_cast<std::int16_t>(x), 4}); }
  void Move(int x) { edit->PointerMove(GuiPoint{static_cast<std::int16_t>(x), 4}); }
  void Release(int x) { edit->PointerUp(GuiPoint{static_cast<std::int16_t>(x), 4}); }
};

TEST_F(MathEditPointer, DraggingTheOwnSelectionMovesItAndReleasingOnItOnlyClearsIt) {
  Type("abcd");
  Press(1);
  Move(12);
  Release(12);
  ASSERT_TRUE(edit->HasSelection());
  EXPECT_EQ(Text(true), "select(ab)cd");
  // Pressed and released inside the selection: it is only cleared.
  Press(5);
  Release(6);
  EXPECT_FALSE(edit->HasSelection());
  EXPECT_EQ(Text(), "abcd");
  // Selected again and dragged to the end: the text moves.
  Press(1);
  Move(12);
  Release(12);
  ASSERT_TRUE(edit->HasSelection());
  Press(5);
  Move(15);
  Move(23);
  Release(23);
  EXPECT_EQ(Text(), "cdab");
  // One undo brings the text back where it was.
  edit->Undo();
  EXPECT_EQ(Text(), "abcd");
}

// The drop's undo snapshot is taken while the drag source's state is still
// current; whatever the undo restores, the edit must go on editing.
TEST_F(MathEditPointer, AfterUndoingAMoveTheEditStillTakesTapsAndKeys) {
  struct Case {
    int undos;
    bool tapFirst;
    const char* afterUndo;
    const char* typed;
  };
  const Case cases[] = {
      // The selection comes back; a tap beside it places the caret at the end.
      {1, true, "select(ab)cd", "abcd9"},
      // Undo and redo: the moved text again, the caret after the drop.
      {2, false, "cdab", "cdab9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.undos);
    edit->SelectAll();
    edit->DeleteSelectionNow();
    Type("abcd");
    Press(1);
    Move(12);
    Release(12);
    Press(5);
    Move(15);
    Move(23);
    Release(23);
    ASSERT_EQ(Text(), "cdab");
    for (int i = 0; i < c.undos; ++i) edit->Undo();
    EXPECT_EQ(Text(true), c.afterUndo);
    if (c.tapFirst) {
      Press(23);
      Release(23);
      EXPECT_FALSE(edit->HasSelection());
    }
    Type("9");
    EXPECT_EQ(Text(), c.typed);
  }
}

}  // namespace

namespace {

// Two controls in one window, driven through the root as the screen would:
// the press, the moves and the release find their widget by the kit's own
// hit test and pointer capture.
class MathEditDragBetween : public mathtest::NodeTest {
 protected:
  void SetUp() override {
    NodeTest::SetUp();
    window = new Window(kittest::R(0, 0, 159, 239), 0);
    root->Add(window, 1);
    source = new MathEdit(kittest::R(4, 20, 120, 36), false, 12, false, 3072, 3072);
    target = new MathEdit(kittest::R(4, 60, 120, 76), false, 13, false, 3072, 3072);
    window->Add(source, 1);
    window->Add(target, 1);
  }
  static std::string Text(MathEdit* e, bool mark = false) {
    CalcString out;
    e->GetFullText(out, mark);
    return out.Text();
  }
  void Pen(std::uint16_t type, int x, int y) {
    Send(GuiMessage::Point(type, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)));
  }
  Window* window = nullptr;
  MathEdit* source = nullptr;
  MathEdit* target = nullptr;
};

TEST_F(MathEditDragBetween, ASelectionDroppedOnAnotherControlIsCopiedThere) {
  source->InsertText(CalcString("1+x"), false);
  target->InsertText(CalcString("ab"), false);
  root->SetFocus(source);
  source->SelectAll();
  ASSERT_TRUE(source->HasSelection());
  const int sx = source->client.left + 4;
  const int sy = source->client.top + 4;
  Pen(GuiMessage::kPenDown, sx, sy);
  EXPECT_TRUE(root->IsDragSource(source));
  Pen(GuiMessage::kPenMove, sx + 2, sy);
  // Over the other control: the source gives up the capture and the target,
  // told by the root that the pointer entered, takes it for the drag.
  const int tx = target->client.right - 2;
  const int ty = target->client.top + 4;
  Pen(GuiMessage::kPenMove, tx, ty);
  EXPECT_EQ(root->TopCapture(), target);
  Pen(GuiMessage::kPenMove, tx - 1, ty);
  Pen(GuiMessage::kPenUp, tx - 1, ty);
  EXPECT_EQ(Text(target), "ab1+x");
  EXPECT_EQ(Text(source), "1+x");
  EXPECT_EQ(root->Focus(), target);
  EXPECT_FALSE(root->PointerCaptured());
  EXPECT_FALSE(root->IsDragSource(source));
  // The drop is one change of the target: its undo takes it back.
  target->Undo();
  EXPECT_EQ(Text(target), "ab");
}

// An entry box hands its whole viewport to its edit, which is as narrow as
// its content: the release that comes right where the drag entered the box,
// beside the content, still drops there.
TEST_F(MathEditDragBetween, AReleaseWhereTheDragEntersAnEntryBoxDropsThere) {
  auto* box = new MathEntryBox(GuiPoint{4, 100}, GuiPoint{120, 114}, 0, 14, gui_border::kThin, false, 3072, 3072);
  window->Add(box, 1);
  MathEdit* line = box->Edit();
  line->InsertText(CalcString("7"), false);
  source->InsertText(CalcString("1+x"), false);
  root->SetFocus(source);
  source->SelectAll();
  const int sx = source->client.left + 4;
  const int sy = source->client.top + 4;
  const int tx = box->client.left + 60;
  const int ty = box->client.top + 4;
  ASSERT_GT(tx, line->clip.right);
  Pen(GuiMessage::kPenDown, sx, sy);
  Pen(GuiMessage::kPenMove, tx, ty);
  Pen(GuiMessage::kPenUp, tx, ty);
  EXPECT_EQ(Text(line), "71+x");
  EXPECT_EQ(Text(source), "1+x");
  EXPECT_FALSE(root->PointerCaptured());
}

TEST_F(MathEditDragBetween, ADragReleasedBackOnItsSourceStaysThere) {
  source->InsertText(CalcString("abcd"), false);
  root->SetFocus(source);
  source->SelectAll();
  const int sx = source->client.left + 4;
  const int sy = source->client.top + 4;
  Pen(GuiMessage::kPenDown, sx, sy);
  Pen(GuiMessage::kPenMove, target->client.left + 4, target->client.top + 4);
  // Back over the source, released inside its own selection.
  Pen(GuiMessage::kPenMove, sx, sy);
  Pen(GuiMessage::kPenMove, sx + 1, sy);
  Pen(GuiMessage::kPenUp, sx + 1, sy);
  EXPECT_EQ(Text(source), "abcd");
  EXPECT_EQ(Text(target), "");
  EXPECT_FALSE(root->PointerCaptured());
}

}  // namespace
