// The 3D Graph editor (request 209): lines filled from the items, one
// selected line a sheet, EXE storing and selecting, emptying deleting,
// a failing line refused before the graph opens, Clear All and Clear
// Sheet, sheet names; and the 3D View Window dialog (request 3004).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "backup/apps/graph/graph3d/graph3d_editor.h"
#include "backup/apps/graph/graph3d/graph3d_function_items.h"
#include "backup/apps/graph/graph3d/graph3d_view_dialog.h"
#include "backup/apps/graph/graph3d/tests/graph3d_kit_fixture.h"
#include "backup/apps/graph/settings/graph_settings.h"
#include "backup/apps/graph/windows/graph_broadcast.h"
#include "backup/core/graph_link_defaults.h"
#include "backup/apps/graph/windows/value_widgets.h"
#include "backup/framework/windows/app_main_window.h"
#include "backup/framework/windows/app_tool_bar.h"
#include "backup/matheditor/edit/math_edit.h"
#include "backup/matheditor/edit/math_entry_box.h"
#include "backup/shell/shell_break.h"
#include "backup/widgets/calc_screen.h"
#include "backup/widgets/gui_root.h"
#include "backup/widgets/widget_geometry.h"
#include "testing/screen_golden.h"

namespace {

using graph3dkit::DialogSteps;
using graph3dkit::Signal;

// Gives false for a missing item as well as for a stored but unselected one: the find result is
// tested first, so attr is read only after a hit.
bool Selected(int n) {
  const char* body = nullptr;
  GraphFunctionAttr attr;
  return Graph3DFindFunction(n, &body, &attr) == 1 && attr.selected != 0;
}

// Passes null for the attributes because only the item's presence matters here; a result of 1
// means the item was found.
bool Stored(int n) {
  const char* body = nullptr;
  return Graph3DFindFunction(n, &body, nullptr) == 1;
}

class Graph3DEditor : public graph3dkit::Graph3DKitTest {
 protected:
  // Settle runs before the window is handed back, so the tests start from an editor whose pending
  // messages have been handled.
  Graph3DEditorWindow* Open() {
    auto* w = static_cast<Graph3DEditorWindow*>(AppOpenWindow(209, nullptr, 1));
    Settle();
    return w;
  }
  // Replaces the line's whole text, so an empty string empties the line. The changed message is
  // then delivered by hand with the edit as its source, and this is what makes the row update its
  // label. Nothing is stored for a non-empty text until Exe follows.
  static void Type(Graph3DFunctionRow* line, const char* text) {
    line->Edit()->InsertText(CalcString(text), true);
    GuiMessage changed(math_edit_msg::kChanged, line);
    changed.source = line->Edit();
    line->Message(changed);
  }
  static void Exe(Graph3DFunctionRow* line) {
    GuiMessage exe(GuiMessage::SignalType(Graph3DFunctionRow::kBoxId, 8), line);
    line->Message(exe);
  }
  // The graph may stand in either half of the main window, so both panes are asked. A dynamic_cast
  // of a null pane gives null, which lets an empty half pass like one holding some other window.
  Graph3DWindow* OpenGraph() const {
    for (AppWorkWindow* pane : {main->MenuOwner(), main->MenuOwnerPartner()}) {
      if (auto* g = dynamic_cast<Graph3DWindow*>(pane)) return g;
    }
    return nullptr;
  }
  // dx counts from the line's left edge: the tests use 3 to hit the selection mark and 30 to land
  // past it. Pen down and pen up go to the same point, 5 pixels below the line's top.
  static void Tap(Graph3DFunctionRow* line, int dx) {
    GuiMessage down = GuiMessage::Point(GuiMessage::kPenDown, static_cast<std::int16_t>(line->bounds.left + dx),
                                        static_cast<std::int16_t>(line->bounds.top + 5));
    line->Message(down);
    GuiMessage up = down;
    up.type = GuiMessage::kPenUp;
    line->Message(up);
  }
};

// The tools are bitmap buttons of 21 x 15 pixels with 19 x 13 pictures.
TEST_F(Graph3DEditor, TheToolsAreSmallBitmapButtonsInTheirOrder) {
  Graph3DEditorWindow* w = Open();
  ASSERT_NE(w->ToolBar(), nullptr);
  std::vector<std::uint16_t> ids;
  for (Widget* c = w->ToolBar()->Page(0)->FirstChild(); c != nullptr; c = c->NextSibling()) {
    ids.push_back(c->Id());
    auto* button = dynamic_cast<BitmapButton*>(c);
    // Has to be an ASSERT, since the checks after it dereference the button.
    ASSERT_NE(button, nullptr) << c->Id();
    EXPECT_EQ(button->TypeCode(), gui_type::kBitmapButton) << c->Id();
    EXPECT_EQ(geo::Width(button->bounds), 21) << c->Id();
    EXPECT_EQ(geo::Height(button->bounds), 15) << c->Id();
    ASSERT_NE(button->Bitmap(), nullptr) << c->Id();
    EXPECT_EQ(button->Bitmap()->width, 19) << c->Id();
    EXPECT_EQ(button->Bitmap()->height, 13) << c->Id();
  }
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (std::vector<std::uint16_t>{203, 1029, 1904, 3004, 3101, 3122}));
}

TEST_F(Graph3DEditor, LinesShowTheStoredSurfacesWithOneSelected) {
  ASSERT_EQ(Graph3DStoreFunction(1, "x+y", 1, nullptr), 0);
  ASSERT_EQ(Graph3DStoreFunction(3, "x*y", 0, nullptr), 0);
  Graph3DEditorWindow* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->typeCode, 209);
  Graph3DSheetPage& page = w->Page();
  // Line indexes start at 0 and surface numbers at 1, so Line(0) is z1 and Line(19) is z20. The
  // label ends in "=" for a line with text and in ":" for an empty one.
  EXPECT_EQ(page.Line(0)->Label(), "z1=");
  EXPECT_EQ(page.Line(1)->Label(), "z2:");
  EXPECT_EQ(page.Line(19)->Label(), "z20:");
  EXPECT_TRUE(page.Line(0)->IsSelected());
  EXPECT_FALSE(page.Line(2)->IsSelected());
  // Selecting z3 deselects z1, in the items too.
  Tap(page.Line(2), 3);
  EXPECT_TRUE(page.Line(2)->IsSelected());
  EXPECT_FALSE(page.Line(0)->IsSelected());
  EXPECT_TRUE(Selected(3));
  EXPECT_FALSE(Selected(1));
  // Tapping the selected mark keeps it; tapping past the mark does nothing;
  // an empty line cannot be selected.
  Tap(page.Line(2), 3);
  EXPECT_TRUE(page.Line(2)->IsSelected());
  Tap(page.Line(0), 30);
  EXPECT_FALSE(page.Line(0)->IsSelected());
  Tap(page.Line(1), 3);
  EXPECT_FALSE(page.Line(1)->IsSelected());
  EXPECT_TRUE(page.Line(2)->IsSelected());
}

TEST_F(Graph3DEditor, ExeStoresAndSelectsEmptyingDeletes) {
  ASSERT_EQ(Graph3DStoreFunction(1, "x+y", 1, nullptr), 0);
  Graph3DEditorWindow* w = Open();
  Graph3DFunctionRow* line = w->Page().Line(4);
  Type(line, "x-y");
  // The label follows the typed text at once, while the item appears only with EXE.
  EXPECT_EQ(line->Label(), "z5=");
  EXPECT_FALSE(Stored(5));  // nothing stored before EXE
  Exe(line);
  EXPECT_TRUE(Stored(5));
  EXPECT_TRUE(Selected(5));
  EXPECT_FALSE(Selected(1));
  EXPECT_FALSE(w->Page().Line(0)->IsSelected());
  // The focus went on to the next line.
  EXPECT_EQ(GuiGetRoot()->Focus(), w->Page().Line(5)->Edit());
  // Emptying needs no EXE: the change message alone deletes the item and drops the selection.
  Type(line, "");
  EXPECT_FALSE(Stored(5));
  EXPECT_FALSE(line->IsSelected());
  EXPECT_EQ(line->Label(), "z5:");
}

TEST_F(Graph3DEditor, DrawStoresTheSheetAndOpensTheGraphUnlessALineFails) {
  Graph3DEditorWindow* w = Open();
  Type(w->Page().Line(0), "x^2-y^2");
  Exe(w->Page().Line(0));
  Type(w->Page().Line(1), "x+*");
  {
    // With no steps given, each dialog that opens is simply closed and counted, so Closed() tells
    // how many error boxes the draw raised.
    DialogSteps steps({});
    w->Command(3101);
    EXPECT_EQ(steps.Closed(), 1);  // the syntax error, no graph
  }
  Settle();
  EXPECT_EQ(OpenGraph(), nullptr);
  EXPECT_FALSE(w->Page().Line(1)->IsSelected());
  // The failing line has to be emptied first, or the second draw would stop at it again.
  Type(w->Page().Line(1), "");
  w->Command(3101);
  Settle();
  Graph3DWindow* graph = OpenGraph();
  ASSERT_NE(graph, nullptr);
  EXPECT_TRUE(graph->Shown());
  // rfind with start position 0 can match only at the beginning, so this tests for a prefix.
  EXPECT_EQ(graph->EditText().rfind("z1=x^2-", 0), 0u) << graph->EditText();
}

// A surface whose 2D tree is over the box's limits is shown as text and
// keeps its mark; one cut after an operator for the box still draws whole.
TEST_F(Graph3DEditor, LongStoredSurfacesStayVisibleAndDrawWhole) {
  // Starts at 1 character and grows by 2 up to 259; the final "+y" makes 261. The y at the very
  // end shows that the tail has survived when the text is compared.
  std::string longText = "x";
  while (longText.size() < 259) longText += "+x";
  longText += "+y";
  // Grows the same way to 599 characters: one x followed by 299 times "+1".
  std::string cutText = "x";
  while (cutText.size() < 599) cutText += "+1";
  ASSERT_EQ(Graph3DStoreFunction(1, longText.c_str(), 1, nullptr), 0);
  ASSERT_EQ(Graph3DStoreFunction(2, cutText.c_str(), 0, nullptr), 0);
  // Returns a copy, so a body read before the draw can still be compared after later calls have
  // worked on the items.
  auto body = [](int n) {
    const char* b = nullptr;
    return Graph3DFindFunction(n, &b, nullptr) == 1 && b != nullptr ? std::string(b) : std::string();
  };
  const std::string cutBefore = body(2);
  Graph3DEditorWindow* w = Open();
  Graph3DFunctionRow* first = w->Page().Line(0);
  CalcString shown;
  first->Edit()->GetText(shown, false);
  EXPECT_EQ(std::string(shown.Text()), longText);
  EXPECT_EQ(first->Label(), "z1=");
  EXPECT_TRUE(first->IsSelected());
  w->Command(3101);
  Settle();
  ASSERT_NE(OpenGraph(), nullptr);
  // Drawing stores the sheet's lines, yet a line that shows only a cut text must not write that
  // text over the longer stored surface.
  EXPECT_EQ(body(2), cutBefore);
  // EXE on the unedited cut line selects the stored surface as it is.
  Exe(w->Page().Line(1));
  EXPECT_EQ(body(2), cutBefore);
  EXPECT_TRUE(Selected(2));
  EXPECT_FALSE(Selected(1));
}

TEST_F(Graph3DEditor, ABreakStopsDrawBeforeTheNextLineAndSilentStoringStoresAll) {
  Graph3DEditorWindow* w = Open();
  Type(w->Page().Line(0), "x+y");
  // Esc counts as held down until it is cleared below. It is set after the typing, so the draw is
  // what meets the break, and cleared before StoreAll, which is expected to store everything.
  shell::SetEscapeDown(true);
  {
    DialogSteps steps({});
    w->Command(3101);
    EXPECT_EQ(steps.Closed(), 1);  // "Break", and no graph
  }
  shell::SetEscapeDown(false);
  Settle();
  EXPECT_EQ(OpenGraph(), nullptr);
  EXPECT_FALSE(Stored(1));
  // Silent mode stores every line under its progress box, gone after.
  EXPECT_EQ(w->Page().StoreAll(Graph3DFunctionRow::kSilent), 0);
  EXPECT_TRUE(Stored(1));
  // The main window being the root's first child again shows that no progress box was left in
  // front of it.
  EXPECT_EQ(GuiGetRoot()->firstChild, main);
}

// Moved between the whole screen and a half pane, the sheet tabs and the
// page follow the window's client area.
TEST_F(Graph3DEditor, TheSheetsFollowTheWindowsNewSize) {
  Graph3DEditorWindow* w = Open();
  // The whole screen comes last, so the sheets are seen growing again after having been fitted
  // into both halves.
  for (const Rect& pane : {app_layout::kUpperRect, app_layout::kLowerRect, app_layout::kWholeRect}) {
    w->Resize(pane);
    EXPECT_TRUE(geo::Equal(w->Sheets().bounds, w->client));
    EXPECT_TRUE(geo::Equal(w->Page().bounds, w->Sheets().PageRect()));
    EXPECT_LT(w->Page().bounds.bottom, pane.bottom);
    EXPECT_GT(w->Page().bounds.top, pane.top);
  }
}

TEST_F(Graph3DEditor, TheGraphBroadcastRefillsTheLines) {
  Graph3DEditorWindow* w = Open();
  EXPECT_EQ(w->Page().Line(2)->Label(), "z3:");
  // This store goes past the editor window, so the open line learns of it only through the
  // broadcast.
  ASSERT_EQ(Graph3DStoreFunction(3, "x-y", 1, nullptr), 0);  // as a program would
  GraphBroadcastUpdate(0);
  EXPECT_EQ(w->Page().Line(2)->Label(), "z3=");
  EXPECT_TRUE(w->Page().Line(2)->IsSelected());
  ASSERT_EQ(Graph3DDeleteFunction(3), 0);
  GraphBroadcastUpdate(1);  // the sheets rebuilt
  EXPECT_EQ(w->Page().Line(2)->Label(), "z3:");
}

TEST_F(Graph3DEditor, ClearSheetAndClearAllAfterConfirmation) {
  ASSERT_EQ(Graph3DStoreFunction(1, "x", 1, nullptr), 0);
  // A sheet holds 20 lines, so z22 belongs to the second one: (22 - 1) / 20 = 1 is the sheet and
  // (22 - 1) % 20 = 1 the line. It must outlive Clear Sheet on the first sheet.
  ASSERT_EQ(Graph3DStoreFunction(22, "y", 1, nullptr), 0);
  Graph3DEditorWindow* w = Open();
  // The sheet gets a name of its own so that the check after Clear Sheet can show the default name
  // coming back.
  w->Sheets().SetSheetName(0, "Mine");
  EXPECT_EQ(w->Sheets().SheetName(0), "Mine");
  {
    DialogSteps steps({[](Widget* d) { Signal(d, gui_id::kOk, gui_signal::kClicked); }});
    w->Command(3156);
    Settle();
  }
  EXPECT_FALSE(Stored(1));
  EXPECT_TRUE(Stored(22));
  EXPECT_EQ(w->Sheets().SheetName(0), "Sheet1");
  w->Sheets().SelectPage(1);
  Settle();
  EXPECT_EQ(Graph3DGetActiveSheet(), 1);
  EXPECT_EQ(w->Page().Line(1)->Label(), "z22=");
  {
    // Cancelling must leave the items alone; the same command is then confirmed with OK.
    DialogSteps steps({[](Widget* d) { Signal(d, gui_id::kCancel, gui_signal::kClicked); }});
    w->Command(1914);
  }
  EXPECT_TRUE(Stored(22));
  {
    DialogSteps steps({[](Widget* d) { Signal(d, gui_id::kOk, gui_signal::kClicked); }});
    w->Command(1914);
  }
  EXPECT_FALSE(Stored(22));
  // Clear All also returns to the first sheet, both in the stored setting and in the tabs,
  // although the second was open.
  EXPECT_EQ(Graph3DGetActiveSheet(), 0);
  EXPECT_EQ(w->Sheets().CurrentPage(), 0);
}

TEST_F(Graph3DEditor, ViewDialogChecksEveryRowBeforeWritingAny) {
  View3DRecord before{};
  // Keeps the reset values; the last loop compares against them after Initial.
  Graph3DLoadViewWindow(before);
  {
    // Cancel after edits writes nothing.
    DialogSteps steps({[](Widget* d) {
      // The qualified call picks EditString's own SetText, whatever the row class declares under
      // that name.
      static_cast<ViewWindowDialog3D*>(d)->Row(0)->EditString::SetText("-9");
      Signal(d, gui_id::kCancel, gui_signal::kClicked);
    }});
    EXPECT_EQ(AppOpenWindow(3004, nullptr, 1), nullptr);
  }
  View3DRecord after{};
  Graph3DLoadViewWindow(after);
  EXPECT_EQ(BcdToDouble(after.v[0]), -3.0);
  ViewWindowDialog3D* seen = nullptr;
  {
    // Three steps in the order the dialogs come to the front: edit and press OK, close the error
    // box, then correct the row in the same dialog and press OK again. The steps are set up
    // beforehand because the dialog is answered while AppOpenWindow is still running.
    DialogSteps steps({[&](Widget* d) {
                         seen = static_cast<ViewWindowDialog3D*>(d);
                         // The picture is taken before any edit, so the golden shows the dialog
                         // with the reset values.
                         const auto& pixels = GuiGetCalcScreen()->Pixels();
                         testsupport::PaletteImage screen;
                         screen.width = CalcScreen::kWidth;
                         screen.height = CalcScreen::kHeight;
                         screen.pixels.assign(pixels.begin(), pixels.end());
                         EXPECT_TRUE(testsupport::MatchesGolden(
                             screen, ROMWRIGHT_SOURCE_DIR "/backup/apps/graph/graph3d/tests/golden/view_dialog.png",
                             "graph3d_view_dialog"));
                         EXPECT_STREQ(seen->Row(2)->Text(), "25");
                         EXPECT_STREQ(seen->Row(9)->Text(), "70");
                         seen->Row(0)->EditString::SetText("-9");
                         // Row 0 gets a valid value and row 4 one that is refused. Rows and record
                         // slots share their index, so the check of slot 0 in the last step proves
                         // that a good row is held back too.
                         seen->Row(4)->EditString::SetText("10^998");
                         Signal(d, gui_id::kOk, gui_signal::kClicked);
                       },
                       [&](Widget* d) {
                         EXPECT_NE(d, seen);  // the error box
                         GuiGetMessageQueue()->Push(GuiMessage(GuiMessage::kClose, d));
                       },
                       [&](Widget* d) {
                         ASSERT_EQ(d, seen);
                         // After the error box the focus stands in the refused row, ready for
                         // correction.
                         EXPECT_EQ(GuiGetRoot()->Focus(), seen->Row(4));
                         // Nothing written yet.
                         View3DRecord mid{};
                         Graph3DLoadViewWindow(mid);
                         EXPECT_EQ(BcdToDouble(mid.v[0]), -3.0);
                         seen->Row(4)->EditString::SetText("5");
                         Signal(d, gui_id::kOk, gui_signal::kClicked);
                       }});
    EXPECT_EQ(AppOpenWindow(3004, nullptr, 1), nullptr);
  }
  Graph3DLoadViewWindow(after);
  EXPECT_EQ(BcdToDouble(after.v[0]), -9.0);
  EXPECT_EQ(BcdToDouble(after.v[4]), 5.0);
  {
    DialogSteps steps({[&](Widget* d) {
                         // This is a new dialog, so the pointer from the earlier one has to be
                         // replaced before the next step uses it.
                         seen = static_cast<ViewWindowDialog3D*>(d);
                         Signal(d, 3045, gui_signal::kClicked);  // Initial
                       },
                       [&](Widget*) {
                         // Initial only refills the rows; OK is still needed to write the record.
                         EXPECT_STREQ(seen->Row(0)->Text(), "-3");
                         Signal(seen, gui_id::kOk, gui_signal::kClicked);
                       }});
    AppOpenWindow(3004, nullptr, 1);
  }
  Graph3DLoadViewWindow(after);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(BcdToDouble(after.v[i]), BcdToDouble(before.v[i])) << i;
}

}  // namespace
