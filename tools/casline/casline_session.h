#pragma once
// One casline run: the calculator core started once (so the memory store,
// its variables and the stored answer live from line to line) and each line
// evaluated through the command driver as an application does it.
//
// Process-wide, like the core it starts: one session at a time.

#include <string>

#include "tools/casline/casline_options.h"

namespace casline {

struct LineResult {
  bool ok = false;
  std::string calcText;  // the result, or the error message, as calculator text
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

 private:
  bool started_ = false;
  // Decimal mode asks the driver for approximate results, as Main does.
  bool approximate_ = false;
};

}  // namespace casline
