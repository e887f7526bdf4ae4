#pragma once
// The wizard's command line as a setup program passes it: the data folder
// (the first plain parameter) and, optionally, the owner window's handle in
// decimal (the last plain parameter). Parameters that begin with '-' are
// switches and take no part; the program's own switches and their values
// are taken out before (romwright_options.h). On this system a parameter
// that begins with '/' is a path, not a switch.

#include <cstdint>
#include <string>
#include <vector>

struct WizardCommandLineInfo {
  std::string dataFolder;  // the first plain parameter
  std::string ownerText;   // the last plain parameter

  // Fills both from the plain parameters among `args` (argv without the
  // program name).
  void Parse(const std::vector<std::string>& args);
};

// Decimal text to an integer as the C library's conversion does: leading
// blanks, an optional sign, then digits up to the first other character; no
// digits give 0. Values beyond the range of 64 bits saturate.
std::int64_t WizDecimalToInt(const std::string& text);
