#pragma once
// prgline's program screen: every output and dialog of a run is written
// to a transcript, and the dialogs, key and pen polls and waits take their
// answers from a script (one answer a line):
//   ok TEXT      the dialog's OK with TEXT typed into its entry line
//   button       the dialog's other button (id 1)
//   close        the dialog closed
//   key INDEX    the key of that index (8 to 41) held at the next poll
//   pen X Y      the screen touched there at the next pen poll
//   quit         the host quits during the next wait
// A dialog without an answer left is closed; a window's own dialog (the
// histogram's Set Interval) takes its default button instead. "ok A,B"
// types A and B into such a dialog's entry boxes, from the top down.

#include <string>
#include <vector>

struct PrgScreen;

namespace prgline {

// Parses the script: false with *error for a line it cannot read.
bool ReadAnswers(const std::string& text, std::vector<std::string>* answers, std::string* error);

// Installs the transcript screen and the key and pen queries into the
// running core (after its start). With `window` (the Program
// application's screen) the output operations also reach its output
// window, which keeps its lines in @APLWORK\PrgWinWk.
void InstallTranscriptScreen(const std::vector<std::string>& answers, const PrgScreen* window = nullptr);

// The transcript so far, and emptied.
std::vector<std::string> TakeTranscript();

// Adds a line (the run's end, an error, the shown variables).
void AddTranscriptLine(const std::string& line);

// Takes the next answer of the script: false when none is left.
bool TakeScriptAnswer(std::string* answer);

}  // namespace prgline
