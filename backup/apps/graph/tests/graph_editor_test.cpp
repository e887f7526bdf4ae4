// The Graph & Table editor: lines built from the stored functions, typing
// and EXE storing a function (ticked, focus on to the next line), emptying
// a line deleting its items, the plot kind of empty lines, and Draw from
// the editor giving the same picture as the stored function.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backup/apps/graph/editor/graph_editor_menus.h"
#include "backup/framework/controls/choice_box.h"
#include "backup/framework/windows/app_tool_bar.h"
#include "backup/apps/graph/editor/graph_editor_window.h"
#include "backup/apps/graph/editor/graph_function_items.h"
#include "backup/apps/graph/editor/graph_memory.h"
#include "backup/apps/graph/settings/graph_settings.h"
#include "backup/apps/graph/windows/graph_editor_dialogs.h"
#include "backup/apps/graph/windows/graph_value_helpers.h"
#include "backup/shell/shell_break.h"
#include "backup/widgets/buttons.h"
#include "backup/widgets/message_queue.h"
#include "backup/widgets/widget_geometry.h"
#include <functional>
#include "backup/apps/graph/window/graph_window.h"
#include "backup/framework/windows/app_window_factory.h"
#include "backup/matheditor/edit/math_edit.h"
#include "backup/matheditor/edit/math_entry_box.h"
#include "backup/matheditor/edit/math_editor_install.h"
#include "backup/memstore/system/sys_setup_flags.h"
#include "backup/widgets/calc_screen.h"
#include "backup/widgets/tests/kit_fixture.h"
#include "backup/apps/graph/tests/editor_kit_fixture.h"
#include "testing/app_kit_fixture.h"
#include "testing/screen_golden.h"

namespace {

class GraphEditorTest : public graphtest::EditorKitTest {
 protected:
  void SetUp() override {
    EditorKitTest::SetUp();
    if (HasFatalFailure()) return;
    SysSetSetupFlag(2, 1);   // radians
    SysSetSetupFlag(25, 0);  // Connect
    SysSetSetupFlag(16, 1);  // axes
    SysSetSetupFlag(15, 0);  // no grid
    SysSetSetupFlag(21, 0);  // Simul off
    SysSetSetupFlag(13, 0);
    home = AddMainWindow();
    GraphRegisterWindows();
    GraphEditorRegisterWindows();
  }
  GraphEditorWindow* Open() {
    auto* w = static_cast<GraphEditorWindow*>(AppOpenWindow(208, nullptr, 1));
    Settle();
    return w;
  }
  void Type(MathEdit* edit, const char* text) {
    root->SetFocus(edit);
    for (const char* p = text; *p != '\0'; ++p) {
      GuiMessage key = GuiMessage::Key(static_cast<unsigned char>(*p), 0);
      key.target = edit;
      edit->Message(key);
    }
    Settle();
  }
  void Exe(MathEdit* edit) {
    GuiMessage key = GuiMessage::Key(13, 0);
    key.target = edit;
    edit->Message(key);
    Settle();
  }
  void Signal(Widget* w, int id) {
    GuiMessage m(static_cast<std::uint16_t>(id * 16 + 136), w);
    m.code = static_cast<std::uint16_t>(id);
    w->Message(m);
    Settle();
  }
  static std::string Text(MathEdit* edit) {
    CalcString out;
    edit->GetText(out, false);
    return out.Text();
  }
  static int Stored(int n) {
    const char* a = nullptr;
    const char* b = nullptr;
    GraphFunctionAttr attr;
    return GraphFindFunction(n, &a, &b, &attr);
  }
  appkit::HomePane* home = nullptr;
};

TEST_F(GraphEditorTest, TheFactoryBuildsTwentyLinesOfTheSheetFromTheItems) {
  ASSERT_EQ(GraphStoreFunction(2, kPlotR, 0, "2", 0, 1, nullptr), 0);
  GraphEditorWindow* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->typeCode, 208);
  GraphSheetPage& page = w->Page();
  for (int i = 0; i < GraphSheetPage::kLinesPerSheet; ++i) {
    ASSERT_NE(page.Line(i), nullptr) << i;
    EXPECT_EQ(page.Line(i)->Number(), i + 1);
    if (i > 0) {
      EXPECT_EQ(page.Line(i)->bounds.top, page.Line(i - 1)->bounds.bottom + 2) << i;
    }
  }
  EXPECT_EQ(page.Line(0)->Label(), "y1:");
  EXPECT_EQ(page.Line(1)->Label(), "r2=");
  EXPECT_EQ(page.Line(1)->Kind(), kPlotR);
  EXPECT_TRUE(page.Line(1)->IsSelected());
  EXPECT_FALSE(page.Line(0)->IsSelected());
}

TEST_F(GraphEditorTest, ExeStoresTicksAndMovesOnAndDrawGivesTheStoredPicture) {
  GraphEditorWindow* w = Open();
  ASSERT_NE(w, nullptr);
  GraphFunctionRow* line1 = w->Page().Line(0);
  GraphFunctionRow* line2 = w->Page().Line(1);
  Type(line1->FirstEdit(), "x^2-1");
  EXPECT_EQ(line1->Label(), "y1=");
  // Filling a line stores nothing before EXE.
  EXPECT_EQ(Stored(1), 0);
  Exe(line1->FirstEdit());
  GraphFunctionAttr attr;
  const char* body = nullptr;
  const char* unused = nullptr;
  ASSERT_EQ(GraphFindFunction(1, &body, &unused, &attr), 1);
  EXPECT_EQ(attr.kind, kPlotY);
  EXPECT_EQ(attr.selected, 1);
  EXPECT_TRUE(line1->IsSelected());
  EXPECT_EQ(root->Focus(), line2->FirstEdit());

  // Draw from the editor: the line stored again, the graph window opened
  // beside it; its picture is the golden of y1 = x^2-1.
  Signal(w, 3097);
  auto* g = static_cast<GraphWindow*>(main->FindPaneByType(GraphWindow::kType));
  ASSERT_NE(g, nullptr);
  testsupport::PaletteImage image;
  image.width = 156;
  image.height = kGraphPictureRows;
  image.pixels.assign(static_cast<std::size_t>(image.width * image.height), 0);
  for (int r = 0; r < image.height; ++r) {
    for (int c = 0; c < image.width; ++c) {
      image.pixels[static_cast<std::size_t>(r * image.width + c)] = g->Picture().Lit(c, r) ? 1 : 0;
    }
  }
  EXPECT_TRUE(testsupport::MatchesGolden(
      image, std::string(ROMWRIGHT_SOURCE_DIR) + "/backup/apps/graph/tests/golden/x_squared_minus_one.png",
      "graph_editor_x_squared_minus_one"));
}

TEST_F(GraphEditorTest, ExeOnAnEmptyLineOnlyMovesTheFocus) {
  GraphEditorWindow* w = Open();
  GraphFunctionRow* line1 = w->Page().Line(0);
  root->SetFocus(line1->FirstEdit());
  Exe(line1->FirstEdit());
  EXPECT_EQ(Stored(1), 0);
  EXPECT_FALSE(line1->IsSelected());
  EXPECT_EQ(root->Focus(), w->Page().Line(1)->FirstEdit());
  // The check box of an empty line stays unticked.
  line1->SetSelected(true);
  EXPECT_FALSE(line1->IsSelected());
}

TEST_F(GraphEditorTest, EmptyingAStoredLineDeletesItsItemAtOnce) {
  ASSERT_EQ(GraphStoreFunction(1, kPlotY, 0, "x+1", 2, 1, nullptr), 0);
  SysSetSetupFlag(31, 3);  // empty lines are x= lines (kind 3123 + 3)
  GraphEditorWindow* w = Open();
  GraphFunctionRow* line1 = w->Page().Line(0);
  EXPECT_EQ(line1->Kind(), kPlotY);
  EXPECT_EQ(line1->LineStyle(), 2);
  EXPECT_EQ(w->Page().Line(1)->Kind(), kPlotX);
  MathEdit* edit = line1->FirstEdit();
  root->SetFocus(edit);
  GuiMessage clear(GuiMessage::kClear, edit);
  edit->Message(clear);
  Settle();
  EXPECT_EQ(Text(edit), "");
  EXPECT_EQ(Stored(1), 0);
  EXPECT_FALSE(line1->IsSelected());
  EXPECT_EQ(line1->LineStyle(), 0);
  // The emptied line falls back to the plot kind of empty lines.
  EXPECT_EQ(line1->Kind(), kPlotX);
  EXPECT_EQ(line1->Label(), "x1:");
}

// A y line stored over the yt part of an earlier parametric function (the
// store of a y item leaves yt alone): emptying the line deletes the whole
// function, so the old yt part does not come back as function 1.
TEST_F(GraphEditorTest, EmptyingALineDeletesAYtPartLeftBehind) {
  ASSERT_EQ(GraphStoreFunction(1, kPlotParam, 1, "sin(t)", 0, 1, nullptr), 0);
  ASSERT_EQ(GraphStoreFunction(1, kPlotY, 0, "x+1", 0, 1, nullptr), 0);
  GraphEditorWindow* w = Open();
  GraphFunctionRow* line1 = w->Page().Line(0);
  ASSERT_EQ(line1->Kind(), kPlotY);
  MathEdit* edit = line1->FirstEdit();
  root->SetFocus(edit);
  GuiMessage clear(GuiMessage::kClear, edit);
  edit->Message(clear);
  Settle();
  EXPECT_EQ(Stored(1), 0);
}

TEST_F(GraphEditorTest, ThePlotKindChangesOnlyEmptyLines) {
  ASSERT_EQ(GraphStoreFunction(1, kPlotY, 0, "x", 0, 0, nullptr), 0);
  GraphEditorWindow* w = Open();
  Signal(w, kPlotParam);
  EXPECT_EQ(SysGetSetupFlag(31), 1);
  GraphFunctionRow* line1 = w->Page().Line(0);
  GraphFunctionRow* line2 = w->Page().Line(1);
  EXPECT_EQ(line1->Kind(), kPlotY);
  EXPECT_EQ(line2->Kind(), kPlotParam);
  for (int i = 2; i < GraphSheetPage::kLinesPerSheet; ++i) EXPECT_EQ(w->Page().Line(i)->Kind(), kPlotParam) << i;
  EXPECT_EQ(line2->Label(), "xt2:");
  EXPECT_EQ(line2->SecondLabel(), "yt2:");
  ASSERT_NE(line2->SecondBox(), nullptr);
  EXPECT_EQ(line2->SecondBox()->Parent(), line2);
  // Lines stay one pixel apart around the taller parametric lines.
  EXPECT_EQ(w->Page().Line(2)->bounds.top, line2->bounds.bottom + 2);
  // A parametric pair stored by EXE on each part.
  Type(line2->FirstEdit(), "cos(t)");
  Exe(line2->FirstEdit());
  EXPECT_EQ(root->Focus(), line2->SecondEdit());
  Type(line2->SecondEdit(), "sin(t)");
  Exe(line2->SecondEdit());
  GraphFunctionAttr attr;
  const char* xt = nullptr;
  const char* yt = nullptr;
  ASSERT_EQ(GraphFindFunction(2, &xt, &yt, &attr), 1);
  EXPECT_EQ(attr.kind, kPlotParam);
  ASSERT_NE(yt, nullptr);
  EXPECT_EQ(root->Focus(), w->Page().Line(2)->FirstEdit());
}

TEST_F(GraphEditorTest, AFailedStoreKeepsTheTextAndDrawIsNotStarted) {
  GraphEditorWindow* w = Open();
  GraphFunctionRow* line1 = w->Page().Line(0);
  Type(line1->FirstEdit(), "x+");
  // Silent: the failure is reported without a box, nothing is stored.
  EXPECT_EQ(w->Page().StoreAll(GraphFunctionRow::kSilent), 1);
  EXPECT_EQ(Stored(1), 0);
  EXPECT_EQ(Text(line1->FirstEdit()), "x+");
  EXPECT_EQ(main->FindPaneByType(GraphWindow::kType), nullptr);
}

// Moved between a half pane and the whole screen, the sheet tabs and the
// page of lines follow the window's client area, and the lines keep their
// texts.
TEST_F(GraphEditorTest, TheSheetsFollowTheWindowsNewSize) {
  ASSERT_EQ(GraphStoreFunction(2, kPlotY, 0, "x+2", 0, 1, nullptr), 0);
  GraphEditorWindow* w = Open();
  for (const Rect& pane : {app_layout::kWholeRect, app_layout::kUpperRect, app_layout::kLowerRect,
                           app_layout::kWholeRect}) {
    w->Resize(pane);
    Settle();
    EXPECT_TRUE(geo::Equal(w->Sheets().bounds, w->client));
    EXPECT_TRUE(geo::Equal(w->Page().bounds, w->Sheets().PageRect()));
    EXPECT_GT(w->Page().bounds.top, pane.top);
    EXPECT_LT(w->Page().bounds.bottom, pane.bottom);
    EXPECT_EQ(w->Page().Line(1)->Label(), "y2=");
  }
}

}  // namespace

namespace {

class GraphEditorSheets : public GraphEditorTest {};

TEST_F(GraphEditorSheets, AnotherTabShowsItsTwentyFunctionsAndBecomesActive) {
  ASSERT_EQ(GraphStoreFunction(22, kPlotY, 0, "x+2", 0, 1, nullptr), 0);
  GraphEditorWindow* w = Open();
  GraphSheetList& sheets = w->Sheets();
  EXPECT_EQ(sheets.SheetName(0), "Sheet1");
  // A press on the second tab.
  const int x = sheets.bounds.left + sheets.TabWidth() + 2;
  Send(At(GuiMessage::kPenDown, x, sheets.bounds.top + 3));
  Send(At(GuiMessage::kPenUp, x, sheets.bounds.top + 3));
  Settle();
  EXPECT_EQ(sheets.CurrentPage(), 1);
  EXPECT_EQ(GraphGetActiveSheet(), 1);
  EXPECT_EQ(w->Page().Line(0)->Number(), 21);
  EXPECT_EQ(w->Page().Line(1)->Label(), "y22=");
  EXPECT_TRUE(w->Page().Line(1)->IsSelected());
}

TEST_F(GraphEditorSheets, ClearAllEmptiesEverySheetAndNamesThemByDefault) {
  ASSERT_EQ(GraphStoreFunction(1, kPlotY, 0, "x", 0, 1, nullptr), 0);
  ASSERT_EQ(GraphStoreFunction(45, kPlotR, 0, "2", 0, 1, nullptr), 0);
  SysSetSetupFlag(31, 3);
  GraphEditorWindow* w = Open();
  GraphSheetList& sheets = w->Sheets();
  sheets.SetSheetName(2, "Mine");
  EXPECT_EQ(sheets.SheetName(2), "Mine");
  sheets.SelectPage(2);
  Settle();
  sheets.ClearAll();
  EXPECT_EQ(Stored(1), 0);
  EXPECT_EQ(Stored(45), 0);
  EXPECT_EQ(sheets.CurrentPage(), 0);
  EXPECT_EQ(GraphGetActiveSheet(), 0);
  for (int s = 0; s < GraphSheetList::kSheets; ++s) {
    EXPECT_EQ(sheets.SheetName(s), "Sheet" + std::to_string(s + 1));
  }
  EXPECT_EQ(w->Page().CurrentPlotKind(), kPlotY);
  EXPECT_EQ(w->Page().Line(0)->Label(), "y1:");
}

// The store changed behind the editor: a GMem Recall brings
// back the stored sheet as the current tab under its stored name, and an
// active sheet changed elsewhere moves the tab on the update broadcast.
TEST_F(GraphEditorSheets, RecallAndUpdatesRebuildTheTabsFromTheStore) {
  ASSERT_EQ(GraphStoreFunction(1, kPlotY, 0, "x^2", 0, 1, nullptr), 0);
  ASSERT_EQ(GraphStoreFunction(21, kPlotY, 0, "x^3", 0, 1, nullptr), 0);
  GraphEditorWindow* w = Open();
  w->Sheets().SetSheetName(0, "abc");
  ASSERT_EQ(GraphMemoryStore("main", "g1"), 0);
  w->Sheets().SetSheetName(0, "zzz");
  w->Sheets().SelectPage(1);
  Settle();
  ASSERT_EQ(GraphGetActiveSheet(), 1);
  // The recall, then the window's rebuild signal as the recall posts it.
  ASSERT_EQ(GraphMemoryRecall("main", "g1"), 0);
  Signal(w, 3188);
  EXPECT_EQ(GraphGetActiveSheet(), 0);
  EXPECT_EQ(w->Sheets().CurrentPage(), 0);
  EXPECT_STREQ(w->Sheets().PageCaption(0), "abc");
  EXPECT_EQ(w->Page().Line(0)->Number(), 1);
  EXPECT_EQ(w->Page().Line(0)->Label(), "y1=");
  // The active sheet set elsewhere, then the update broadcast.
  GraphSetActiveSheet(1);
  Signal(w, 3121);
  EXPECT_EQ(w->Sheets().CurrentPage(), 1);
  EXPECT_EQ(w->Page().Line(0)->Number(), 21);
  EXPECT_EQ(w->Page().Line(0)->Label(), "y21=");
}

TEST_F(GraphEditorSheets, ClearSheetDeletesOnlyTheCurrentSheet) {
  ASSERT_EQ(GraphStoreFunction(1, kPlotY, 0, "x", 0, 1, nullptr), 0);
  ASSERT_EQ(GraphStoreFunction(21, kPlotY, 0, "x", 0, 1, nullptr), 0);
  GraphEditorWindow* w = Open();
  w->Sheets().SetSheetName(0, "Mine");
  Signal(w, 3157);
  EXPECT_EQ(Stored(1), 0);
  EXPECT_EQ(Stored(21), 1);
  EXPECT_EQ(w->Sheets().SheetName(0), "Sheet1");
  EXPECT_FALSE(w->Page().Line(0)->HasText());
}

TEST_F(GraphEditorSheets, UpAndDownMoveBetweenLinesAndSelectTheirContents) {
  ASSERT_EQ(GraphStoreFunction(2, kPlotY, 0, "x+2", 0, 1, nullptr), 0);
  GraphEditorWindow* w = Open();
  MathEdit* first = w->Page().Line(0)->FirstEdit();
  MathEdit* second = w->Page().Line(1)->FirstEdit();
  root->SetFocus(first);
  Send(GuiMessage::Key(607, 0));
  Settle();
  EXPECT_EQ(root->Focus(), second);
  EXPECT_TRUE(second->HasSelection());
  Send(GuiMessage::Key(606, 0));
  Settle();
  EXPECT_EQ(root->Focus(), first);
  // Nothing above the first line.
  Send(GuiMessage::Key(606, 0));
  Settle();
  EXPECT_EQ(root->Focus(), first);
}

// A typed function whose 2D tree is over the box's node limit comes back
// after a tab tap as text, ticked, and the check box still unticks it.
TEST_F(GraphEditorSheets, ALongTypedFunctionComesBackVisibleAfterATabTap) {
  std::string text = "x";
  while (text.size() < 261) text += "+x";
  GraphEditorWindow* w = Open();
  Type(w->Page().Line(0)->FirstEdit(), text.c_str());
  Exe(w->Page().Line(0)->FirstEdit());
  ASSERT_EQ(Stored(1), 1);
  GraphSheetList& sheets = w->Sheets();
  for (int tab : {1, 0}) {
    const int x = sheets.bounds.left + tab * sheets.TabWidth() + 2;
    Send(At(GuiMessage::kPenDown, x, sheets.bounds.top + 3));
    Send(At(GuiMessage::kPenUp, x, sheets.bounds.top + 3));
    Settle();
  }
  ASSERT_EQ(sheets.CurrentPage(), 0);
  GraphFunctionRow* line = w->Page().Line(0);
  EXPECT_EQ(Text(line->FirstEdit()), text);
  EXPECT_EQ(line->Label(), "y1=");
  EXPECT_TRUE(line->IsSelected());
  const int middle = (line->FirstBox()->bounds.top + line->FirstBox()->bounds.bottom) / 2;
  Send(At(GuiMessage::kPenDown, line->bounds.left + 3, middle));
  Send(At(GuiMessage::kPenUp, line->bounds.left + 3, middle));
  Settle();
  EXPECT_FALSE(line->IsSelected());
  const char* a = nullptr;
  const char* b = nullptr;
  GraphFunctionAttr attr;
  ASSERT_EQ(GraphFindFunction(1, &a, &b, &attr), 1);
  EXPECT_EQ(attr.selected, 0);
}

// A stored function longer than the box is shown cut; cut after an
// operator the view does not parse, yet Draw and EXE keep the whole stored
// function instead of failing on the view.
TEST_F(GraphEditorSheets, AFunctionShownCutStillDrawsWholeUntilEdited) {
  std::string text = "x";
  while (text.size() < 599) text += "+1";
  ASSERT_EQ(GraphStoreFunction(1, kPlotY, 0, text.c_str(), 0, 1, nullptr), 0);
  GraphEditorWindow* w = Open();
  GraphFunctionRow* line = w->Page().Line(0);
  ASSERT_EQ(Text(line->FirstEdit()).back(), '+');
  auto storedBody = [] {
    const char* a = nullptr;
    const char* b = nullptr;
    GraphFunctionAttr attr;
    return GraphFindFunction(1, &a, &b, &attr) == 1 && a != nullptr ? std::string(a) : std::string();
  };
  const std::string before = storedBody();
  root->SetFocus(line->FirstEdit());
  Exe(line->FirstEdit());
  EXPECT_EQ(storedBody(), before);
  EXPECT_TRUE(line->IsSelected());
  Signal(w, 3097);
  EXPECT_NE(main->FindPaneByType(GraphWindow::kType), nullptr);
  EXPECT_EQ(storedBody(), before);
  // Edited (the full box takes no more characters: the trailing operator
  // is deleted), the box is what the person stores.
  root->SetFocus(line->FirstEdit());
  line->FirstEdit()->PlaceCursorAt(static_cast<int>(Text(line->FirstEdit()).size()), true);
  Type(line->FirstEdit(), "\b");
  ASSERT_EQ(Text(line->FirstEdit()).back(), '1');
  Exe(line->FirstEdit());
  EXPECT_NE(storedBody(), before);
  EXPECT_EQ(Stored(1), 1);
}

TEST_F(GraphEditorSheets, ALongStoredFunctionIsShownCutToFiveHundredCharacters) {
  std::string text = "x";
  while (text.size() < 599) text += "+1";
  ASSERT_EQ(GraphStoreFunction(1, kPlotY, 0, text.c_str(), 0, 1, nullptr), 0);
  GraphEditorWindow* w = Open();
  EXPECT_EQ(Text(w->Page().Line(0)->FirstEdit()).size(), 500u);
}

}  // namespace

namespace {

TEST_F(GraphEditorTest, ClosingTheWindowStoresTheTypedLinesSilently) {
  GraphEditorWindow* w = Open();
  Type(w->Page().Line(2)->FirstEdit(), "x-3");
  Type(w->Page().Line(3)->FirstEdit(), "x+");  // fails silently
  EXPECT_EQ(Stored(3), 0);
  GuiMessage mayClose(app_msg::kMayClose, w);
  w->Message(mayClose);
  EXPECT_EQ(Stored(3), 1);
  EXPECT_EQ(Stored(4), 0);
}

}  // namespace

namespace {

TEST_F(GraphEditorTest, TheMenusOfferTheKindsTemplatesAndSheetCommands) {
  GraphEditorWindow* w = Open();
  w->BuildMenuBar();
  ASSERT_NE(w->MenuBar(), nullptr);
  for (int id : {1914, 3123, 3124, 3134, 3141, 3142, 3143, 3153, 3154, 3156}) {
    EXPECT_NE(w->MenuBar()->FindById(static_cast<std::uint16_t>(id), 1), nullptr) << id;
  }
  // The Type menu shows the kinds from the top in this order.
  Widget* first = w->MenuBar()->FindById(3123, 1);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(first->Parent(), nullptr);
  std::vector<int> shown;
  for (Widget* c = first->Parent()->FirstChild(); c != nullptr; c = c->NextSibling()) shown.push_back(c->Id());
  EXPECT_EQ(shown, (std::vector<int>{3123, 3125, 3124, 3126, 3127, 3129, 3131, 3133, 3128, 3130, 3132, 3134}));
}

}  // namespace

namespace {

TEST_F(GraphEditorTest, ALineThatDoesNotConvertLeavesTheStoredFunctionAsItWas) {
  ASSERT_EQ(GraphStoreFunction(1, kPlotY, 0, "x+5", 0, 1, nullptr), 0);
  GraphEditorWindow* w = Open();
  MathEdit* edit = w->Page().Line(0)->FirstEdit();
  edit->InsertText(CalcString("x+"), false);
  EXPECT_EQ(w->Page().StoreAll(GraphFunctionRow::kSilent), 1);
  GraphFunctionAttr attr;
  const char* body = nullptr;
  const char* unused = nullptr;
  ASSERT_EQ(GraphFindFunction(1, &body, &unused, &attr), 1);
  CalcString shown;
  TokStringFromTokenForm(shown, body);
  EXPECT_STREQ(shown.Text(), "x+5");
}

}  // namespace

namespace {

TEST_F(GraphEditorTest, TheToolBarHoldsTheToolsAndTheTypeSelectorFollowsTheKind) {
  SysSetSetupFlag(31, 2);
  GraphEditorWindow* w = Open();
  ASSERT_NE(w->ToolBar(), nullptr);
  for (int id : {3097, 3102, 3103, 1029, 1905, 3005, 1904, 3122}) {
    EXPECT_NE(w->ToolBar()->FindById(static_cast<std::uint16_t>(id), 1), nullptr) << id;
  }
  ChoiceBox* type = w->TypeSelector();
  ASSERT_NE(type, nullptr);
  EXPECT_EQ(type->CurrentIndex(), 2);
  // Bitmap buttons of 21 x 15 with 19 x 13 pictures; the selector as high.
  for (Widget* c = w->ToolBar()->Page(0)->FirstChild(); c != nullptr; c = c->NextSibling()) {
    EXPECT_EQ(geo::Height(c->bounds), 15) << c->Id();
    if (c == type) continue;
    auto* button = dynamic_cast<BitmapButton*>(c);
    ASSERT_NE(button, nullptr) << c->Id();
    EXPECT_EQ(button->TypeCode(), gui_type::kBitmapButton) << c->Id();
    EXPECT_EQ(geo::Width(button->bounds), 21) << c->Id();
    ASSERT_NE(button->Bitmap(), nullptr) << c->Id();
    EXPECT_EQ(button->Bitmap()->width, 19) << c->Id();
    EXPECT_EQ(button->Bitmap()->height, 13) << c->Id();
  }
  // Choosing x= on the selector (its signal carries the kind's id).
  type->Select(3);
  GuiMessage chosen(static_cast<std::uint16_t>(3126 * 16 + 136), w);
  chosen.code = 3126;
  w->Message(chosen);
  Settle();
  EXPECT_EQ(SysGetSetupFlag(31), 3);
  EXPECT_EQ(w->Page().Line(0)->Kind(), kPlotX);
  // The Type menu's y= moves the selector back.
  GuiMessage menu(static_cast<std::uint16_t>(3123 * 16 + 136), w);
  menu.code = 3123;
  w->Message(menu);
  EXPECT_EQ(type->CurrentIndex(), 0);
}

}  // namespace

namespace {

TEST_F(GraphEditorTest, AKindChangeShowsTheSameScreenAsLinesBuiltForThatKind) {
  ASSERT_EQ(GraphStoreFunction(1, kPlotY, 0, "x^2-1", 0, 1, nullptr), 0);
  GraphEditorWindow* w = Open();
  Signal(w, kPlotParam);
  // Line 1's caret goes, so that only the lines are compared.
  root->SetFocus(w);
  Settle();
  const auto changed = GuiGetCalcScreen()->Pixels();
  Signal(w, 3121);  // the lines built again from the items, kind xt/yt
  const auto rebuilt = GuiGetCalcScreen()->Pixels();
  int differ = 0;
  int firstRow = -1, lastRow = -1;
  for (std::size_t i = 0; i < changed.size(); ++i) {
    if (changed[i] == rebuilt[i]) continue;
    ++differ;
    const int row = static_cast<int>(i) / CalcScreen::kWidth;
    if (firstRow < 0) firstRow = row;
    lastRow = row;
  }
  EXPECT_EQ(differ, 0) << "rows " << firstRow << ".." << lastRow;
}

}  // namespace

namespace {

// One modal step: the front dialog gets action, then the pump stops.
void OnNextDialog(std::function<void(Widget*)> action) {
  kittest::Pump() = [action] {
    // Clearing the pump destroys this closure: act on a copy.
    const std::function<void(Widget*)> act = action;
    kittest::Pump() = nullptr;
    act(GuiGetRoot()->firstChild);
  };
}

void ChooseAndOk(RadioButton* button, Widget* dialog) {
  button->SetSelected(true);
  button->DeselectSiblings();
  GuiMessage ok(GuiMessage::SignalType(gui_id::kOk, gui_signal::kClicked), dialog);
  ok.code = gui_id::kOk;
  GuiGetMessageQueue()->Push(ok);
}

void Tap(GraphFunctionRow* row, int x, int y) {
  GuiMessage down = GuiMessage::Point(GuiMessage::kPenDown, x, y);
  down.target = row;
  row->Message(down);
  GuiMessage up = GuiMessage::Point(GuiMessage::kPenUp, x, y);
  up.target = row;
  row->Message(up);
}

TEST_F(GraphEditorTest, TappingTheStyleAndTheRelationOpensTheirDialogs) {
  ASSERT_EQ(GraphStoreFunction(1, kPlotY, 0, "x^2-1", 0, 1, nullptr), 0);
  ASSERT_EQ(GraphStoreFunction(2, kPlotR, 0, "2", 0, 1, nullptr), 0);
  GraphEditorWindow* w = Open();
  GraphFunctionRow* line = w->Page().Line(0);
  const int middle = (line->FirstBox()->bounds.top + line->FirstBox()->bounds.bottom) / 2;
  OnNextDialog([](Widget* d) { ChooseAndOk(static_cast<GraphPlotTypeDialog*>(d)->Button(3), d); });
  Tap(line, line->bounds.right - 5, middle);
  EXPECT_EQ(line->LineStyle(), 3);
  const char* a = nullptr;
  const char* b = nullptr;
  GraphFunctionAttr attr;
  ASSERT_NE(GraphFindFunction(1, &a, &b, &attr), 0);
  EXPECT_EQ(attr.lineStyle, 3);
  // The relation: y= becomes y>.
  OnNextDialog([](Widget* d) { ChooseAndOk(static_cast<GraphRelationTypeDialog*>(d)->Buttons()[1], d); });
  Tap(line, line->FirstBox()->bounds.left - 5, middle);
  EXPECT_EQ(line->Kind(), 3127);
  EXPECT_EQ(line->Label(), "y1>");
  // An r= line has no relation to change: nothing opens.
  GraphFunctionRow* polar = w->Page().Line(1);
  const int polarMiddle = (polar->FirstBox()->bounds.top + polar->FirstBox()->bounds.bottom) / 2;
  Tap(polar, polar->FirstBox()->bounds.left - 5, polarMiddle);
  EXPECT_EQ(polar->Kind(), kPlotR);
}

}  // namespace

namespace {

// A relation changed on a stored line: the box starts after the new label,
// as on a line built with that kind.
TEST_F(GraphEditorTest, TheBoxFollowsTheLabelOfAChangedRelation) {
  ASSERT_EQ(GraphStoreFunction(1, kPlotY, 0, "x", 0, 1, nullptr), 0);
  GraphEditorWindow* w = Open();
  GraphFunctionRow* line = w->Page().Line(0);
  for (int kind : {kPlotYGreaterEq, kPlotYLess, kPlotYLessEq, kPlotY}) {
    line->SetKindStored(kind);
    EXPECT_EQ(line->FirstBox()->bounds.left,
              line->bounds.left + GraphFunctionRow::kCheckWidth + line->TextWidth(line->Label().c_str(), GuiDefaultFont()) + 3)
        << kind;
  }
}

// "x→y" stores as a function but does not convert back to 2D math: Draw's
// checking store-all shows the conversion's one message, deselects the
// line, focuses its box with the typed text kept, stores no later line and
// opens no graph.
TEST_F(GraphEditorTest, AStoredTextThatDoesNotConvertBackEndsACheckingStoreAll) {
  GraphEditorWindow* w = Open();
  Type(w->Page().Line(0)->FirstEdit(), "x+1");
  GraphFunctionRow* line2 = w->Page().Line(1);
  line2->FirstEdit()->InsertText(CalcString("x\x0Ey"), false);  // no key types the arrow
  Settle();
  Type(w->Page().Line(2)->FirstEdit(), "x^2");
  int boxes = 0;
  kittest::Pump() = [&boxes] {
    ++boxes;
    GuiGetMessageQueue()->Push(GuiMessage(GuiMessage::kClose, GuiGetRoot()->firstChild));
  };
  Signal(w, 3097);
  EXPECT_EQ(boxes, 1);
  EXPECT_NE(Stored(1), 0);
  EXPECT_NE(Stored(2), 0);  // stored before the conversion failed
  EXPECT_FALSE(line2->IsSelected());
  EXPECT_EQ(root->Focus(), line2->FirstEdit());
  EXPECT_EQ(Text(line2->FirstEdit()), "x\x0Ey");
  EXPECT_EQ(Stored(3), 0);
  EXPECT_EQ(main->FindPaneByType(GraphWindow::kType), nullptr);
  EXPECT_EQ(w->Page().StoreAll(GraphFunctionRow::kChecking), 1);  // and again, answered 1
  kittest::Pump() = nullptr;
  EXPECT_EQ(boxes, 2);
}

TEST_F(GraphEditorTest, ABreakStopsACheckingStoreAllBeforeTheNextLine) {
  GraphEditorWindow* w = Open();
  Type(w->Page().Line(0)->FirstEdit(), "x+1");
  shell::SetEscapeDown(true);
  int boxes = 0;
  kittest::Pump() = [&boxes] {
    ++boxes;
    GuiGetMessageQueue()->Push(GuiMessage(GuiMessage::kClose, GuiGetRoot()->firstChild));
  };
  EXPECT_EQ(w->Page().StoreAll(GraphFunctionRow::kChecking), 1);
  shell::SetEscapeDown(false);
  kittest::Pump() = nullptr;
  EXPECT_EQ(boxes, 1);  // "Break"
  EXPECT_EQ(Stored(1), 0);
  // Silent mode stores every line (under its progress box, gone after).
  EXPECT_EQ(w->Page().StoreAll(GraphFunctionRow::kSilent), 0);
  EXPECT_NE(Stored(1), 0);
  EXPECT_EQ(GuiGetRoot()->firstChild, main);
}

}  // namespace
