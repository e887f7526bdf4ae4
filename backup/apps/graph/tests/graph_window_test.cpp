// The graph window on the calculator screen: opened through the factory
// for Draw (3097), its picture and screen, Trace and Root with their keys,
// the factory's reuse, and the program's pixel tests.
#include <gtest/gtest.h>

#include <fstream>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "backup/apps/graph/analysis/graph_trace.h"
#include "backup/apps/graph/editor/graph_function_items.h"
#include "backup/apps/graph/tests/drag_source.h"
#include "backup/apps/graph/tests/graph_fixture.h"
#include "backup/apps/graph/tests/graph_window_fixture.h"
#include "backup/apps/graph/mode_status_bar.h"
#include "backup/apps/graph/window/graph_area.h"
#include "backup/apps/graph/settings/graph_settings.h"
#include "backup/apps/graph/window/graph_icon_bar.h"
#include "backup/framework/windows/app_tool_bar.h"
#include "backup/widgets/menu.h"
#include "backup/widgets/message_queue.h"
#include "backup/apps/graph/window/graph_window.h"
#include "backup/apps/graph/windows/graph_broadcast.h"
#include "backup/apps/graph/windows/graph_editor_dialogs.h"
#include "backup/apps/graph/windows/value_dialogs.h"
#include "backup/apps/graph/windows/value_widgets.h"
#include "backup/program/prg_graph_services.h"
#include "backup/core/core_startup.h"
#include "backup/framework/input/clip_data.h"
#include "backup/framework/ui/app_ui_helpers.h"
#include "backup/framework/windows/app_main_window.h"
#include "backup/framework/windows/app_window_factory.h"
#include "backup/link/fonts/kit_glyph_source.h"
#include "backup/memstore/messages/language.h"
#include "backup/memstore/variables/mcs_list_items.h"
#include "backup/widgets/calc_screen.h"
#include "backup/widgets/tests/kit_fixture.h"
#include "testing/screen_golden.h"

namespace {

using graphtest::D;
using graphtest::Real;

class GraphWindowTest : public graphwindowtest::WindowTest {
 protected:
  GraphWindow* Draw() { return WindowTest::Draw("x^2-1"); }
};

TEST_F(GraphWindowTest, DrawOpensTheWindowBesideTheHomePaneAndPlots) {
  EXPECT_EQ(GraphTestPixel(1, 1), -1);
  GraphWindow* w = Draw();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->typeCode, 204);
  EXPECT_EQ(main->OtherPane(w), home);
  EXPECT_FALSE(w->TallPane());
  EXPECT_TRUE(w->Picture().Lit(78, 98));  // the vertex (0, -1)
  // The program's pixel test: row 1 of a half pane is picture row 50.
  EXPECT_EQ(GraphTestPoint(Real("0"), Real("-1")), 1);
  EXPECT_EQ(GraphTestPoint(Real("1"), Real("2")), 0);
  EXPECT_EQ(GraphTestPixel(78, 49), 1);
  EXPECT_EQ(GraphTestPixel(78, 90), -2);
  EXPECT_EQ(GraphTestPoint(Real("9"), Real("0")), -2);
  // The program language asks through its own names.
  EXPECT_EQ(PrgGraph().TestPixel(78, 49), 1);
  EXPECT_EQ(PrgGraph().TestPoint(Real("1"), Real("0")), 1);
  // The same request reuses the window.
  EXPECT_EQ(AppOpenWindow(3097, nullptr, 1), w);
  EXPECT_EQ(AppOpenWindow(3999, nullptr, 1), nullptr);
  Settle();
  const auto& pixels = GuiGetCalcScreen()->Pixels();
  testsupport::PaletteImage screen;
  screen.width = CalcScreen::kWidth;
  screen.height = CalcScreen::kHeight;
  screen.pixels.assign(pixels.begin(), pixels.end());
  EXPECT_TRUE(testsupport::MatchesGolden(screen,
                                         ROMWRIGHT_SOURCE_DIR "/backup/apps/graph/tests/golden/window_x_squared.png",
                                         "graph_window_x_squared"));
}

// What the screen showed when a leading cursor had just been drawn.
struct LeadCursorMoment {
  int column = 0;
  int row = 0;
  std::vector<std::uint8_t> screen;
  GraphPicture picture;
};
std::vector<LeadCursorMoment> leadMoments;

void RecordLeadCursorMoment(int column, int row) {
  LeadCursorMoment moment;
  moment.column = column;
  moment.row = row;
  const auto& pixels = GuiGetCalcScreen()->Pixels();
  moment.screen.assign(pixels.begin(), pixels.end());
  AppMainWindow* main = AppFindMainWindow();
  if (AppWorkWindow* pane = main != nullptr ? main->FindPaneByType(GraphWindow::kType) : nullptr) {
    moment.picture = static_cast<GraphWindow*>(pane)->Picture();
  }
  leadMoments.push_back(std::move(moment));
}

// SetLeadCursor on: while y = x^2-1 is plotted the screen shows the
// leading cursor on the point just computed, over the graph drawn so far,
// and no trace of the cursors before it; once the plot is done the window
// is painted again and the cursor is gone.
TEST_F(GraphWindowTest, TheLeadingCursorRunsAheadOfThePlotOnTheScreen) {
  SysSetSetupFlag(18, 1);
  SysSetSetupFlag(23, 0);  // no arrow buttons
  SysSetSetupFlag(17, 0);  // no axis captions over the picture
  leadMoments.clear();
  GraphSetLeadCursorObserver(&RecordLeadCursorMoment);
  GraphWindow* w = Draw();
  GraphSetLeadCursorObserver(nullptr);
  ASSERT_NE(w, nullptr);
  ASSERT_FALSE(w->TallPane());
  // One cursor per column whose point lies in the drawing's rows (0..176,
  // of which a half pane shows 50..126): x^2-1 <= 8.8 for |x| <= 3.13,
  // columns 47..109.
  ASSERT_EQ(leadMoments.size(), 63u);
  EXPECT_EQ(leadMoments.front().column, 47);
  EXPECT_EQ(leadMoments.back().column, 109);

  const Rect area = w->Area().client;
  const int originRow = area.top - kGraphHalfPaneFirstRow;  // screen row of picture row 0
  // The cursor around its point (dx, dy from -3 to 3): '#' black, 'o'
  // white, '.' whatever the picture holds there.
  const char* const cursor[7] = {"..###..", "..#o#..", "###o###", "#ooooo#", "###o###", "..#o#..", "..###.."};
  // The vertex (0, -1): column 78, picture row 98.
  const LeadCursorMoment& m = leadMoments[78 - 47];
  ASSERT_EQ(m.column, 78);
  ASSERT_EQ(m.row, 98);
  int checked = 0;
  for (int x = area.left; x <= area.right; ++x) {
    for (int y = area.top; y <= area.bottom; ++y) {
      const int column = x - area.left;
      const int row = y - originRow;
      const int dx = column - m.column;
      const int dy = row - m.row;
      char expected = '.';
      if (dx >= -3 && dx <= 3 && dy >= -3 && dy <= 3) expected = cursor[dy + 3][dx + 3];
      const bool lit = m.screen[static_cast<std::size_t>(y * CalcScreen::kWidth + x)] != 0;
      if (expected == '.') {
        // Skip the marker row of the x ticks, which the area shows at its
        // edge in a half pane.
        if (y == area.top || y == area.bottom) continue;
        ASSERT_EQ(lit, m.picture.Lit(column, row)) << "column " << column << " row " << row;
      } else {
        ASSERT_EQ(lit, expected == '#') << "cursor at " << dx << "," << dy;
        ++checked;
      }
    }
  }
  EXPECT_EQ(checked, 33);
  // At that moment the right branch is not drawn yet: (2, 3) is column 98,
  // picture row 58.
  EXPECT_FALSE(m.picture.Lit(98, 58));
  EXPECT_TRUE(w->Picture().Lit(98, 58));
  // After the plot the screen shows the picture alone where the cursor was.
  const auto& pixels = GuiGetCalcScreen()->Pixels();
  for (int dy = -3; dy <= 3; ++dy) {
    for (int dx = -3; dx <= 3; ++dx) {
      const int x = area.left + m.column + dx;
      const int y = originRow + m.row + dy;
      EXPECT_EQ(pixels[static_cast<std::size_t>(y * CalcScreen::kWidth + x)] != 0,
                w->Picture().Lit(m.column + dx, m.row + dy))
          << dx << "," << dy;
    }
  }
}

// The first show makes the picture (background, axes) while the window
// is still hidden, so that its first paint shows it; a second show makes
// nothing again.
class PaintRecordingGraphWindow : public GraphWindow {
 public:
  using GraphWindow::GraphWindow;
  void ShowPicture() override {
    visibleAtShowPicture.push_back(HasStatus(gui_status::kVisible));
    GraphWindow::ShowPicture();
  }
  std::vector<bool> visibleAtShowPicture;
};

TEST_F(GraphWindowTest, TheFirstShowMakesThePictureBeforeTheWindowIsVisible) {
  auto* w = new PaintRecordingGraphWindow(kittest::R(1, 33, 158, 128), main);
  GuiMessage show(GuiMessage::kShow, w);
  w->Message(show);
  EXPECT_EQ(w->visibleAtShowPicture, std::vector<bool>{false});
  EXPECT_TRUE(w->HasStatus(gui_status::kVisible));
  EXPECT_TRUE(w->Picture().Lit(78, 60));  // the y axis
  w->Picture().Clear();
  w->Message(show);
  EXPECT_EQ(w->visibleAtShowPicture.size(), 1u);
  EXPECT_FALSE(w->Picture().Lit(78, 60));
  delete w;
}

// In the idle state "x" and its second code redraw the graphs with the
// grid and axes of the settings; the key starts nothing after that (no
// readouts, no cursor, still idle).
TEST_F(GraphWindowTest, TheGridKeyRedrawsAndStartsNothing) {
  GraphWindow* w = Draw();
  ASSERT_NE(w, nullptr);
  for (int key : {int{'x'}, 0xEDB8}) {
    w->Picture().Clear();
    Key(w, key);
    EXPECT_EQ(w->Mode(), kGraphModeIdle) << key;
    EXPECT_EQ(w->ReadoutX(), nullptr) << key;
    EXPECT_FALSE(w->Area().CursorShown()) << key;
    EXPECT_TRUE(w->Picture().Lit(78, 60)) << key;  // the y axis of the settings
    EXPECT_TRUE(w->Picture().Lit(78, 98)) << key;  // the vertex (0, -1)
  }
}

TEST_F(GraphWindowTest, MenusFollowTheDrawnGraphsAndTheIconBarHasTwoPages) {
  GraphWindow* w = Draw();
  ASSERT_NE(w, nullptr);
  main->SetMenuOwner(w);
  Settle();
  ASSERT_NE(w->MenuBar(), nullptr);
  EXPECT_NE(w->Menus().Find(3008)->flags & gui_menu::kEnabled, 0);
  EXPECT_NE(w->Menus().Find(3060)->flags & gui_menu::kEnabled, 0);
  // With the automatic view on, Trace and Modify are off, on the built
  // menu bar as well.
  GraphSetAutoView(1);
  w->UpdateMenus();
  EXPECT_EQ(w->Menus().Find(3008)->flags & gui_menu::kEnabled, 0);
  EXPECT_EQ(w->Menus().Find(3007)->flags & gui_menu::kEnabled, 0);
  if (auto* item = static_cast<MenuItem*>(w->MenuBar()->FindById(3008, 1))) {
    EXPECT_FALSE(item->HasStatus(gui_status::kPointerInput));
  }
  GraphSetAutoView(0);
  w->UpdateMenus();
  EXPECT_NE(w->Menus().Find(3008)->flags & gui_menu::kEnabled, 0);
  AppToolBar* bar = w->ToolBar();
  ASSERT_NE(bar, nullptr);
  for (int page = 0; page < 2; ++page) {
    std::vector<std::uint16_t> ids;
    for (Widget* c = bar->Page(page)->FirstChild(); c != nullptr; c = c->NextSibling()) {
      ids.push_back(c->Id());
      // Picture buttons of 22 x 16, type code 12.
      EXPECT_EQ(c->TypeCode(), gui_type::kBitmapButton) << c->Id();
      EXPECT_EQ(c->bounds.right - c->bounds.left + 1, 22) << c->Id();
      EXPECT_EQ(c->bounds.bottom - c->bounds.top + 1, 16) << c->Id();
    }
    std::vector<std::uint16_t> expected(std::begin(kGraphIconIds[page]), std::end(kGraphIconIds[page]));
    std::sort(ids.begin(), ids.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ids, expected) << page;
  }
}

// In every mode (trace, G-Solve, an integral, the sketch tools, Modify,
// pan, box, distance) the main window shows the graph window's own bar:
// the main menu, Edit, Zoom, Analysis and, at its right end, the picture
// menu (message 110) with Store Picture, Recall Picture and ReDraw.
TEST_F(GraphWindowTest, EveryModeKeepsTheMenuBarWithThePictureMenuAtItsRightEnd) {
  GraphWindow* w = Draw();
  ASSERT_NE(w, nullptr);
  const std::vector<std::string> captions = {SysMessageText(39), SysMessageText(41), SysMessageText(682),
                                             SysMessageText(759), SysMessageText(110)};
  const auto shownBar = [&]() -> Widget* {
    for (Widget* c = main->FirstChild(); c != nullptr; c = c->NextSibling()) {
      if (c->TypeCode() == gui_type::kMenuBar) return c;
    }
    return nullptr;
  };
  const struct {
    int command;
    int mode;
  } cases[] = {{0, kGraphModeIdle}, {3008, 5}, {3060, 7}, {3069, 5}, {3019, 9}, {3022, 5},
               {3007, 30},          {3012, 1}, {3035, 3}, {3073, 32}};
  for (const auto& c : cases) {
    if (c.command != 0) Signal(w, c.command);
    Settle();
    EXPECT_EQ(w->Mode(), c.mode) << c.command;
    Widget* bar = shownBar();
    ASSERT_NE(bar, nullptr) << c.command;
    EXPECT_EQ(bar, w->MenuBar()) << c.command;
    std::vector<std::string> shown;
    MenuItem* last = nullptr;
    for (Widget* i = bar->FirstChild(); i != nullptr; i = i->NextSibling()) {
      last = dynamic_cast<MenuItem*>(i);
      shown.push_back(last != nullptr && last->Text() != nullptr ? last->Text() : "?");
    }
    EXPECT_EQ(shown, captions) << c.command;
    ASSERT_NE(last, nullptr);
    for (int entry : {673, 669, 670}) EXPECT_NE(last->FindInSubmenu(SysMessageText(entry)), nullptr) << entry;
    Key(w, 27);
  }
}

TEST_F(GraphWindowTest, PromptAndReadoutsFollowAResizeOfThePane) {
  GraphWindow* w = Draw();
  ASSERT_NE(w, nullptr);
  ASSERT_FALSE(w->TallPane());
  Signal(w, 3008);
  ASSERT_NE(w->ReadoutX(), nullptr);
  w->ShowPrompt("Select");
  ValueLabel* prompt = w->PromptBox();
  ASSERT_NE(prompt, nullptr);
  const Rect a = w->Area().client;
  EXPECT_EQ(prompt->bounds, kittest::R(a.left, a.bottom - 15, a.right, a.bottom - 8));
  w->ShowPrompt("Again");
  EXPECT_EQ(w->PromptBox(), prompt);  // replaced in place
  // Taller and with its bottom moved up: the boxes follow the area.
  const Rect pane = w->bounds;
  w->Resize(kittest::R(pane.left, pane.top - 100, pane.right, pane.bottom - 20));
  EXPECT_TRUE(w->TallPane());
  const Rect c = w->client;
  const Rect b = w->Area().client;
  EXPECT_EQ(b.bottom, c.bottom - 16);
  EXPECT_EQ(w->ReadoutX()->bounds, kittest::R(b.left + 1, b.bottom - 7, (b.left + b.right) / 2, b.bottom));
  EXPECT_EQ(w->PromptBox()->bounds, kittest::R(b.left, b.bottom - 15, b.right, b.bottom - 8));
  // Leaving the mode removes every box.
  w->EndMode(false);
  EXPECT_EQ(w->PromptBox(), nullptr);
  EXPECT_EQ(w->ReadoutX(), nullptr);
  w->Resize(pane);
  EXPECT_FALSE(w->TallPane());
}

TEST_F(GraphWindowTest, TraceStartsAtTheVertexAndStepsRight) {
  GraphWindow* w = Draw();
  ASSERT_NE(w, nullptr);
  Signal(w, 3008);
  ASSERT_EQ(w->Mode(), kGraphModeAnalysis);
  EXPECT_EQ(D(w->Point().x), 0.0);
  EXPECT_EQ(D(w->Point().y), -1.0);
  for (int i = 0; i < 3; ++i) Key(w, 609);
  EXPECT_DOUBLE_EQ(D(w->Point().x), 0.3);
  EXPECT_DOUBLE_EQ(D(w->Point().y), -0.91);
  Key(w, 27);
  EXPECT_EQ(w->Mode(), kGraphModeIdle);
}

// The readout boxes follow the readout setting (setup flag 14); the
// formula display (setup flag 13) shows the graph of a trace and of an
// integral's bounds in the edit line.
TEST_F(GraphWindowTest, TraceReadoutsAndFormulaFollowTheirSettings) {
  struct Case {
    int readouts;
    int formula;
    int command;
  };
  const Case cases[] = {{0, 0, 3008}, {1, 0, 3008}, {0, 1, 3008}, {1, 1, 3069}, {0, 1, 3069}, {0, 0, 3069}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "flag 14 " << c.readouts << ", flag 13 " << c.formula << ", " << c.command);
    SysSetSetupFlag(14, static_cast<std::uint8_t>(c.readouts));
    SysSetSetupFlag(13, static_cast<std::uint8_t>(c.formula));
    GraphWindow* w = Draw();
    ASSERT_NE(w, nullptr);
    w->View().RefreshDisplayFlags();
    w->SetEditLine("");
    Signal(w, c.command);
    ASSERT_EQ(w->Mode(), kGraphModeAnalysis);
    Key(w, 609);
    EXPECT_EQ(w->ReadoutX() != nullptr, c.readouts == 1);
    EXPECT_EQ(w->ReadoutY() != nullptr, c.readouts == 1);
    EXPECT_EQ(w->EditText(), c.formula == 1 ? "y1=x^2-1" : "");
    if (c.command == 3069) {
      ASSERT_NE(w->PromptBox(), nullptr);  // the prompt either way
      EXPECT_STREQ(w->PromptBox()->DisplayText(), "Lower");
    }
    Key(w, 27);
    ASSERT_EQ(w->Mode(), kGraphModeIdle);
  }
}

TEST_F(GraphWindowTest, RootStepsAndStopsSilently) {
  GraphWindow* w = Draw();
  ASSERT_NE(w, nullptr);
  Signal(w, 3060);
  ASSERT_EQ(w->Mode(), kGraphModeStepping);
  EXPECT_EQ(D(w->Point().x), -1.0);
  Key(w, 609);
  EXPECT_EQ(D(w->Point().x), 1.0);
  Key(w, 609);
  EXPECT_EQ(D(w->Point().x), 1.0);
  EXPECT_EQ(w->Mode(), kGraphModeStepping);
  Key(w, 608);
  EXPECT_EQ(D(w->Point().x), -1.0);
}

TEST_F(GraphWindowTest, QuickTrigThenPreviousRestoresTheView) {
  GraphWindow* w = Draw();
  ASSERT_NE(w, nullptr);
  Signal(w, 3046);
  ViewWindowRecord r{};
  GraphLoadViewWindow(r);
  EXPECT_DOUBLE_EQ(D(r.v[kViewXMax]), 9.4247779607694);
  Signal(w, 3044);
  GraphLoadViewWindow(r);
  EXPECT_DOUBLE_EQ(D(r.v[kViewXMax]), 7.7);
}

}  // namespace

namespace {

TEST_F(GraphWindowTest, TableTraceRequestQueuesItsExtraSignalFirst) {
  EXPECT_EQ(GraphFindWindowView(), 0);
  auto* w = static_cast<GraphWindow*>(AppOpenWindow(3009, nullptr, 0));
  ASSERT_NE(w, nullptr);
  const auto queued = Drain();
  std::vector<std::uint16_t> types;
  for (const GuiMessage& m : queued) {
    if (m.target == w) types.push_back(m.type);
  }
  EXPECT_EQ(types, (std::vector<std::uint16_t>{49880, 48280}));
  // A short pane.
  EXPECT_EQ(GraphFindWindowView(), 0);
}

TEST_F(GraphWindowTest, BroadcastClosesTheGraphWindowThatAgrees) {
  GraphWindow* w = Draw();
  ASSERT_NE(w, nullptr);
  Signal(w, 3008);
  ASSERT_EQ(w->Mode(), kGraphModeAnalysis);
  // The window ends its mode and lets the close question through: a
  // drawing of changed data is not kept.
  GraphBroadcastUpdate(0);
  EXPECT_EQ(main->FindPaneByType(204), nullptr);
  EXPECT_EQ(main->MenuOwner(), home);
}

}  // namespace

namespace {

TEST_F(GraphWindowTest, ValueLabelsChooseTheirDigitsByThePrefix) {
  auto* label = new ValueLabel(kittest::R(0, 0, 80, 8), "", 2500, 0xA040);
  home->Add(label, 0);
  const BcdReal third = graphtest::Real("0.3333333333333");
  label->SetValue(third, 0);  // no prefix: 9 characters
  EXPECT_STREQ(label->Text(), "0.3333333");
  label->SetPrefixAndValue("dy/dx=", third, 0);  // a wider prefix: 6
  EXPECT_STREQ(label->Text(), "dy/dx=0.3333");
  label->SetPrefixAndValue("x=", third, 0);  // a narrow one: 9 again
  EXPECT_STREQ(label->Text(), "x=0.3333333");
  EXPECT_STREQ(label->DisplayText(), "x=0.3333333333333");
  BcdReal undefined{};
  BcdMakeUndefined(undefined);
  label->SetValue(undefined, 0);
  EXPECT_STREQ(label->Text(), "x=Error");
  EXPECT_STREQ(label->DisplayText(), "x=Error");
  label->SetText("plain");
  EXPECT_STREQ(label->DisplayText(), "plain");
}

// A readout rounds its value to the count of significant digits (half away
// from zero) and never cuts it: the texts come from the decimal oracle
// (tools/oracles/readout_digits_oracle.py), "E" standing for the exponent
// mark. A root of x^3-3x shows -1.73205081, a slope a hair below 1 shows 1.
TEST_F(GraphWindowTest, ReadoutsRoundToTheirSignificantDigits) {
  auto* label = new ValueLabel(kittest::R(0, 0, 150, 8), "", 2500, 0xA040);
  home->Add(label, 0);
  std::ifstream in(std::string(ROMWRIGHT_SOURCE_DIR) + "/backup/apps/graph/tests/data/readout_digits_vectors.txt");
  ASSERT_TRUE(in.good());
  std::string value;
  int digits = 0;
  std::string expected;
  int cases = 0;
  while (in >> value >> digits >> expected) {
    SCOPED_TRACE(value + " with " + std::to_string(digits) + " digits");
    std::string calc;
    for (char ch : expected) {
      calc += ch == 'E' ? std::string("\xEE\x03") : ch == '~' ? std::string("\xEE\x8F") : std::string(1, ch);
    }
    label->SetPrefixAndValue("", graphtest::Real(value.c_str()), digits);
    EXPECT_EQ(std::string(label->Text()), calc);
    label->SetPrefixAndValue("xc=", graphtest::Real(value.c_str()), digits);
    EXPECT_EQ(std::string(label->Text()), "xc=" + calc);
    ++cases;
  }
  EXPECT_GE(cases, 20);
}

TEST_F(GraphWindowTest, ValueEditLineKeepsTheProgramsTextAndSignalsAChange) {
  auto* line = new ValueEditLine(kittest::R(0, 0, 80, 10), "1", 77, 0x2102, 3072);
  line->SetSignalMask(static_cast<std::uint16_t>(1u << 10));
  home->Add(line, 0);
  line->SetText("2.5");
  EXPECT_STREQ(line->SavedText(), "2.5");
  root->SetFocus(line);
  line->EditString::SetText("3");
  root->SetFocus(home);
  bool signalled = false;
  for (const GuiMessage& m : Drain()) signalled = signalled || (m.type == 128 + 16 * 77 + 10 && m.target == home);
  EXPECT_TRUE(signalled);
}

}  // namespace

namespace {

TEST_F(GraphWindowTest, ModeStatusBarsShowTheModes) {
  struct Row {
    int angle, complex, autoFlag;
    const char* field1;
    const char* field2;
    const char* statField2;
  } rows[] = {
      {1, 1, 0, "Rad", "Real", "Auto"},
      {0, 2, 1, "Deg", "Cplx", ""},
  };
  for (const Row& row : rows) {
    SysSetSetupFlag(2, static_cast<std::uint8_t>(row.angle));
    SysSetSetupFlag(3, static_cast<std::uint8_t>(row.complex));
    SysSetSetupFlag(24, static_cast<std::uint8_t>(row.autoFlag));
    ModeStatusBar plain(0);
    EXPECT_STREQ(plain.FieldById(1)->Text(), row.field1);
    EXPECT_STREQ(plain.FieldById(2)->Text(), row.field2);
    ModeStatusBar stat(1);
    const char* text = stat.FieldById(2)->Text();
    EXPECT_STREQ(text != nullptr ? text : "", row.statField2);
  }
  SysSetSetupFlag(4, 1);
  SysSetSetupFlag(3, 1);
  SysSetSetupFlag(2, 1);
  SeqHistoryStatusBar history;
  history.ShowModes();
  EXPECT_STREQ(history.FieldById(2)->Text(), "Decimal");
  EXPECT_STREQ(history.FieldById(3)->Text(), "Real");
  EXPECT_STREQ(history.FieldById(4)->Text(), "Rad");
}

}  // namespace

namespace {

using graphwindowtest::DialogRun;

void Click(Widget* to, std::uint16_t id, int n) { graphwindowtest::PostSignal(to, id, n); }

double SystemValue(const char* name) {
  BcdReal v{};
  EXPECT_EQ(McsReadItemBytes("system", name, 0, 12, v.bytes), 0);
  return D(v);
}

TEST_F(GraphWindowTest, TableInputEditsTheRangeOnOkOnly) {
  GraphRegisterDialogs();
  {
    DialogRun run({[](Widget* d) {
                     auto* dialog = static_cast<TableInputDialog*>(d);
                     EXPECT_STREQ(dialog->Row(0)->Text(), "1");
                     EXPECT_STREQ(dialog->Row(1)->Text(), "5");
                     // Start has the focus when the dialog opens.
                     EXPECT_EQ(GuiGetRoot()->Focus(), dialog->Row(0));
                     dialog->Row(2)->EditString::SetText("2+3");
                     Click(dialog, 3002, gui_signal::kEnter);
                   },
                   [](Widget* d) {
                     EXPECT_STREQ(static_cast<TableInputDialog*>(d)->Row(2)->Text(), "5");
                     Click(d, gui_id::kCancel, gui_signal::kClicked);
                   }});
    EXPECT_EQ(AppOpenWindow(3005, nullptr, 1), nullptr);
  }
  EXPECT_EQ(SystemValue("\xE4\x2E"), 1.0);  // Cancel wrote nothing
  {
    DialogRun run({[](Widget* d) {
      static_cast<TableInputDialog*>(d)->Row(0)->EditString::SetText("2");
      Click(d, gui_id::kOk, gui_signal::kClicked);
    }});
    EXPECT_EQ(AppOpenWindow(3005, nullptr, 1), nullptr);
  }
  EXPECT_EQ(SystemValue("\xE4\x2C"), 2.0);
  bool refresh = false;
  for (const GuiMessage& m : Drain()) refresh = refresh || (m.type == 3841 && m.code == 1914 && m.target == home);
  EXPECT_TRUE(refresh);
}

TEST_F(GraphWindowTest, SequenceTableInputWritesBothValuesBack) {
  GraphRegisterDialogs();
  DialogRun run({[](Widget* d) {
    auto* dialog = static_cast<SeqTableInputDialog*>(d);
    EXPECT_STREQ(dialog->Row(0)->Text(), "1");
    EXPECT_STREQ(dialog->Row(1)->Text(), "5");
    dialog->Row(1)->EditString::SetText("7");
    Click(d, gui_id::kOk, gui_signal::kClicked);
  }});
  EXPECT_EQ(AppOpenWindow(3006, nullptr, 1), nullptr);
  EXPECT_EQ(SystemValue("\xE4\x45"), 1.0);
  EXPECT_EQ(SystemValue("\xE4\x46"), 7.0);
}

TEST_F(GraphWindowTest, ValueAndTextForms) {
  BcdReal value = graphtest::Real("9");
  SeqTableInputDialog one("Enter Value", "x-value:", &value, 0);
  one.Row(0)->EditString::SetText("");
  GuiMessage ok(GuiMessage::SignalType(gui_id::kOk, gui_signal::kClicked), &one);
  EXPECT_EQ(one.Message(ok), 0);  // an empty row keeps it open
  EXPECT_EQ(D(value), 9.0);
  one.Row(0)->EditString::SetText("2*3");
  one.Message(ok);
  EXPECT_EQ(D(value), 6.0);

  char name[SeqTableInputDialog::kTextBytes + 1] = {};
  SeqTableInputDialog text("Sheet", "Name:", name, 40);
  text.Row(0)->EditString::SetText("abcdefghijklmnopqrst");
  GuiMessage ok2(GuiMessage::SignalType(gui_id::kOk, gui_signal::kClicked), &text);
  text.Message(ok2);
  EXPECT_STREQ(name, "abcdefghijklmnop");
  // A two-byte character that would straddle byte 16 is left out whole.
  text.Row(0)->EditString::SetText("abcdefghijklmno\xEE\x12z");
  text.Message(ok2);
  EXPECT_STREQ(name, "abcdefghijklmno");
}

// A form opened by a typed key: the first row shows the key's character
// (a numeric form its value) and, when the dialog first gets the focus,
// row 1 receives key 603, once.
TEST_F(GraphWindowTest, AnInitialKeyReachesTheFirstRowWhenTheDialogGetsTheFocus) {
  BcdReal x = graphtest::Real("4");
  BcdReal y = graphtest::Real("6");
  SeqTableInputDialog one("Enter Value", "x-value:", &x, '3');
  SeqTableInputDialog two("Enter Value", "x-value:", &x, "y-value:", &y, false, false, '3');
  SeqTableInputDialog numeric("Factor", "xFactor", &x, "yFactor", &y, true, true, '3');
  struct Case {
    SeqTableInputDialog* dialog;
    const char* firstRow;
  } cases[] = {{&one, "3"}, {&two, "3"}, {&numeric, "3"}};  // a typed key wins over the value
  for (const Case& c : cases) {
    EXPECT_STREQ(c.dialog->Row(0)->Text(), c.firstRow);
    MessageQueue* queue = GuiGetMessageQueue();
    GuiMessage drained;
    while (queue->TakeFirstMatching(TypeMatcher(GuiMessage::kKey), &drained)) {
    }
    for (int gained = 0; gained < 2; ++gained) {
      GuiMessage focus(GuiMessage::kFocusGained, c.dialog);
      c.dialog->Message(focus);
    }
    GuiMessage key;
    ASSERT_TRUE(queue->TakeFirstMatching(TypeMatcher(GuiMessage::kKey), &key)) << c.firstRow;
    EXPECT_EQ(key.code, 603);
    EXPECT_EQ(key.target, c.dialog->Row(0));
    EXPECT_FALSE(queue->TakeFirstMatching(TypeMatcher(GuiMessage::kKey), &key));
  }
}

}  // namespace

namespace {

TEST_F(GraphWindowTest, XCalAsksForTheValueAndFindsIt) {
  GraphWindow* w = Draw();
  ASSERT_NE(w, nullptr);
  DialogRun run({[](Widget* d) {
    static_cast<SeqTableInputDialog*>(d)->Row(0)->EditString::SetText("3");
    Click(d, gui_id::kOk, gui_signal::kClicked);
  }});
  Signal(w, 3067);
  ASSERT_EQ(w->Mode(), kGraphModeStepping);
  EXPECT_EQ(D(w->Point().x), -2.0);
  EXPECT_EQ(D(w->Point().y), 3.0);
  Key(w, 609);
  EXPECT_EQ(D(w->Point().x), 2.0);
}

}  // namespace

namespace {

TEST_F(GraphWindowTest, RootOnTwoGraphsLetsTheUserChoose) {
  ASSERT_EQ(GraphStoreFunction(2, kPlotY, 0, "x-3", 0, 1, nullptr), 0);
  GraphWindow* w = Draw();
  ASSERT_NE(w, nullptr);
  Signal(w, 3060);
  ASSERT_EQ(w->Mode(), kGraphModeChoosing);
  Key(w, 607);  // the second graph
  Key(w, 13);
  ASSERT_EQ(w->Mode(), kGraphModeStepping);
  EXPECT_EQ(D(w->Point().x), 3.0);
  Key(w, 27);
  // Intersect with exactly two graphs needs no choice: x^2-1 = x-3 has no
  // real solution, so "Not Found" (its box closed here) ends it.
  DialogRun closeTheBox({});
  Signal(w, 3064);
  EXPECT_EQ(w->Mode(), kGraphModeIdle);
}

TEST_F(GraphWindowTest, SelectionCountsGraphsWithFinitePoints) {
  SysSetSetupFlag(3, 1);  // Real
  ASSERT_EQ(GraphStoreFunction(2, kPlotY, 0, "(-1-x^2)^(1/2)", 0, 1, nullptr), 0);
  GraphWindow* w = Draw();
  ASSERT_NE(w, nullptr);
  GraphSelection selection;
  EXPECT_EQ(selection.Start(w->View(), kSolveRoot), 5);  // the second has no point at all
  EXPECT_EQ(selection.Current().item, 0);
  EXPECT_EQ(selection.Start(w->View(), kSolveIntersect), 1);
}

}  // namespace

namespace {

TEST_F(GraphWindowTest, ArrowButtonsAndCaptionsFollowTheSettings) {
  GraphWindow* w = Draw();
  ASSERT_NE(w, nullptr);
  SysSetSetupFlag(23, 0);
  w->Area().Rebuild();
  EXPECT_EQ(w->Area().ArrowButton(609), nullptr);
  SysSetSetupFlag(23, 1);
  SysSetSetupFlag(17, 1);
  w->Area().Rebuild();
  for (int key = 606; key <= 609; ++key) {
    Widget* b = w->Area().ArrowButton(key);
    ASSERT_NE(b, nullptr) << key;
    EXPECT_FALSE(b->HasStatus(gui_status::kSelectable));
  }
  EXPECT_EQ(w->Area().ArrowButton(609)->bounds.right, w->Area().client.right);
  ASSERT_NE(w->Area().Caption(0), nullptr);
  EXPECT_STREQ(static_cast<TextLabel*>(w->Area().Caption(0))->Text(), "x");
  // A click on the right arrow pans like the key.
  GuiMessage click(GuiMessage::SignalType(609, gui_signal::kClicked), &w->Area());
  w->Area().Message(click);
  ViewWindowRecord r{};
  GraphLoadViewWindow(r);
  EXPECT_DOUBLE_EQ(D(r.v[kViewXMin]), -7.7 + 1.2);
  SysSetSetupFlag(23, 0);
  SysSetSetupFlag(17, 0);
  w->Area().Rebuild();
  EXPECT_EQ(w->Area().ArrowButton(606), nullptr);
  EXPECT_EQ(w->Area().Caption(1), nullptr);
}

TEST_F(GraphWindowTest, PicturesScrollByABytePerRow) {
  GraphWindow* w = Draw();
  ASSERT_NE(w, nullptr);
  GraphPicture& p = w->Picture();
  p.Clear();
  p.Set(p.main, 20, 5, true);
  p.Set(p.overlay, 150, 6, true);
  w->Area().ScrollPictures(609);
  EXPECT_TRUE(p.Lit(12, 5));
  EXPECT_TRUE(p.Lit(142, 6));
  w->Area().ScrollPictures(608);
  EXPECT_TRUE(p.Lit(20, 5));
  EXPECT_FALSE(p.Lit(12, 5));
}

}  // namespace

namespace {

TEST_F(GraphWindowTest, ClearAllEndsATableDrawingAndSettingsRedraw) {
  GraphWindow* w = Draw();
  ASSERT_NE(w, nullptr);
  // A settings change redraws through ReDraw (3014), queued.
  GuiMessage setup(app_msg::kStateChanged, w);
  setup.code = 1907;
  w->Message(setup);
  bool redraw = false;
  for (const GuiMessage& m : Drain()) redraw = redraw || (m.target == w && m.code == 3014);
  EXPECT_TRUE(redraw);
  // Clear All after a table drawing clears it.
  ASSERT_EQ(McsCreateMatrix("system", "\xE4\x2F", 12, 1, 2, 1), 0);  // a one-row table
  Signal(w, 3109);
  ASSERT_EQ(w->ProgramDrawId(), 3109);
  ASSERT_GT(w->View().ItemCount(), 0);
  GuiMessage clear(app_msg::kStateChanged, w);
  clear.code = 1914;
  w->Message(clear);
  EXPECT_EQ(w->View().ItemCount(), 0);
  // The keys +, - and = stand for Zoom In, Zoom Out and Auto.
  GuiMessage plus = GuiMessage::Key('=', 0);
  plus.target = w;
  w->Message(plus);
  bool autoZoom = false;
  for (const GuiMessage& m : Drain()) autoZoom = autoZoom || (m.target == w && m.code == 3039);
  EXPECT_TRUE(autoZoom);
}

}  // namespace

namespace {

TEST_F(GraphWindowTest, ZoomInAndOutFollowTheFactorsSign) {
  GraphWindow* w = Draw();
  ASSERT_NE(w, nullptr);
  struct Case {
    const char* factor;
    int command;
    double handed;
  };
  const Case cases[] = {{"2", 3037, 0.5}, {"2", 3038, 2.0}, {"-2", 3037, 2.0}, {"-2", 3038, 0.5}};
  for (const Case& c : cases) {
    const BcdReal f = Real(c.factor);
    ASSERT_EQ(McsWriteItemBytes("system", "\xE4\x24", 0, 12, f.bytes), 0);
    ASSERT_EQ(McsWriteItemBytes("system", "\xE4\x25", 0, 12, f.bytes), 0);
    Signal(w, c.command);
    EXPECT_EQ(D(w->LastZoomX()), c.handed) << c.factor << " " << c.command;
    EXPECT_EQ(D(w->LastZoomY()), c.handed) << c.factor << " " << c.command;
  }
  // In and out by 2 and back: the standard view again.
  ViewWindowRecord r{};
  GraphLoadViewWindow(r);
  EXPECT_NEAR(D(r.v[kViewXMax]), 7.7, 1e-9);
}

TEST_F(GraphWindowTest, ClsRepeatsTheDrawingUntilClearAllForgetsIt) {
  GraphWindow* w = Draw();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->ProgramDrawId(), 3097);
  Signal(w, 3013);  // from the menu: the drawing is repeated
  EXPECT_EQ(w->View().ItemCount(), 1);
  EXPECT_EQ(GraphTestPoint(Real("2"), Real("3")), 1);
  {
    DialogRun run({[](Widget* d) { Click(d, gui_id::kOk, gui_signal::kClicked); }});
    Signal(w, 1914);
  }
  EXPECT_EQ(w->ProgramDrawId(), 0);
  EXPECT_EQ(w->View().ItemCount(), 0);
  EXPECT_EQ(GraphTestPoint(Real("2"), Real("3")), 0);
  Signal(w, 3013);  // nothing to repeat: cleared
  EXPECT_EQ(w->View().ItemCount(), 0);
}

TEST_F(GraphWindowTest, ActivationAfterAMemoryChangePostsOneClsThatRedraws) {
  GraphWindow* w = Draw();
  ASSERT_NE(w, nullptr);
  w->OnMenuOwnerLost();
  ASSERT_EQ(GraphStoreFunction(2, kPlotY, 0, "x", 0, 1, nullptr), 0);
  w->OnMenuOwnerGained();
  std::vector<GuiMessage> posted;
  for (const GuiMessage& m : Drain()) {
    if (m.type == 3013 * 16 + 136) posted.push_back(m);
  }
  ASSERT_EQ(posted.size(), 1u);
  // Posted by the window itself, Cls redraws the functions: y2 = x joins.
  w->Message(posted.front());
  EXPECT_EQ(w->View().ItemCount(), 2);
  EXPECT_EQ(GraphTestPoint(Real("2"), Real("2")), 1);
}

TEST_F(GraphWindowTest, BuiltInAndRequestedTextsDrawOnTopOfThePicture) {
  GraphWindow* w = Draw();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(GraphSetAutoView(1), 0);
  {
    DialogRun run({[](Widget* d) {
      auto* dialog = static_cast<BuiltInFunctionDialog*>(d);
      dialog->Field(0)->EditString::SetText("1");
      dialog->Field(1)->EditString::SetText("0");
      Click(d, gui_id::kOk, gui_signal::kClicked);
    }});
    Signal(w, 3143);
  }
  EXPECT_EQ(w->View().ItemCount(), 2);
  EXPECT_EQ(GraphTestPoint(Real("2"), Real("2")), 1);  // y = x
  EXPECT_TRUE(w->Picture().Lit(78, 98));               // y1 still there
  EXPECT_EQ(GraphGetAutoView(), 0);
  EXPECT_EQ(w->ProgramDrawId(), 0);
  // Another application's text, the graph window active or beside it.
  GraphRequestExpression("-x", 1);
  Settle();
  EXPECT_EQ(GraphTestPoint(Real("2"), Real("-2")), 1);
  EXPECT_EQ(GraphTakeRequestedExpression(), "");  // taken by the window
  GuiGetRoot()->SetFocus(home);
  Settle();
  GraphRequestExpression("x+1", 0);
  Settle();
  EXPECT_EQ(GraphTestPoint(Real("2"), Real("3")), 1);
  // A text that does not convert is shown and leaves the background.
  DialogRun run({});
  GraphRequestExpression("x+", 0);
  Settle();
  EXPECT_EQ(w->View().ItemCount(), 4);
  EXPECT_EQ(GraphTestPoint(Real("2"), Real("3")), 0);
}

TEST_F(GraphWindowTest, ReadoutClickCopiesItsTextAndEditLineEnterBecomesAKey) {
  GraphWindow* w = Draw();
  ASSERT_NE(w, nullptr);
  Signal(w, 3008);
  ASSERT_NE(w->ReadoutX(), nullptr);
  GuiMessage click(GuiMessage::SignalType(2500, gui_signal::kClicked), w);
  click.code = 2500;
  click.source = w->ReadoutX();
  w->Message(click);
  EXPECT_EQ(w->EditText(), "xc=0");
  Drain();
  GuiMessage enter(GuiMessage::SignalType(2600, gui_signal::kEnter), w);
  enter.code = 2600;
  w->Message(enter);
  bool key = false;
  for (const GuiMessage& m : Drain()) key = key || (m.type == GuiMessage::kKey && m.code == 13 && m.target == w);
  EXPECT_TRUE(key);
}

TEST_F(GraphWindowTest, PointerReadoutGivesWayToTheModeFields) {
  ModeStatusBar bar(0);
  bar.EndPointerReadout();  // not shown: nothing changes
  ASSERT_NE(bar.FieldById(1), nullptr);
  bar.id = ModeStatusBar::kPointerReadoutId;
  while (bar.firstChild != nullptr) bar.Destroy(bar.firstChild);
  bar.AddField(180, 3, "x=1");
  bar.EndPointerReadout();
  EXPECT_EQ(bar.id, 0);
  EXPECT_EQ(bar.FieldById(3), nullptr);
  ASSERT_NE(bar.FieldById(1), nullptr);
  ASSERT_NE(bar.FieldById(2), nullptr);
  EXPECT_STREQ(bar.FieldById(1)->Text(), "Rad");
}

}  // namespace

namespace {


TEST_F(GraphWindowTest, ADroppedExpressionIsEvaluatedAndDrawnOnTop) {
  GraphWindow* w = Draw();
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(DropText(w, "2x-x"));
  EXPECT_EQ(GraphTestPoint(Real("2"), Real("2")), 1);  // x, drawn on top
  EXPECT_EQ(GraphTestPoint(Real("2"), Real("3")), 1);  // y1 stays
  EXPECT_FALSE(w->Unfocused());
}

}  // namespace

namespace {

TEST_F(GraphWindowTest, ATypedValueMovesTheTraceAndOutsideTheViewAsksAgain) {
  GraphWindow* w = Draw();
  ASSERT_NE(w, nullptr);
  Signal(w, 3008);
  {
    DialogRun run({[](Widget* d) {
      auto* dialog = static_cast<SeqTableInputDialog*>(d);
      dialog->Row(0)->EditString::SetText("2");
      Click(d, gui_id::kOk, gui_signal::kClicked);
    }});
    Key(w, '2');
  }
  EXPECT_EQ(D(w->Point().x), 2.0);
  EXPECT_EQ(D(w->Point().y), 3.0);
  EXPECT_EQ(w->Mode(), kGraphModeAnalysis);
  int asked = 0;
  {
    DialogRun run({[&asked](Widget* d) {
                     ++asked;
                     static_cast<SeqTableInputDialog*>(d)->Row(0)->EditString::SetText("9");
                     Click(d, gui_id::kOk, gui_signal::kClicked);
                   },
                   [](Widget* d) { Click(d, gui_id::kOk, gui_signal::kClicked); },  // "Incorrect Argument"
                   [&asked](Widget* d) {
                     ++asked;
                     Click(d, gui_id::kCancel, gui_signal::kClicked);
                   }});
    Key(w, '9');
  }
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(D(w->Point().x), 2.0);  // Cancel keeps the point
  // Keys that move or end the trace are no values.
  EXPECT_FALSE(GraphIsValueEntryKey(609));
  EXPECT_FALSE(GraphIsValueEntryKey(13));
  EXPECT_TRUE(GraphIsValueEntryKey('-'));
}

}  // namespace

namespace {

TEST_F(GraphWindowTest, ReadoutsFollowTheGraphsKindAndTheDerivativeDisplay) {
  SysSetSetupFlag(22, 1);
  GraphWindow* w = Draw();
  ASSERT_NE(w, nullptr);
  Signal(w, 3008);
  for (int i = 0; i < 3; ++i) Key(w, 609);
  ASSERT_NE(w->PromptBox(), nullptr);
  // The central difference of x^2 at 0.3.
  EXPECT_NEAR(D(w->PromptBox()->Value()), 0.6, 1e-7);
  EXPECT_EQ(std::string(w->PromptBox()->DisplayText()).substr(0, 6), "dy/dx=");
  EXPECT_STREQ(w->ReadoutX()->DisplayText(), "xc=0.3");
  Key(w, 27);
  // A parametric graph without the derivative display: t above x and y.
  SysSetSetupFlag(22, 0);
  GraphDeleteYXR(1);
  ASSERT_EQ(GraphStoreFunction(1, kPlotParam, 0, "cos(t)", 0, 1, nullptr), 0);
  ASSERT_EQ(GraphStoreFunction(1, kPlotParam, 1, "sin(t)", 0, 1, nullptr), 0);
  SysSetSetupFlag(13, 1);  // the formula display
  Signal(w, 3097);
  Signal(w, 3008);
  EXPECT_EQ(w->EditText(), "f1=cos(t),sin(t)") << "the traced graph's formula";
  ASSERT_NE(w->ReadoutC(), nullptr);
  EXPECT_STREQ(w->ReadoutC()->DisplayText(), "tc=0");
  EXPECT_STREQ(w->ReadoutX()->DisplayText(), "xc=1");
  EXPECT_STREQ(w->ReadoutY()->DisplayText(), "yc=0");
}

}  // namespace

namespace {

TEST_F(GraphWindowTest, PostResetReachesTheOpenGraphWindowOnly) {
  GraphWindowPostReset();
  EXPECT_TRUE(Drain().empty());  // no graph window yet
  GraphWindow* w = Draw();
  ASSERT_NE(w, nullptr);
  Drain();
  GraphWindowPostReset();
  const auto posted = Drain();
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted.front().type, app_msg::kStateChanged);
  EXPECT_EQ(posted.front().code, 1914);
  EXPECT_EQ(posted.front().target, w);
}

}  // namespace
