// kitdemo: the screen widget kit on its 160 x 240 screen, driven by a
// script, so that a person can look at it. A demo window (title bar, menu
// bar, a free-standing scroll bar, a label, buttons, a check box and radio
// buttons) comes up with an "ERROR!" message box over it; the script's
// steps are the input. The screen is written as a palette PNG while the
// message box waits for its answer; after the box is gone the script's
// remaining steps run against the demo window.
//
//   kitdemo --script FILE --png OUT [--golden FILE] [--final-png OUT] [--fonts DIR]
//
// A script whose first step is the line "demo framework" runs the
// framework demo instead: the application main window with a work window
// holding an edit line, the soft keyboard installed for it, and no message
// box; the PNG is the screen when the script has ended. It prints the
// layout state, the keyboard's bounds and the edit line's text.
//
// A script whose first step is "demo stats" runs the statistics demo
// (stats_demo.h): the list editor in the main window on a fresh store.
//
// A script whose first step is "demo program FILE NAME" runs the program
// language instead: the calculator core and the Program application's
// windows come up, the programs of FILE (prgline's source form, the path
// taken from the script's folder) are stored and compiled, and the program
// NAME runs with no arguments. The script's steps answer its dialogs (a
// "snapshot" step compares the screen with NAME.png in --golden-dir); the
// PNG is the screen when the program has ended. It prints "program result
// N" (0 when the program ended normally).
//
// A script whose first step is "demo graph" runs the graph demo
// (graph_demo.h): the Graph & Table application's windows on seeded data.
//
// Text is drawn with the calculator font files TLBasicFont and TLBoldFont
// from DIR (default: the program's own folder, where the build puts them).
//
// Prints "message box result N" (1002 when OK was chosen). With --golden
// the PNG must equal that image pixel for pixel. Exit code: 0 success, 1 a
// failed script step, a golden mismatch or a file error, 2 bad arguments.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "backup/apps/graph/program/graph_program_commands.h"
#include "backup/apps/graph/window/graph_window.h"
#include "backup/apps/statistics/calc/handlers/stat_handlers.h"
#include "backup/apps/program/prg_program_windows.h"
#include "backup/core/core_startup.h"
#include "backup/framework/editing/edit_line.h"
#include "backup/program/prg_core_start.h"
#include "backup/program/prg_runner.h"
#include "tools/kitdemo/stats_demo.h"
#include "tools/prgline/prgline_source.h"
#include "backup/framework/keyboard/soft_keyboard_window.h"
#include "backup/framework/windows/app_main_window.h"
#include "backup/framework/windows/app_work_window.h"
#include "backup/link/fonts/kit_glyph_source.h"
#include "backup/matheditor/edit/math_edit.h"
#include "backup/matheditor/edit/math_editor_install.h"
#include "backup/matheditor/edit/math_entry_box.h"
#include "backup/memstore/store/mcs_arena.h"
#include "backup/memstore/messages/language.h"
#include "backup/widgets/buttons.h"
#include "backup/widgets/calc_screen.h"
#include "backup/widgets/edit_string.h"
#include "backup/widgets/draw/scroll_bar.h"
#include "backup/widgets/frame_window.h"
#include "backup/widgets/gui_root.h"
#include "backup/widgets/gui_script.h"
#include "backup/widgets/menu.h"
#include "backup/widgets/message_queue.h"
#include "backup/widgets/message_window.h"
#include "backup/widgets/widget_geometry.h"
#include "platform/known_folders.h"
#include "tools/kitdemo/demo_apps.h"
#include "tools/casline/casline_text.h"
#include "tools/kitdemo/graph_demo.h"

namespace {

const MenuShortItem kFileItems[] = {{"New", 21, 0x8000, nullptr}, {"", 0, 0x0100, nullptr},
                                    {"Quit", 22, 0x8000, nullptr}, {nullptr, 0, 0, nullptr}};
const MenuShortItem kViewItems[] = {{"Grid", 31, 0x8600, nullptr}, {"Axes", 32, 0x8200, nullptr},
                                    {nullptr, 0, 0, nullptr}};
const MenuShortItem kBarItems[] = {{"View", 30, 0x8000, kViewItems}, {"File", 20, 0x8000, kFileItems},
                                   {nullptr, 0, 0, nullptr}};

struct Demo {
  GuiScript* script = nullptr;
  MessageWindow* box = nullptr;
  std::string png;
  bool pngWritten = false;
  bool pngFailed = false;
  bool boxClosedByDemo = false;
};
Demo demo;

void WriteScreen(const std::string& path) {
  const auto* screen = static_cast<const CalcScreen*>(GuiGetScreen());
  std::string error;
  if (screen == nullptr || !screen->WritePng(path, &error)) {
    std::fprintf(stderr, "kitdemo: cannot write %s: %s\n", path.c_str(), error.c_str());
    demo.pngFailed = true;
  }
}

// The pump: the screen goes to the PNG the first time the box waits, then
// the script takes over. A script that ends with the box still up closes it.
void KitPump() {
  if (demo.box != nullptr && !demo.pngWritten) {
    demo.pngWritten = true;
    WriteScreen(demo.png);
  }
  if (demo.box != nullptr && demo.script->Finished()) {
    demo.boxClosedByDemo = true;
    GuiGetMessageQueue()->Push(GuiMessage(GuiMessage::kClose, demo.box));
    return;
  }
  demo.script->RunOnce();
}

bool SamePixels(const std::string& a, const std::string& b, std::string* why) {
  std::vector<std::uint8_t> pa, pb;
  int wa = 0, ha = 0, wb = 0, hb = 0;
  if (!GuiScript::ReadIndexPng(a, &pa, &wa, &ha, why) || !GuiScript::ReadIndexPng(b, &pb, &wb, &hb, why)) return false;
  if (wa != wb || ha != hb) {
    *why = "the sizes differ";
    return false;
  }
  int differ = 0, first = -1;
  for (std::size_t i = 0; i < pa.size(); ++i) {
    if (pa[i] != pb[i]) {
      if (first < 0) first = static_cast<int>(i);
      ++differ;
    }
  }
  if (differ == 0) return true;
  *why = std::to_string(differ) + " pixels differ, the first at (" + std::to_string(first % wa) + ", " +
         std::to_string(first / wa) + ")";
  return false;
}

void BuildDemoWindow(GuiRoot* root) {
  auto* window = new FrameWindow(geo::Make(0, 0, 159, 239), 0x10 | gui_border::kBevel);
  window->Add(new TitleBar("Kit demo", 0x0200 | 0x0400 | 0x0800), 0);
  window->Add(new MenuBar(kBarItems, gui_type::kMenuBar), 0);
  root->Add(window, 1);
  const Rect& c = window->client;
  window->Add(new TextLabel(geo::Make(c.left + 2, c.top + 4, c.right - 14, c.top + 16), "Label", 40, 0x0002), 1);
  window->Add(new TextButton(c.left + 2, c.top + 22, "Button", 41, gui_button::kEnabled), 1);
  auto* check = new CheckBox(c.left + 2, c.top + 40, "Check", 42, gui_button::kEnabled);
  window->Add(check, 1);
  check->SetChecked(true);
  auto* one = new RadioButton(c.left + 2, c.top + 56, "One", 43, gui_button::kEnabled);
  window->Add(one, 1);
  window->Add(new RadioButton(c.left + 2, c.top + 70, "Two", 44, gui_button::kEnabled), 1);
  one->SetSelected(true);
  ScrollInfo info;
  info.minimum = 0;
  info.maximum = 100;
  info.position = 30;
  info.step = 1;
  info.visible = 20;
  // Below the message box, so that it shows while the box waits.
  window->Add(new EditString(geo::Make(c.left + 2, c.top + 104, c.right - 14, c.top + 115), "Edit me", 46,
                             edit_style::kEditable, EditString::kNoLimit, 0),
              1);
  window->Add(new VerticalScrollBar(geo::Make(c.right - 10, c.top, c.right, c.bottom), info, 45), 1);
  GuiMessage redraw(GuiMessage::kRedraw, window);
  window->Message(redraw);
}

// The framework demo: one work window in the upper pane with a label and an
// edit line that has the focus; the soft keyboard comes up when the script
// asks for it.
constexpr std::uint16_t kDemoLineId = 11;
constexpr std::uint16_t kDemoEditId = 12;

class DemoWorkWindow : public AppWorkWindow {
 public:
  explicit DemoWorkWindow(AppMainWindow* main) : AppWorkWindow(app_layout::kWholeRect, nullptr, nullptr, main) {
    SetTypeCode(190);
  }
  void Build() {
    const Rect& c = client;
    Add(new TextLabel(geo::Make(c.left + 4, c.top + 6, c.left + 60, c.top + 16), "Name:", 0, 0), 0);
    line = new EditLine(geo::Make(c.left + 4, c.top + 20, c.right - 4, c.top + 33), "", kDemoLineId, 0x0102, 40);
    Add(line, 0);
  }
  // The editor demo: a math entry box (its edit has the id) instead of the line.
  void BuildEditor() {
    const Rect& c = client;
    Add(new TextLabel(geo::Make(c.left + 4, c.top + 6, c.left + 80, c.top + 16), "Expression:", 0, 0), 0);
    box = new MathEntryBox(GuiPoint{static_cast<std::int16_t>(c.left + 4), static_cast<std::int16_t>(c.top + 20)},
                           GuiPoint{static_cast<std::int16_t>(c.right - 4), static_cast<std::int16_t>(c.top + 34)}, 0,
                           kDemoEditId, gui_border::kThin, false, 3072, 3072);
    Add(box, 0);
    edit = box->Edit();
  }
  EditLine* line = nullptr;
  MathEntryBox* box = nullptr;
  MathEdit* edit = nullptr;
};

// The linear text of a math edit in casline's Unicode spelling.
std::string MathEditText(const MathEdit& edit) {
  CalcString text;
  const_cast<MathEdit&>(edit).GetFullText(text, false);
  return casline::CalcTextToDisplay(text.Text());
}

struct FrameworkDemo {
  AppMainWindow* main = nullptr;
  DemoWorkWindow* work = nullptr;
};

FrameworkDemo BuildFrameworkDemo(GuiRoot* root, bool editor) {
  FrameworkDemo d;
  d.main = new AppMainWindow(geo::Make(0, 0, 159, 239), 40);
  root->Add(d.main, 0);
  d.work = new DemoWorkWindow(d.main);
  d.main->SetPane(nullptr, d.work, 1);
  if (editor) {
    d.work->BuildEditor();
    root->SetFocus(d.work->edit);
  } else {
    d.work->Build();
    root->SetFocus(d.work->line);
  }
  GuiMessage redraw(GuiMessage::kRedraw, d.main);
  d.main->Message(redraw);
  return d;
}

// What the framework demo shows when its script has ended, taken before
// the quit message takes the screen down.
struct FrameworkResult {
  const FrameworkDemo* demo = nullptr;
  bool taken = false;
  int layout = 0;
  bool keyboardShown = false;
  Rect keyboard{};
  std::string text;
};
FrameworkResult frameworkResult;

void TakeFrameworkResult() {
  FrameworkResult& r = frameworkResult;
  r.taken = true;
  WriteScreen(demo.png);
  r.layout = r.demo->main->LayoutState();
  const Widget* keyboard = AppMainWindow::Keyboard();
  r.keyboardShown = keyboard != nullptr && keyboard->HasStatus(gui_status::kVisible);
  if (r.keyboardShown) r.keyboard = keyboard->bounds;
  if (r.demo->work->edit != nullptr) {
    r.text = MathEditText(*r.demo->work->edit);
  } else {
    const char* text = r.demo->work->line->Text();
    r.text = text != nullptr ? text : "";
  }
}

// The script posts quit once its steps are done and the queue is empty;
// the screen is taken just before that quit closes the windows.
void FrameworkPump() {
  if (demo.script->Finished() && !frameworkResult.taken) TakeFrameworkResult();
  demo.script->RunOnce();
  MessageQueue* queue = GuiGetMessageQueue();
  if (!frameworkResult.taken && demo.script->Finished() && queue->PurgeMatching(TypeMatcher(GuiMessage::kQuit))) {
    TakeFrameworkResult();
    GuiMessage quit;
    quit.type = GuiMessage::kQuit;
    queue->Push(quit);
  }
}

// Runs the framework demo; the screen goes to the PNG when the script ends.
bool RunFrameworkDemo(GuiRoot* root, bool editor) {
  McsInitArena();
  FwInstallSoftKeyboard();
  if (editor) {
    if (MathEditorInstall() == 0) {
      std::fprintf(stderr, "kitdemo: the math editor was refused\n");
      FwResetSoftKeyboard();
      return false;
    }
    demo.script->SetTextReader([](Widget* w, std::string* text) {
      const MathEdit* edit = w != nullptr ? MathEditOf(*w) : nullptr;
      if (edit == nullptr) return false;
      *text = MathEditText(*edit);
      return true;
    });
  }
  const FrameworkDemo d = BuildFrameworkDemo(root, editor);
  frameworkResult.demo = &d;
  MessageQueue::SetPumpHook(&FrameworkPump);
  root->RunMainLoop();
  if (!frameworkResult.taken) TakeFrameworkResult();
  const FrameworkResult& r = frameworkResult;
  std::printf("layout state %d\n", r.layout);
  if (r.keyboardShown) {
    std::printf("keyboard at (%d,%d,%d,%d)\n", r.keyboard.left, r.keyboard.top, r.keyboard.right, r.keyboard.bottom);
  } else {
    std::printf("no keyboard shown\n");
  }
  std::printf("%s \"%s\"\n", editor ? "edit text" : "edit line", r.text.c_str());
  FwResetSoftKeyboard();
  FwResetMathEditorServices();
  return true;
}

// The program demo's pump: the script's steps answer the dialogs; a script
// that has ended closes a dialog still waiting, so the run always ends.
void ProgramPump() {
  if (demo.script->Finished()) {
    GuiMessage quit;
    quit.type = GuiMessage::kQuit;
    GuiGetMessageQueue()->Push(quit);
    return;
  }
  demo.script->RunOnce();
}

struct ProgramDemo;
bool RunProgramDemo(GuiRoot* root, const ProgramDemo& program);

// The program demo's source file and program, when the script asks for it.
struct ProgramDemo {
  bool wanted = false;
  std::string source;
  std::string name;
};

// The script's text, and whether its first step asks for the framework
// demo, the editor demo, the program demo, the graph demo or an
// application demo (that line and the graph demo's seed lines are blanked
// so that line numbers stay as written).
bool ReadScript(const std::string& path, std::string* text, bool* framework, bool* editor,
                ProgramDemo* program, bool* graph, std::vector<std::string>* seeds, std::string* app) {
  std::ifstream in(path);
  if (!in) return false;
  std::ostringstream all;
  std::string line;
  bool first = true;
  *framework = false;
  *editor = false;
  *graph = false;
  while (std::getline(in, line)) {
    std::string trimmed = line;
    while (!trimmed.empty() && (trimmed.back() == '\r' || trimmed.back() == ' ')) trimmed.pop_back();
    const bool blank = trimmed.empty() || trimmed[0] == '#';
    if (first && !blank) {
      first = false;
      if (trimmed == "demo framework" || trimmed == "demo editor") {
        *framework = true;
        *editor = trimmed == "demo editor";
        line = "#";
      } else if (kitdemo::TakeStatsDemoLine(trimmed)) {
        line = "#";
      } else if (trimmed.rfind("demo program ", 0) == 0) {
        std::istringstream words(trimmed.substr(13));
        std::string file;
        words >> file >> program->name;
        program->wanted = !file.empty() && !program->name.empty();
        program->source = (std::filesystem::path(path).parent_path() / file).string();
        line = "#";
      } else if (trimmed == "demo varmgr" || trimmed == "demo numsolve" || trimmed == "demo main" ||
                 trimmed == "demo prgedit") {
        *app = trimmed.substr(5);
        line = "#";
      }
      if (trimmed == "demo graph") {
        *graph = true;
        line = "#";
      }
    }
    if (kitdemo::StatsDemoWanted() && kitdemo::TakeStatsSeedLine(trimmed)) line = "#";
    if ((*graph || *app == "main") && trimmed.rfind("seed ", 0) == 0) {
      seeds->push_back(trimmed);
      line = "#";
    }
    all << line << '\n';
  }
  *text = all.str();
  return true;
}

// Runs the program demo; false when the core or the source fails.
bool RunProgramDemo(GuiRoot* root, const ProgramDemo& program) {
  if (SysStartCore(0) == 0 || PrgStartProgramCore() == 0 || StatStartProgramCommands() == 0 || PrgInstallProgramWindows() == 0) {
    std::fprintf(stderr, "kitdemo: the calculator core could not start\n");
    return false;
  }
  std::ifstream in(program.source, std::ios::binary);
  std::ostringstream source;
  source << in.rdbuf();
  std::string error;
  if (!in || !prgline::LoadSource(source.str(), &error)) {
    std::fprintf(stderr, "kitdemo: %s: %s\n", program.source.c_str(), error.empty() ? "cannot be read" : error.c_str());
    SysStopCore();
    return false;
  }
  // The program's graph commands draw in the graph window.
  GraphRegisterWindows();
  if (GraphStartProgramCommands() == 0) {
    std::fprintf(stderr, "kitdemo: the graph commands could not start\n");
    SysStopCore();
    return false;
  }
  auto* main = new AppMainWindow(geo::Make(0, 0, 159, 239), 40);
  root->Add(main, 0);
  MessageQueue::SetPumpHook(&ProgramPump);
  const int result = PrgRunProgram("", program.name.c_str(), "");
  GuiMessage redraw(GuiMessage::kRedraw, main);
  main->Message(redraw);
  WriteScreen(demo.png);
  std::printf("program result %d\n", result);
  // The core stops after the windows have gone: the output window keeps
  // its text in the store as it closes.
  return true;
}

// A reviewer who has looked at the new screen takes it as the golden.
bool UpdateGoldens() {
  const char* update = std::getenv("ROMWRIGHT_UPDATE_GOLDENS");
  return update != nullptr && std::strcmp(update, "1") == 0;
}

int Usage() {
  std::fprintf(stderr,
               "usage: kitdemo --script FILE --png OUT [--golden FILE] [--golden-dir DIR] [--final-png OUT] "
               "[--fonts DIR]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string scriptPath, golden, goldenDir, finalPng, fonts;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (i + 1 >= argc) return Usage();
    if (a == "--script") {
      scriptPath = argv[++i];
    } else if (a == "--png") {
      demo.png = argv[++i];
    } else if (a == "--golden") {
      golden = argv[++i];
    } else if (a == "--golden-dir") {
      goldenDir = argv[++i];
    } else if (a == "--fonts") {
      fonts = argv[++i];
    } else if (a == "--final-png") {
      finalPng = argv[++i];
    } else {
      return Usage();
    }
  }
  if (scriptPath.empty() || demo.png.empty()) return Usage();

  std::string error;
  std::string scriptText;
  bool framework = false;
  bool editor = false;
  ProgramDemo program;
  bool graph = false;
  std::vector<std::string> seeds;
  std::string app;
  if (!ReadScript(scriptPath, &scriptText, &framework, &editor, &program, &graph, &seeds, &app)) {
    std::fprintf(stderr, "kitdemo: %s cannot be read\n", scriptPath.c_str());
    return 1;
  }
  GuiScript::Options scriptOptions;
  // Mid-script snapshots compare with goldens in --golden-dir, else beside
  // the final one.
  scriptOptions.goldenDir = goldenDir;
  if (goldenDir.empty() && !golden.empty()) scriptOptions.goldenDir = std::filesystem::path(golden).parent_path().string();
  scriptOptions.rewriteGoldens = UpdateGoldens();
  // Mismatch images go beside the PNG, never into the golden folder.
  scriptOptions.outputDir = std::filesystem::path(demo.png).parent_path().string();
  if (scriptOptions.outputDir.empty()) scriptOptions.outputDir = ".";
  GuiScript script(scriptOptions);
  if (!script.Load(scriptText, &error)) {
    std::fprintf(stderr, "kitdemo: %s: %s\n", scriptPath.c_str(), error.c_str());
    return 1;
  }
  if (fonts.empty()) {
    std::error_code ec;
    fonts = platform::ProgramDirectory(ec).string();
  }
  if (!linkfonts::InstallKitGlyphSource(fonts, &error)) {
    std::fprintf(stderr, "kitdemo: the calculator fonts in %s cannot be read (%s)\n", fonts.c_str(), error.c_str());
    return 1;
  }
  GuiStartRoot(nullptr);
  GuiRoot* root = GuiGetRoot();
  demo.script = &script;
  if (graph) {
    if (!RunGraphDemo(root, script, seeds, demo.png)) demo.pngFailed = true;
  } else if (kitdemo::StatsDemoWanted()) {
    if (!kitdemo::RunStatsDemo(root, script, demo.png)) demo.pngFailed = true;
  } else if (program.wanted) {
    if (!RunProgramDemo(root, program)) demo.pngFailed = true;
  } else if (app == "varmgr") {
    if (!RunVarmgrDemo(&script, root, demo.png)) demo.pngFailed = true;
  } else if (app == "main") {
    if (!RunMainDemo(&script, root, demo.png, seeds)) demo.pngFailed = true;
  } else if (app == "numsolve") {
    if (!RunNumSolveDemo(&script, root, demo.png)) demo.pngFailed = true;
  } else if (app == "prgedit") {
    if (!RunPrgEditDemo(&script, root, demo.png)) demo.pngFailed = true;
  } else if (framework) {
    if (!RunFrameworkDemo(root, editor)) demo.pngFailed = true;
  } else {
    MessageQueue::SetPumpHook(&KitPump);
    BuildDemoWindow(root);

    demo.box = new MessageWindow(SysMessageText(gui_msgbox::kErrorTitleMessage), "Press Enter",
                                 gui_msgbox::kErrorStyle, 0, nullptr, nullptr);
    const std::uint16_t result = demo.box->RunModalAndDestroy();
    demo.box = nullptr;
    std::printf("message box result %u%s\n", static_cast<unsigned>(result),
                demo.boxClosedByDemo ? " (the script ended first)" : "");
    if (!script.Finished()) root->RunMainLoop();
  }
  if (!finalPng.empty()) WriteScreen(finalPng);
  MessageQueue::SetPumpHook(nullptr);
  GuiStopRoot();
  if (program.wanted || kitdemo::StatsDemoWanted()) SysStopCore();
  linkfonts::RemoveKitGlyphSource();
  if (McsArenaBase() != nullptr) McsFreeArena(McsArenaBase());

  int status = demo.pngFailed ? 1 : 0;
  for (const std::string& f : script.Failures()) {
    std::fprintf(stderr, "kitdemo: %s\n", f.c_str());
    status = 1;
  }
  if (!golden.empty() && !demo.pngFailed && UpdateGoldens()) {
    std::error_code ec;
    std::filesystem::copy_file(demo.png, golden, std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) {
      std::fprintf(stderr, "kitdemo: cannot rewrite %s: %s\n", golden.c_str(), ec.message().c_str());
      status = 1;
    } else {
      std::printf("rewrote %s\n", golden.c_str());
    }
  }
  if (!golden.empty() && !demo.pngFailed) {
    std::string why;
    if (!SamePixels(demo.png, golden, &why)) {
      std::fprintf(stderr, "kitdemo: %s does not match %s: %s\n", demo.png.c_str(), golden.c_str(), why.c_str());
      status = 1;
    } else {
      std::printf("matches %s\n", golden.c_str());
    }
  }
  return status;
}
