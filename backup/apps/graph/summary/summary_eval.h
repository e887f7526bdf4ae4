#pragma once
// Text evaluation for the summary analysis and the graph commands that send
// command texts to the engine: a display text evaluated at an x value, a
// command text evaluated to its answer's display text, and the check that a
// formula spliced into a command text is one complete expression.

#include <string>

#include "backup/algebra/kernel/decimal/bcd_real.h"

// The display text converted to token form, compiled and evaluated with x
// set to the value (EvalTextValue: x = 0). Any failure gives the error
// value of its code; the Code forms also hand the code back (1 = a break).
BcdReal EvalTextAtX(const BcdReal& x, const std::string& text);
BcdReal EvalTextValue(const std::string& text);
BcdReal EvalTextAtXCode(const BcdReal& x, const std::string& text, int* code);
BcdReal EvalTextValueCode(const std::string& text, int* code);

// The command's answer as display text, with x and y kept symbolic; *code
// is 0 or the engine's (1 = a break), and the answer is empty then.
std::string SummaryEvaluate(const std::string& command, int* code);

// A value in the standard display form of reals, as the engine reads it
// back.
std::string SummaryNumberText(const BcdReal& value);

// True when the display text tokenises and forms one complete expression:
// brackets balanced, and no comma, colon, line end or store arrow outside
// them. Texts from restored items are spliced into command texts, where a
// second expression would change the command.
bool SummaryIsOneExpression(const std::string& displayText);
