// The Numeric Solve demo (see demo_apps.h).
#include <cstdio>
#include <string>

#include "backup/apps/numsolve/num_solve_window.h"
#include "backup/core/core_startup.h"
#include "backup/framework/windows/app_main_window.h"
#include "backup/framework/windows/app_window_factory.h"
#include "backup/matheditor/edit/math_edit.h"
#include "backup/matheditor/edit/math_editor_install.h"
#include "backup/memstore/messages/language.h"
#include "backup/program/prg_core_start.h"
#include "backup/widgets/calc_screen.h"
#include "backup/widgets/edit_string.h"
#include "backup/widgets/gui_root.h"
#include "backup/widgets/gui_script.h"
#include "backup/widgets/message_queue.h"
#include "backup/widgets/widget_geometry.h"
#include "tools/casline/casline_text.h"
#include "tools/kitdemo/demo_apps.h"

namespace {

// Plays a script against the Numeric Solve window and prints one line for each variable.
// RunNumSolveDemo starts the core, the math editor and the application, opens the window and runs
// the main loop, in which NumSolvePump steps the script. NumSolveTake writes the picture and
// copies the variable texts into numSolveState while the window can still be found, and the
// printing after the loop uses those copies alone.
struct NumSolveDemoState {
  GuiScript* script = nullptr;
  std::string png;
  bool taken = false;
  bool failed = false;
  std::vector<std::string> rows;
};
NumSolveDemoState numSolveState;

// Looked up afresh at each use, so no pointer is kept to a window the loop may close. Null when
// the main window or the pane is missing.
NumSolveWindow* SolveWindow() {
  AppMainWindow* main = AppFindMainWindow();
  return main != nullptr ? dynamic_cast<NumSolveWindow*>(main->FindPaneByType(numsolve::kTypeCode)) : nullptr;
}

void NumSolveTake() {
  numSolveState.taken = true;
  const auto* screen = static_cast<const CalcScreen*>(GuiGetScreen());
  std::string error;
  if (screen == nullptr || !screen->WritePng(numSolveState.png, &error)) {
    std::fprintf(stderr, "kitdemo: cannot write %s: %s\n", numSolveState.png.c_str(), error.c_str());
    numSolveState.failed = true;
  }
  NumSolveWindow* w = SolveWindow();
  if (w == nullptr) return;
  for (std::size_t i = 0; i < w->Variables().size(); ++i) {
    // Fields are numbered from 1 and the variables from 0, so Variables()[0] goes with Field(1). A
    // variable x whose field holds 3 gives "x=3"; a missing field or text gives "x=".
    const EditString* field = w->Field(static_cast<int>(i + 1));
    numSolveState.rows.push_back(w->Variables()[i] + "=" + (field != nullptr && field->Text() ? field->Text() : ""));
  }
}

void NumSolvePump() {
  if (numSolveState.script->Finished() && !numSolveState.taken) NumSolveTake();
  numSolveState.script->RunOnce();
  MessageQueue* queue = GuiGetMessageQueue();
  // Covers a script that ends in this step with a quit queued behind it. The quit is held back
  // until the picture and texts are taken, then pushed again.
  if (!numSolveState.taken && numSolveState.script->Finished() && queue->PurgeMatching(TypeMatcher(GuiMessage::kQuit))) {
    NumSolveTake();
    GuiMessage quit;
    quit.type = GuiMessage::kQuit;
    queue->Push(quit);
  }
}

// Tries the focus and its parents first, then the root's children, and falls back on the Numeric
// Solve window. The result is null once that window is closed too.
Widget* NumSolveTopWindow() {
  GuiRoot* root = GuiGetRoot();
  for (Widget* w = root != nullptr ? root->Focus() : nullptr; w != nullptr; w = w->Parent()) {
    if (auto* window = dynamic_cast<::Window*>(w); window != nullptr && window->IsModal()) return window;
  }
  // A modal window the focus has not reached yet: the front-most one.
  for (Widget* w = root != nullptr ? root->FirstChild() : nullptr; w != nullptr; w = w->NextSibling()) {
    if (auto* window = dynamic_cast<::Window*>(w); window != nullptr && window->IsModal()) return window;
  }
  return SolveWindow();
}

}  // namespace

bool RunNumSolveDemo(GuiScript* script, GuiRoot* root, const std::string& png) {
  if (SysStartCore(0) == 0 || PrgStartProgramCore() == 0) {
    std::fprintf(stderr, "kitdemo: the core did not start\n");
    return false;
  }
  if (MathEditorInstall() == 0) {
    std::fprintf(stderr, "kitdemo: the math editor was refused\n");
    SysStopCore();
    return false;
  }
  NumSolveStartApplication();
  numSolveState.script = script;
  numSolveState.png = png;
  script->SetCommandTranslator([](long id, GuiMessage* m) {
    if (id < 1000 || id > 4087) return false;
    *m = GuiMessage(GuiMessage::SignalType(static_cast<std::uint16_t>(id), gui_signal::kClicked), NumSolveTopWindow());
    m->code = static_cast<std::uint16_t>(id);
    return true;
  });
  script->SetTextReader([](Widget* w, std::string* text) {
    // The null test comes first because MathEditOf takes a reference. For a widget that is not a
    // math edit the reader answers false and leaves the text alone.
    if (const MathEdit* edit = w != nullptr ? MathEditOf(*w) : nullptr) {
      CalcString calc;
      const_cast<MathEdit*>(edit)->GetFullText(calc, false);
      *text = casline::CalcTextToDisplay(calc.Text());
      return true;
    }
    return false;
  });
  auto* main = new AppMainWindow(geo::Make(0, 0, 159, 239), 40);
  root->Add(main, 0);
  AppOpenWindow(numsolve::kTypeCode, nullptr, 1);
  // The equation gets the focus, so the script's first keys have somewhere to go.
  if (NumSolveWindow* w = SolveWindow(); w != nullptr && w->Equation() != nullptr) root->SetFocus(w->Equation());
  GuiMessage redraw(GuiMessage::kRedraw, main);
  main->Message(redraw);
  MessageQueue::SetPumpHook(&NumSolvePump);
  root->RunMainLoop();
  // Reached without a picture when the loop ended before the pump took one. If the window is gone
  // by now, the picture is still written but no variable rows are printed.
  if (!numSolveState.taken) NumSolveTake();
  for (const std::string& row : numSolveState.rows) std::printf("row %s\n", casline::CalcTextToDisplay(row).c_str());
  MessageQueue::SetPumpHook(nullptr);
  FwResetMathEditorServices();
  SysStopCore();
  return !numSolveState.failed;
}
