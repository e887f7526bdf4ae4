#pragma once
// The argument walk shared by the test and interval commands: a pattern
// of positions, the data form decided by the first data argument, and the
// counts (a statement ending before a required argument 45, one argument
// too many 8, an argument where the list form has none 2).

#include <cstdint>
#include <initializer_list>

#include "backup/apps/statistics/calc/commands/stat_kept_lists.h"
#include "backup/apps/statistics/calc/inference/stat_tests.h"
#include "backup/program/prg_var_ref.h"

namespace statcmd {

enum StatArgPos : std::uint8_t {
  kPosChoice,       // quoted alternative
  kPosNumber,       // a number in both forms
  kPosForm,         // a number (values form) or a list (list form)
  kPosValueOrList,  // values form n-like number, list form a required list
  kPosValueOrFreq,  // values form n-like number, list form an optional frequency list
  kPosValueOrPooled,  // values form a number, list form the optional pooled choice
  kPosValueOrNone,  // values form n-like number, list form nothing
  kPosPooled,       // the optional pooled choice
  kPosList,         // a required list (list form only commands)
  kPosFreq,         // an optional frequency list
  kPosText,         // raw text, optional
};

inline constexpr int kStatMaxArgs = 8;

struct StatParsedArgs {
  std::int16_t form = 0;  // 0 values, 1 lists
  std::int32_t choice = 0;
  std::int32_t pooled = 0;
  statcalc::Real number[kStatMaxArgs];
  PrgVarRef ref[kStatMaxArgs]{};
  bool present[kStatMaxArgs] = {};
  char text[kStatMaxArgs][8] = {};
  int textLength[kStatMaxArgs] = {};
  // Copies of result lists named as arguments, alive as long as the args.
  statcalc::StatKeptLists kept;

  statcalc::StatListRef List(int i) const { return {ref[i].folder, ref[i].name}; }
  // A sample of the list form: list at i, frequency at f.
  void ListSample(int i, int f, statcalc::StatSampleArgs& s) const;
};

// Walks the arguments by the pattern; listsOnly fixes the form (1) for
// commands that have only lists. A list argument naming a result list is
// re-pointed to a copy (out->kept), so clearing the results spares it.
int StatParseTestArgs(const char** cursor, std::initializer_list<StatArgPos> pattern, StatParsedArgs* out,
                      bool listsOnly = false);

}  // namespace statcmd
