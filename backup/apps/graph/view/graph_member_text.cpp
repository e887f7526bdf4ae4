// One member of a list-valued function as its own text.

#include "backup/apps/graph/view/graph_member_text.h"

#include "backup/apps/graph/view/graph_engine_slope.h"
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

}  // namespace

int GraphMemberText(const GraphPlotItem& item, int member, std::string* text) {
  *text = GraphEngineText(item.text);
  if ((item.flags & kItemList) == 0) return 0;
  std::string answer;
  if (member >= 1 && !text->empty() && !HoldsBreak(*text)) {
    if (const int code = GraphEngineAnswerText(*text, &answer); code != 0) {
      text->clear();
      return code;
    }
  }
  text->clear();
  if (answer.empty() || answer[0] != '{' || HoldsBreak(answer)) return 0;
  *text = GraphListElementText(answer, member - 1);
  return 0;
}
