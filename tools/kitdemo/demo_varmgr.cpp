// The Variable Manager demo (see demo_apps.h).
#include <cstdio>
#include <cstring>
#include <string>

#include "backup/apps/varmgr/var_folder_list.h"
#include "backup/apps/varmgr/var_manager_window.h"
#include "backup/framework/editing/edit_line.h"
#include "backup/framework/windows/app_main_window.h"
#include "backup/framework/windows/app_work_window.h"
#include "backup/memstore/store/mcs_arena.h"
#include "backup/memstore/store/mcs_folders.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/widgets/buttons.h"
#include "backup/widgets/calc_screen.h"
#include "backup/widgets/gui_root.h"
#include "backup/widgets/gui_script.h"
#include "backup/widgets/message_queue.h"
#include "backup/widgets/widget_geometry.h"
#include "tools/kitdemo/demo_apps.h"

namespace {

// Opens the Variable Manager from a small work window and reports the name it delivers, its result
// and the folders. RunVarmgrDemo fills the store with sample items, puts an OpenerWindow in the
// main window and runs the loop, in which VarmgrPump steps the script. A click on button 1904
// makes the opener run the manager, and later commands go to whichever modal window is up. The
// edit line's text reaches varmgrState either through VarmgrTake or through the opener's
// destructor, whichever comes first.
constexpr std::uint16_t kLineId = 11;
constexpr std::uint16_t kVariableManagerButton = 1904;

// Declared ahead because the state points to the window while the window's own methods use the
// state.
class OpenerWindow;

struct VarmgrDemoState {
  GuiScript* script = nullptr;
  OpenerWindow* opener = nullptr;
  std::string png;
  bool taken = false;
  bool failed = false;
  std::string text;
  std::uint16_t result = 0;
};
VarmgrDemoState varmgrState;

// The window that opens the manager: an edit line that receives the
// delivered name, as the Main area's entry line does.
class OpenerWindow : public AppWorkWindow {
 public:
  explicit OpenerWindow(AppMainWindow* main) : AppWorkWindow(app_layout::kWholeRect, nullptr, nullptr, main) {
    SetTypeCode(190);
    const Rect& c = client;
    line = new EditLine(geo::Make(c.left + 4, c.top + 20, c.right - 4, c.top + 33), "", kLineId, 0x0102, 40);
    Add(new TextLabel(geo::Make(c.left + 4, c.top + 6, c.left + 80, c.top + 16), "Entry:", 0, 0), 0);
    Add(line, 0);
  }
  std::uint16_t Message(GuiMessage& m) override {
    if (m.type == GuiMessage::SignalType(kVariableManagerButton, gui_signal::kClicked)) {
      // The result is stored when the manager returns; a later run replaces it, and it stays 0 if
      // the button is never pressed.
      varmgrState.result = VarRunManager(Main());
      return 0;
    }
    return AppWorkWindow::Message(m);
  }
  // The main loop's quit closes this window before the report is printed:
  // keep what the report needs.
  ~OpenerWindow() override {
    const char* text = line->Text();
    // Skipped once the picture is taken, so the report keeps the text that belongs to the picture.
    if (!varmgrState.taken) varmgrState.text = text != nullptr ? text : "";
    // Leaves null behind instead of a pointer to a destroyed window; VarmgrTake and
    // VarmgrTopWindow both rely on this.
    if (varmgrState.opener == this) varmgrState.opener = nullptr;
  }
  AppMainWindow* Main() { return AppFindMainWindow(); }
  EditLine* line = nullptr;
};


void VarmgrTake() {
  varmgrState.taken = true;
  const auto* screen = static_cast<const CalcScreen*>(GuiGetScreen());
  std::string error;
  if (screen == nullptr || !screen->WritePng(varmgrState.png, &error)) {
    std::fprintf(stderr, "kitdemo: cannot write %s: %s\n", varmgrState.png.c_str(), error.c_str());
    varmgrState.failed = true;
  }
  // With the opener gone, its destructor has already saved the text, which must not be
  // overwritten.
  if (varmgrState.opener == nullptr) return;
  const char* text = varmgrState.opener->line->Text();
  varmgrState.text = text != nullptr ? text : "";
}

void VarmgrPump() {
  if (varmgrState.script->Finished() && !varmgrState.taken) VarmgrTake();
  varmgrState.script->RunOnce();
  MessageQueue* queue = GuiGetMessageQueue();
  // A quit queued by the time the script ends would destroy the opener before the next pump. It is
  // taken out, the picture and text are saved, and a new quit follows.
  if (!varmgrState.taken && varmgrState.script->Finished() && queue->PurgeMatching(TypeMatcher(GuiMessage::kQuit))) {
    VarmgrTake();
    GuiMessage quit;
    quit.type = GuiMessage::kQuit;
    queue->Push(quit);
  }
}

// The modal window the focus is in (the opener when none is modal).
Widget* VarmgrTopWindow() {
  GuiRoot* root = GuiGetRoot();
  for (Widget* w = root != nullptr ? root->Focus() : nullptr; w != nullptr; w = w->Parent()) {
    if (auto* window = dynamic_cast<Window*>(w); window != nullptr && window->IsModal()) return window;
  }
  // A modal window the focus has not reached yet: the front-most one.
  for (Widget* w = root != nullptr ? root->FirstChild() : nullptr; w != nullptr; w = w->NextSibling()) {
    if (auto* window = dynamic_cast<Window*>(w); window != nullptr && window->IsModal()) return window;
  }
  // Here the click on button 1904 finds its window, as long as no modal window is up. Null after
  // the opener is destroyed.
  return varmgrState.opener;
}

void VarmgrFixture() {
  McsCreateFolder("many", nullptr);
  McsWriteItem("main", "data", 10, 12, nullptr);
  McsWriteItem("main", "k", 3, 12, nullptr);
  McsWriteItem("main", "pic", 77, 16, nullptr);
  McsWriteItem("main", "x", 1, 12, nullptr);
  char name[9];
  for (int i = 0; i < 20; ++i) {
    // Gives v00 to v19, three characters and the terminator, well within the nine bytes.
    std::snprintf(name, sizeof name, "v%02d", i);
    McsWriteItem("many", name, 1, 12, nullptr);
  }
}

}  // namespace

bool RunVarmgrDemo(GuiScript* script, GuiRoot* root, const std::string& png) {
  // The store must exist before the sample items are written. No core is started here, so none is
  // stopped at the end.
  McsInitArena();
  VarmgrFixture();
  varmgrState.script = script;
  varmgrState.png = png;
  script->SetCommandTranslator([](long id, GuiMessage* m) {
    if (id < 1000 || id > 4087) return false;
    *m = GuiMessage(GuiMessage::SignalType(static_cast<std::uint16_t>(id), gui_signal::kClicked), VarmgrTopWindow());
    m->code = static_cast<std::uint16_t>(id);
    return true;
  });
  auto* main = new AppMainWindow(geo::Make(0, 0, 159, 239), 40);
  root->Add(main, 0);
  // Recorded before the loop starts, since the command translator and VarmgrTake reach the window
  // only through this pointer.
  varmgrState.opener = new OpenerWindow(main);
  main->SetPane(nullptr, varmgrState.opener, 1);
  root->SetFocus(varmgrState.opener->line);
  GuiMessage redraw(GuiMessage::kRedraw, main);
  main->Message(redraw);
  MessageQueue::SetPumpHook(&VarmgrPump);
  root->RunMainLoop();
  if (!varmgrState.taken) VarmgrTake();
  VarFolderList folders{};
  // Built after the loop, so folders and items the script changed in the manager show up in the
  // printed counts.
  VarBuildFolderList(&folders, 0);
  std::printf("folders:");
  for (int i = 0; i < folders.count; ++i) std::printf(" %s(%s)", folders.entries[i].name, folders.entries[i].countText);
  std::printf("\nmanager result %u\nedit line \"%s\"\n", static_cast<unsigned>(varmgrState.result),
              varmgrState.text.c_str());
  return !varmgrState.failed;
}
