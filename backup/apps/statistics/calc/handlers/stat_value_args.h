#pragma once
// The argument parsers of the test, interval and distribution commands:
// numbers, number-or-list data arguments, frequencies, the quoted choices
// of an alternative or a tail, and On/Off. Cursor conventions as in
// stat_list_args.h.

#include <cstdint>

#include "backup/apps/statistics/calc/record/stat_real.h"
#include "backup/program/prg_var_ref.h"

namespace statcmd {

enum StatValueMode : int { kModeNumber = 0, kModeNumberOrList = 1, kModeList = 2 };

struct StatValueArg {
  bool isList = false;
  statcalc::Real number;
  PrgVarRef list{};
};

// A finite real (an infinity only where allowed, else 43; an error value
// its own code; complex 16; a list or anything else 43, 38 for a list of a
// local folder; empty 2), or in list mode a list variable (43 when the
// item is no list); number-or-list mode takes a list variable as a list
// and anything else as a number.
int PrgParseStatValueArg(const char** cursor, int mode, bool allowInfinity, StatValueArg* out, std::uint8_t* flags);

// A number of the values form read without checks of its own (the
// calculation checks it): complex 16, not a number 32, empty 2.
int PrgParseStatFreqArg(const char** cursor, statcalc::Real* out, std::uint8_t* flags);
// The list form's frequency: none, the number 1, or a list (16 for
// another number); *present when a list was named.
int PrgParseStatFreqList(const char** cursor, PrgVarRef* out, bool* present, std::uint8_t* flags);

// The quoted alternative (">" -1, the not-equal sign 0, "<" 1) or, with
// tail set, the quoted tail ("L" -1, "C" 0, "R" 1, either case); 2 for
// anything else, a string variable included.
int PrgParseStatChoiceArg(const char** cursor, bool tail, std::int32_t* code, std::uint8_t* flags);

// The token On (1) or Off (0); empty is Off; else 2.
int PrgParseOnOffArg(const char** cursor, std::int32_t* value, std::uint8_t* flags);

// Exactly count numbers (bit i of infinities lets number i be infinite);
// a statement ending early or going on past them: 45.
int PrgParseStatNumbers(const char** cursor, int count, unsigned infinities, statcalc::Real* out);

}  // namespace statcmd
