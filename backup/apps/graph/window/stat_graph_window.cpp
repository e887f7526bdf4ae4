// The statistics graph window: menus, icon bar, the automatic-view cycle
// button, its messages, the factory rows and DrawStat.

#include "backup/apps/graph/window/stat_graph_window.h"

#include <initializer_list>
#include <new>

#include "backup/apps/graph/mode_status_bar.h"
#include "backup/apps/graph/program/graph_program_draw.h"
#include "backup/apps/graph/window/graph_area.h"
#include "backup/apps/graph/window/graph_icon_bar.h"
#include "backup/apps/statistics/calc/commands/stat_app_services.h"
#include "backup/apps/statistics/calc/items/stat_graph_record.h"
#include "backup/core/stat_items.h"
#include "backup/framework/ui/app_ui_helpers.h"
#include "backup/framework/windows/app_main_window.h"
#include "backup/framework/windows/app_tool_bar.h"
#include "backup/framework/windows/app_window_factory.h"
#include "backup/memstore/store/mcs_marks.h"
#include "backup/memstore/system/sys_setup_flags.h"
#include "backup/widgets/buttons.h"
#include "backup/widgets/menu.h"
#include "backup/widgets/message_queue.h"

namespace {

// Sets up the statistics variant of the graph window and the DrawStat command that draws into it.
// The constructor fills four menu tables that the menu bar points into, and UpdateMenus keeps
// their enabled bits and the live menu widgets in step. Clicks come into Message, which answers a
// handful of command ids itself and hands the rest to GraphWindow. Redraws are requested by
// queueing a click of 3092 through PostCommand. Setup flag 24 is the shared state: the cycle
// button shows it, clicks 3095 and 3096 write it, and DrawStat reads it to decide whether the view
// needs preparing first.
constexpr std::uint16_t kStatMenuOn = gui_menu::kEnabled;
constexpr int kProgramDrawFailed = 135;

StatGraphWindowServices statWindowServices;

MenuFullItem StatEntry(std::int32_t message, std::uint16_t id) { return {"", message, id, kStatMenuOn, nullptr}; }
MenuFullItem StatSubmenu(std::int32_t message, const MenuFullItem* items, std::uint16_t key = 0) {
  return {"", message, key, kStatMenuOn, items};
}
MenuFullItem StatSeparator() { return {"", -1, 0, gui_menu::kSeparator, nullptr}; }

// Entries in screen order, stored last first as the menus read them.
template <std::size_t N>
void StatFillMenu(std::array<MenuFullItem, N>& table, std::initializer_list<MenuFullItem> entries) {
  // With three entries the first goes to slot 2, the last to slot 0 and the terminator to slot 3,
  // so a table needs at least one slot more than it has entries.
  std::size_t i = entries.size();
  for (const MenuFullItem& e : entries) table[--i] = e;
  // The loops over these tables stop where id and flags are both 0. Separators and plain submenus
  // have id 0 too, and their flags are what keeps a loop from ending on them.
  table[entries.size()] = {nullptr, 0, 0, 0, nullptr};
}

bool IsStatClick(const GuiMessage& m) {
  // A click's type is its command id times 16 plus 136, with the id repeated in code: 212 gives
  // 3528, and (3528 - 136) / 16 is 212 again. Both must agree, so another message whose type
  // happens to fit the pattern is not taken for a click.
  return m.type >= 136 && (m.type - 136) % 16 == 0 && (m.type - 136) / 16 == m.code;
}

int StatVariantOf(const AppWorkWindow* window) { return static_cast<const GraphWindow*>(window)->Variant(); }

AppWorkWindow* BuildStatGraphWindow(const Rect& pane, AppMainWindow* main) {
  // When there is no memory for the window the factory gets null instead of an exception.
  return new (std::nothrow) StatGraphWindow(pane, main);
}

// The cycle button's two states: automatic (setup flag 24 = 0) and manual.
const CycleState* StatAutoStates() {
  // Static because the button is given a pointer to the rows. Their order matters: the flag's 0 or
  // 1 is used as the state, so 3095 must come first. The null picture ends the list.
  static const CycleState states[] = {{&GraphIconPicture(3095), 3095}, {&GraphIconPicture(3096), 3096}, {nullptr, 0}};
  return states;
}

uint16_t DrawStatService() { return static_cast<uint16_t>(GraphDrawStatCommand()); }

}  // namespace

void GraphInstallStatWindowServices(const StatGraphWindowServices& services) { statWindowServices = services; }

void GraphResetStatWindowServices() {
  // With both members null again, the clicks 1300 and 3094 are still accepted but do nothing.
  statWindowServices = {};
  GraphFreeQueuedStatSets(nullptr);
}

// The bar's entries hold pointers to the other three tables, which is why all four are members and
// live as long as the window. UpdateMenus comes last since it walks analysis_, and it copes with a
// menu bar that does not exist yet.
StatGraphWindow::StatGraphWindow(const Rect& pane, AppMainWindow* main) : GraphWindow(pane, main) {
  SetVariant(kStatGraphVariant);
  StatFillMenu(analysis_, {StatEntry(674, 3008), StatSubmenu(701, Menus().SketchItems(), kGraphSketchMenu),
                           StatEntry(751, 3007)});
  StatFillMenu(calc_, {StatEntry(543, 1313), StatEntry(544, 1312), StatSeparator(), StatEntry(545, 1311),
                       StatEntry(546, 1310), StatEntry(547, 1309), StatEntry(548, 1308), StatEntry(549, 1307),
                       StatEntry(550, 1306), StatEntry(551, 1305), StatEntry(552, 1304), StatEntry(553, 1303),
                       StatEntry(554, 1302), StatEntry(555, 1301), StatSeparator(), StatEntry(569, 1300)});
  StatFillMenu(picture_, {StatEntry(673, 3087), StatEntry(669, 3088), StatSeparator(), StatEntry(749, 3089),
                          StatSeparator(), StatEntry(670, 3014), StatSeparator(), StatEntry(48, 1914)});
  StatFillMenu(bar_, {StatSubmenu(682, Menus().ZoomItems()), StatSubmenu(759, analysis_.data()),
                      StatSubmenu(116, calc_.data()), StatSubmenu(110, picture_.data())});
  UpdateMenus();
}

::StatusBar* StatGraphWindow::CreateStatusBar() { return new ModeStatusBar(1); }

AppToolBar* StatGraphWindow::CreateToolBar() {
  AppToolBar* bar = AppWorkWindow::CreateToolBar();
  if (bar == nullptr) return nullptr;
  // One id picks the picture and names the button, so its click reaches Message under the same
  // number.
  auto add = [bar](std::uint16_t id, int page) {
    bar->AddToPage(new BitmapButton(0, 0, &GraphIconPicture(id), id, gui_button::kEnabled, 1), 0, page);
  };
  for (std::uint16_t id : {212, 208, 3092, 1905}) add(id, 0);
  // Added between the two loops to keep its place on page 0, after 1905 and before 3008.
  autoButton_ = new CycleBitmapButton(Rect{0, 0, 19, 11}, StatAutoStates(), gui_button::kEnabled);
  bar->AddToPage(autoButton_, 0, 0);
  for (std::uint16_t id : {3008, 3035}) add(id, 0);
  for (std::uint16_t id : {3037, 3038, 3094, 203, 1904}) add(id, 1);
  return bar;
}

void StatGraphWindow::AfterCreateChildren() {
  GraphWindow::AfterCreateChildren();
  // The new button has not been told the setting yet. Any non-zero flag counts as manual.
  if (autoButton_ != nullptr) autoButton_->SetState(SysGetSetupFlag(24) != 0 ? 1 : 0);
}

void StatGraphWindow::UpdateMenus() {
  GraphWindow::UpdateMenus();
  // The base call comes first; the state read here then decides the Analysis entries, which sit in
  // this window's own table.
  const GraphMenuState state = MenuState();
  ::MenuBar* bar = MenuBar();
  for (MenuFullItem* e = analysis_.data(); e->id != 0 || e->flags != 0; ++e) {
    const bool on = GraphMenuEntryEnabled(e->id, state);
    // The table bit and the widget are both set: EntryEnabled reads the table, while an already
    // built menu shows the widget. Without a bar the table alone is updated.
    e->flags = static_cast<std::uint16_t>(on ? (e->flags | kStatMenuOn) : (e->flags & ~kStatMenuOn));
    if (bar == nullptr || e->id == 0) continue;
    Widget* w = bar->FindById(e->id, 1);
    // The type is checked before the cast because the search by id returns a plain Widget.
    if (w != nullptr && (w->TypeCode() == gui_type::kMenuItem || w->TypeCode() == gui_type::kOnDemandMenuItem)) {
      static_cast<MenuItem*>(w)->SetEnabled(on ? 1 : 0);
    }
  }
  // Must follow the base call, so that whatever it decided for 3039 is overruled.
  VariantMenus().SetEntry(3039, false, bar);
  if (bar != nullptr) {
    bar->InvalidateBounds();
    bar->Draw();
  }
}

bool StatGraphWindow::EntryEnabled(std::uint16_t id) const {
  // The first table holding the id decides, and an id found in none of them counts as disabled.
  // Entries inside the Sketch submenu are not searched.
  for (const auto* table : {analysis_.data(), calc_.data(), picture_.data(), Menus().ZoomItems()}) {
    for (const MenuFullItem* e = table; e->id != 0 || e->flags != 0; ++e) {
      if (e->id == id) return (e->flags & kStatMenuOn) != 0;
    }
  }
  return false;
}

void StatGraphWindow::ShowModes() {
  // The cast yields null when there is no status bar or it is of another kind, and the fields are
  // then skipped.
  if (auto* bar = dynamic_cast<ModeStatusBar*>(StatusBar())) bar->ShowModes();
  if (autoButton_ != nullptr) {
    autoButton_->SetState(SysGetSetupFlag(24) != 0 ? 1 : 0);
    autoButton_->InvalidateBounds();
    autoButton_->Draw();
  }
}

void StatGraphWindow::PostCommand(int id) {
  // Builds what IsStatClick recognises: 3092 becomes type 49608 with code 3092. The type has 16
  // bits, so ids above 4087 would wrap round.
  GuiMessage m(static_cast<std::uint16_t>(id * 16 + 136), this);
  m.code = static_cast<std::uint16_t>(id);
  m.source = this;
  // Queued rather than handled at once, so the current handler finishes before the command runs.
  GuiGetMessageQueue()->Push(m);
}

// Message 3841: a setting changed (the code names the settings entry).
void StatGraphWindow::Settings(int code) {
  // The codes act in steps: 1907, 1909 and 1910 rebuild the area, those and 1911 refresh the mode
  // display, and all of them with 1904 and 1905 update the menus and ask for a redraw. The rebuild
  // comes first so that the later steps work on the new area.
  if (code == 1907 || code == 1909 || code == 1910) Area().Rebuild();
  if (code == 1907 || code == 1909 || code == 1910 || code == 1911) ShowModes();
  if (code == 1904 || code == 1905 || code == 1907 || code == 1909 || code == 1910 || code == 1911) {
    UpdateMenus();
    // Redrawn only as the active pane, and not while a modal loop runs.
    AppMainWindow* main = MainWindow();
    MessageQueue* queue = GuiGetMessageQueue();
    if (main != nullptr && main->MenuOwner() == this && queue != nullptr && queue->StateWord() == 0) {
      PostCommand(3092);
    }
    return;
  }
  // Clearing asks for no redraw through 3092, which would bring the graphs back. The items go
  // before the background is painted.
  if (code == 1914) {
    EndMode(false);
    SetEditLine("");
    SetProgramDrawId(0);
    View().ClearItems();
    View().RedrawBackground();
  }
}

std::uint16_t StatGraphWindow::Message(GuiMessage& message) {
  if (message.type == app_msg::kStateChanged) {
    Settings(message.code);
    return 1;
  }
  if (!IsStatClick(message)) return GraphWindow::Message(message);
  const int id = message.code;
  switch (id) {
    case 203:
    case 208:
    case 212:
      AppOpenWindow(id, nullptr, 1);
      return 1;
    case 1300:
      if (statWindowServices.showResults != nullptr) {
        if (const int code = statWindowServices.showResults(); code != 0) ShowError(code);
      }
      return 1;
    case 3094:
      // A result of 0 means nothing was stored, so the graphs stay as they are. Otherwise 3013 is
      // queued, which in turn queues 3092.
      if (statWindowServices.runGraphSettings != nullptr && statWindowServices.runGraphSettings() != 0) {
        PostCommand(3013);
      }
      return 1;
    case 3013:
      // Cls draws the statistics graphs again rather than clearing them.
      PostCommand(3092);
      return 1;
    case 1914:
      // The results are dropped here and the base class then does its own part of 1914.
      statcalc::StatGraphClearResults();
      return GraphWindow::Message(message);
    case 3095:
    case 3096:
      // 3095 stores 0 and 3096 stores 1. The flag has to be written before ShowModes, which reads
      // it back.
      SysSetSetupFlag(24, static_cast<std::uint8_t>(id - 3095));
      ShowModes();
      return GraphWindow::Message(message);
    default:
      // The Calc entries are only accepted: the calculations belong to
      // the list editor.
      if (id >= 1301 && id <= 1313) return 1;
      return GraphWindow::Message(message);
  }
}

void StatGraphRegisterWindows() {
  AppWindowRow row;
  row.type = GraphWindow::kType;
  row.variant = kStatGraphVariant;
  row.build = BuildStatGraphWindow;
  row.variantOf = StatVariantOf;
  // The three requests share one row, so each leads to the same builder and the same variant.
  for (int id : {kStatGraphVariant, 3091, 3093}) AppRegisterWindow(id, row);
  statcalc::StatAppServices services;
  services.drawStat = DrawStatService;
  statcalc::StatInstallAppServices(services);
}

// The loaded set belongs to this function until DrawStatRecords takes it, so each earlier failure
// must free it. Loading comes first: when there is nothing to draw, no window is opened.
int GraphDrawStatCommand() {
  statcalc::StatGraphSet* set = nullptr;
  std::uint16_t error = 0;
  if (statcalc::StatGraphLoadAll(&set, 1, &error, 1) == 0) return error != 0 ? error : 134;
  McsTestChangedFor(GraphWindow::kType);
  AppWorkWindow* opened = AppOpenWindow(kStatGraphVariant, nullptr, 1);
  // The cast below is valid only for a graph window, so the type code is checked as well as null.
  if (opened == nullptr || opened->typeCode != GraphWindow::kType) {
    statcalc::StatGraphFreeAll(set);
    return kProgramDrawFailed;
  }
  auto* w = static_cast<GraphWindow*>(opened);
  // Messages still waiting and a mode still running belong to the earlier picture; both are ended
  // before the area is rebuilt and drawn.
  w->PurgeMessages();
  w->EndMode(false);
  w->Area().Rebuild();
  // With a manual view the window must be prepared successfully first. With the automatic setting
  // this step is skipped.
  if (SysGetSetupFlag(24) == 1 && GraphPrepareForProgram(w) != 0) {
    statcalc::StatGraphFreeAll(set);
    return kProgramDrawFailed;
  }
  return w->DrawStatRecords(StatSysGraphFlag() != 0 ? 3093 : 3091, set) != 0 ? kProgramDrawFailed : 0;
}
