// prgline: calculator command lines run as the Main application's command
// line (statements and program commands), one answer per line.

#include <cstdio>
#include <fstream>
#include <memory>
#include <iostream>
#include <sstream>
#include <string>

#include "backup/link/fonts/kit_glyph_source.h"
#include "platform/clock.h"
#include "platform/known_folders.h"
#include "testing/jump_clock.h"
#include "tools/casline/casline_text.h"
#include "tools/prgline/prgline_screen.h"
#include "tools/prgline/prgline_options.h"
#include "tools/prgline/prgline_session.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitLineFailed = 1;
// Also returned when the core cannot start, a named file cannot be read or loaded, or the picture
// cannot be written.
constexpr int kExitUsage = 2;

// Binary mode keeps carriage returns, which ReadAnswers strips itself. False means the file did
// not open, and *text is then untouched; an empty file gives an empty text and true.
bool ReadFile(const std::string& path, std::string* text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream all;
  all << in.rdbuf();
  *text = all.str();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  prgline::Options options;
  std::string error;
  if (!prgline::ParseOptions(argc, argv, &options, &error)) {
    std::fprintf(stderr, "prgline: %s\n(see prgline --help)\n", error.c_str());
    return kExitUsage;
  }
  if (options.base.help) {
    std::fputs(prgline::HelpText(), stdout);
    return kExitOk;
  }
  testsupport::JumpClock jumpClock;
  // Declared before the session, so it is destroyed after it: the session still shuts down on the
  // test clock. jumpClock in turn outlives this scope object.
  std::unique_ptr<platform::ScopedClock> clock;
  if (options.testClock) clock = std::make_unique<platform::ScopedClock>(jumpClock);
  if (!options.png.empty()) {
    // The screen shows text in the calculator's fonts, which lie beside
    // the program.
    std::error_code ec;
    if (!linkfonts::InstallKitGlyphSource(platform::ProgramDirectory(ec), &error)) {
      std::fprintf(stderr, "prgline: the calculator fonts cannot be read (%s)\n", error.c_str());
      return kExitUsage;
    }
  }
  prgline::Session session;
  if (!options.answers.empty()) {
    std::string text;
    std::vector<std::string> answers;
    // ReadFile sets no message, so an empty error is taken below as an unreadable file, while
    // ReadAnswers names the line it refused.
    if (!ReadFile(options.answers, &text) || !prgline::ReadAnswers(text, &answers, &error)) {
      std::fprintf(stderr, "prgline: %s\n", error.empty() ? ("cannot read " + options.answers).c_str() : error.c_str());
      return kExitUsage;
    }
    // Set before Start, which hands the answers to the transcript screen as it installs it.
    session.SetAnswers(answers);
  }
  if (!session.Start(options.base)) {
    std::fputs("prgline: the calculator core could not start\n", stderr);
    return kExitUsage;
  }
  for (const std::string& path : options.loads) {
    std::string source;
    if (!ReadFile(path, &source)) {
      std::fprintf(stderr, "prgline: cannot read %s\n", path.c_str());
      return kExitUsage;
    }
    if (!session.Load(source, &error)) {
      std::fprintf(stderr, "prgline: %s: %s\n", path.c_str(), error.c_str());
      return kExitUsage;
    }
  }

  bool anyFailed = false;
  // Blank lines give no output at all. A failed line is remembered in anyFailed and does not stop
  // the lines after it.
  auto evaluate = [&](std::string line) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find_first_not_of(" \t") == std::string::npos) return;
    const prgline::LineResult result = session.Evaluate(line);
    if (!result.ok) anyFailed = true;
    // What the line showed (a box, DispStat's rows) comes before its answer.
    for (const std::string& shownLine : prgline::TakeTranscript()) std::printf("%s\n", shownLine.c_str());
    const std::string shown =
        options.base.raw ? casline::CalcTextToRaw(result.calcText) : casline::CalcTextToDisplay(result.calcText);
    std::fputs(shown.c_str(), stdout);
    std::fputc('\n', stdout);
    // Flushed after each answer, so a program feeding lines through a pipe can read one answer
    // before it sends the next line.
    std::fflush(stdout);
  };
  // Commands from the arguments win over standard input, which is read just when there are neither
  // commands nor runs. With --show alone, standard input is therefore still read first.
  if (!options.base.lines.empty()) {
    for (const std::string& line : options.base.lines) evaluate(line);
  } else if (options.runs.empty()) {
    std::string line;
    while (std::getline(std::cin, line)) evaluate(line);
  }
  for (const std::string& run : options.runs) {
    for (const std::string& line : session.RunTranscript(run)) {
      // The colon matters: the transcript's "ERROR text" for a refused dialog entry has none, and
      // the run may still succeed after it.
      if (line.rfind("ERROR: ", 0) == 0) anyFailed = true;
      std::fputs((line + "\n").c_str(), stdout);
    }
  }
  if (!options.runs.empty())
    for (const std::string& line : session.WindowLines()) std::fputs((line + "\n").c_str(), stdout);
  // A name is evaluated like a typed line, so a failure here also changes the exit status.
  for (const std::string& name : options.show) evaluate(name);
  // Written last, so the picture holds what the runs and shown names left on the screen. A failure
  // here returns 2 even when some line failed before.
  if (!options.png.empty() && !session.WriteScreen(options.png, &error)) {
    std::fprintf(stderr, "prgline: %s\n", error.c_str());
    return kExitUsage;
  }
  return anyFailed ? kExitLineFailed : kExitOk;
}
