// One member of a list-valued function as its own text.

#include "backup/apps/graph/view/graph_member_text.h"

#include "backup/apps/graph/view/graph_engine_slope.h"
#include "backup/apps/graph/view/graph_slope_quotient.h"
#include "backup/apps/graph/windows/graph_value_helpers.h"

namespace {

// With x left free the engine may read mod(x, 3) - 1/2 as x - 1/2: such
// a member's text would not be the graph drawn.
bool HoldsBreak(const std::string& t) {
  for (const char* name : {"mod(", "frac(", "int(", "intg(", "signum(", "abs(", "max(", "min(", "floor(", "ceil(",
                           "round(", "piecewise(", "rand", "|"}) {
    if (t.find(name) != std::string::npos) return true;
  }
  return false;
}

// Member `member` of a display text: the element of the engine's list
// answer; with scalar set, the text itself where the answer is no list.
// Empty where neither is to be had. 0, or a break.
int MemberOf(const std::string& display, int member, bool scalar, std::string* text) {
  text->clear();
  std::string answer;
  if (member >= 1 && !display.empty() && !HoldsBreak(display)) {
    if (const int code = GraphEngineAnswerText(display, &answer); code != 0) return code;
  }
  if (answer.empty() || HoldsBreak(answer)) return 0;
  if (answer[0] != '{') {
    if (scalar) *text = display;
    return 0;
  }
  *text = GraphListElementText(answer, member - 1);
  return 0;
}

}  // namespace

int GraphMemberText(const GraphPlotItem& item, int member, std::string* text) {
  if ((item.flags & kItemList) == 0) {
    *text = GraphEngineText(item.text);
    return 0;
  }
  return MemberOf(GraphEngineText(item.text), member, false, text);
}

int GraphMemberComponentTexts(const GraphPlotItem& item, int member, std::string texts[3], const char** variable) {
  for (int c = 0; c < 3; ++c) texts[c].clear();
  *variable = nullptr;
  std::string parts[2];
  const int count = item.IsParametric() ? 2 : 1;
  for (int c = 0; c < count; ++c) {
    const std::string& own = c == 0 ? item.text : item.secondText;
    if (const int code = MemberOf(GraphEngineText(own), member, true, &parts[c]); code != 0) return code;
    if (parts[c].empty()) return 0;
  }
  *variable = GraphComponentTextsOf(item.IsParametric(), parts[0], parts[1], texts);
  return 0;
}
