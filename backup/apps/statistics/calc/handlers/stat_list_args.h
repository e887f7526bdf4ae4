#pragma once
// The argument parsers of the statistics command handlers: list
// references, the On/Off and graph-function options, and the marks. Each
// takes the cursor on an argument (just after the command token or a
// comma), reads it and leaves the cursor on the comma or terminator that
// ends it; flags get the program core's bits (kArgPresent, kArgLast).

#include <cstdint>

#include "backup/program/prg_var_ref.h"

namespace statcmd {

// List argument kinds; kListRequired marks an argument that may not be
// left empty.
enum StatListKind : int {
  kListX = 1,
  kListY = 2,
  kListFreq = 3,
  kListRequired = 0x8000,
};

// Reference kind given to an empty argument filled with its default.
inline constexpr std::uint8_t kRefDefaulted = 5;

// A list argument: the reference resolved for reading (a missing item 65,
// a local folder 38, an indexed or function reference 43). An empty
// optional argument gets its default (x list1, y list2, frequency none);
// a frequency given as nothing or the number 1 is none (empty folder and
// name), another number 16, a value other than a list 32.
int StatParseListArg(int kind, const char** cursor, PrgVarRef* out, std::uint8_t* flags);

// Option kinds and the record StatParseCommandOption fills.
enum StatOptionKind : int { kOptionOnOff = 4, kOptionGraphFunction = 5 };
struct StatCommandOption {
  char name[5] = {};
  std::int32_t number = 0;
  std::uint8_t option = 0;  // On/Off value, or 1 when a function name was given
};
// On/Off: the token On (1) or Off (0), empty 0, other text 2. Graph
// function: empty clears the record; else a graph-function name of 2 to 4
// bytes beginning "y" but not "yt" (2 otherwise). Other kinds 45.
int StatParseCommandOption(int kind, StatCommandOption* option, const char** cursor, std::uint8_t* flags);

// Square or empty 1, Cross 2, Ldot 3, Dot 4; other text 2.
int StatParseMark(const char** cursor, std::uint8_t* flags, int* mark);

// True when the text starts with "@local" in any ASCII case.
bool StatIsLocalFolderName(const char* text);

// True when the argument text is exactly the command table's keyword.
bool StatIsKeyword(const char* text, int length, const char* keyword);

}  // namespace statcmd
