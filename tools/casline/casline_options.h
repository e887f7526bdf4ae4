#pragma once
// The command line of casline: its options and the command lines given as
// arguments. Pure parsing, no I/O.

#include <string>
#include <string_view>
#include <vector>

namespace casline {

struct Options {
  int angleUnit = 1;      // 0 degrees, 1 radians (setup flag 2)
  int complexMode = 1;    // 1 Real, 2 Complex (setup flag 3)
  int decimalMode = 0;    // 0 Standard, 1 Decimal (setup flag 4)
  bool assistant = false; // Assistant display (no automatic simplification)
  bool raw = false;       // print calculator bytes, escaped, instead of Unicode
  bool help = false;
  std::vector<std::string> lines;  // command lines given as arguments
};

// Fills options from argv (argv[0] skipped). False with *error set for an
// unknown option or a bad value.
bool ParseOptions(int argc, const char* const* argv, Options* options, std::string* error);

// A character a person types that keyboards lack, and its ASCII spelling.
struct HelpSpelling {
  const char* character;  // UTF-8
  std::string_view ascii;
  const char* meaning;
};

// The text of --help: the options, the spelling of each such character,
// and the names of the calculator's functions and commands.
std::string HelpText();

// The spellings --help lists (for tests that check each one reads back).
const HelpSpelling* HelpSpellings(std::size_t* count);

}  // namespace casline
