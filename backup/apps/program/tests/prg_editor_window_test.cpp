// The program editor's view of a text-only program item: opened by the
// program core's call of the item, what it shows and names, what it keeps
// in @APLWORK when it goes, and the view on the calculator screen against
// a reviewed golden.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "backup/apps/program/prg_editor_window.h"
#include "backup/apps/program/prg_output_window.h"
#include "backup/apps/program/prg_shown_name.h"
#include "backup/apps/program/tests/prg_window_fixture.h"
#include "backup/framework/windows/app_main_window.h"
#include "backup/memstore/messages/language.h"
#include "backup/memstore/program/prg_item_header.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/program/prg_core_start.h"
#include "backup/program/prg_runner.h"
#include "backup/program/prg_screen.h"
#include "backup/program/prg_store_program.h"
#include "testing/screen_golden.h"

namespace {

constexpr char kGoldenDir[] = ROMWRIGHT_SOURCE_DIR "/backup/apps/program/tests/golden";
constexpr char kListing[] = "Print 1\rPrint 2\rLocate 10,20,\"x\"";

// Starts each test with a stored item, listing, whose three lines are kept as text and not
// compiled, and offers two ways to open it: Call goes through a running program, while tests that
// need only the window call the screen service directly.
class EditorView : public prgtest::ProgramWindowTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ProgramWindowTest::SetUp());
    ASSERT_EQ(PrgStoreProgram("main", "listing", memstore::kProgramKindWord0, kListing, ""), 0);
  }

  // Null when the active pane is empty or holds another kind of window; the type code is checked
  // first because the cast itself checks nothing. Ask again after a view is opened, since the
  // earlier one may have been replaced.
  PrgEditorWindow* Editor() {
    AppWorkWindow* w = main->MenuOwner();
    if (w == nullptr || w->TypeCode() != PrgEditorWindow::kTypeCode) return nullptr;
    return static_cast<PrgEditorWindow*>(w);
  }

  // A program's call of the text-only item.
  static int Call() {
    if (const int code = PrgStoreProgram("main", "show", memstore::kProgramKindPlain, "listing()", ""); code != 0)
      return code;
    return PrgRunProgram("main", "show", "");
  }

  void Close(PrgEditorWindow* w) {
    GuiMessage quit(GuiMessage::kQuit, w);
    w->Message(quit);
  }
};

TEST_F(EditorView, CallingATextOnlyItemShowsItInTheActivePane) {
  ASSERT_EQ(Call(), 0);
  PrgEditorWindow* w = Editor();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->Shown());
  EXPECT_TRUE(w->ViewOnly());
  EXPECT_EQ(w->ShownText(), kListing);
  EXPECT_EQ(w->Title(), "listing");
  // The opener is a plain function pointer, so the lambda cannot capture anything; a static
  // counter can be used without a capture.
  static int opened = 0;
  PrgSetVariableManagerOpener([](AppMainWindow*) { ++opened; });
  GuiMessage click(GuiMessage::SignalType(PrgEditorWindow::kVariableManagerId, gui_signal::kClicked), w);
  w->Message(click);
  // Taken out before the next check, so that it does not stay installed for other tests.
  PrgSetVariableManagerOpener(nullptr);
  EXPECT_EQ(opened, 1) << "the Variable Manager button";
  // A second view replaces the first in its pane.
  ASSERT_EQ(PrgScreenServices().OpenTextView("main", "listing"), 0);
  EXPECT_NE(Editor(), nullptr);
  EXPECT_EQ(main->UpperPane() == Editor() || main->LowerPane() == Editor(), true);
  // The inner condition is false, as wanted, both when the other pane has no window and when it
  // holds one of another kind.
  EXPECT_NE(main->OtherPane(Editor()) != nullptr && main->OtherPane(Editor())->TypeCode() == PrgEditorWindow::kTypeCode,
            true)
      << "the old view stays beside the new one";
}

TEST_F(EditorView, ItemsWithoutTextOpenEmpty) {
  const std::uint8_t data[4] = {1, 2, 3, 4};
  // Three ways to have no text: no item at all, an item that is not a program, and a program
  // stored without its text.
  ASSERT_EQ(McsWriteItem("main", "numb", 5, 4, data), 0);
  ASSERT_EQ(PrgStoreProgram("main", "tokens", memstore::kProgramKindNoText, "1+2", ""), 0);
  for (const char* name : {"missing", "numb", "tokens"}) {
    auto* w = new PrgEditorWindow(app_layout::kWholeRect, main, "main", name, false);
    EXPECT_FALSE(w->Shown()) << name;
    EXPECT_TRUE(w->ViewOnly()) << name;
    EXPECT_EQ(w->ShownText(), "") << name;
    // This window was never given to a pane, so the test deletes it.
    delete w;
  }
}

TEST_F(EditorView, ABodyPastTheWidgetsLimitIsOnlyViewed) {
  std::string body(PrgEditorWindow::kMaxTextBytes + 100, '1');
  ASSERT_EQ(PrgStoreProgram("main", "long", memstore::kProgramKindWord0, body.c_str(), ""), 0);
  auto* w = new PrgEditorWindow(app_layout::kWholeRect, main, "main", "long", false);
  EXPECT_TRUE(w->Shown());
  EXPECT_TRUE(w->ViewOnly());
  // The body is 100 bytes over the limit, so the window shows less than the item holds; saving
  // from it would lose the rest.
  EXPECT_LE(w->ShownText().size(), PrgEditorWindow::kMaxTextBytes);
  delete w;
}

TEST_F(EditorView, ClosingKeepsTheShownTextAndItsName) {
  ASSERT_EQ(PrgScreenServices().OpenTextView("main", "listing"), 0);
  PrgEditorWindow* w = Editor();
  ASSERT_NE(w, nullptr);
  // Both kept items are written while the quit message is handled, so they can be read straight
  // away.
  Close(w);
  int kind = -1;
  const char* text = nullptr;
  ASSERT_EQ(TokFunctionKind("@APLWORK", kPrgShownTextItem, nullptr, &text, &kind), 0);
  EXPECT_EQ(kind, memstore::kProgramKindWord0);
  EXPECT_STREQ(text, kListing);
  std::uint8_t type = 0;
  std::uint8_t* data = nullptr;
  std::uint32_t size = 0;
  ASSERT_EQ(McsFindItem("@APLWORK", kPrgShownNameItem, &type, nullptr, &data, &size), 0);
  EXPECT_EQ(type, kPrgShownNameType);
  ASSERT_EQ(size, kPrgShownNameBytes);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(data), 7), "listing");
  // The name has seven letters, so byte 7 is the first of the padding.
  EXPECT_EQ(data[7], 0);
  // Showing the kept text names the item it came from.
  auto* again = new PrgEditorWindow(app_layout::kWholeRect, main, "@APLWORK", kPrgShownTextItem, true);
  EXPECT_EQ(again->ShownText(), kListing);
  EXPECT_EQ(again->Title(), "listing");
  delete again;
}

// The kept name comes back through a restored backup as any bytes.
TEST_F(EditorView, TheKeptNameIsReadWithinEightBytesOfItsOwnType) {
  struct Case {
    std::uint8_t type;
    const char* bytes;  // 12 bytes
    const char* title;
  };
  const char* textFile = SysMessageText(34);
  ASSERT_NE(textFile, nullptr);
  // Eight letters are the most a title takes, with or without a NUL after them. The last case has
  // good bytes under the wrong type, so the title falls back to the message text.
  const Case cases[] = {
      {kPrgShownNameType, "abc\0\0\0\0\0\0\0\0\0", "abc"},
      {kPrgShownNameType, "abcdefghijkl", "abcdefgh"},
      {kPrgShownNameType, "abcdefgh\0\0\0\0", "abcdefgh"},
      {5, "abc\0\0\0\0\0\0\0\0\0", textFile},
  };
  ASSERT_EQ(PrgStoreProgram("@APLWORK", kPrgShownTextItem, memstore::kProgramKindWord0, "1", ""), 0);
  auto* w = new PrgEditorWindow(app_layout::kWholeRect, main, "@APLWORK", kPrgShownTextItem, true);
  for (const Case& c : cases) {
    McsDeleteItem("@APLWORK", kPrgShownNameItem);
    ASSERT_EQ(McsWriteItem("@APLWORK", kPrgShownNameItem, c.type, 12, c.bytes), 0);
    // The same window is asked each time, so the title has to follow the stored item and not a
    // name remembered from when the window was made.
    EXPECT_EQ(w->Title(), c.title) << c.bytes;
  }
  McsDeleteItem("@APLWORK", kPrgShownNameItem);
  EXPECT_EQ(w->Title(), textFile) << "no kept name";
  delete w;
  char name[9];
  // There is no NUL in these bytes, so only the size passed in can end the name after wx. The call
  // with size 0 must also clear what the first one left in the buffer.
  const std::uint8_t four[4] = {'w', 'x', 'y', 'z'};
  EXPECT_TRUE(PrgParseShownName(four, 2, kPrgShownNameType, name));
  EXPECT_STREQ(name, "wx");
  EXPECT_FALSE(PrgParseShownName(four, 0, kPrgShownNameType, name));
  EXPECT_STREQ(name, "");
}

TEST_F(EditorView, ViewOnTheCalculatorScreen) {
  ASSERT_EQ(Call(), 0);
  ASSERT_NE(Editor(), nullptr);
  GuiMessage redraw(GuiMessage::kRedraw, main);
  // The main window is redrawn as a whole before the picture is taken, so the golden covers what
  // surrounds the view as well.
  main->Message(redraw);
  EXPECT_TRUE(testsupport::MatchesGolden(ScreenImage(), std::string(kGoldenDir) + "/editor_view.png", "editor_view"));
}

}  // namespace
