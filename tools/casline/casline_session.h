#pragma once
// One casline run: the calculator core started once (so the memory store,
// its variables and the stored answer live from line to line) and each line
// evaluated through the command driver as an application does it. The
// casline program and the engine's case-file tests both go through
// Session::Run, so what a case file expects is what casline prints.
//
// Process-wide, like the core it starts: one session at a time.

#include <string>

#include "tools/casline/casline_options.h"

namespace casline {

struct LineResult {
  bool ok = false;
  std::string calcText;  // the result, or the error message, as calculator text
};

// A line as casline prints it.
struct ShownLine {
  bool evaluated = false;  // false for a blank line, which prints nothing
  bool ok = false;
  std::string text;  // UTF-8, or escaped calculator bytes with raw
};

class Session {
 public:
  Session() = default;
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Starts the core in English with the settings of the options. False when
  // the core could not start.
  bool Start(const Options& options);

  // Applies the settings of the options to the running core, as Start
  // does; for a run that keeps one core over several settings.
  void SetModes(const Options& options);

  // One command line in UTF-8. A line that cannot be converted, tokenised or
  // evaluated gives ok false and its error message.
  LineResult Evaluate(const std::string& line);

  // One input line the way casline handles it: a trailing carriage return
  // dropped, a blank line skipped, the result or error message shown as
  // UTF-8 (or as escaped calculator bytes when raw).
  ShownLine Run(std::string line, bool raw);

 private:
  bool started_ = false;
  // Decimal mode asks the driver for approximate results, as Main does.
  bool approximate_ = false;
  // The Assistant form prints the answer as the handler built it, as the
  // command driver and Main's answer display do (no display sort).
  bool assistant_ = false;
};

}  // namespace casline
