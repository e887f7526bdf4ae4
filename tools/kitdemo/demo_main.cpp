// The Main work area demo (see demo_apps.h).
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "backup/algebra/kernel/eval/cas_var_bridge.h"
#include "backup/apps/main/history_sheet_window.h"
#include "backup/apps/main/main_start.h"
#include "backup/apps/numsolve/num_solve_window.h"
#include "backup/core/core_startup.h"
#include "backup/framework/windows/app_main_window.h"
#include "backup/framework/windows/app_window_factory.h"
#include "backup/matheditor/edit/math_edit.h"
#include "backup/matheditor/edit/math_editor_install.h"
#include "backup/memstore/system/sys_setup_flags.h"
#include "backup/program/prg_core_start.h"
#include "backup/widgets/calc_screen.h"
#include "backup/widgets/gui_root.h"
#include "backup/widgets/gui_script.h"
#include "backup/widgets/message_queue.h"
#include "backup/widgets/widget_geometry.h"
#include "tools/casline/casline_text.h"
#include "tools/kitdemo/demo_apps.h"

namespace {

// Plays a script against the Main work area and reports what it leaves there. RunMainDemo starts
// the core, sets the seed flags, installs the math editor, opens the work area and enters the main
// loop, where MainPump steps the script. Once the script has ended, MainTake writes the picture
// and copies the row texts and the Answer into mainState, because the windows may be gone when the
// report is printed. The taken flag keeps this to one run, and failed carries a picture that could
// not be written to the return value.
struct MainDemoState {
  GuiScript* script = nullptr;
  std::string png;
  bool taken = false;
  bool failed = false;
  std::vector<std::string> rows;
  std::string answer;
};
MainDemoState mainState;

HistorySheetWindow* Sheet() {
  AppMainWindow* main = AppFindMainWindow();
  return main != nullptr ? dynamic_cast<HistorySheetWindow*>(main->FindPaneByType(history::kTypeCode)) : nullptr;
}

void MainTake() {
  // Set before the work, so a picture that fails is not tried again at the next pump.
  mainState.taken = true;
  const auto* screen = static_cast<const CalcScreen*>(GuiGetScreen());
  std::string error;
  if (screen == nullptr || !screen->WritePng(mainState.png, &error)) {
    std::fprintf(stderr, "kitdemo: cannot write %s: %s\n", mainState.png.c_str(), error.c_str());
    mainState.failed = true;
  }
  if (HistorySheetWindow* sheet = Sheet()) {
    for (int i = 0; i < sheet->RowCount(); ++i) {
      mainState.rows.push_back(casline::CalcTextToDisplay(HistorySheetWindow::RowText(sheet->RowAt(i), false)));
    }
  }
  char buffer[256] = {};
  CasLoadAnswerText(buffer, sizeof buffer);
  mainState.answer = casline::CalcTextToDisplay(buffer);
}

void MainPump() {
  if (mainState.script->Finished() && !mainState.taken) MainTake();
  mainState.script->RunOnce();
  MessageQueue* queue = GuiGetMessageQueue();
  // The script may have finished in the step just run, with a quit already waiting that would
  // close the windows. The quit is pulled out, the picture taken while they are still up, and a
  // fresh quit pushed so the loop can end.
  if (!mainState.taken && mainState.script->Finished() && queue->PurgeMatching(TypeMatcher(GuiMessage::kQuit))) {
    MainTake();
    GuiMessage quit;
    quit.type = GuiMessage::kQuit;
    queue->Push(quit);
  }
}

Widget* MainTopWindow() {
  if (Widget* modal = DemoFrontModal()) return modal;
  AppMainWindow* main = AppFindMainWindow();
  return main != nullptr ? main->MenuOwner() : nullptr;
}

}  // namespace

// Climbs from the focused widget through its parents, so the innermost modal window wins when they
// are nested. The root's direct children are scanned only when that finds none.
Widget* DemoFrontModal() {
  GuiRoot* root = GuiGetRoot();
  for (Widget* w = root != nullptr ? root->Focus() : nullptr; w != nullptr; w = w->Parent()) {
    if (auto* window = dynamic_cast<::Window*>(w); window != nullptr && window->IsModal()) return window;
  }
  // A modal window the focus has not reached yet: the front-most one.
  for (Widget* w = root != nullptr ? root->FirstChild() : nullptr; w != nullptr; w = w->NextSibling()) {
    if (auto* window = dynamic_cast<::Window*>(w); window != nullptr && window->IsModal()) return window;
  }
  return nullptr;
}

bool RunMainDemo(GuiScript* script, GuiRoot* root, const std::string& png, const std::vector<std::string>& seeds) {
  if (SysStartCore(0) == 0 || PrgStartProgramCore() == 0) {
    std::fprintf(stderr, "kitdemo: the core did not start\n");
    return false;
  }
  for (const std::string& seed : seeds) {
    std::istringstream in(seed);
    std::string word, what;
    int flag = -1, value = -1;
    in >> word >> what >> flag >> value;
    // Both numbers start at -1 and stay so when the text ends early, so a seed without them is
    // refused. "seed flag 0 1" sets flag 0 to 1. The limit of 255 keeps the cast to a byte exact.
    if (what != "flag" || flag < 0 || value < 0 || value > 255) {
      std::fprintf(stderr, "kitdemo: the Main demo cannot %s\n", seed.c_str());
      SysStopCore();
      return false;
    }
    SysSetSetupFlag(flag, static_cast<std::uint8_t>(value));
  }
  if (MathEditorInstall() == 0) {
    std::fprintf(stderr, "kitdemo: the math editor was refused\n");
    SysStopCore();
    return false;
  }
  MainStartApplication();
  NumSolveStartApplication();
  mainState.script = script;
  mainState.png = png;
  // The target is looked up when the command runs, so one id can reach a dialog now and the work
  // area later.
  script->SetCommandTranslator([](long id, GuiMessage* m) {
    if (id < 1000 || id > 4087) return false;
    *m = GuiMessage(GuiMessage::SignalType(static_cast<std::uint16_t>(id), gui_signal::kClicked), MainTopWindow());
    m->code = static_cast<std::uint16_t>(id);
    return true;
  });
  auto* main = new AppMainWindow(geo::Make(0, 0, 159, 239), 40);
  root->Add(main, 0);
  AppOpenWindow(history::kTypeCode, nullptr, 1);
  if (HistorySheetWindow* sheet = Sheet(); sheet != nullptr && sheet->RowCount() > 0) {
    root->SetFocus(sheet->RowAt(sheet->RowCount() - 1)->Edit());
  }
  GuiMessage redraw(GuiMessage::kRedraw, main);
  main->Message(redraw);
  MessageQueue::SetPumpHook(&MainPump);
  root->RunMainLoop();
  if (!mainState.taken) MainTake();
  for (const std::string& row : mainState.rows) std::printf("row \"%s\"\n", row.c_str());
  std::printf("answer \"%s\"\n", mainState.answer.c_str());
  MessageQueue::SetPumpHook(nullptr);
  FwResetMathEditorServices();
  SysStopCore();
  return !mainState.failed;
}
