#pragma once
// One prgline run: the calculator core and the program core started once,
// so stores persist from line to line, and each line run as the Main
// application's command line: through the framework's text evaluation in
// statement mode, which hands it to the program core's runner.
//
// Process-wide, like the core it starts: one session at a time.

#include <string>
#include <vector>

#include "backup/program/prg_screen.h"

#include "tools/casline/casline_options.h"

class AppMainWindow;

namespace prgline {

struct LineResult {
  bool ok = false;
  std::string calcText;  // the answer in linear form, or "ERROR: " and the message
};

class Session {
 public:
  Session() = default;
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Starts the core in English with the options' settings; false when the
  // core or the program core could not start.
  bool Start(const casline::Options& options);

  // Answers for dialogs, keys, the pen and quits (see prgline_screen.h);
  // installs the transcript screen.
  void SetAnswers(const std::vector<std::string>& answers);

  // A run's transcript: what it showed and asked, then "END" or
  // "ERROR <message>".
  std::vector<std::string> RunTranscript(const std::string& call);
  // The same for continuing the program that paused.
  std::vector<std::string> ResumeTranscript();

  // One command line in UTF-8.
  LineResult Evaluate(const std::string& line);

  // Runs a stored program: "name(args)" in UTF-8. The answer is "done",
  // "paused", or the error as Evaluate gives it. A function's call is
  // evaluated as a line instead: the answer is kFunctionValue followed by
  // its value (a run's transcript shows "RESULT value").
  LineResult RunProgram(const std::string& call);
  static constexpr const char* kFunctionValue = "value ";

  // Stores and compiles the programs and functions of a source file (see
  // prgline --help). 0 with *error empty, else an error message.
  bool Load(const std::string& source, std::string* error);

  // The output window's lines as its stored copy keeps them: the window
  // saves itself into @APLWORK\PrgWinWk and the records are read back,
  // oldest first: "WINDOW x,y text" for Print lines, "WINDOW LOCATE x,y
  // text" for placed texts. Empty before any output.
  std::vector<std::string> WindowLines();

  // The calculator screen as it stands, pending paints done, written as a
  // palette PNG; false with a sentence in error.
  bool WriteScreen(const std::string& path, std::string* error);

 private:
  // What the widget kit's wait for the next input does between two lines:
  // the busy clock stops, so a break seen in this line does not stay
  // pending; and a quit met inside the line, which only ended that line's
  // run, is taken here as the session's own loop would take it, with
  // pumping switched back on.
  void EndLine();
  LineResult EvaluateLine(const std::string& line);
  LineResult RunProgramLine(const std::string& call);

  bool started_ = false;
  AppMainWindow* main_ = nullptr;
  PrgScreen windowScreen_{};
  std::vector<std::string> answers_;
};

// The message text of a program error number as the applications show it.
std::string ErrorMessage(int code);

}  // namespace prgline
