// The program editor's editing mode: keys edit the text at the caret, the
// save command and the "Save changes?" answers write the item back (or
// keep the window), and what a function's body may hold.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backup/apps/program/prg_edit_text.h"
#include "backup/apps/program/prg_editor_window.h"
#include "backup/apps/program/tests/prg_window_fixture.h"
#include "backup/framework/windows/app_main_window.h"
#include "backup/memstore/program/prg_item_header.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/store/mcs_le_bytes.h"
#include "backup/program/prg_store_program.h"
#include "backup/widgets/calc_screen.h"
#include "backup/widgets/draw/screen.h"
#include "backup/widgets/gui_message.h"
#include "backup/widgets/modal_memento.h"
#include "backup/widgets/tests/kit_fixture.h"

namespace {

// Answer takes no parameters, so the reply it gives and the count of its calls live out here,
// where a test can set the one and read the other.
std::uint16_t answer = 0;
int asked = 0;
std::uint16_t Answer() {
  ++asked;
  return answer;
}

class EditorEdit : public prgtest::ProgramWindowTest {
 protected:
  // Each test starts from the stored text 1+2, a carriage return, 3+4. That is seven characters
  // with the second line starting at offset 4, and the offsets expected below are counted from
  // this.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ProgramWindowTest::SetUp());
    ASSERT_EQ(PrgStoreProgram("main", "prog", memstore::kProgramKindPlain, "1+2\r3+4", ""), 0);
    asked = 0;
    PrgEditorWindow::SetSaveQuestion(Answer);
  }
  // The question is taken out before the base fixture is torn down, so nothing that happens
  // afterwards reaches Answer.
  void TearDown() override {
    PrgEditorWindow::SetSaveQuestion(nullptr);
    ProgramWindowTest::TearDown();
  }

  // The window in the main window's pane with the focus (a window shown
  // before goes, its changes not saved).
  PrgEditorWindow* Open(const char* name) {
    // Putting a window in the pane can make the previous one ask about its changes. 1007 lets it
    // go without saving; then the test's own reply is put back and the count zeroed, so only
    // questions asked after Open are counted.
    const std::uint16_t kept = answer;
    answer = 1007;
    window = new PrgEditorWindow(app_layout::kWholeRect, main, "main", name, false);
    main->SetPane(nullptr, window, 1);
    root->SetFocus(window->EditText());
    answer = kept;
    asked = 0;
    return window;
  }
  // Keys as the focused text widget gets them; its signals reach the window.
  void Keys(std::initializer_list<std::uint16_t> codes) {
    for (std::uint16_t code : codes) {
      GuiMessage key(GuiMessage::kKey, window->EditText());
      key.code = code;
      window->EditText()->Message(key);
      // No message loop runs here, so the queue is emptied by hand after each key. Messages for
      // the window are delivered to it, which is how it learns that the text changed; those for
      // other targets are dropped.
      GuiMessage changed;
      while (GuiGetMessageQueue()->TryPop(&changed)) {
        if (changed.target == window) window->Message(changed);
      }
    }
  }
  void Type(const std::string& text) {
    // The inner cast keeps a character above 0x7F from being sign-extended into a different key
    // code.
    for (char c : text) Keys({static_cast<std::uint16_t>(static_cast<std::uint8_t>(c))});
  }
  // Reads the body from the store and not from the widget, so it shows what was really saved. A
  // failed lookup gives a marker text, since a std::string must not be built from a null pointer.
  static std::string StoredBody(const char* name) {
    const char* text = nullptr;
    int kind = -1;
    if (TokFunctionKind("main", name, nullptr, &text, &kind) != 0 || text == nullptr) return "<none>";
    return text;
  }
  // Gives the window's reply to the quit message: 0 lets it close, 1 keeps it. The message does
  // not destroy the window, so tests go on reading its state afterwards.
  std::uint16_t Close() {
    GuiMessage quit(GuiMessage::kQuit, window);
    return window->Message(quit);
  }

  // The window of the latest Open. A pointer kept from before another Open must not be used,
  // because that window has been replaced in the pane.
  PrgEditorWindow* window = nullptr;
};

TEST_F(EditorEdit, KeysEditAtTheCaret) {
  struct Case {
    const char* what;
    std::initializer_list<std::uint16_t> keys;
    const char* text;
    int line;
    int column;
  };
  using namespace gui_key;
  // Lines and columns count from 0, and the caret starts at the start of the text. In the third
  // case Right moves it to column 1 and Down to column 1 of the second line, so x lands between 3
  // and + and the caret ends at column 2. Delete at a line's end removes the carriage return,
  // which joins the two lines.
  const Case cases[] = {
      {"type at the start", {'9'}, "91+2\r3+4", 0, 1},
      {"end of line, type", {kEnd, '5'}, "1+25\r3+4", 0, 4},
      {"down keeps the column", {kRight, kDown, 'x'}, "1+2\r3x+4", 1, 2},
      {"right across the line end", {kEnd, kRight, 'y'}, "1+2\ry3+4", 1, 1},
      {"left across the line start", {kDown, kHome, kLeft, 'z'}, "1+2z\r3+4", 0, 4},
      {"delete joins lines", {kEnd, kDelete}, "1+23+4", 0, 3},
      {"backspace at the start does nothing", {kBackspace}, "1+2\r3+4", 0, 0},
      {"backspace", {kRight, kBackspace}, "+2\r3+4", 0, 0},
      {"enter breaks the line", {kRight, kEnter}, "1\r+2\r3+4", 1, 0},
      {"up on the first line stays", {kUp, 'q'}, "q1+2\r3+4", 0, 1},
      {"down on the last line stays", {kDown, kDown, kDown, 'w'}, "1+2\rw3+4", 1, 1},
  };
  for (const Case& c : cases) {
    // A fresh window for each case loads the stored text again, since the edits of the case before
    // were never saved.
    Open("prog");
    Keys(c.keys);
    EXPECT_EQ(std::string(window->EditText()->Text()), c.text) << c.what;
    EXPECT_EQ(window->EditText()->CaretLine(), c.line) << c.what;
    EXPECT_EQ(window->EditText()->CaretColumn(), c.column) << c.what;
  }
}

// Keys with Shift extend a selection from where the caret was; the next
// key replaces, deletes or ends it.
TEST_F(EditorEdit, SelectionsByShiftKeys) {
  struct Step {
    std::uint16_t code;
    bool shift;
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
    const char* text;
    int caret;
  };
  using namespace gui_key;
  // In the second case Shift+Down reaches offset 4, so the selection takes in the first line with
  // its carriage return and Delete leaves 3+4. In the fifth, two characters are selected with the
  // caret at 2; Left drops the selection and moves to 1, so x goes in after the 1. Shift+End
  // leaves the caret where it was, hence y at the very start.
  const Case cases[] = {
      {"shift right twice, a character replaces", {{kRight, true}, {kRight, true}, {'9', false}}, "92\r3+4", 1},
      {"shift down, delete", {{kDown, true}, {kDelete, false}}, "3+4", 0},
      {"shift right, backspace", {{kRight, true}, {kBackspace, false}}, "+2\r3+4", 0},
      {"shift right, enter", {{kRight, true}, {kEnter, false}}, "\r+2\r3+4", 1},
      {"shift right, left ends it and moves", {{kRight, true}, {kRight, true}, {kLeft, false}, {'x', false}},
       "1x+2\r3+4", 2},
      {"shift up on the first line keeps it", {{kRight, true}, {kUp, true}, {kDelete, false}}, "+2\r3+4", 0},
      {"shift end is not a selection key", {{kEnd, true}, {'y', false}}, "y1+2\r3+4", 1},
  };
  for (const Case& c : cases) {
    Open("prog");
    for (const Step& step : c.steps) {
      GuiMessage key(GuiMessage::kKey, window->EditText());
      key.code = step.code;
      // The Shift state travels in the message's first 32-bit word. Keys never sets it, so these
      // messages are built here.
      key.SetU32(0, step.shift ? 1U : 0U);
      window->EditText()->Message(key);
    }
    EXPECT_EQ(std::string(window->EditText()->Text()), c.text) << c.what;
    EXPECT_EQ(window->EditText()->CaretOffset(), c.caret) << c.what;
  }
}

TEST_F(EditorEdit, CutCopyAndPaste) {
  Open("prog");
  PrgEditText* edit = window->EditText();
  auto shiftRight = [&] {
    GuiMessage key(GuiMessage::kKey, edit);
    key.code = gui_key::kRight;
    key.SetU32(0, 1);
    edit->Message(key);
  };
  auto send = [&](std::uint16_t type) {
    GuiMessage m(type, edit);
    edit->Message(m);
  };
  shiftRight();
  shiftRight();
  send(GuiMessage::kCopy);
  EXPECT_STREQ(root->ClipboardText(), "1+");
  // Copying leaves the selection in place, so the cut takes the same two characters.
  send(GuiMessage::kCut);
  EXPECT_EQ(std::string(edit->Text()), "2\r3+4");
  // After the cut five characters are left and End on the last line puts the caret at offset 5;
  // pasting two more takes it to 7.
  Keys({gui_key::kDown, gui_key::kEnd});
  send(GuiMessage::kPaste);
  EXPECT_EQ(std::string(edit->Text()), "2\r3+41+");
  EXPECT_EQ(edit->CaretOffset(), 7);
  // A paste past the widget's limit does nothing.
  const std::string big(PrgEditorWindow::kMaxTextBytes, 'a');
  root->SetClipboardText(big.c_str());
  send(GuiMessage::kPaste);
  EXPECT_EQ(std::string(edit->Text()), "2\r3+41+");
  // Losing the focus ends the selection.
  shiftRight();
  // The caret stands at the end of the text, where Shift+Right finds nothing to select. One step
  // back leaves it a character to take.
  Keys({gui_key::kLeft});
  shiftRight();
  EXPECT_TRUE(edit->HasSelection());
  send(GuiMessage::kFocusLost);
  EXPECT_FALSE(edit->HasSelection());
}

TEST_F(EditorEdit, ThePointerPlacesTheCaretAndDragsASelection) {
  Open("prog");
  PrgEditText* edit = window->EditText();
  const int left = edit->client.left + 1;
  // The text starts two pixels below the client's top, so this is one pixel into the second line.
  const int secondLine = edit->client.top + 2 + edit->LineHeight() + 1;
  auto pen = [&](std::uint16_t type, int x, int y) {
    GuiMessage m(type, edit);
    m.SetPoint(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
    edit->Message(m);
  };
  pen(GuiMessage::kPenDown, left, secondLine);
  pen(GuiMessage::kPenUp, left, secondLine);
  EXPECT_EQ(edit->CaretOffset(), 4) << "the start of the second line";
  EXPECT_FALSE(edit->HasSelection());
  // Dragging begins with the press itself, before the pointer has moved, and ends with the
  // release.
  pen(GuiMessage::kPenDown, left, secondLine);
  EXPECT_NE(edit->State() & PrgEditText::kDragging, 0);
  // The right edge lies beyond the short line's last character, so the selection stops at the
  // line's end, offset 7.
  pen(GuiMessage::kPenMove, edit->client.right, secondLine);
  pen(GuiMessage::kPenUp, edit->client.right, secondLine);
  EXPECT_EQ(edit->State() & PrgEditText::kDragging, 0);
  ASSERT_TRUE(edit->HasSelection());
  EXPECT_NE(edit->State() & PrgEditText::kSelectionShown, 0);
  EXPECT_EQ(edit->SelectionStart(), 4);
  EXPECT_EQ(edit->SelectionEnd(), 7);
  // The typed character replaces the selected 3+4.
  Keys({'z'});
  EXPECT_EQ(std::string(edit->Text()), "1+2\rz");
  // Below the last line the pointer finds the last line.
  pen(GuiMessage::kPenDown, left, edit->client.bottom - 1);
  pen(GuiMessage::kPenUp, left, edit->client.bottom - 1);
  EXPECT_EQ(edit->CaretOffset(), 4);
}

// Up and Down keep the caret's x position on the screen: under a wide
// character the caret lands fewer characters in than under narrow ones.
TEST_F(EditorEdit, UpAndDownKeepTheCaretsPlaceOnTheScreen) {
  ASSERT_EQ(PrgStoreProgram("main", "widths", memstore::kProgramKindPlain, "iiiiii\rWWWWWW", ""), 0);
  Open("widths");
  PrgEditText* edit = window->EditText();
  Screen* screen = GuiGetScreen();
  const int narrow = screen->TextWidth("i", edit->Font(), 1);
  const int wide = screen->TextWidth("W", edit->Font(), 1);
  // With a font of equal widths the column would stay the same whether or not the position on the
  // screen is kept, and the test would prove nothing.
  ASSERT_LT(narrow * 2, wide) << "the test needs a proportional font: i " << narrow << ", W " << wide;
  Keys({gui_key::kEnd, gui_key::kDown});
  EXPECT_EQ(edit->CaretLine(), 1);
  // Six narrow characters reach about 6·narrow pixels: the nearest boundary
  // among the wide ones, far fewer than six.
  const int expected = (6 * narrow + wide / 2) / wide;
  EXPECT_EQ(edit->CaretColumn(), expected);
  Keys({gui_key::kUp});
  EXPECT_EQ(edit->CaretLine(), 0);
  // The way back is worked out from where the caret stands now, not from the column it first left.
  // With widths 2 and 5 it stands at 10, and (10 + 1) / 2 gives column 5 and not 6; min holds the
  // result to the line's six characters.
  EXPECT_EQ(edit->CaretColumn(), std::min(6, (expected * wide + narrow / 2) / narrow));
}

// A line longer than the widget scrolls sideways to keep the caret shown
// and comes back at its start.
TEST_F(EditorEdit, ALongLineScrollsSidewaysWithTheCaret) {
  ASSERT_EQ(PrgStoreProgram("main", "long", memstore::kProgramKindPlain,
                            "123456789+123456789+123456789+123456789+123456789\r1", ""),
            0);
  Open("long");
  PrgEditText* edit = window->EditText();
  EXPECT_EQ(edit->HorizontalOffset(), 0);
  Keys({gui_key::kEnd});
  EXPECT_GT(edit->HorizontalOffset(), 0);
  Screen* screen = GuiGetScreen();
  // The lines start two pixels inside the client and are shifted left by the offset. The caret is
  // on the first line, so its offset in the text is also the number of characters to measure
  // before it.
  const int caretX = edit->client.left + 2 - edit->HorizontalOffset() +
                     screen->TextWidth(edit->Text(), edit->Font(), edit->CaretOffset());
  EXPECT_LE(caretX, edit->client.right - 1);
  EXPECT_GE(caretX, edit->client.left + 1);
  // Back at the start the lines move right until the caret is one pixel
  // inside the client's left edge.
  Keys({gui_key::kHome});
  // This holds when the offset is 1, so coming back does not restore the 0 the window opened with.
  EXPECT_EQ(edit->client.left + 2 - edit->HorizontalOffset(), edit->client.left + 1);
}

// Focus: the caret is shown while the widget has it, and keys edit only
// then; coming back to a caret at the very start puts it at the end,
// unless the widget is told to leave it.
TEST_F(EditorEdit, FocusShowsTheCaretAndBringsItToTheEnd) {
  Open("prog");
  PrgEditText* edit = window->EditText();
  EXPECT_EQ(edit->CaretOffset(), 0) << "the window's first focus puts the caret at the start";
  EXPECT_NE(edit->State() & PrgEditText::kCaretShown, 0);
  root->SetFocus(window);
  EXPECT_EQ(edit->State() & PrgEditText::kCaretShown, 0);
  // Keys hands the key straight to the widget, so it is the widget itself that refuses it and not
  // the way keys are routed.
  Keys({'9'});
  EXPECT_EQ(std::string(edit->Text()), "1+2\r3+4") << "no key edits without the caret";
  root->SetFocus(edit);
  EXPECT_EQ(edit->CaretOffset(), 7);
  // The caret has to be at the very start again, because only there does regaining the focus move
  // it and the setting make a difference.
  Keys({gui_key::kUp, gui_key::kHome});
  edit->SetKeepCaretOnFocus(true);
  root->SetFocus(window);
  root->SetFocus(edit);
  EXPECT_EQ(edit->CaretOffset(), 0);
  EXPECT_NE(edit->State() & PrgEditText::kKeepCaretOnFocus, 0);
}

TEST_F(EditorEdit, TheSavedStateComesBackUnlessTheTextChanged) {
  Open("prog");
  PrgEditText* edit = window->EditText();
  Keys({gui_key::kRight});
  GuiMementoHolder holder;
  GuiMessage save(GuiMessage::kSaveState, edit);
  // The widget answers by putting its memento into the holder that the message points to.
  save.SetPointer(&holder);
  edit->Message(save);
  ASSERT_NE(holder.memento, nullptr);
  Keys({gui_key::kDown, gui_key::kEnd});
  holder.memento->Restore();
  EXPECT_EQ(edit->CaretOffset(), 1);
  // x goes in at offset 1 and leaves the caret at 2. A second restore from the same memento would
  // move it back to 1 if it were still applied.
  Keys({'x'});
  holder.memento->Restore();
  EXPECT_EQ(edit->CaretOffset(), 2) << "the text changed: its own caret stays";
}

// The selection is drawn inverted over its characters only.
TEST_F(EditorEdit, TheSelectionIsDrawnInverted) {
  Open("prog");
  PrgEditText* edit = window->EditText();
  // Without the focus the caret is not shown, so it adds no pixels to either picture and the
  // difference comes from the selection. Shift+Right still selects in this state, although typing
  // would not edit.
  root->SetFocus(nullptr);
  // Copies the first 40 columns of the first text line from the screen's pixels, row by row, so
  // that two drawings can be compared byte by byte.
  auto firstLine = [&] {
    const auto& pixels = static_cast<CalcScreen*>(GuiGetScreen())->Pixels();
    std::vector<std::uint8_t> strip;
    const int top = edit->client.top + 2;
    for (int y = top; y < top + edit->LineHeight(); ++y)
      for (int x = edit->client.left; x < edit->client.left + 40; ++x) strip.push_back(pixels[y * CalcScreen::kWidth + x]);
    return strip;
  };
  ASSERT_TRUE(edit->HasStatus(gui_status::kVisible));
  edit->InvalidateRect(edit->bounds);
  edit->Draw();
  const auto plain = firstLine();
  int ink = 0;
  for (std::uint8_t p : plain) ink += p != 0 ? 1 : 0;
  // Two blank strips would make the comparison below meaningless.
  ASSERT_GT(ink, 9) << "the text is drawn";
  GuiMessage key(GuiMessage::kKey, edit);
  key.code = gui_key::kRight;
  key.SetU32(0, 1);
  edit->Message(key);
  edit->InvalidateRect(edit->bounds);
  edit->Draw();
  const auto selected = firstLine();
  EXPECT_NE(selected, plain);
  int inverted = 0;
  for (std::size_t i = 0; i < plain.size(); ++i) inverted += plain[i] != selected[i] ? 1 : 0;
  // Inverting flips every pixel of the cell, so even a cell one pixel wide changes as many pixels
  // as the line is high. A smaller count would mean that part of the height was left out.
  EXPECT_GE(inverted, edit->LineHeight()) << "a whole character cell";
}

TEST_F(EditorEdit, TheSaveCommandWritesTheItemAndItCompiles) {
  Open("prog");
  ASSERT_FALSE(window->ViewOnly());
  // The caret is at the start after Open, so the typed characters go in front of the first line.
  Type("5*");
  EXPECT_TRUE(window->Modified());
  GuiMessage save(GuiMessage::SignalType(PrgEditorWindow::kSaveCommandId, 8), window);
  EXPECT_EQ(window->Message(save), 0);
  EXPECT_FALSE(window->Modified());
  EXPECT_EQ(StoredBody("prog"), "5*1+2\r3+4");
  // The body's text cannot show whether saving also compiled it, so the item's raw bytes are read.
  std::uint8_t* data = nullptr;
  std::uint32_t size = 0;
  ASSERT_EQ(McsFindItem("main", "prog", nullptr, nullptr, &data, &size), 0);
  EXPECT_NE(memstore::LoadLe32(data + 4), 0U) << "compiled";
}

TEST_F(EditorEdit, ClosingAsksOnlyAfterAChange) {
  struct Case {
    std::uint16_t answer;
    std::uint16_t result;
    const char* stored;
  };
  const Case cases[] = {
      {PrgEditorWindow::kYesId, 0, "7\r3+4"},
      {1007, 0, "1+2\r3+4"},
      {PrgEditorWindow::kCancelId, 1, "1+2\r3+4"},
  };
  for (const Case& c : cases) {
    // The Yes case changes the stored item, so each case writes the starting text again.
    ASSERT_EQ(PrgStoreProgram("main", "prog", memstore::kProgramKindPlain, "1+2\r3+4", ""), 0);
    Open("prog");
    EXPECT_EQ(Close(), 0) << "nothing changed";
    EXPECT_EQ(asked, 0);
    // Three deletes from the start remove 1+2 but not the carriage return, so the first line
    // becomes 7.
    Keys({gui_key::kDelete, gui_key::kDelete, gui_key::kDelete, '7'});
    answer = c.answer;
    EXPECT_EQ(Close(), c.result) << c.answer;
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(StoredBody("prog"), c.stored) << c.answer;
    // Both answers that let the window close clear its modified mark, even the one that saves
    // nothing; only Cancel leaves it set.
    EXPECT_EQ(window->Modified(), c.result == 1) << c.answer;
  }
}

TEST_F(EditorEdit, AFailedSaveKeepsTheWindowAndTheItem) {
  Open("prog");
  Keys({gui_key::kEnd});
  // End puts this after 1+2, which gives a first line with an If that is never closed.
  Type(" If 1");  // a block left open
  answer = PrgEditorWindow::kYesId;
  // The error box closes at once: its wait finds the queue's close.
  kittest::Pump() = [] { GuiGetMessageQueue()->SetQuitFlag(1); };
  // A Yes whose save fails works like Cancel: the window stays with its changes, so they can be
  // corrected, and the stored body is the old one.
  EXPECT_EQ(Close(), 1);
  EXPECT_EQ(StoredBody("prog"), "1+2\r3+4");
  EXPECT_TRUE(window->Modified());
}

// Both statement separators are tried, the colon and the carriage return, and each must give the
// same store code. No window takes part; the store itself refuses the body.
TEST_F(EditorEdit, AFunctionBodyOfSeveralStatementsIsRefused) {
  EXPECT_EQ(PrgStoreProgram("main", "f", memstore::kProgramKindWord2, "x+1:x", "x"), 42);
  EXPECT_EQ(PrgStoreProgram("main", "f", memstore::kProgramKindWord2, "x+1\rx", "x"), 42);
}

}  // namespace
