// kitdemo's graph demo.

#include "tools/kitdemo/graph_demo.h"
#include "tools/kitdemo/demo_apps.h"

#include "backup/apps/graph/editor/graph_editor_window.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "backup/algebra/kernel/number_text/txt_number_format.h"
#include "backup/algebra/kernel/number_text/txt_number_parse.h"
#include "backup/apps/graph/editor/graph_function_items.h"
#include "backup/apps/graph/graph3d/graph3d_function_items.h"
#include "backup/apps/graph/graph3d/graph3d_window.h"
#include "backup/apps/graph/settings/view_window.h"
#include "backup/apps/graph/window/graph_area.h"
#include "backup/apps/graph/window/graph_window.h"
#include "backup/apps/graph/windows/value_dialogs.h"
#include "backup/apps/tables/conics/conics_window.h"
#include "backup/apps/graph/sequence/seq_editor_window.h"
#include "backup/apps/graph/sequence/seq_history_window.h"
#include "backup/matheditor/edit/math_editor_install.h"
#include "backup/program/prg_core_start.h"
#include "backup/apps/graph/sequence/sequence_definitions.h"
#include "backup/apps/tables/seqtable/seq_table_window.h"
#include "backup/apps/graph/settings/graph_settings.h"
#include "backup/apps/tables/summary/summary_table_window.h"
#include "backup/apps/tables/table/table_window.h"
#include "backup/memstore/tokens/tok_statement.h"
#include "backup/core/core_startup.h"
#include "backup/framework/windows/app_main_window.h"
#include "backup/framework/windows/app_window_factory.h"
#include "backup/framework/windows/app_work_window.h"
#include "backup/memstore/store/mcs_folders.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/variables/mcs_var_numbers.h"
#include "backup/memstore/system/sys_setup_flags.h"
#include "backup/memstore/variables/mcs_list_items.h"
#include "backup/widgets/calc_screen.h"
#include "backup/widgets/gui_root.h"
#include "backup/widgets/gui_script.h"
#include "backup/widgets/message_queue.h"
#include "backup/widgets/widget_geometry.h"
#include "platform/clock.h"
#include "testing/jump_clock.h"

namespace {

constexpr long kPrintTrace = 9000;
constexpr long kPrintTable = 9001;
constexpr long kPrintView = 9002;
constexpr long kOtherPane = 9003;
constexpr long kPrintSequenceTable = 9004;
// The number table with every stored digit (a value of a few millionths
// reads 0 in the six decimals of 9001).
constexpr long kPrintTableDigits = 9005;

// The home pane: a request id it receives opens that window beside it.
class HomePane : public AppWorkWindow {
 public:
  explicit HomePane(AppMainWindow* main) : AppWorkWindow(app_layout::kWholeRect, nullptr, nullptr, main) {
    SetTypeCode(190);
  }
  std::uint16_t Message(GuiMessage& m) override {
    const bool click = m.type >= 136 && (m.type - 136) % 16 == 0 && (m.type - 136) / 16 == m.code;
    if (click && m.code >= 200) {
      AppOpenWindow(m.code, nullptr, 1);
      return 1;
    }
    return AppWorkWindow::Message(m);
  }
};

struct GraphDemoState {
  GuiScript* script = nullptr;
  std::string png;
  bool taken = false;
  bool failed = false;
  // "seed leadsnap N": the screen is taken when the N-th leading cursor of
  // a plot has been drawn (0: at the end of the script).
  int leadSnapAt = 0;
  int leadCursors = 0;
};
GraphDemoState graphState;
// Installed by "seed clock jump": waits and sleeps take no time, so that a
// 3D rotation runs its 30 seconds at once.
testsupport::JumpClock jumpClock;
bool jumpClockInstalled = false;

std::string Number(const BcdReal& v) {
  char text[40] = {};
  TxtFormatReal(v, text);
  return text;
}

BcdReal SystemReal(const char* name) {
  BcdReal v{};
  McsReadItemBytes("system", name, 0, 12, v.bytes);
  return v;
}

void PrintTrace() {
  std::printf("xc=%s yc=%s\n", Number(SystemReal("\xE4\x30")).c_str(), Number(SystemReal("\xE4\x31")).c_str());
  std::fflush(stdout);
}

void PrintView() {
  std::printf("x %s..%s y %s..%s\n", Number(SystemReal("\xE4\x1A")).c_str(), Number(SystemReal("\xE4\x1B")).c_str(),
              Number(SystemReal("\xE4\x1E")).c_str(), Number(SystemReal("\xE4\x1F")).c_str());
  std::fflush(stdout);
}

void PrintTable(const char* table = "\xE4\x2F", bool allDigits = false) {
  std::uint32_t rows = 0, columns = 0;
  if (McsGetMatrixDims("system", table, nullptr, nullptr, nullptr, nullptr, &rows, &columns) != 0) {
    std::printf("no table\n");
    return;
  }
  for (std::uint32_t r = 0; r < rows; ++r) {
    std::string line;
    for (std::uint32_t c = 0; c < columns; ++c) {
      std::uint32_t size = 0;
      std::uint8_t* data = nullptr;
      int kind = 0;
      BcdReal v{};
      if (McsLocateMatrixElement("system", table, r, c, &size, &data, &kind) == 0 && size >= 12) {
        std::memcpy(v.bytes, data, 12);
      }
      // Six decimals in ten characters: enough to check values by, and
      // free of the last digits' noise (this is a dump, not a cell's form).
      // Rounded where it is narrowed, as a cell is: a cut last digit reads
      // as a wrong one.
      char cell[kTxtNumberBytes] = {};
      if (allDigits) {
        TxtFormatReal(v, cell);
      } else {
        TxtFormatRealRoundedAs(v, cell, 10, kTxtModeFix, 6);
      }
      line += (c == 0 ? "" : " ") + std::string(cell);
    }
    std::printf("%s\n", line.c_str());
  }
  std::fflush(stdout);
}

void WriteScreen() {
  const auto* screen = static_cast<const CalcScreen*>(GuiGetScreen());
  std::string error;
  if (screen == nullptr || !screen->WritePng(graphState.png, &error)) {
    std::fprintf(stderr, "kitdemo: cannot write %s: %s\n", graphState.png.c_str(), error.c_str());
    graphState.failed = true;
  }
}

// The screen in the middle of a plot, at the cursor asked for.
void TakeScreenAtLeadCursor(int column, int row) {
  (void)column;
  (void)row;
  if (++graphState.leadCursors != graphState.leadSnapAt || graphState.taken) return;
  graphState.taken = true;
  WriteScreen();
}

void GraphPump() {
  if (graphState.script->Finished() && !graphState.taken) {
    graphState.taken = true;
    WriteScreen();
  }
  graphState.script->RunOnce();
}

// a_n, a_n1 and a_n2 in the seed text stand for the sequence names a(n),
// a(n+1) and a(n+2) (b_n ... and c_n ... likewise); the formula is stored
// in token form and selected.
bool SeedSequence(int n, int kind, std::string text) {
  for (const char letter : {'a', 'b', 'c'}) {
    const std::string seeded[] = {std::string(1, letter) + "_n2", std::string(1, letter) + "_n1",
                                  std::string(1, letter) + "_n"};
    const std::string spelled[] = {std::string(1, letter) + "\xEC\xFE\xEC\xFA\xEC\xF2",
                                   std::string(1, letter) + "\xEC\xFE\xEC\xFA\xEC\xF1",
                                   std::string(1, letter) + "\xEC\xFE"};
    for (int i = 0; i < 3; ++i) {
      for (std::size_t at = text.find(seeded[i]); at != std::string::npos;
           at = text.find(seeded[i], at + spelled[i].size())) {
        text.replace(at, seeded[i].size(), spelled[i]);
      }
    }
  }
  std::vector<char> tokens(kTokLineBytes, '\0');
  if (TokTextToTokens(text.c_str(), tokens.data(), nullptr, nullptr) != 0) return false;
  const std::string t(tokens.data());
  std::vector<char> data((t.size() + 4) & ~std::size_t{3}, '\0');
  t.copy(data.data(), t.size());
  char name[3];
  SeqItemName(name, kind, n, 0);
  if (name[0] == '\0') return false;
  return McsWriteItem("system", name, 5, static_cast<std::uint32_t>(data.size()), data.data()) == 0 &&
         SeqSetSelection(n, kind, 1) == 0;
}

bool ApplySeed(const std::string& line) {
  std::istringstream in(line);
  std::string seed, what;
  in >> seed >> what;
  if (what == "function") {
    int n = 0, kind = 0;
    std::string text;
    in >> n >> kind;
    std::getline(in >> std::ws, text);
    return GraphStoreFunction(n, kind, 0, text.c_str(), 0, 1, nullptr) == 0;
  }
  if (what == "conic") {
    // The text as the conics editor stores it: at least one NUL, whole words.
    std::string text;
    std::getline(in >> std::ws, text);
    std::string data = text;
    data.resize((text.size() + 4) & ~std::size_t{3}, '\0');
    return McsWriteItem("system", "\xE4\x5C", 5, static_cast<std::uint32_t>(data.size()), data.data()) == 0;
  }
  if (what == "surface") {
    int n = 0;
    std::string text;
    in >> n;
    std::getline(in >> std::ws, text);
    return Graph3DStoreFunction(n, text.c_str(), 1, nullptr) == 0;
  }
  if (what == "clock") {
    std::string kind;
    in >> kind;
    if (kind != "jump") return false;
    platform::SetCurrentClock(&jumpClock);
    jumpClockInstalled = true;
    return true;
  }
  if (what == "sequence") {
    int n = 0, kind = 0;
    std::string text;
    in >> n >> kind;
    std::getline(in >> std::ws, text);
    return SeedSequence(n, kind, text);
  }
  if (what == "start") {
    int n = 0, k = 0;
    std::string text;
    in >> n >> k >> text;
    char name[3];
    SeqItemName(name, kSeqNext0, n, k + 1);
    BcdReal v{};
    if (TxtParseReal(text.c_str(), v) == 0) return false;
    return McsWriteItem("system", name, 1, 12, v.bytes) == 0;
  }
  if (what == "flag") {
    int n = -1, value = 0;
    in >> n >> value;
    if (n < 0) return false;
    SysSetSetupFlag(n, static_cast<std::uint8_t>(value));
    return true;
  }
  if (what == "leadsnap") {
    int n = 0;
    in >> n;
    if (n <= 0) return false;
    graphState.leadSnapAt = n;
    return true;
  }
  if (what == "autoview") {
    int value = -1;
    in >> value;
    return value >= 0 && GraphSetAutoView(value) == 0;
  }
  if (what == "variable") {
    std::string name, text;
    in >> name >> text;
    char folder[16] = {};
    McsGetCurrentFolder(folder, nullptr, nullptr);
    char item[16] = {};
    std::strncpy(item, name.c_str(), 8);
    BcdReal v{};
    if (name.empty() || TxtParseReal(text.c_str(), v) == 0) return false;
    return McsStoreReal(folder, item, v.bytes) == 0;
  }
  if (what == "real") {
    std::string code, text;
    in >> code >> text;
    const unsigned long c = std::strtoul(code.c_str(), nullptr, 16);
    char name[3];
    GraphCodeName(static_cast<std::uint16_t>(c), name);
    BcdReal v{};
    if (TxtParseReal(text.c_str(), v) == 0) return false;
    return McsWriteItemBytes("system", name, 0, 12, v.bytes) == 0;
  }
  return false;
}

}  // namespace

bool RunGraphDemo(GuiRoot* root, GuiScript& script, const std::vector<std::string>& seeds, const std::string& png) {
  if (SysStartCore(1) == 0) {
    std::fprintf(stderr, "kitdemo: the core did not start\n");
    return false;
  }
  for (const std::string& seed : seeds) {
    if (!ApplySeed(seed)) {
      std::fprintf(stderr, "kitdemo: bad seed line: %s\n", seed.c_str());
      SysStopCore();
      return false;
    }
  }
  // The sequence history's lines are two-dimensional math edits: the
  // editor goes in before the main window makes the shared empty node, or
  // every row read back would be a stand-in node.
  if (MathEditorInstall() == 0) {
    std::fprintf(stderr, "kitdemo: the math editor was refused\n");
    SysStopCore();
    return false;
  }
  auto* main = new AppMainWindow(geo::Make(0, 0, 159, 239), 40);
  root->Add(main, 0);
  auto* home = new HomePane(main);
  main->SetPane(nullptr, home, 1);
  main->SetHomeWindow(home);
  GraphRegisterWindows();
  GraphEditorRegisterWindows();
  GraphRegisterDialogs();
  TableRegisterWindows();
  SeqTableRegisterWindows();
  SeqEditorRegisterWindow();
  SeqHistoryRegisterWindow();
  PrgStartProgramCore();
  SummaryTableRegisterWindows();
  Graph3DRegisterWindow();
  ConicsRegisterWindows();
  GuiMessage redraw(GuiMessage::kRedraw, main);
  main->Message(redraw);
  graphState.script = &script;
  graphState.png = png;
  if (graphState.leadSnapAt > 0) GraphSetLeadCursorObserver(&TakeScreenAtLeadCursor);
  script.SetCommandTranslator([main](long id, GuiMessage* m) {
    if (id == kPrintTrace || id == kPrintTable || id == kPrintView || id == kPrintSequenceTable ||
        id == kPrintTableDigits) {
      if (id == kPrintSequenceTable) PrintTable("\xE4\x47");
      if (id == kPrintTableDigits) PrintTable("\xE4\x2F", true);
      if (id == kPrintTrace) PrintTrace();
      if (id == kPrintTable) PrintTable();
      if (id == kPrintView) PrintView();
      m->type = 0;
      m->target = main;
      return true;
    }
    if (id == kOtherPane) {
      if (AppWorkWindow* other = main->OtherPane(main->MenuOwner())) GuiGetRoot()->SetFocus(other);
      m->type = 0;
      m->target = main;
      return true;
    }
    // While a modal window is up a person can reach only its buttons: the
    // command presses that button there. Sent to the work window below, an
    // OK would close that window instead and leave the dialog unread.
    Widget* modal = DemoFrontModal();
    m->type = static_cast<std::uint16_t>(id * 16 + 136);
    m->code = static_cast<std::uint16_t>(id);
    m->target = modal != nullptr ? modal : main->MenuOwner();
    return true;
  });
  MessageQueue::SetPumpHook(&GraphPump);
  root->RunMainLoop();
  if (!graphState.taken) WriteScreen();
  MessageQueue::SetPumpHook(nullptr);
  GraphSetLeadCursorObserver(nullptr);
  SysStopCore();
  if (jumpClockInstalled) platform::SetCurrentClock(nullptr);
  return !graphState.failed;
}
