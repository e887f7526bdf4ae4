// The program editor demo (see demo_apps.h).
#include <cstdio>
#include <string>

#include "backup/apps/program/prg_edit_text.h"
#include "backup/apps/program/prg_editor_window.h"
#include "backup/apps/program/prg_program_windows.h"
#include "backup/apps/program/prg_shown_name.h"
#include "backup/core/core_startup.h"
#include "backup/framework/windows/app_main_window.h"
#include "backup/memstore/program/prg_item_header.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/store/mcs_le_bytes.h"
#include "backup/program/prg_core_start.h"
#include "backup/program/prg_runner.h"
#include "backup/program/prg_store_program.h"
#include "backup/widgets/calc_screen.h"
#include "backup/widgets/gui_root.h"
#include "backup/widgets/gui_script.h"
#include "backup/widgets/message_queue.h"
#include "backup/widgets/widget_geometry.h"
#include "tools/casline/casline_text.h"
#include "tools/kitdemo/demo_apps.h"

namespace {

// A text-only item, as a program listing kept beside the programs.
constexpr char kListing[] = "Print 1\rPrint 2\rLocate 10,20,\"x\"";

// Shared by RunPrgEditDemo, the pump and Take, since the pump hook is a plain function without
// arguments. Unlike a window's texts, the program's text can be read back from the store after the
// loop, so only the picture's outcome is kept here.
struct State {
  GuiScript* script = nullptr;
  std::string png;
  bool taken = false;
  bool failed = false;
};
State state;

Widget* TopWindow() {
  GuiRoot* root = GuiGetRoot();
  for (Widget* w = root != nullptr ? root->FirstChild() : nullptr; w != nullptr; w = w->NextSibling()) {
    if (auto* window = dynamic_cast<::Window*>(w); window != nullptr && window->IsModal()) return window;
  }
  return nullptr;
}

// Finds the pane by type code alone, and the static_cast relies on that code belonging to
// PrgEditorWindow. Both the listing's view and the later editor are found this way, so the result
// depends on which one is open.
PrgEditorWindow* Editor() {
  AppMainWindow* main = AppFindMainWindow();
  AppWorkWindow* w = main != nullptr ? main->FindPaneByType(PrgEditorWindow::kTypeCode) : nullptr;
  return static_cast<PrgEditorWindow*>(w);
}

void Take() {
  state.taken = true;
  const auto* screen = static_cast<const CalcScreen*>(GuiGetScreen());
  std::string error;
  if (screen == nullptr || !screen->WritePng(state.png, &error)) {
    std::fprintf(stderr, "kitdemo: cannot write %s: %s\n", state.png.c_str(), error.c_str());
    state.failed = true;
  }
}

void Pump() {
  if (state.script->Finished() && !state.taken) Take();
  state.script->RunOnce();
  MessageQueue* queue = GuiGetMessageQueue();
  // If the script ended in the step above and a quit is already queued, the picture is taken
  // before that quit can close the editor. The quit is then put back.
  if (!state.taken && state.script->Finished() && queue->PurgeMatching(TypeMatcher(GuiMessage::kQuit))) {
    Take();
    GuiMessage quit;
    quit.type = GuiMessage::kQuit;
    queue->Push(quit);
  }
}

// Turns each carriage return into a bar so that a whole program prints on one line: "1+2\r3+4"
// becomes "1+2|3+4" before the conversion for display.
std::string Shown(const std::string& calcText) {
  std::string lines = calcText;
  for (char& c : lines)
    if (c == '\r') c = '|';
  return casline::CalcTextToDisplay(lines);
}

}  // namespace

bool RunPrgEditDemo(GuiScript* script, GuiRoot* root, const std::string& png) {
  if (SysStartCore(0) == 0 || PrgStartProgramCore() == 0 || PrgInstallProgramWindows() == 0) {
    std::fprintf(stderr, "kitdemo: the core did not start\n");
    return false;
  }
  state.script = script;
  state.png = png;
  auto* main = new AppMainWindow(geo::Make(0, 0, 159, 239), 40);
  root->Add(main, 0);
  // Each step runs only if the one before returned 0, so the code printed below is that of the
  // first failure. The script plays no part yet: the pump that steps it is hooked up only before
  // the main loop.
  int code = PrgStoreProgram("main", "listing", memstore::kProgramKindWord0, kListing, "");
  if (code == 0) code = PrgStoreProgram("main", "show", memstore::kProgramKindPlain, "listing()", "");
  if (code == 0) code = PrgRunProgram("main", "show", "");
  std::printf("call show() %d\n", code);
  if (PrgEditorWindow* w = Editor()) {
    std::printf("view %s \"%s\" title %s\n", w->Name(), Shown(w->ShownText()).c_str(), w->Title().c_str());
  }
  // The view goes: its text and name are kept in @APLWORK.
  if (PrgEditorWindow* w = Editor()) {
    // Sent straight to the view, so it has been handled before the kept text and name are read
    // below.
    GuiMessage close(GuiMessage::kQuit, w);
    w->Message(close);
  }
  const char* text = nullptr;
  int kind = -1;
  if (TokFunctionKind("@APLWORK", kPrgShownTextItem, nullptr, &text, &kind) == 0 && text != nullptr)
    std::printf("kept text \"%s\" kind %d\n", Shown(text).c_str(), kind);
  char name[9] = {};
  if (PrgReadShownName(name)) std::printf("kept name %s\n", name);

  // The program "prog" in editing mode, edited by the script's keys.
  if (code == 0) code = PrgStoreProgram("main", "prog", memstore::kProgramKindPlain, "1+2\r3+4", "");
  // Opened only after the view was told to close, because Editor() could not tell two panes of the
  // same type apart.
  auto* editor = new PrgEditorWindow(app_layout::kWholeRect, main, "main", "prog", false);
  main->SetPane(nullptr, editor, 1);
  if (editor->EditText() != nullptr) root->SetFocus(editor->EditText());
  script->SetCommandTranslator([](long id, GuiMessage* m) {
    // Must come before the range test: 3881 also lies between 1000 and 4087 and would otherwise be
    // sent as a button click. It goes to the editor even while a modal window is up.
    if (id == PrgEditorWindow::kCloseSignal) {
      *m = GuiMessage(PrgEditorWindow::kCloseSignal, Editor());
      return true;
    }
    if (id < 1000 || id > 4087) return false;
    Widget* target = TopWindow();
    *m = GuiMessage(GuiMessage::SignalType(static_cast<std::uint16_t>(id), gui_signal::kClicked),
                    target != nullptr ? target : Editor());
    m->code = static_cast<std::uint16_t>(id);
    return true;
  });
  GuiMessage redraw(GuiMessage::kRedraw, main);
  main->Message(redraw);
  MessageQueue::SetPumpHook(&Pump);
  root->RunMainLoop();
  if (!state.taken) Take();
  MessageQueue::SetPumpHook(nullptr);
  std::uint8_t* data = nullptr;
  std::uint32_t size = 0;
  // Cleared so that the pointer left by the kept-text lookup cannot pass the null test below.
  text = nullptr;
  // The word at offset 4 takes bytes 4 to 7, hence the test for at least 8 bytes. Any value but
  // zero there prints as compiled. This must be done before SysStopCore.
  if (TokFunctionKind("main", "prog", nullptr, &text, &kind) == 0 && text != nullptr &&
      McsFindItem("main", "prog", nullptr, nullptr, &data, &size) == 0 && size >= 8)
    std::printf("prog \"%s\" compiled %s\n", Shown(text).c_str(), memstore::LoadLe32(data + 4) != 0 ? "yes" : "no");
  if (PrgEditorWindow* w = Editor()) std::printf("modified %d\n", w->Modified() ? 1 : 0);
  SysStopCore();
  return !state.failed;
}
