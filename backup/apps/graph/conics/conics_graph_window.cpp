// The conics graph window: menus, icon bar, the conic drawing command and
// the conic analyses' mode.

#include "backup/apps/graph/conics/conics_graph_window.h"

#include <initializer_list>

#include "backup/apps/graph/conics/conic_items.h"
#include "backup/apps/graph/conics/conics_solve.h"
#include "backup/apps/graph/window/graph_area.h"
#include "backup/apps/graph/window/graph_icon_bar.h"
#include "backup/apps/graph/windows/value_widgets.h"
#include "backup/framework/controls/picture_art.h"
#include "backup/framework/windows/app_tool_bar.h"
#include "backup/framework/windows/app_window_factory.h"
#include "backup/memstore/messages/language.h"
#include "backup/widgets/buttons.h"
#include "backup/widgets/menu.h"

namespace {

// Gives the graph window a conics variant with its own menus and icon bar, which draws the stored
// conic and runs analyses on it. Message is the hub: the draw command goes to Draw3098, a solve
// command to StartSolve, and keys pressed during an analysis to the view's ConicsSolve; the rest
// falls through to GraphWindow. The state of an analysis lives in the view, and ShowConicsResult
// copies it into the readouts, edit line and prompt. The menu tables are members that point to one
// another, and UpdateMenus keeps their enabled flags in step with the conic on the stack.
constexpr std::uint16_t kConicsMenuOn = gui_menu::kEnabled;

const char* ConicsWindowText(int number) {
  const char* text = SysMessageText(number);
  return text != nullptr ? text : "";
}

MenuFullItem ConicsEntry(std::int32_t message, std::uint16_t id) { return {"", message, id, kConicsMenuOn, nullptr}; }
// Keeps the pointer to the items and not a copy, so the submenu's table has to live as long as the
// menu that uses it.
MenuFullItem ConicsSubmenu(std::int32_t message, const MenuFullItem* items, std::uint16_t key = 0) {
  return {"", message, key, kConicsMenuOn, items};
}

// Entries in screen order, stored last first as the menus read them.
template <std::size_t N>
void ConicsFillMenu(std::array<MenuFullItem, N>& table, std::initializer_list<MenuFullItem> entries) {
  // Three entries A, B, C are stored as C, B, A with the all-zero end mark at index 3, so a table
  // needs one slot more than it has entries.
  std::size_t i = entries.size();
  for (const MenuFullItem& e : entries) table[--i] = e;
  table[entries.size()] = {nullptr, 0, 0, 0, nullptr};
}

void ConicsSetEntry(MenuFullItem& e, bool on, MenuBar* bar) {
  // The flag is kept in the table even when no bar exists, because SolveEntryEnabled reads it from
  // there. The live menu item is updated as well when there is one.
  e.flags = static_cast<std::uint16_t>(on ? (e.flags | kConicsMenuOn) : (e.flags & ~kConicsMenuOn));
  if (bar == nullptr || e.id == 0) return;
  Widget* w = bar->FindById(e.id, 1);
  // The type is checked before the cast, since the search by id returns a general Widget.
  if (w != nullptr && (w->TypeCode() == gui_type::kMenuItem || w->TypeCode() == gui_type::kOnDemandMenuItem)) {
    static_cast<MenuItem*>(w)->SetEnabled(on ? 1 : 0);
  }
}

bool IsConicsClick(const GuiMessage& m) {
  // A click carries its id twice, in the code and in the type as 136 + 16 * code: code 3 goes with
  // type 184. Both must agree.
  return m.type >= 136 && (m.type - 136) % 16 == 0 && (m.type - 136) / 16 == m.code;
}

AppWorkWindow* BuildConicsGraphWindow(const Rect& pane, AppMainWindow* main) {
  return new ConicsGraphWindow(pane, main);
}

}  // namespace

// Our own 1-bit pictures: the editor (an ellipse beside a pencil line),
// Draw and ReDraw (an ellipse); Insert form and Fit are named in the
// graph icons' letters, centred as the other named icons are.
const GuiBitmap& ConicsIconPicture(std::uint16_t id) {
  // Static, so each picture is built once and stays valid; the tool bar's buttons are given its
  // address.
  static const PictureArt editor = PictureArt::OneBit({
      "....................", "..####..........#...", ".#....#........#....", "#......#......#.....",
      "#......#.....#......", ".#....#.....#.......", "..####.....#........", "..........##........",
      "..........#.........", "....................", "....................", "...................."});
  static const PictureArt draw = PictureArt::OneBit({
      "....................", "......########......", "....##........##....", "...#............#...",
      "..#..............#..", "..#..............#..", "...#............#...", "....##........##....",
      "......########......", "....................", "....................", "...................."});
  switch (id) {
    case kConicsEditorRequest: return editor.Bitmap();
    case kConicsDrawCommand: return draw.Bitmap();
    default: return GraphIconPicture(id);
  }
}

ConicsGraphWindow::ConicsGraphWindow(const Rect& pane, AppMainWindow* main) : GraphWindow(pane, main) {
  SetVariant(kConicsGraphVariant);
  ConicsFillMenu(edit_, {ConicsEntry(48, 1914)});
  ConicsFillMenu(sketch_, {ConicsEntry(694, 3013), ConicsEntry(700, 3015), ConicsEntry(698, 3019),
                           ConicsEntry(150, 3021), ConicsEntry(704, 3025), ConicsEntry(703, 3027),
                           ConicsEntry(695, 3028)});
  // Filled from the back like the other tables: command n lands at index kConicsSolveCount - 1 -
  // n, and UpdateMenus relies on that same formula.
  std::size_t i = kConicsSolveCount;
  for (int n = 0; n < kConicsSolveCount; ++n) {
    solve_[--i] = ConicsEntry(kConicsSolveCaptions[n], static_cast<std::uint16_t>(kConicsSolveCommands[n]));
  }
  solve_[kConicsSolveCount] = {nullptr, 0, 0, 0, nullptr};
  ConicsFillMenu(analysis_, {ConicsEntry(674, 3008), ConicsSubmenu(701, sketch_.data(), kGraphSketchMenu),
                             ConicsSubmenu(706, solve_.data(), kGraphSolveMenu)});
  ConicsFillMenu(picture_, {ConicsEntry(673, 3087), ConicsEntry(669, 3088),
                            MenuFullItem{"", -1, 0, gui_menu::kSeparator, nullptr}, ConicsEntry(670, 3098)});
  // The Zoom submenu uses the items of the graph window's own menus, while the other three point
  // into this object's tables.
  ConicsFillMenu(bar_, {ConicsSubmenu(41, edit_.data()), ConicsSubmenu(682, Menus().ZoomItems()),
                        ConicsSubmenu(759, analysis_.data()), ConicsSubmenu(110, picture_.data())});
  // Has to come last, since it walks the tables up to their end marks.
  UpdateMenus();
}

AppToolBar* ConicsGraphWindow::CreateToolBar() {
  AppToolBar* bar = AppWorkWindow::CreateToolBar();
  if (bar == nullptr) return nullptr;
  bar->SetButtonShape(ToolButtonShape{22, 16, gui_type::kBitmapButton});
  const std::uint16_t first[] = {211, 1905, 3008, 3035, 3012, 3039, 3098};
  // Each button keeps its command id, so a press arrives in Message as a click with that code.
  for (std::uint16_t id : first) bar->AddToPage(new BitmapButton(0, 0, &ConicsIconPicture(id), id, 0x8000, 1), 0, 0);
  bar->AddToPage(new BitmapButton(0, 0, &ConicsIconPicture(1904), 1904, 0x8000, 1), 0, 1);
  return bar;
}

void ConicsGraphWindow::UpdateMenus() {
  GraphWindow::UpdateMenus();
  const GraphMenuState state = MenuState();
  ::MenuBar* bar = MenuBar();
  for (auto* table : {analysis_.data(), sketch_.data()}) {
    // The end mark is the entry with neither id nor flags. An entry added here therefore needs an
    // id: without one, switching off its enabled flag could make it look like the end of the
    // table.
    for (MenuFullItem* e = table; e->id != 0 || e->flags != 0; ++e) {
      if ((e->flags & gui_menu::kSeparator) == 0) ConicsSetEntry(*e, GraphMenuEntryEnabled(e->id, state), bar);
    }
  }
  // Stays 0 when no conic is on the stack, and the solve mask is then taken for kind 0.
  int kind = 0;
  const int item = ConicsFindItem(View());
  if (item >= 0) kind = View().Item(item).number;
  const std::uint16_t mask = ConicsSolveMask(kind);
  for (int n = 0; n < kConicsSolveCount; ++n) {
    // Bit n of the mask belongs to command n, whose entry sits at the mirrored index because the
    // table is stored last first.
    ConicsSetEntry(solve_[static_cast<std::size_t>(kConicsSolveCount - 1 - n)], (mask & (1u << n)) != 0, bar);
  }
  if (bar != nullptr) {
    bar->InvalidateBounds();
    bar->Draw();
  }
}

void ConicsGraphWindow::Resize(const Rect& rect) {
  GraphWindow::Resize(rect);
  // A running analysis has its result put back once the base class has finished with the new size.
  if (Mode() == kGraphModeConics) ShowConicsResult();
}

bool ConicsGraphWindow::SolveEntryEnabled(int command) const {
  for (const MenuFullItem& e : solve_) {
    // Answers from the table's flags as UpdateMenus last set them; a command that is not in the
    // table counts as disabled.
    if (e.id == command) return (e.flags & kConicsMenuOn) != 0;
  }
  return false;
}

void ConicsGraphWindow::ShowConicsResult() {
  const ConicsSolveState* s = View().ConicsState();
  if (s == nullptr) return;
  // A kLines result needs the edit line for its own text, so the conic's relation is shown only
  // for the other results. The item index is checked against the stack before it is used.
  if (s->result != ConicsResult::kLines && (View().DisplayFlags() & kShowFunction) != 0 && s->item >= 0 &&
      s->item < View().ItemCount()) {
    SetEditLine(View().Item(s->item).caption);
  }
  switch (s->result) {
    case ConicsResult::kPoint: {
      // The point is copied into the graph window's own analysis state, so ShowAnalysisPoint can
      // display it like any other analysis point.
      GraphSolveState& p = AnalysisPoint();
      p.command = s->command;
      p.x = s->x;
      p.y = s->y;
      p.column = s->column;
      p.row = s->row;
      p.bits = s->bits;
      ShowAnalysisPoint();
      break;
    }
    case ConicsResult::kValue:
      // A single number has no position on the curve: the x readout takes its label and value, the
      // y readout is blanked and the cursor hidden.
      ShowAnalysisReadouts(true);
      ReadoutX()->SetPrefixAndValue(s->text.c_str(), s->x, 0);
      ReadoutY()->SetText("");
      Area().HideCursor();
      Area().DrawPicture();
      break;
    case ConicsResult::kLines:
      SetEditLine(s->text);
      break;
  }
  ShowPrompt(ConicsWindowText(ConicsCommandLabel(s->command)));
}

void ConicsGraphWindow::StartSolve(int command) {
  // Any earlier mode and analysis are ended first, so the new one does not start on old state.
  EndMode(false);
  View().EndConicsSolve();
  if (View().ItemCount() > 0) {
    // Starts the analysis, with 0 in place of a key. A result of 2 means there is nothing to
    // continue, so conics mode is not entered.
    if (View().ConicsSolve(command, 0) == 2) {
      EndMode(false);
      View().EndConicsSolve();
    } else {
      SetMode(kGraphModeConics);
    }
  }
  InvalidateBounds();
  Draw();
  // Shown after the redraw, and only if the analysis did start.
  if (Mode() == kGraphModeConics) ShowConicsResult();
}

void ConicsGraphWindow::Draw3098() {
  // If the current mode cannot be ended, its error is shown and the present picture is left alone.
  if (const int code = EndMode(false); code != 0) {
    ShowError(code);
    return;
  }
  View().EndConicsSolve();
  // DrawConicsEquation shows its own errors for a missing or unusable equation, so only the
  // background is redrawn here.
  if (View().DrawConicsEquation() != 0) {
    View().RedrawBackground();
    return;
  }
  // Reached only after a successful draw, so a failed one leaves the earlier id in place.
  SetProgramDrawId(kConicsDrawCommand);
}

std::uint16_t ConicsGraphWindow::Message(GuiMessage& message) {
  if (IsConicsClick(message)) {
    if (message.code == kConicsEditorRequest) {
      AppOpenWindow(kConicsEditorRequest, nullptr, 1);
      return 0;
    }
    if (ConicsIsSolveCommand(message.code)) {
      StartSolve(message.code);
      return 0;
    }
    // The graph window's own redraw (posted after a settings change) draws
    // the conic here, never the graph functions.
    if (message.code == kConicsDrawCommand || message.code == 3014) {
      Draw3098();
      return 1;
    }
  }
  if (message.type == GuiMessage::kKey && Mode() == kGraphModeConics) {
    // Command 0 continues the running analysis with this key, the reverse of StartSolve, which
    // passes a command and no key.
    if (View().ConicsSolve(0, message.code) == 2) {
      EndMode(true);
      View().EndConicsSolve();
    } else {
      ShowConicsResult();
    }
    // Every key counts as handled while an analysis runs, so none of them reaches the graph
    // window.
    return 1;
  }
  return GraphWindow::Message(message);
}

void ConicsGraphRegisterWindows() {
  // Registers the builder function without creating a window, and ties the variant to its draw
  // command.
  GraphRegisterVariant(kConicsGraphVariant, BuildConicsGraphWindow, {kConicsGraphVariant, kConicsDrawCommand});
}
