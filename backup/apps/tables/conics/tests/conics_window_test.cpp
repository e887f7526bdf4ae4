// The conics editor and the conics graph window on the calculator screen:
// saving ConicsEq (sizes, the empty equation, a write that fails keeps
// both texts), Draw opening the graph window that draws the stored conic,
// Insert and Fit with the forms' numbers, the form dialog's OK and Cancel,
// and the graph window's G-Solve entries by kind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "backup/apps/graph/conics/conic_items.h"
#include "backup/apps/graph/conics/conics_graph_window.h"
#include "backup/apps/graph/conics/conics_solve.h"
#include "backup/apps/graph/tests/graph_fixture.h"
#include "backup/apps/graph/windows/value_dialogs.h"
#include "backup/apps/graph/windows/value_widgets.h"
#include "backup/apps/tables/conics/conics_form_picture.h"
#include "backup/apps/tables/conics/conics_window.h"
#include "backup/framework/windows/app_tool_bar.h"
#include "backup/framework/windows/app_window_factory.h"
#include "backup/matheditor/edit/math_edit.h"
#include "backup/memstore/messages/language.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/text/calc_string.h"
#include "backup/widgets/buttons.h"
#include "backup/widgets/calc_screen.h"
#include "backup/widgets/gui_root.h"
#include "backup/widgets/menu.h"
#include "backup/widgets/tests/kit_fixture.h"
#include "backup/widgets/widget_geometry.h"
#include "testing/app_kit_fixture.h"

namespace {

class ConicsWindowTest : public appkit::CoreKitTest {
 protected:
  void SetUp() override {
    CoreKitTest::SetUp();
    if (HasFatalFailure()) return;
    SysSetSetupFlag(2, 1);
    AddMainWindow();
    ConicsRegisterWindows();
  }
  ConicsWindow* OpenEditor() {
    auto* w = static_cast<ConicsWindow*>(AppOpenWindow(kConicsWindowType, nullptr, 1));
    Settle();
    return w;
  }
  static void Type(ConicsWindow* w, const char* text) {
    w->Edit()->InsertText(CalcString(text), false);
  }
  // Types the equation and draws it: the graph window beside the editor,
  // null when the drawing failed.
  ConicsGraphWindow* DrawGraph(ConicsWindow* w, const char* equation) {
    Type(w, equation);
    if (!w->DrawCommand()) return nullptr;
    Settle();
    return static_cast<ConicsGraphWindow*>(main->OtherPane(w));
  }
  static std::uint32_t StoredSize(std::string* text = nullptr) {
    std::uint8_t* data = nullptr;
    std::uint32_t size = 0;
    if (McsFindItem("system", kConicsEqName, nullptr, nullptr, &data, &size) != 0) return 0;
    if (text != nullptr) ConicsReadEquation(text);
    return size;
  }
  static void Click(Widget* w, int id) { appkit::SendClick(w, id); }
  // The next modal box is closed by the button `answer`.
  static void Answer(std::uint16_t answer) { appkit::AnswerNextBox(answer); }

  // The engine's form of an equation text, for comparing texts by meaning.
  static std::string Normal(const std::string& text) {
    int code = 0;
    return ConicsText(ConicsEvaluate(text, ConicsProtect::kNone, &code));
  }
};

TEST_F(ConicsWindowTest, SavingSizesAndTheEmptyEquation) {
  ConicsWindow* w = OpenEditor();
  ASSERT_NE(w, nullptr);
  const struct {
    const char* text;
    std::uint32_t size;
  } cases[] = {{"y=x", 4}, {"y=x^", 8}, {"y=x^2", 8}, {"x^2+y^2=1", 12}};
  for (const auto& c : cases) {
    Type(w, c.text);
    ASSERT_EQ(w->Save(true), 0);
    std::string stored;
    EXPECT_EQ(StoredSize(&stored), c.size) << c.text;
    EXPECT_EQ(stored, w->EquationText());
  }
  Type(w, "");
  ASSERT_EQ(w->Save(true), 0);
  EXPECT_EQ(StoredSize(), 0u);  // no item at all
}

TEST_F(ConicsWindowTest, AFailedWriteKeepsTheStoredAndTheTypedEquation) {
  ConicsWindow* w = OpenEditor();
  Type(w, "x^2+y^2=4");
  ASSERT_EQ(w->Save(true), 0);
  ASSERT_EQ(McsLockItem("system", kConicsEqName), 0);
  Type(w, "y=x^2");
  Answer(gui_id::kOk);  // the error box
  EXPECT_NE(w->Save(true), 0);
  std::string stored;
  StoredSize(&stored);
  EXPECT_EQ(stored, "x^2+y^2=4");
  EXPECT_EQ(w->EquationText(), "y=x^2");
  // Draw does not open the graph window after a failed write.
  Answer(gui_id::kOk);
  EXPECT_FALSE(w->DrawCommand());
  EXPECT_EQ(w->SaveFlag(), 1);
  // Writable again, so the editor's save when the window goes succeeds.
  ASSERT_EQ(McsUnlockItem("system", kConicsEqName), 0);
}

TEST_F(ConicsWindowTest, DrawOpensTheGraphWindowThatDrawsTheConic) {
  ConicsWindow* w = OpenEditor();
  Type(w, "x^2/9+y^2/4=1");
  ASSERT_TRUE(w->DrawCommand());
  Settle();
  // The graph window took the focus: leaving the pane right after Draw
  // did not save again, and the next leaving saves.
  EXPECT_EQ(w->SaveFlag(), 1);
  AppWorkWindow* other = main->OtherPane(w);
  ASSERT_NE(other, nullptr);
  ASSERT_EQ(other->typeCode, GraphWindow::kType);
  auto* graph = static_cast<ConicsGraphWindow*>(other);
  EXPECT_EQ(graph->Variant(), kConicsGraphVariant);
  ASSERT_EQ(graph->View().ItemCount(), 1);
  EXPECT_EQ(graph->View().Item(0).number, 9);
  // Ellipse: Focus, Vertex, Center, Eccentricity and the four solves.
  for (int i = 0; i < kConicsSolveCount; ++i) {
    EXPECT_EQ(graph->SolveEntryEnabled(kConicsSolveCommands[i]), ((0x1F23 >> i) & 1) != 0) << i;
  }
  // Focus from the menu: mode 8, the point in xc.
  Click(graph, kConicsFocus);
  EXPECT_EQ(graph->Mode(), kGraphModeConics);
  EXPECT_NEAR(graphtest::D(graph->Point().x), std::sqrt(5.0), 1e-10);
  // During the analysis the bar still ends with the picture menu.
  ASSERT_NE(graph->MenuBar(), nullptr);
  MenuItem* last = nullptr;
  for (Widget* i = graph->MenuBar()->FirstChild(); i != nullptr; i = i->NextSibling()) last = dynamic_cast<MenuItem*>(i);
  ASSERT_NE(last, nullptr);
  EXPECT_STREQ(last->Text(), SysMessageText(110));
  for (int entry : {673, 669, 670}) EXPECT_NE(last->FindInSubmenu(SysMessageText(entry)), nullptr) << entry;
  GuiMessage right = GuiMessage::Key(609, 0);
  right.target = graph;
  graph->Message(right);
  EXPECT_NEAR(graphtest::D(graph->Point().x), -std::sqrt(5.0), 1e-10);
  GuiMessage escape = GuiMessage::Key(27, 0);
  escape.target = graph;
  graph->Message(escape);
  EXPECT_EQ(graph->Mode(), 0);
  // The graph window's redraw after a settings change draws the conic
  // again, not the graph functions (there are none: that would be 49).
  Click(graph, 3014);
  ASSERT_EQ(graph->View().ItemCount(), 1);
  EXPECT_EQ(graph->View().Item(0).number, 9);

  // An empty equation deletes ConicsEq and opens nothing.
  Type(w, "");
  EXPECT_FALSE(w->DrawCommand());
  EXPECT_EQ(StoredSize(), 0u);
}

// The editor's five bitmap buttons are 21 x 15, the graph window's eight
// (seven, then the Variable Manager on the second page) 22 x 16.
TEST_F(ConicsWindowTest, EachWindowsButtonsHaveItsOwnSize) {
  ConicsWindow* w = OpenEditor();
  ConicsGraphWindow* graph = DrawGraph(w, "x^2+y^2=1");
  ASSERT_NE(graph, nullptr);
  struct Case {
    AppWorkWindow* window;
    std::vector<std::vector<std::uint16_t>> pages;
    int width;
    int height;
  };
  const Case cases[] = {
      {w, {{3098, 3099, 3100, 1905, 1904}}, 21, 15},
      {graph, {{211, 1905, 3008, 3035, 3012, 3039, 3098}, {1904}}, 22, 16},
  };
  for (const Case& c : cases) {
    ASSERT_NE(c.window->ToolBar(), nullptr);
    for (std::size_t page = 0; page < c.pages.size(); ++page) {
      std::vector<std::uint16_t> ids;
      for (Widget* b = c.window->ToolBar()->Page(static_cast<int>(page))->FirstChild(); b != nullptr;
           b = b->NextSibling()) {
        ids.push_back(b->Id());
        EXPECT_EQ(b->TypeCode(), gui_type::kBitmapButton) << b->Id();
        EXPECT_EQ(geo::Width(b->bounds), c.width) << b->Id();
        EXPECT_EQ(geo::Height(b->bounds), c.height) << b->Id();
      }
      std::sort(ids.begin(), ids.end());
      std::vector<std::uint16_t> expected = c.pages[page];
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(ids, expected) << c.width << " page " << page;
    }
  }
}

TEST_F(ConicsWindowTest, LeavingThePaneSavesAndABroadcastReloads) {
  ConicsWindow* w = OpenEditor();
  Type(w, "y=x^2");
  ASSERT_TRUE(w->DrawCommand());
  Settle();
  // Back in the editor, a new equation is saved when the pane is left.
  GuiGetRoot()->SetFocus(w);
  Settle();
  Type(w, "x^2+y^2=9");
  GuiGetRoot()->SetFocus(main->OtherPane(w));
  Settle();
  std::string stored;
  StoredSize(&stored);
  EXPECT_EQ(stored, "x^2+y^2=9");
  // Graph data changed elsewhere: the entry shows the stored equation, or
  // nothing when none is stored.
  Type(w, "y=3");
  GuiMessage changed(50072, w);
  w->Message(changed);
  EXPECT_EQ(Normal(w->EquationText()), Normal("x^2+y^2=9"));
  McsDeleteItem("system", kConicsEqName);
  w->Message(changed);
  EXPECT_EQ(w->EquationText(), "");
}

TEST_F(ConicsWindowTest, InsertAndFitUseTheFormsOfTheDialogRows) {
  EXPECT_EQ(ConicsFormNumber(9), 1);
  EXPECT_EQ(ConicsFormNumber(4), 7);
  EXPECT_EQ(ConicsFormNumber(12), 12);
  ConicsWindow* w = OpenEditor();
  Type(w, "y=x^2");
  w->InsertForm(4);
  EXPECT_EQ(Normal(w->EquationText()), Normal("(x-H)^2+(y-K)^2=R^2"));
  EXPECT_EQ(StoredSize(), 0u);  // nothing saved

  std::string text = "x^2+y^2=4";
  ASSERT_EQ(ConicsWindow::FitToForm(&text, 5), 0);  // the general circle form
  EXPECT_EQ(text, "x^2+y^2-4=0");
  text = "x^2-y^2=1";
  EXPECT_EQ(ConicsWindow::FitToForm(&text, 8), 72);  // no such form for it
  EXPECT_EQ(text, "x^2-y^2=1");
  text = "x^2+y^2=4,5";  // not one expression: refused the same way
  EXPECT_EQ(ConicsWindow::FitToForm(&text, 5), 72);
  EXPECT_EQ(text, "x^2+y^2=4,5");

  // Fit with an empty equation opens no dialog and changes nothing.
  Type(w, "");
  EXPECT_EQ(w->FitCommand(5), 0);
  EXPECT_EQ(w->EquationText(), "");
}

// Fit, Insert and Enter leave the caret after the whole expression: what is
// typed next goes at its end, not somewhere inside the rewritten form.
TEST_F(ConicsWindowTest, TypingAfterFitInsertOrEnterAppendsAtTheEnd) {
  ConicsWindow* w = OpenEditor();
  ASSERT_EQ(root->Focus(), w->Edit());
  const auto typeKeys = [this](const char* keys) {
    for (const char* p = keys; *p != '\0'; ++p) {
      GuiMessage key = GuiMessage::Key(static_cast<unsigned char>(*p), 0);
      key.target = root->Focus();
      Send(key);
    }
    Settle();
  };
  Type(w, "x^2+y^2-2*x=3");
  ASSERT_EQ(w->FitCommand(9), 0);
  const std::string fitted = w->EquationText();
  typeKeys("5");
  EXPECT_EQ(w->EquationText(), fitted + "5");

  w->InsertForm(4);
  const std::string form = w->EquationText();
  typeKeys("5");
  EXPECT_EQ(w->EquationText(), form + "5");

  w->InsertForm(9);
  const std::string general = w->EquationText();
  typeKeys("\r+7");  // Enter rewrites the entry; what follows goes after it
  EXPECT_EQ(w->EquationText(), general + "+7");
}

// Insert Conics Form as a person sees it: each of the ten rows shows its
// sketch and its template, and every template ends inside the dialog's
// picture with blank columns before the right border (five of them used
// to run into the border and lose their ends).
TEST_F(ConicsWindowTest, EveryFormOfTheDialogShowsWhole) {
  ConicsWindow* w = OpenEditor();
  bool looked = false;
  appkit::ModalSteps steps({[&](Widget* front) {
    auto* dialog = dynamic_cast<ConicsFormDialog*>(front);
    ASSERT_NE(dialog, nullptr);
    looked = true;
    const CalcScreen* screen = GuiGetCalcScreen();
    const Rect c = dialog->client;
    const int left = c.left + 12;  // the picture's left edge
    for (int row = 0; row < 10; ++row) {
      const int top = c.top + 10 + 16 * row;
      int sketch = 0;
      int text = 0;
      int rightmost = -1;
      for (int y = top; y < top + 16; ++y) {
        for (int x = left; x <= c.right; ++x) {
          if (screen->At(x, y) != 1) continue;
          rightmost = std::max(rightmost, x);
          ++(x < left + 17 ? sketch : text);
        }
      }
      EXPECT_GT(sketch, 0) << "row " << row << " has no sketch";
      EXPECT_GT(text, 0) << "row " << row << " has no template";
      EXPECT_LT(rightmost, left + 142) << "row " << row << " runs past the picture";
      EXPECT_LT(rightmost, c.right - 1) << "row " << row << " runs into the border";
    }
  }});
  Click(w, 3099);
  EXPECT_TRUE(looked);
  EXPECT_EQ(steps.Closed(), 1);
  // No character of a template is left out of the picture for want of a
  // glyph.
  for (int row = 0; row < 10; ++row) {
    const int width = ConicsLetteringWidth(ConicsFormTemplate(row));
    EXPECT_GT(width, 0) << ConicsFormTemplate(row);
    EXPECT_LE(kConicsPictureTextLeft + width, kConicsPictureWidth) << ConicsFormTemplate(row);
  }
}

// Cancel in the form dialog (Insert, Fit) or in Clear All's question
// keeps the equation.
TEST_F(ConicsWindowTest, FormDialogCancelKeepsTheEquation) {
  ConicsWindow* w = OpenEditor();
  Type(w, "y=x^2");
  for (int command : {3099, 3100, 3158}) {
    Answer(gui_id::kCancel);
    Click(w, command);
    EXPECT_EQ(w->EquationText(), "y=x^2") << command;
  }
  Answer(gui_id::kOk);  // Clear All confirmed
  Click(w, 3158);
  EXPECT_EQ(w->EquationText(), "");
  Answer(gui_id::kOk);  // row 0 starts selected
  Click(w, 3099);
  EXPECT_EQ(Normal(w->EquationText()), Normal("x=A*(y-K)^2+H"));
}

TEST_F(ConicsWindowTest, GraphWindowWithoutAnEquationReports49) {
  auto* graph = static_cast<ConicsGraphWindow*>(AppOpenWindow(kConicsDrawCommand, nullptr, 1));
  ASSERT_NE(graph, nullptr);
  Answer(gui_id::kOk);
  Settle();
  EXPECT_EQ(graph->View().ItemCount(), 0);
  for (int id : kConicsSolveCommands) EXPECT_FALSE(graph->SolveEntryEnabled(id)) << id;
}

// A traced conic names its slope "m": a parabola (a y= line of the
// conics) shows x, y and m; an ellipse (a parametric conic) shows its
// parameter above x and y, and m.
TEST_F(ConicsWindowTest, TracedConicsShowTheirSlopeAsM) {
  SysSetSetupFlag(22, 1);
  ConicsWindow* w = OpenEditor();
  ConicsGraphWindow* graph = DrawGraph(w, "y=x^2");
  ASSERT_NE(graph, nullptr);
  ASSERT_EQ(graph->View().ItemCount(), 1);
  ASSERT_EQ(graph->View().Item(0).ReadoutKind(), 4);
  Click(graph, 3008);
  for (int i = 0; i < 3; ++i) appkit::SendKey(graph, 609);
  ASSERT_NE(graph->PromptBox(), nullptr);
  EXPECT_EQ(std::string(graph->PromptBox()->DisplayText()).substr(0, 2), "m=");
  EXPECT_NEAR(graphtest::D(graph->PromptBox()->Value()), 0.6, 1e-7);
  EXPECT_STREQ(graph->ReadoutX()->DisplayText(), "xc=0.3");
  EXPECT_STREQ(graph->ReadoutY()->DisplayText(), "yc=0.09");
  appkit::SendKey(graph, 27);

  // Stored by Draw; the graph window, now the active pane, draws it anew
  // on ReDraw.
  Type(w, "x^2/9+y^2/4=1");
  ASSERT_TRUE(w->DrawCommand());
  Click(graph, 3098);
  Settle();
  ASSERT_EQ(graph->View().ItemCount(), 1);
  ASSERT_EQ(graph->View().Item(0).ReadoutKind(), 20);
  Click(graph, 3008);
  for (int i = 0; i < 8; ++i) appkit::SendKey(graph, 609);
  ASSERT_NE(graph->ReadoutC(), nullptr);
  ASSERT_NE(graph->PromptBox(), nullptr);
  EXPECT_EQ(std::string(graph->ReadoutC()->DisplayText()).substr(0, 3), "tc=");
  EXPECT_EQ(std::string(graph->ReadoutX()->DisplayText()).substr(0, 3), "xc=");
  EXPECT_EQ(std::string(graph->ReadoutY()->DisplayText()).substr(0, 3), "yc=");
  EXPECT_EQ(std::string(graph->PromptBox()->DisplayText()).substr(0, 2), "m=");
  // The slope of the ellipse at its traced point, -4x / (9y), within the
  // central difference's error.
  const double x = graphtest::D(graph->Point().x);
  const double y = graphtest::D(graph->Point().y);
  const double slope = -4 * x / (9 * y);
  EXPECT_NEAR(graphtest::D(graph->PromptBox()->Value()), slope, 1e-3 * std::max(1.0, std::fabs(slope)));
}

}  // namespace

namespace {

// Enter in the equation reformats and stores it; the graph window's 211
// brings the editor back as the active pane.
TEST_F(ConicsWindowTest, EnterStoresAndTheGraphBringsTheEditorBack) {
  ConicsWindow* w = OpenEditor();
  Type(w, "x^2+y^2=4");
  ASSERT_EQ(StoredSize(), 0u);
  GuiGetRoot()->SetFocus(w->Edit());
  GuiMessage enter(GuiMessage::SignalType(kConicsEntryId, 8), w);
  enter.code = kConicsEntryId;
  w->Message(enter);
  std::string stored;
  EXPECT_GT(StoredSize(&stored), 0u);
  EXPECT_EQ(Normal(stored), Normal("x^2+y^2=4"));

  ASSERT_TRUE(w->DrawCommand());
  Settle();
  AppWorkWindow* graph = main->OtherPane(w);
  ASSERT_NE(graph, nullptr);
  EXPECT_EQ(main->MenuOwner(), graph);
  Click(graph, 211);
  Settle();
  EXPECT_EQ(main->MenuOwner(), w);
  EXPECT_EQ(Normal(w->EquationText()), Normal("x^2+y^2=4"));
}

// x-Cal asks "y-value:" once: the right key steps to the other solution
// for the same y without a dialog. Cancel on y-Cal's "x-value:" ends the
// mode without a message.
TEST_F(ConicsWindowTest, CalAsksForItsValueOnceAndCancelEndsTheMode) {
  ConicsWindow* w = OpenEditor();
  ConicsGraphWindow* graph = DrawGraph(w, "y=x^2");
  ASSERT_NE(graph, nullptr);
  auto promptOf = [](Widget* front) {
    std::string prompt;
    if (auto* dialog = dynamic_cast<SeqTableInputDialog*>(front)) {
      for (Widget* c = dialog->FirstChild(); c != nullptr; c = c->NextSibling()) {
        if (c->TypeCode() == gui_type::kTextLabel && c->Id() == 0) prompt = static_cast<TextLabel*>(c)->Text();
      }
    }
    return prompt;
  };
  std::string prompt;
  {
    appkit::ModalSteps steps({[&](Widget* front) {
      prompt = promptOf(front);
      auto* dialog = dynamic_cast<SeqTableInputDialog*>(front);
      ASSERT_NE(dialog, nullptr);
      dialog->Row(0)->SetText("4");
      appkit::PostSignal(dialog, gui_id::kOk, gui_signal::kClicked);
    }});
    Click(graph, kConicsXCal);
    EXPECT_EQ(steps.Closed(), 0);
  }
  EXPECT_EQ(prompt, "y-value:");
  ASSERT_EQ(graph->Mode(), kGraphModeConics);
  EXPECT_NEAR(graphtest::D(graph->Point().y), 4, 1e-12);
  const double firstX = graphtest::D(graph->Point().x);
  EXPECT_NEAR(std::fabs(firstX), 2, 1e-9);
  {
    appkit::ModalSteps none({});
    appkit::SendKey(graph, 609);
    EXPECT_EQ(none.Closed(), 0);
  }
  EXPECT_NEAR(graphtest::D(graph->Point().y), 4, 1e-12);
  EXPECT_NEAR(graphtest::D(graph->Point().x), -firstX, 1e-9);

  prompt.clear();
  {
    appkit::ModalSteps steps({[&](Widget* front) {
      prompt = promptOf(front);
      appkit::PostSignal(front, gui_id::kCancel, gui_signal::kClicked);
    }});
    Click(graph, kConicsYCal);
    EXPECT_EQ(steps.Closed(), 0);  // no message box after the cancel
  }
  EXPECT_EQ(prompt, "x-value:");
  EXPECT_EQ(graph->Mode(), 0);
}

// OK and Cancel are both 39 x 12, Cancel 46 pixels right of OK; the ten
// radio buttons are 16 rows apart from (3, 11) to (right - 3, 26), row 0
// selected.
TEST_F(ConicsWindowTest, FormDialogLayout) {
  int row = -1;
  auto* dialog = new ConicsFormDialog(&row);
  const Rect c = dialog->client;
  std::vector<Widget*> radios;
  Widget* ok = nullptr;
  Widget* cancel = nullptr;
  for (Widget* w = dialog->FirstChild(); w != nullptr; w = w->NextSibling()) {
    if (w->Id() == gui_id::kOk) ok = w;
    if (w->Id() == gui_id::kCancel) cancel = w;
    if (w->TypeCode() == gui_type::kRadioButton) radios.push_back(w);
  }
  ASSERT_NE(ok, nullptr);
  ASSERT_NE(cancel, nullptr);
  for (Widget* b : {ok, cancel}) {
    EXPECT_EQ(geo::Width(b->bounds), 39) << b->Id();
    EXPECT_EQ(geo::Height(b->bounds), 12) << b->Id();
    EXPECT_EQ(b->bounds.top, c.bottom - 15) << b->Id();
  }
  EXPECT_EQ(ok->bounds.left, c.left + 30);
  EXPECT_EQ(cancel->bounds.left, ok->bounds.left + 46);
  ASSERT_EQ(radios.size(), 10u);
  std::sort(radios.begin(), radios.end(), [](Widget* a, Widget* b) { return a->Id() < b->Id(); });
  for (int i = 0; i < 10; ++i) {
    const Rect& b = radios[static_cast<std::size_t>(i)]->bounds;
    EXPECT_EQ(radios[static_cast<std::size_t>(i)]->Id(), 1280 + i);
    EXPECT_TRUE(geo::Equal(b, geo::Make(c.left + 3, c.top + 11 + 16 * i, c.right - 3, c.top + 26 + 16 * i))) << i;
    EXPECT_EQ(static_cast<RadioButton*>(radios[static_cast<std::size_t>(i)])->IsSelected(), i == 0) << i;
  }
  delete dialog;
}

}  // namespace
