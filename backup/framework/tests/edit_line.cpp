// The applications' input line: undo through the main window, dragging
// the selection within a line and onto another one, the drop marker and
// automatic scrolling, and the copy and paste buttons.
#include "backup/framework/editing/edit_line.h"

#include <gtest/gtest.h>

#include <string>

#include "backup/framework/input/clip_data.h"
#include "backup/framework/tests/framework_fixture.h"
#include "backup/framework/ui/app_ui_helpers.h"
#include "backup/widgets/draw/caret.h"

namespace fwtest {
namespace {

// Drives input lines on one pane with keys, pen messages and button signals, and reads back text,
// caret, undo text and drag state. A drag starts with a press inside the selection, which only
// arms it; leaving the selection or the line turns it into a real drag, and further moves place
// the drop marker. On release the receiving line gets the text from the line that has the focus,
// so the source must be focused and dragging. The same line moves the text, another line inserts a
// copy. The copy and paste tests add a third line with its own buttons.
class EditLineTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    pane = new Pane;
    main->SetPane(nullptr, pane, 1);
    const Rect& c = pane->client;
    line = new EditLine(R(c.left + 4, c.top + 4, c.left + 100, c.top + 14), "abcdef", 11, edit_style::kEditable, 40);
    other = new EditLine(R(c.left + 4, c.top + 30, c.left + 100, c.top + 40), "XYZ", 12, edit_style::kEditable, 40);
    pane->Add(line, 1);
    pane->Add(other, 1);
    // Set last because adding a line can take the focus. The drag tests depend on line being the
    // focused one, and the focus also selects its text, so tests that type press End first.
    root->SetFocus(line);
  }
  void Key(std::uint16_t code) { Send(GuiMessage::Key(code, 0)); }
  void Undo() {
    GuiMessage m(app_msg::kUndo, nullptr);
    Send(m);
  }
  // The middle of the character at offset, in screen coordinates.
  static int MidX(EditLine* l, int offset) {
    // Both points stop at the end of the text, so for an offset at or past the last one this gives
    // the end and not the middle of a character.
    return (l->PointOfOffset(offset).x + l->PointOfOffset(offset + 1).x) / 2;
  }
  static int MidY(EditLine* l) { return (l->bounds.top + l->bounds.bottom) / 2; }
  // Constructing a std::string from a null pointer is undefined, so a line without text is read as
  // empty.
  static std::string TextOf(EditLine* l) { return l->Text() != nullptr ? l->Text() : ""; }

  Pane* pane = nullptr;
  EditLine* line = nullptr;
  EditLine* other = nullptr;
};

TEST_F(EditLineTest, UndoRestoresTheTextBeforeTheLastChangeAndASecondUndoRedoes) {
  Key(gui_key::kEnd);  // off the selection the focus brought
  Key('g');
  Key('h');
  ASSERT_EQ(TextOf(line), "abcdefgh");
  EXPECT_EQ(main->CurrentInputClient(), &line->Client());
  // Undo keeps one earlier text and swaps it with the current one. After 'h' the stored text is
  // "abcdefg", so the second undo returns to "abcdefgh" and does not go further back to "abcdef".
  Undo();
  EXPECT_EQ(TextOf(line), "abcdefg");
  Undo();
  EXPECT_EQ(TextOf(line), "abcdefgh");
  line->Client().Activate();
  other->Client().Activate();  // the main window drops the line: it forgets
  EXPECT_STREQ(line->UndoText().Text(), "");
}

TEST_F(EditLineTest, ArrowKeysLeaveTheUndoTextAlone) {
  Key(gui_key::kEnd);
  Key('g');
  for (std::uint16_t arrow : {gui_key::kLeft, gui_key::kRight, gui_key::kUp, gui_key::kDown}) Key(arrow);
  // The stored text dates from before 'g'. Four arrows have passed since, and had they been
  // remembered like other keys it would now read "abcdefg".
  EXPECT_STREQ(line->UndoText().Text(), "abcdef");
  Key(gui_key::kHome);  // any other key remembers the text as it stood
  EXPECT_STREQ(line->UndoText().Text(), "abcdefg");
}

TEST_F(EditLineTest, DraggingTheSelectionToTheRightMovesItAndPutsTheCaretAfterIt) {
  line->Select(1, 3);  // "bc"
  const int y = MidY(line);
  Send(At(GuiMessage::kPenDown, MidX(line, 1), y));
  EXPECT_EQ(line->Drag(), EditLine::kPressedInSelection);
  // The selection ends at offset 3 and this point lies in the character at offset 4, so the move
  // leaves the selection and starts the drag.
  Send(At(GuiMessage::kPenMove, MidX(line, 4) - 1, y));
  EXPECT_EQ(line->Drag(), EditLine::kDragging);
  EXPECT_TRUE(line->IsDragSource());
  Send(At(GuiMessage::kPenMove, line->PointOfOffset(5).x, y));
  EXPECT_TRUE(line->DropMarkerShown());
  Send(At(GuiMessage::kPenUp, line->PointOfOffset(5).x, y));
  // Offset 5 counts the text with "bc" still in it. Taking "bc" out leaves "adef" and shifts the
  // drop point to 3, which gives "ade" + "bc" + "f" and the caret at 3 + 2 = 5.
  EXPECT_EQ(TextOf(line), "adebcf");
  EXPECT_EQ(line->CaretOffset(), 5);
  EXPECT_EQ(line->HasSelection(), 0);
  EXPECT_FALSE(line->DropMarkerShown());
  EXPECT_EQ(line->Drag(), EditLine::kIdle);
  // Removing and inserting count as one change, so a single undo brings back the original text.
  Undo();
  EXPECT_EQ(TextOf(line), "abcdef");
}

TEST_F(EditLineTest, DroppingOntoAnotherLineInsertsACopyAndLeavesTheSourceAlone) {
  line->Select(0, 2);  // "ab"
  const int y = MidY(line);
  Send(At(GuiMessage::kPenDown, MidX(line, 0), y));
  Send(At(GuiMessage::kPenMove, MidX(line, 0) + 1, y));  // still inside: nothing yet
  EXPECT_EQ(line->Drag(), EditLine::kPressedInSelection);
  GuiMessage left = At(GuiMessage::kPointerLeft, MidX(line, 0), y);
  // The message is aimed at the source line by hand. Leaving the line starts the drag even though
  // no move went outside the selection.
  left.target = line;
  Send(left);
  EXPECT_EQ(line->Drag(), EditLine::kDragging);
  const int oy = MidY(other);
  const int ox = other->PointOfOffset(1).x;
  Send(At(GuiMessage::kPenMove, ox, oy));  // first move only enters the other line
  Send(At(GuiMessage::kPenMove, ox, oy));
  EXPECT_TRUE(other->DropMarkerShown());
  Send(At(GuiMessage::kPenUp, ox, oy));
  EXPECT_EQ(TextOf(other), "XabYZ");
  EXPECT_EQ(TextOf(line), "abcdef");
  EXPECT_EQ(root->Focus(), other);
  // The copy went in at offset 1 and is two characters long, so the caret lands behind it at 3.
  EXPECT_EQ(other->CaretOffset(), 3);
  EXPECT_EQ(line->Drag(), EditLine::kIdle);  // it lost the focus
  EXPECT_FALSE(line->IsDragSource());
}

TEST_F(EditLineTest, ADropWithoutADraggedTextChangesNothing) {
  CalcString text;
  EXPECT_FALSE(other->RequestDropText(text));  // the focused line is not dragging
  // With no focused line there is nobody to ask for the text, which must fail just like asking a
  // line that is not dragging.
  root->SetFocus(nullptr);
  EXPECT_FALSE(other->RequestDropText(text));
  Send(At(GuiMessage::kPenMove, MidX(other, 1), MidY(other)));
  GuiMessage up = At(GuiMessage::kPenUp, MidX(other, 1), MidY(other));
  up.target = other;
  Send(up);
  EXPECT_EQ(TextOf(other), "XYZ");
}

TEST_F(EditLineTest, PressingInsideTheSelectionAndReleasingPlacesTheCaretThere) {
  line->Select(1, 4);
  const int y = MidY(line);
  const int x = line->PointOfOffset(2).x;
  Send(At(GuiMessage::kPenDown, x, y));
  // No move came between press and release, so no drag began. The caret can only be placed now,
  // since at the press it was still open whether the selection would be dragged.
  Send(At(GuiMessage::kPenUp, x, y));
  EXPECT_EQ(line->HasSelection(), 0);
  EXPECT_EQ(line->CaretOffset(), 2);
  EXPECT_EQ(TextOf(line), "abcdef");
}

TEST_F(EditLineTest, OnlyTheDraggingSourceAnswersTheDropRequest) {
  ClipHolder holder;
  GuiMessage ask(app_msg::kAskClip, line);
  // The line answers by filling this holder through the pointer, so the same message can be sent
  // again later and the holder checked after each attempt.
  ask.SetPointer(&holder);
  line->Select(2, 4);
  line->Message(ask);
  // A selection alone is not enough to answer; the line must be dragging it.
  EXPECT_EQ(holder.Held(), nullptr);
  Send(At(GuiMessage::kPenDown, MidX(line, 2), MidY(line)));
  Send(At(GuiMessage::kPenMove, MidX(line, 5), MidY(line)));
  line->Message(ask);
  ASSERT_NE(holder.Held(), nullptr);
  CalcString text;
  holder.Held()->GetText(text);
  EXPECT_STREQ(text.Text(), "cd");
}

TEST_F(EditLineTest, OffsetsAndPointsAgreeOnTheVisibleText) {
  EXPECT_EQ(line->OffsetAtX(line->client.left - 5), 0);
  // Six characters have seven caret positions, 0 to 6, and each must survive the trip to a point
  // and back.
  for (int offset = 0; offset <= 6; ++offset) {
    EXPECT_EQ(line->OffsetAtX(line->PointOfOffset(offset).x), offset) << offset;
  }
  EXPECT_EQ(line->OffsetAtX(line->client.right), 6);
  EXPECT_EQ(line->PointOfOffset(99).x, line->PointOfOffset(6).x);
}

TEST_F(EditLineTest, DraggingToAnEdgeScrollsTheLongLineBothWays) {
  auto* longLine = new EditLine(R(10, 100, 60, 110), "0123456789abcdefghijklmnopqrstuvwxyz", 13, edit_style::kEditable, 80);
  pane->Add(longLine, 1);
  EXPECT_EQ(longLine->AutoScrollDirection(longLine->client.left + 2), EditLine::kScrollLeft);
  EXPECT_EQ(longLine->AutoScrollDirection(longLine->client.left + 10), EditLine::kNoScroll);
  EXPECT_EQ(longLine->AutoScrollDirection(longLine->client.right - 2), EditLine::kScrollRight);
  ASSERT_EQ(longLine->FirstVisible(), 0);
  // Reaching the edge scrolls one step at once, without waiting for the timer, and takes the caret
  // along to the first visible character.
  longLine->UpdateAutoScroll(longLine->client.right);
  EXPECT_EQ(longLine->AutoScroll(), EditLine::kScrollRight);
  const int forward = longLine->FirstVisible();
  EXPECT_GT(forward, 0);
  EXPECT_EQ(longLine->CaretOffset(), forward);
  GuiMessage tick(GuiMessage::kTimer, longLine);
  // The tick is handed to the line directly, so the test does not depend on real time. The code
  // marks it as the scrolling timer's.
  tick.code = EditLine::kAutoScrollTimer;
  longLine->Message(tick);
  EXPECT_GT(longLine->FirstVisible(), forward);
  longLine->UpdateAutoScroll(longLine->client.left);
  EXPECT_EQ(longLine->AutoScroll(), EditLine::kScrollLeft);
  // Two equal steps to the right would put the first visible character at twice forward, so a
  // smaller value shows that the step to the left was taken at once.
  EXPECT_LT(longLine->FirstVisible(), forward + forward);
  EXPECT_EQ(longLine->CaretOffset(), longLine->LastVisible() + 1);
  longLine->StopAutoScroll();
  EXPECT_EQ(longLine->AutoScroll(), EditLine::kNoScroll);
}

class CopyPasteLineTest : public EditLineTest {
 protected:
  void SetUp() override {
    EditLineTest::SetUp();
    cp = new CopyPasteEditLine(R(10, 120, 100, 140), "hello", 14, edit_style::kEditable, 40);
    pane->Add(cp, 1);
    GuiMessage show(GuiMessage::kShow, cp);
    cp->Message(show);
    root->SetFocus(line);  // adding it gave it the focus
  }
  // The button reports its click to the line, wherever the focus is.
  void Click(Widget* button) {
    button->NotifyParent(gui_signal::kClicked);
    Settle();
  }
  CopyPasteEditLine* cp = nullptr;
};

TEST_F(CopyPasteLineTest, TheLineIsSeventeenPixelsHighWithTheButtonsAtItsRightEnd) {
  // The height asked for was 21 rows, 120..140; the line makes itself 120..136. The buttons share
  // row 128, and the text area ends at column 83, left of both.
  EXPECT_EQ(cp->bounds.bottom - cp->bounds.top + 1, 17);
  EXPECT_EQ(cp->CopyButton()->bounds, R(89, 120, 100, 128));
  EXPECT_EQ(cp->PasteButton()->bounds, R(89, 128, 100, 136));
  EXPECT_EQ(cp->client, R(16, 123, 83, 133));
  EXPECT_EQ(cp->CopyButton()->TypeCode(), app_type::kToolButton);
  // Not being selectable keeps the buttons from taking the focus when they are clicked.
  EXPECT_FALSE(cp->CopyButton()->HasStatus(gui_status::kSelectable));
}

TEST_F(CopyPasteLineTest, TheCopyButtonCopiesItsOwnLineNotTheFocusedOne) {
  root->SetClipboardText("before");
  Click(cp->CopyButton());  // nothing selected: nothing copied
  EXPECT_STREQ(root->ClipboardText(), "before");
  cp->Select(1, 3);
  // Both lines now have a selection and the other one has the focus, so a copy that followed the
  // focus would yield "abcdef" and not "el".
  line->Select(0, 6);
  root->SetFocus(line);
  Click(cp->CopyButton());
  EXPECT_STREQ(root->ClipboardText(), "el");
  EXPECT_EQ(root->Focus(), line);
}

TEST_F(CopyPasteLineTest, ThePasteButtonPastesIntoItsLineAndCanBeUndone) {
  root->SetClipboardText("XY");
  // The caret goes behind "hello" so that the paste appends; pasting over a selection would
  // replace text instead.
  cp->SetCaretOffset(5);
  Click(cp->PasteButton());
  EXPECT_STREQ(cp->Text(), "helloXY");
  EXPECT_STREQ(cp->UndoText().Text(), "hello");
}

TEST(EditLineMarks, TheMarksAreTenBySevenOneBitPictures) {
  for (const GuiBitmap* mark : {&EditLineCopyMark(), &EditLinePasteMark()}) {
    // Ten by seven leaves a margin of one pixel on each side within the 12 by 9 pixel buttons.
    EXPECT_EQ(mark->width, 10);
    EXPECT_EQ(mark->height, 7);
    EXPECT_EQ(mark->bitsPerPixel, 1);
  }
  EXPECT_EQ(EditLineCopyMark().pixels[2], 0x04);   // the arrow's tip
  EXPECT_EQ(EditLinePasteMark().pixels[2], 0x3C);  // the tray's edge
}

}  // namespace
}  // namespace fwtest
