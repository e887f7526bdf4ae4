#pragma once
// The box a solve that did not converge shows: the result line and the
// Left-Right line one under the other, the question below them, and Yes
// and No. Run modally it answers the button's id (1006 Yes, 1007 No, 1000
// when closed).
#include <cstdint>

#include "backup/widgets/message_window.h"

class NumSolveContinueBox : public MessageWindow {
 public:
  // The two lines are copied; the question is not (a message text).
  NumSolveContinueBox(const char* title, const char* resultLine, const char* differenceLine, const char* question);
};

// Shows the box modally and destroys it: the id it ended with, or 1005
// when it could not be made.
std::uint16_t NumSolveAskContinue(const char* title, const char* resultLine, const char* differenceLine,
                                  const char* question);
