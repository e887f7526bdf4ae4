/*
 * Runs a calculator's statistics windows under a script, saves the last screen as a PNG and prints
 * the graphs switched on, the editor's prefix and list1. The two line takers keep the request and
 * the graph seeds in file-level state, so seed lines have to be taken before RunStatsDemo starts.
 * RunStatsDemo prepares the store, opens the windows, then alternates one script step with one
 * round of message dispatch. While a modal window waits inside such a round, StatsPump runs the
 * following steps through g_script.
 */
#include "tools/kitdemo/stats_demo.h"

#include "tools/kitdemo/demo_apps.h"

#include <cstdio>
#include <vector>

#include "backup/apps/graph/window/graph_window.h"
#include "backup/apps/statistics/calc/commands/stat_app_services.h"
#include "backup/apps/statistics/calc/items/stat_graph_setting.h"
#include "backup/apps/statistics/calc/record/stat_lists.h"
#include "backup/apps/statistics/windows/choices/stat_choice_lists.h"
#include "backup/apps/statistics/windows/editor/stat_editor_window.h"
#include "backup/apps/statistics/windows/editor/stat_list_editor.h"
#include "backup/apps/statistics/windows/stat_windows_startup.h"
#include "backup/core/core_startup.h"
#include "backup/core/stat_items.h"
#include "backup/framework/windows/app_main_window.h"
#include "backup/memstore/system/sys_setup_flags.h"
#include "backup/widgets/calc_screen.h"
#include "backup/widgets/gui_root.h"
#include "backup/widgets/gui_script.h"
#include "backup/widgets/message_queue.h"
#include "backup/widgets/widget_geometry.h"

namespace kitdemo {

namespace {

bool g_wanted = false;
struct StatGraphSeed {
  int graph = 0, type = 0, list = 0;
};
std::vector<StatGraphSeed> g_seeds;
// Set only while the step loop runs; it points at the caller's script and owns nothing.
GuiScript* g_script = nullptr;

// A modal window waiting inside a step takes the following steps; a
// script that has ended asks the loop to stop, so the run always ends.
void StatsPump() {
  if (g_script != nullptr && !g_script->Finished()) {
    g_script->RunOnce();
    return;
  }
  GuiGetMessageQueue()->SetQuitFlag(1);
}

}  // namespace

bool TakeStatsDemoLine(const std::string& trimmedLine) {
  if (trimmedLine != "demo stats") return false;
  g_wanted = true;
  return true;
}

bool StatsDemoWanted() { return g_wanted; }

bool TakeStatsSeedLine(const std::string& trimmedLine) {
  StatGraphSeed seed;
  char tail = 0;
  // The last %c catches trailing text: "seed statgraph 1 2 3" converts three fields and is taken,
  // while one more word makes it four and the line is refused.
  if (std::sscanf(trimmedLine.c_str(), "seed statgraph %d %d %d %c", &seed.graph, &seed.type, &seed.list, &tail) != 3) {
    return false;
  }
  g_seeds.push_back(seed);
  return true;
}

bool RunStatsDemo(GuiRoot* root, GuiScript& script, const std::string& png) {
  if (SysStartCore(0) == 0) {
    std::fprintf(stderr, "kitdemo: the calculator core could not start\n");
    return false;
  }
  ListSysRecreate();
  StatSysWriteDefaults(10);
  SysSetSetupFlag(6, 1);
  for (const StatGraphSeed& seed : g_seeds) {
    statcalc::StatGraphSetting setting;
    // The range tests stand before Load, so a graph number outside 1 to 9 never reaches it; Load
    // reports success as 0.
    if (seed.graph < 1 || seed.graph > 9 || seed.list < 1 || seed.list > 6 || setting.Load(seed.graph) != 0) {
      std::fprintf(stderr, "kitdemo: bad statgraph seed %d\n", seed.graph);
      return false;
    }
    setting.on = 1;
    setting.graphType = seed.type;
    // Only the second byte of the name changes: list 1 gives 0x5D and list 6 gives 0x62. The read
    // of list1 at the end uses the same 0x5D.
    setting.xName[1] = static_cast<char>(0x5D + seed.list - 1);
    if (setting.Store(seed.graph) != 0) return false;
  }
  statwin::StatWindowsStart();
  auto* main = new AppMainWindow(geo::Make(0, 0, 159, 239), 40);
  root->Add(main, 0);
  statcalc::StatOpenListEditor();
  // "command ID" (1000 and above) presses that button in the front modal
  // window, else runs that menu or icon command of the active statistics
  // graph window or of the list editor.
  script.SetCommandTranslator([](long id, GuiMessage* m) {
    // Numbers outside this range are declined and leave *m untouched.
    if (id < 1000 || id > 4087) return false;
    Widget* target = DemoFrontModal();
    if (target == nullptr) {
      AppMainWindow* shown = AppFindMainWindow();
      // The statistics graph window takes the commands while it is active.
      AppWorkWindow* active = shown != nullptr ? shown->MenuOwner() : nullptr;
      if (active != nullptr && active->typeCode == GraphWindow::kType) target = active;
    }
    if (target == nullptr) {
      AppMainWindow* shown = AppFindMainWindow();
      target = shown != nullptr ? shown->FindPaneByType(statwin::StatEditorWindow::kTypeCode) : nullptr;
    }
    *m = GuiMessage(GuiMessage::SignalType(static_cast<std::uint16_t>(id), gui_signal::kClicked), target);
    m->code = static_cast<std::uint16_t>(id);
    return true;
  });
  GuiMessage redraw(GuiMessage::kRedraw, main);
  main->Message(redraw);
  // The pointer has to be set before the hook, because StatsPump with a null g_script asks the
  // queue to quit. Teardown goes the other way round, hook first.
  g_script = &script;
  MessageQueue::SetPumpHook(&StatsPump);
  MessageQueue* queue = GuiGetMessageQueue();
  // Dispatching after each step lets its messages take effect before the next one. A dispatch may
  // itself use up steps through StatsPump, hence the fresh test of Finished each time round.
  while (!script.Finished()) {
    script.RunOnce();
    queue->DispatchPending();
  }
  MessageQueue::SetPumpHook(nullptr);
  g_script = nullptr;
  const auto* screen = static_cast<const CalcScreen*>(GuiGetScreen());
  std::string error;
  if (screen == nullptr || !screen->WritePng(png, &error)) {
    std::fprintf(stderr, "kitdemo: cannot write %s: %s\n", png.c_str(), error.c_str());
    return false;
  }
  // The graphs switched on in STATSYS, as Set StatGraphs left them.
  for (std::uint32_t k = 1; k <= 9; ++k) {
    statcalc::StatGraphSetting setting;
    if (setting.Load(k) != 0 || setting.on == 0) continue;
    std::printf("statgraph %u on type %d x %s\n", k, static_cast<int>(setting.graphType),
                statwin::StatListDisplayName(setting.xFolder, setting.xName, false));
  }
  // A script's quit closes the main window: look for it again.
  AppMainWindow* shown = AppFindMainWindow();
  // Either the main window or the pane may be gone; a null pane stays null through the cast, and
  // the prefix line is then left out.
  if (auto* window = shown == nullptr ? nullptr
                                      : static_cast<statwin::StatEditorWindow*>(
                                            shown->FindPaneByType(statwin::StatEditorWindow::kTypeCode))) {
    std::printf("prefix \"%s\"\n", window->Editor()->Prefix().c_str());
  }
  std::vector<statcalc::Real> list1;
  std::printf("list1 {");
  // A list that cannot be read still prints its braces, as "list1 {}"; values 1 and 2.5 give
  // "list1 {1,2.5}".
  if (statcalc::StatReadList({"system", "\xe4\x5d"}, list1) == 0) {
    for (size_t i = 0; i < list1.size(); ++i) std::printf("%s%g", i == 0 ? "" : ",", list1[i].ToDouble());
  }
  std::printf("}\n");
  return true;
}

}  // namespace kitdemo
