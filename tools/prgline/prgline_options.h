#pragma once
// The command line of prgline: casline's options (spellings, modes, exit
// codes) and the program options.

#include <string>
#include <vector>

#include "tools/casline/casline_options.h"

namespace prgline {

struct Options {
  casline::Options base;
  std::vector<std::string> loads;  // --load FILE, in order
  std::vector<std::string> runs;   // --run "name(args)"
  std::string answers;             // --answers FILE
  std::vector<std::string> show;   // --show NAMES (comma-separated)
  bool testClock = false;          // --clock test
  std::string png;                 // --png FILE: the screen after the runs
};

bool ParseOptions(int argc, const char* const* argv, Options* options, std::string* error);
const char* HelpText();

}  // namespace prgline
