// The sequence rows of the program's command table.
#include "backup/apps/graph/sequence/seq_program_commands.h"

#include <cstdint>

#include "backup/apps/graph/program/graph_program_draw.h"
#include "backup/apps/graph/sequence/sequence_definitions.h"
#include "backup/apps/graph/sequence/sequence_table.h"
#include "backup/apps/graph/settings/graph_settings.h"
#include "backup/apps/graph/settings/graph_store_items.h"
#include "backup/apps/graph/window/graph_window.h"
#include "backup/framework/windows/app_window_factory.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/system/sys_setup_flags.h"
#include "backup/program/commands/prg_arg_reader.h"
#include "backup/program/prg_args.h"
#include "backup/program/prg_command_table.h"
#include "backup/program/prg_errors.h"
#include "backup/program/prg_graph_services.h"
#include "backup/widgets/message_queue.h"

namespace {

constexpr char kSeqProgramTable[] = "\xE4\x47";
constexpr int kSeqGraphRequest = 3000;
constexpr int kSeqTableRequest = 3003;

// ---- the table -----------------------------------------------------------

// A fresh table in view mode request - 3104, made by the table window
// (also when it is already open in the active pane, where the factory
// hands on no command).
int SeqShowTable(const char** cursor, int request) {
  PrgSkipStatement(cursor);
  McsDeleteItem("system", kSeqProgramTable);
  AppWorkWindow* table = AppOpenWindow(kSeqTableRequest, nullptr, 1);
  if (table == nullptr) return prg::kSilent;
  GuiMessage show(static_cast<std::uint16_t>(request * 16 + 136), table);
  show.code = static_cast<std::uint16_t>(request);
  GuiGetMessageQueue()->Push(show);
  return 0;
}

int DispSeqTblCommand(const char** cursor) { return SeqShowTable(cursor, 3104); }
int DispDfrTblCommand(const char** cursor) { return SeqShowTable(cursor, 3105); }
int DispQutTblCommand(const char** cursor) { return SeqShowTable(cursor, 3106); }
int DispDQTblCommand(const char** cursor) { return SeqShowTable(cursor, 3107); }
int DispFibTblCommand(const char** cursor) { return SeqShowTable(cursor, 3108); }

// ---- the graphs ----------------------------------------------------------

// The window the sequences are drawn in: the sequence graph window when
// one is registered, else the 2D graph window; null when neither is a
// graph window.
GraphWindow* SeqGraphWindowForProgram() {
  if (!AppHasWindowRow(kSeqGraphRequest)) return GraphWindowForProgram();
  AppWorkWindow* opened = AppOpenWindow(kSeqGraphRequest, nullptr, 1);
  if (opened == nullptr || opened->typeCode != GraphWindow::kType) return nullptr;
  return static_cast<GraphWindow*>(opened);
}

// The table built afresh, then drawn by the graph window as its recorded
// drawing (joined or as marks, of the terms or their running sums).
int SeqDrawGraph(int request) {
  if ((SeqComputeMask(SeqCurrentKind()) & kSeqShowBits) == 0) return 52;
  if (const int code = SeqTableGenerate(); code != 0) return code;
  GraphWindow* w = SeqGraphWindowForProgram();
  if (w == nullptr || GraphPrepareForProgram(w) != 0) return prg::kSilent;
  GuiMessage draw(static_cast<std::uint16_t>(request * 16 + 136), w);
  draw.code = static_cast<std::uint16_t>(request);
  w->Message(draw);
  // A drawing that failed was shown by the window and recorded no request.
  return w->ProgramDrawId() == request ? 0 : prg::kSilent;
}

int SeqDrawCommand(const char** cursor, int request, bool sums) {
  PrgSkipStatement(cursor);
  if (!sums) return SeqDrawGraph(request);
  // The running sums for this command only.
  const std::uint8_t saved = SysGetSetupFlag(7);
  SysSetSetupFlag(7, 1);
  const int code = SeqDrawGraph(request);
  SysSetSetupFlag(7, saved);
  return code;
}

int DrawSeqConCommand(const char** cursor) { return SeqDrawCommand(cursor, 3135, false); }
int DrawSeqPltCommand(const char** cursor) { return SeqDrawCommand(cursor, 3183, false); }
int DrawSeqEtrConCommand(const char** cursor) { return SeqDrawCommand(cursor, 3184, true); }
int DrawSeqEtrPltCommand(const char** cursor) { return SeqDrawCommand(cursor, 3185, true); }

// ---- selection and type --------------------------------------------------

struct SeqNamedDefinition {
  std::uint16_t code;
  int index;
  int kind;
};

constexpr SeqNamedDefinition kSeqNamedDefinitions[9] = {
    {0xE437, 1, kSeqNext0}, {0xE438, 1, kSeqTwoTerm0}, {0xE43C, 2, kSeqNext0},
    {0xE43D, 2, kSeqTwoTerm0}, {0xE441, 3, kSeqNext0}, {0xE442, 3, kSeqTwoTerm0},
    {0xE455, 1, kSeqExplicit}, {0xE456, 2, kSeqExplicit}, {0xE457, 3, kSeqExplicit},
};

int SeqSelectCommand(const char** cursor, bool on) {
  const char* start = nullptr;
  int length = 0;
  std::uint8_t flags = 0;
  PrgParseArgText(cursor, &start, &length, &flags);
  if ((flags & kArgLast) == 0) return prg::kArgument;
  if (length == 0) return prg::kSyntax;
  if (!SeqSelectByName(std::string(start, static_cast<std::size_t>(length)), on)) return prg::kSyntax;
  PrgGraph().PrgGraphDataChanged();
  return 0;
}

int SeqSelOnCommand(const char** cursor) { return SeqSelectCommand(cursor, true); }
int SeqSelOffCommand(const char** cursor) { return SeqSelectCommand(cursor, false); }

int SeqTypeCommand(const char** cursor) {
  PrgArgReader args(cursor, 1, 1);
  std::string name;
  if (const int code = args.String(&name); code != 0) return code;
  if (const int code = args.End(); code != 0) return code;
  if (name == "n" || name == "\xEC\xFE") {
    SeqSetEditorForm(1);
  } else {
    // a(n+1) or a(n+2), then the first start value a0 or a1.
    int type = -1;
    for (int t = 0; t < 4; ++t) {
      std::string spelled = "a\xEC\xFE\xEC\xFA\xEC";
      spelled += static_cast<char>(t < 2 ? 0xF1 : 0xF2);
      spelled += "a\xEC";
      spelled += static_cast<char>(t % 2 == 0 ? 0xF0 : 0xF1);
      if (name == spelled) type = t;
    }
    if (type < 0) return prg::kSyntax;
    SysSetSetupFlag(30, static_cast<std::uint8_t>(type));
    SeqSetEditorForm(0);
  }
  PrgGraph().PrgGraphDataChanged();
  return 0;
}

const PrgNamedCommand kSeqRows[] = {
    {"DispSeqTbl", DispSeqTblCommand},     {"DispDfrTbl", DispDfrTblCommand},
    {"DispQutTbl", DispQutTblCommand},     {"DispDQTbl", DispDQTblCommand},
    {"DispFibTbl", DispFibTblCommand},     {"DrawSeqCon", DrawSeqConCommand},
    {"DrawSeqPlt", DrawSeqPltCommand},     {"DrawSeqEtrCon", DrawSeqEtrConCommand},
    {"DrawSeqEtrPlt", DrawSeqEtrPltCommand}, {"SeqSelOn", SeqSelOnCommand},
    {"SeqSelOff", SeqSelOffCommand},       {"SeqType", SeqTypeCommand},
};

}  // namespace

bool SeqSelectByName(const std::string& name, bool on) {
  for (const SeqNamedDefinition& d : kSeqNamedDefinitions) {
    const char spelled[3] = {static_cast<char>(d.code >> 8), static_cast<char>(d.code & 0xFF), '\0'};
    if (name != spelled) continue;
    if (GraphItemExists("system", spelled) != 0) {
      SeqSetSelection(d.index, d.kind, on ? 1 : 0);
      SeqSetEditorForm(d.kind == kSeqExplicit ? 1 : 0);
    }
    return true;
  }
  return false;
}

int SeqStartProgramCommands() {
  return PrgRegisterNamedCommands(kOwnerGraph, kSeqRows, static_cast<int>(sizeof kSeqRows / sizeof kSeqRows[0])) == 0
             ? 1
             : 0;
}
