// The statistics application's own commands: the calculations, DispStat,
// the graph settings, the sorts and the list editor commands.
#include <cstring>
#include <vector>

#include "backup/apps/statistics/calc/commands/stat_calc_commands.h"
#include "backup/apps/statistics/calc/commands/stat_app_services.h"
#include "backup/apps/statistics/calc/commands/stat_prg_publish.h"
#include "backup/apps/statistics/calc/handlers/stat_handlers.h"
#include "backup/apps/statistics/calc/handlers/stat_list_args.h"
#include "backup/apps/statistics/calc/items/stat_graph_setting.h"
#include "backup/apps/statistics/calc/record/stat_calc_record.h"
#include "backup/program/prg_args.h"
#include "backup/program/prg_command_table.h"
#include "backup/program/prg_errors.h"
#include "backup/program/prg_value.h"

namespace statcmd {

namespace {

using statcalc::StatListRef;

StatListRef Ref(const PrgVarRef& ref) { return {ref.folder, ref.name}; }

// Argument kinds of the calculation commands, in order.
enum CalcArg : int { kArgX, kArgY, kArgFreq, kArgCopy, kArgResidual };

// The parsed arguments of one calculation command. A position the statement leaves out keeps its
// initial value here, and nothing records that it was missing.
struct CalcArgs {
  PrgVarRef x{}, y{}, freq{};
  StatCommandOption copy, residual;
};

int ParseCalcArgs(const char** cursor, int type, CalcArgs& a);

// The arguments are read before the results are cleared: they may name a
// result list (OneVariable residual). An argument error clears them too.
int CalcCommand(const char** cursor, int type) {
  if (type < 1 || type > 13) {
    statcalc::StatCommandEnd(prg::kSyntax);
    return 0;
  }
  CalcArgs a;
  // Parsing must finish before StatCommandCalc runs, since a later argument can still fail. On
  // failure StatCommandEnd is told kSyntax whatever went wrong, while the caller gets the specific
  // code, such as kArgumentCount.
  const int e = ParseCalcArgs(cursor, type, a);
  if (e != 0) {
    statcalc::StatCommandEnd(prg::kSyntax);
    return e;
  }
  statcalc::StatCalcCommandArgs args;
  args.x = Ref(a.x);
  // Type 1 has no y position in its pattern, so args.y is left as constructed.
  if (type != 1) args.y = Ref(a.y);
  // args.freq points at this local, which therefore has to stay in scope until StatCommandCalc
  // returns. It is set for types 12 and 13 too, whose patterns have no frequency position; they
  // hand over the initial, unfilled reference.
  const StatListRef freqRef = Ref(a.freq);
  args.freq = &freqRef;
  // The function number counts only when the option read is 1; otherwise 0 is passed.
  args.copyFunction = a.copy.option == 1 ? a.copy.number : 0;
  args.residual = a.residual.option;
  return statcalc::StatCommandCalc(type, args);
}

// Picks the sequence of positions for the type, then reads one argument per position until the
// statement ends or the pattern does. Trailing positions are optional: type 3 with two lists stops
// after kArgY with count 2 and returns 0. A failure leaves a partly filled, so the caller must not
// use it then.
int ParseCalcArgs(const char** cursor, int type, CalcArgs& a) {
  PrgVarRef& x = a.x;
  PrgVarRef& y = a.y;
  PrgVarRef& freq = a.freq;
  StatCommandOption& copy = a.copy;
  StatCommandOption& residual = a.residual;
  std::vector<CalcArg> pattern;
  if (type == 1) pattern = {kArgX, kArgFreq};
  else if (type == 2) pattern = {kArgX, kArgY, kArgFreq};
  else if (type <= 11) pattern = {kArgX, kArgY, kArgFreq, kArgCopy, kArgResidual};
  else pattern = {kArgX, kArgY, kArgCopy, kArgResidual};

  int count = 0;
  bool last = false;
  for (const CalcArg arg : pattern) {
    // Steps over to the next argument, so it runs before every position except the first, and only
    // once the previous argument was not the last.
    if (count > 0) PrgNextArg(cursor);
    // Cleared for each position, so that last reflects this argument alone.
    std::uint8_t flags = 0;
    int code = 0;
    switch (arg) {
      case kArgX: code = StatParseListArg(kListX, cursor, &x, &flags); break;
      case kArgY: code = StatParseListArg(kListY, cursor, &y, &flags); break;
      case kArgFreq: code = StatParseListArg(kListFreq, cursor, &freq, &flags); break;
      case kArgCopy: code = StatParseCommandOption(kOptionGraphFunction, &copy, cursor, &flags); break;
      case kArgResidual: code = StatParseCommandOption(kOptionOnOff, &residual, cursor, &flags); break;
    }
    if (code != 0) return code;
    ++count;
    last = (flags & kArgLast) != 0;
    if (last) break;
  }
  // The pattern is used up but the statement goes on, for example a fourth argument to type 2.
  if (!last) return prg::kArgumentCount;
  // The required minimum is the x list for type 1 and both lists for the others. count is the
  // number of positions read and does not look at kArgPresent.
  if (count < (type == 1 ? 1 : 2)) return prg::kArgumentCount;
  return 0;
}

// The numbers handed over here select the pattern in ParseCalcArgs: 3 to 11 take a frequency list,
// 12 and 13 do not. Renumbering a command means changing the ranges there as well.
int OneVariable(const char** c) { return CalcCommand(c, 1); }
int TwoVariable(const char** c) { return CalcCommand(c, 2); }
int LinearReg(const char** c) { return CalcCommand(c, 3); }
int MedMedLine(const char** c) { return CalcCommand(c, 4); }
int QuadReg(const char** c) { return CalcCommand(c, 5); }
int CubicReg(const char** c) { return CalcCommand(c, 6); }
int QuartReg(const char** c) { return CalcCommand(c, 7); }
int LogReg(const char** c) { return CalcCommand(c, 8); }
int ExpReg(const char** c) { return CalcCommand(c, 9); }
int AbExpReg(const char** c) { return CalcCommand(c, 10); }
int PowerReg(const char** c) { return CalcCommand(c, 11); }
int SinReg(const char** c) { return CalcCommand(c, 12); }
int LogisticReg(const char** c) { return CalcCommand(c, 13); }

// A command that takes no arguments of its own: the rest of the statement
// is passed over after it ran.
int Skipping(const char** cursor, int code) {
  // The command has already run, because its code is evaluated as the argument of this call. On an
  // error the cursor stays where it was.
  if (code == 0) PrgSkipStatement(cursor);
  return code;
}

int DispStat(const char** cursor) { return Skipping(cursor, statcalc::StatCommandDispStat()); }
// Passes over the rest of the statement even when the command fails, which is why it does not go
// through Skipping.
int DrawStat(const char** cursor) {
  const int code = statcalc::StatCommandDrawStat();
  PrgSkipStatement(cursor);
  return code;
}
int DispListEditor(const char** cursor) { return Skipping(cursor, statcalc::StatCommandDispListEditor()); }
int DefaultListEditor(const char** cursor) {
  return Skipping(cursor, statcalc::StatCommandDefaultListEditor());
}

// StatGraph's keywords: name, argument kind, graph type.
struct GraphKeyword {
  const char* name;
  // Decides which positions may follow the x list in StatGraph: 1 y list, frequency and mark; 2 y
  // list and frequency; 3 y list only; 4 frequency only; 5 mark only.
  int kind;
  // Starts at 1, because StatGraph reads 0 as no keyword matched.
  int type;
};
constexpr GraphKeyword kGraphKeywords[] = {
    {"Scatter", 1, 1},  {"xyLine", 1, 2},  {"NPPlot", 5, 3}, {"Histogram", 4, 4}, {"MedBox", 4, 5},
    {"ModBox", 4, 6},   {"NDist", 4, 7},   {"Broken", 4, 8}, {"LinearR", 2, 9},   {"MedMed", 2, 10},
    {"QuadR", 2, 11},   {"CubicR", 2, 12}, {"QuartR", 2, 13}, {"LogR", 2, 14},    {"ExpR", 2, 15},
    {"abExpR", 2, 16},  {"PowerR", 2, 17}, {"SinR", 3, 18},  {"LogisticR", 3, 19},
};

// Reads the graph number, a real value from 1 to 9. Any failure is kSyntax, and *n is written only
// on success.
int GraphNumber(const char** cursor, int* n, std::uint8_t* flags) {
  BcdComplex number{};
  std::uint8_t expr[kPrgExprBytes];
  int kind = 0;
  if (PrgParseArgValue(cursor, &number, expr, sizeof expr, &kind, flags, 1) != 0) return prg::kSyntax;
  if ((*flags & kArgPresent) == 0 || kind != kValueReal) return prg::kSyntax;
  std::int32_t value = 0;
  if (PrgToIndex(number.re, &value) != 0 || value < 1 || value > 9) return prg::kSyntax;
  *n = value;
  return 0;
}

// Reads up to seven positions: number, on/off, type, x list, then what the type's kind allows.
// flags always describes the argument read last, so each block tests kArgLast to learn whether
// another position follows before it moves the cursor.
int StatGraph(const char** cursor) {
  statcalc::StatGraphArgs args;
  std::uint8_t flags = 0;
  if (const int code = GraphNumber(cursor, &args.n, &flags); code != 0) return code;
  if (flags & kArgLast) return prg::kArgumentCount;
  PrgNextArg(cursor);
  StatCommandOption on;
  if (const int code = StatParseCommandOption(kOptionOnOff, &on, cursor, &flags); code != 0) return code;
  if ((flags & kArgPresent) == 0) return prg::kArgumentCount;
  args.on = on.option;
  int kind = 0;
  // The number and on/off are already read at this point.
  int given = 2;
  PrgVarRef x{}, second{}, third{};
  bool haveX = false, haveSecond = false, haveThird = false;
  int secondKind = 0;  // 1 y list, 2 frequency, 3 mark
  int thirdKind = 0;   // 2 frequency
  if ((flags & kArgLast) == 0) {
    PrgNextArg(cursor);
    const char* start = nullptr;
    int length = 0;
    PrgParseArgText(cursor, &start, &length, &flags);
    ++given;
    if (length == 0) {
      // An empty type position takes its kind from the stored setting of this graph, since the
      // later positions cannot be read without one. If the setting does not load or matches no
      // row, kind stays 0 and an argument after the x list gives kArgumentCount.
      statcalc::StatGraphSetting setting;
      if (setting.Load(static_cast<std::uint32_t>(args.n)) == 0)
        for (const GraphKeyword& k : kGraphKeywords)
          if (k.type == setting.graphType) kind = k.kind;
    } else {
      for (const GraphKeyword& k : kGraphKeywords)
        if (StatIsKeyword(start, length, k.name)) {
          kind = k.kind;
          args.graphType = k.type;
        }
      if (args.graphType == 0) return prg::kSyntax;
    }
    if ((flags & kArgLast) == 0) {
      PrgNextArg(cursor);
      if (const int code = StatParseListArg(kListX, cursor, &x, &flags); code != 0) return code;
      // An empty position is accepted; args.x is then simply not set.
      haveX = (flags & kArgPresent) != 0;
      ++given;
    }
    if ((flags & kArgLast) == 0) {
      PrgNextArg(cursor);
      int code = 0;
      if (kind >= 1 && kind <= 3) {
        secondKind = 1;
        code = StatParseListArg(kListY, cursor, &second, &flags);
      } else if (kind == 4) {
        secondKind = 2;
        code = StatParseListArg(kListFreq, cursor, &second, &flags);
      } else if (kind == 5) {
        secondKind = 3;
        code = StatParseMark(cursor, &flags, &args.mark);
      } else {
        return prg::kArgumentCount;
      }
      if (code != 0) return code;
      haveSecond = (flags & kArgPresent) != 0;
      // StatParseMark was given args.mark itself, so an empty position is put back to 0 here.
      if (secondKind == 3 && !haveSecond) args.mark = 0;
    }
    if ((flags & kArgLast) == 0) {
      PrgNextArg(cursor);
      // Kinds 3, 4 and 5 end with the position before this one: SinR takes a y list but no
      // frequency.
      if (kind != 1 && kind != 2) return prg::kArgumentCount;
      thirdKind = 2;
      if (const int code = StatParseListArg(kListFreq, cursor, &third, &flags); code != 0) return code;
      haveThird = (flags & kArgPresent) != 0;
    }
    if ((flags & kArgLast) == 0) {
      PrgNextArg(cursor);
      if (kind != 1) return prg::kArgumentCount;
      // Read into a local so that an empty position leaves args.mark as it was.
      int mark = 0;
      if (const int code = StatParseMark(cursor, &flags, &mark); code != 0) return code;
      if (flags & kArgPresent) args.mark = mark;
      if ((flags & kArgLast) == 0) return prg::kArgumentCount;
    }
  }
  // args keeps pointers to these locals, so they are declared at function level, outside the
  // blocks that parse.
  const StatListRef xRef = Ref(x), secondRef = Ref(second), thirdRef = Ref(third);
  if (haveX) args.x = &xRef;
  if (haveSecond && secondKind == 1) args.y = &secondRef;
  // This and the next assignment cannot both apply: a frequency in second place needs kind 4, one
  // in third place kind 1 or 2.
  if (haveSecond && secondKind == 2) args.freq = &secondRef;
  if (haveThird && thirdKind == 2) args.freq = &thirdRef;
  if (given < 3) args.graphType = 0;
  return statcalc::StatCommandStatGraph(args);
}

int StatGraphSel(const char** cursor) {
  std::uint8_t flags = 0;
  StatCommandOption on;
  if (const int code = StatParseCommandOption(kOptionOnOff, &on, cursor, &flags); code != 0) return code;
  if ((flags & kArgPresent) == 0) return prg::kSyntax;
  int selector = 0;
  if ((flags & kArgLast) == 0) {
    PrgNextArg(cursor);
    const char* start = nullptr;
    int length = 0;
    PrgParseArgText(cursor, &start, &length, &flags);
    // Compares the whole argument, quotes included, ignoring the case of A to Z. Only the argument
    // is folded, so text has to be lower case. The length test comes first and keeps the loop
    // within the argument.
    auto is = [&](const char* text) {
      const int n = static_cast<int>(std::strlen(text));
      if (n != length) return false;
      for (int i = 0; i < n; ++i) {
        char c = start[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != text[i]) return false;
      }
      return true;
    };
    // An empty second argument means the same as none at all.
    if (length == 0) selector = 0;
    else if (is("\"reg\"")) selector = 1;
    else if (is("\"graph\"")) selector = 2;
    else return prg::kSyntax;
    if ((flags & kArgLast) == 0) return prg::kArgumentCount;
  }
  return statcalc::StatCommandStatGraphSel(on.option, selector);
}

// Collects one to six list references and sorts only when all of them parsed, so an error in a
// later argument leaves no sort half done.
int MultiSort(const char** cursor, bool ascending) {
  std::vector<PrgVarRef> refs;
  int code = 0;
  for (;;) {
    // Reached with six lists only if the sixth was not the last, so a seventh argument is refused
    // before it is read.
    if (refs.size() == 6) {
      code = prg::kArgumentCount;
      break;
    }
    if (!refs.empty()) PrgNextArg(cursor);
    PrgVarRef ref{};
    std::uint8_t flags = 0;
    code = StatParseListArg(kListX, cursor, &ref, &flags);
    // Every position has to name a list; an empty one is an error here, unlike in StatGraph.
    if (code == 0 && (flags & kArgPresent) == 0) code = prg::kSyntax;
    if (code != 0) break;
    refs.push_back(ref);
    if (flags & kArgLast) break;
  }
  if (code == 0) {
    std::vector<StatListRef> lists;
    // Keeps the order in which the statement names the lists.
    for (const PrgVarRef& ref : refs) lists.push_back(Ref(ref));
    return statcalc::StatCommandMultiSort(ascending, lists);
  }
  // The list editors re-read their lists whatever the outcome.
  statcalc::StatRefreshListEditors();
  return code;
}

int MultiSortA(const char** cursor) { return MultiSort(cursor, true); }
int MultiSortD(const char** cursor) { return MultiSort(cursor, false); }

}  // namespace

// Hands out the command table and its length. The rows are static, so the pointer stays valid
// after the return, and count follows the array when a row is added.
const PrgNamedCommand* StatCalcHandlers(int* count) {
  static const PrgNamedCommand kRows[] = {
      {"LinearReg", LinearReg},     {"MedMedLine", MedMedLine},       {"QuadReg", QuadReg},
      {"CubicReg", CubicReg},       {"QuartReg", QuartReg},           {"LogReg", LogReg},
      {"ExpReg", ExpReg},           {"abExpReg", AbExpReg},           {"PowerReg", PowerReg},
      {"SinReg", SinReg},           {"LogisticReg", LogisticReg},     {"OneVariable", OneVariable},
      {"TwoVariable", TwoVariable}, {"DispStat", DispStat},           {"StatGraph", StatGraph},
      {"StatGraphSel", StatGraphSel}, {"DrawStat", DrawStat},         {"MultiSortA", MultiSortA},
      {"MultiSortD", MultiSortD},   {"DispListEditor", DispListEditor}, {"DefaultListEditor", DefaultListEditor},
  };
  *count = static_cast<int>(sizeof kRows / sizeof kRows[0]);
  return kRows;
}

}  // namespace statcmd
