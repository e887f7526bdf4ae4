// casline: calculator command lines evaluated through the algebra engine's
// command driver, one result per line.

#include <cstdio>
#include <iostream>
#include <string>

#include "tools/casline/casline_options.h"
#include "tools/casline/casline_session.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitLineFailed = 1;
// Shared by bad options and a core that cannot start, so status 1 is left for lines that ran and
// failed.
constexpr int kExitUsage = 2;

}  // namespace

int main(int argc, char** argv) {
  casline::Options options;
  std::string error;
  if (!casline::ParseOptions(argc, argv, &options, &error)) {
    std::fprintf(stderr, "casline: %s\n(see casline --help)\n", error.c_str());
    return kExitUsage;
  }
  // Answered before the session starts, so building the help text must not need a running core.
  if (options.help) {
    std::fputs(casline::HelpText().c_str(), stdout);
    return kExitOk;
  }
  casline::Session session;
  if (!session.Start(options)) {
    std::fputs("casline: the calculator core could not start\n", stderr);
    return kExitUsage;
  }

  bool anyFailed = false;
  auto evaluate = [&](const std::string& line) {
    const casline::ShownLine shown = session.Run(line, options.raw);
    // A blank line prints nothing and leaves the exit status alone.
    if (!shown.evaluated) return;
    if (!shown.ok) anyFailed = true;
    std::fputs(shown.text.c_str(), stdout);
    std::fputc('\n', stdout);
    // Flushed per line, so a program talking through pipes gets each answer before sending its
    // next command.
    std::fflush(stdout);
  };

  // Even one empty argument counts as a line and leaves standard input unread.
  if (!options.lines.empty()) {
    for (const std::string& line : options.lines) evaluate(line);
  } else {
    std::string line;
    while (std::getline(std::cin, line)) evaluate(line);
  }
  return anyFailed ? kExitLineFailed : kExitOk;
}
