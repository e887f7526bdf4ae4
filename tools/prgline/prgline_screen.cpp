/*
 * Stands in for the calculator's screen while a program runs: the installed functions write what
 * the program shows into a transcript and reply to its dialogs and polls from a queue of scripted
 * answers. One static state joins them, and InstallTranscriptScreen resets it before it registers
 * the functions with the core. Output is also passed on to a real output window when one was
 * given. Answers are taken from the front, so a key or pen answer whose poll has not come yet
 * holds back those behind it.
 */
#include "tools/prgline/prgline_screen.h"

#include <deque>
#include <sstream>

#include "backup/program/prg_screen.h"
#include "backup/shell/shell_break.h"
#include "platform/message_queue.h"
#include "tools/casline/casline_text.h"
#include "tools/prgline/prgline_session.h"

namespace prgline {

namespace {

struct State {
  // A null member means that the operation is just written to the transcript; the output functions
  // test for it before they pass a call on.
  PrgScreen window{};  // the output window's operations, or none
  std::deque<std::string> answers;
  std::vector<std::string> transcript;
  int heldKey = 0;
};

// The installed callbacks are plain functions with no context argument, so their state has to be
// reachable from here.
State& The() {
  static State state;
  return state;
}

std::string Shown(const std::string& calcText) { return casline::CalcTextToDisplay(calcText); }

// Looks without taking, so a poll that finds another kind of answer leaves it in place.
bool NextIs(const char* word) {
  return !The().answers.empty() && The().answers.front().rfind(word, 0) == 0;
}

// An empty script reads as "close", so a dialog with no answer left ends instead of waiting.
std::string TakeAnswer() {
  if (The().answers.empty()) return "close";
  std::string answer = The().answers.front();
  The().answers.pop_front();
  return answer;
}

// 0 after OK, 1 for the button, 134 closed; *typed the OK's text.
int DialogAnswer(const std::string& what, std::string* typed) {
  // The front answer is used up even when it was meant for a poll: "key 9" met by a dialog counts
  // as closed and gives 134.
  const std::string answer = TakeAnswer();
  The().transcript.push_back("DIALOG " + what + " -> " + answer);
  if (answer.rfind("ok", 0) == 0) {
    // "ok 12" types "12"; a bare "ok" types an empty text.
    if (typed != nullptr) *typed = answer.size() > 3 ? answer.substr(3) : "";
    return 0;
  }
  if (answer == "button") return 1;
  return 134;
}

int ClearText() {
  The().transcript.push_back("CLRTEXT");
  return The().window.OutputClearText != nullptr ? The().window.OutputClearText() : 0;
}
int Display() { return The().window.OutputDisplay != nullptr ? The().window.OutputDisplay() : 0; }
int PrintLine(const char* text, int flag) {
  // The transcript gets the readable form, while the window gets the calculator text unchanged.
  The().transcript.push_back("PRINT " + Shown(text));
  return The().window.OutputPrintLine != nullptr ? The().window.OutputPrintLine(text, flag) : 0;
}
int LocateText(int x, int y, const char* text) {
  The().transcript.push_back("LOCATE " + std::to_string(x) + "," + std::to_string(y) + " " + Shown(text));
  return The().window.OutputLocateText != nullptr ? The().window.OutputLocateText(x, y, text) : 0;
}
int MessageDialog(const char* title, const char* text) {
  return DialogAnswer("\"" + Shown(title) + "\" " + Shown(text), nullptr);
}
int NaturalDialog(const char* title, const char* text) {
  return DialogAnswer("\"" + Shown(title) + "\" natural " + Shown(text), nullptr);
}

// The entry typed as UTF-8, in calculator text.
std::string EntryText(const std::string& typed) {
  std::string calc;
  std::string detail;
  // Text that cannot be converted is passed on as typed, which leaves the verdict to the check of
  // the input.
  if (!casline::LineToCalcText(typed, &calc, &detail)) return typed;
  return calc;
}

int InputDialog(const char* title, const char* prompt, const PrgVarRef& target, int kind) {
  // A refused entry is logged and the dialog asked again with the next answer. The loop ends at
  // the latest when the script is empty, as "close" then gives 134.
  for (;;) {
    std::string typed;
    const int result = DialogAnswer("\"" + Shown(title) + "\" " + Shown(prompt), &typed);
    if (result != 0) return result;
    bool done = false;
    int code = 0;
    PrgAcceptInput(kind, target, EntryText(typed).c_str(), &done, &code);
    if (done) return code;
    if (code != 0) The().transcript.push_back("ERROR " + Shown(ErrorMessage(code)));
  }
}

int InputFuncDialog(const char* title, const char* prompt, const PrgInputFunctionTarget& target) {
  for (;;) {
    std::string typed;
    const int result = DialogAnswer("\"" + Shown(title) + "\" " + Shown(prompt), &typed);
    if (result != 0) return result;
    bool done = false;
    int code = 0;
    PrgAcceptInputFunction(target, EntryText(typed).c_str(), &done, &code);
    if (done) return code;
    // Logged for any refusal, also one with code 0, unlike in InputDialog.
    The().transcript.push_back("ERROR " + Shown(ErrorMessage(code)));
  }
}

int TextView(const char* folder, const char* name) {
  The().transcript.push_back(std::string("VIEW ") + folder + "\\" + name);
  return 0;
}

void NoteWait(std::uint32_t ms) {
  The().transcript.push_back("WAIT " + std::to_string(ms));
  // A quit answer works during a wait. Session::EndLine later removes the quit from the queues if
  // it stopped the shell's pump, so that the next line can run.
  if (NextIs("quit")) {
    TakeAnswer();
    The().transcript.push_back("QUIT");
    platform::PostQuit(0);
  }
}

void NoteKey(int code) { The().transcript.push_back("GETKEY " + std::to_string(code)); }

int KeyQuery(int query) {
  if (NextIs("key ")) {
    const int index = std::atoi(The().answers.front().c_str() + 4);
    // The answer is used up when its own key is polled: "key 12" stays in front while other
    // indexes are asked for, and those polls get 0.
    if (query == index) {
      TakeAnswer();
      return 1;
    }
  }
  return 0;
}

int PenQuery(int* x, int* y) {
  if (!NextIs("pen ")) return 0;
  // Taken at the first pen poll: "pen 10 20" sets x to 10 and y to 20.
  std::istringstream in(TakeAnswer().substr(4));
  in >> *x >> *y;
  return 1;
}

}  // namespace

bool ReadAnswers(const std::string& text, std::vector<std::string>* answers, std::string* error) {
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    // Counted before empty lines are skipped, so the number in a message is the line's place in
    // the file.
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    // Only the leading word is checked, not what follows: "okay" and a bare "key" are refused, but
    // the numbers after "key " and "pen " are not looked at.
    const bool known = line == "ok" || line.rfind("ok ", 0) == 0 || line == "button" || line == "close" ||
                       line.rfind("key ", 0) == 0 || line.rfind("pen ", 0) == 0 || line == "quit";
    if (!known) {
      *error = "answers line " + std::to_string(number) + ": " + line;
      return false;
    }
    answers->push_back(line);
  }
  return true;
}

void InstallTranscriptScreen(const std::vector<std::string>& answers, const PrgScreen* window) {
  // The window's operations are copied, so the caller's struct need not stay alive. A second call,
  // as from Session::SetAnswers, drops answers left over and lines not yet taken.
  The().window = window != nullptr ? *window : PrgScreen{};
  The().answers.assign(answers.begin(), answers.end());
  The().transcript.clear();
  PrgScreen screen{};
  screen.OutputClearText = ClearText;
  screen.OutputDisplay = Display;
  screen.OutputPrintLine = PrintLine;
  screen.OutputLocateText = LocateText;
  screen.RunMessageDialog = MessageDialog;
  screen.RunInputDialog = InputDialog;
  screen.RunInputFuncDialog = InputFuncDialog;
  screen.RunNaturalDialog = NaturalDialog;
  screen.OpenTextView = TextView;
  screen.NoteWait = NoteWait;
  screen.NoteKey = NoteKey;
  PrgInstallScreen(screen);
  shell::SetKeyQuery(KeyQuery);
  shell::SetPenQuery(PenQuery);
}

std::vector<std::string> TakeTranscript() {
  std::vector<std::string> lines;
  // The swap hands over the lines and leaves the transcript empty in one step, so no line is
  // returned twice.
  lines.swap(The().transcript);
  return lines;
}

void AddTranscriptLine(const std::string& line) { The().transcript.push_back(line); }

bool TakeScriptAnswer(std::string* answer) {
  // Unlike TakeAnswer, this reports an empty script, so the caller can choose its own default;
  // AnswerDialog then uses "ok".
  if (The().answers.empty()) return false;
  *answer = TakeAnswer();
  return true;
}

}  // namespace prgline
