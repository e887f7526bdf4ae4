// A graph's value at a point, the engine's where the compiled one may keep noise.

#include "backup/apps/graph/view/graph_settled_value.h"

#include <optional>

#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/apps/graph/view/graph_bcd.h"
#include "backup/apps/graph/view/graph_engine_slope.h"
#include "backup/apps/graph/view/graph_slope_quotient.h"
#include "backup/framework/numbers/bcd_val.h"

using namespace graphbcd;

// A plain substring search, so a longer name that ends in one of these, such as asin(, counts too.
bool GraphTextHasTrig(const std::string& text) {
  return text.find("sin(") != std::string::npos || text.find("cos(") != std::string::npos ||
         text.find("tan(") != std::string::npos;
}

// The value is both input and output: it stays as it came when it or s is not finite, when the
// text has no trig function, or when the engine's answer is not finite. All of these return 0, so
// 0 does not mean the value was replaced.
int GraphSettleTrigValue(const std::string& text, const char* variable, const BcdReal& s, BcdReal* value) {
  if (!Finite(*value) || !Finite(s) || text.empty() || !GraphTextHasTrig(text)) return 0;
  BcdReal exact{};
  if (const int code = GraphEngineValue(text, variable, s, &exact); code != 0) return code;
  if (Finite(exact)) *value = BcdValRound(exact, 13);
  return 0;
}

int GraphSettleParamPoint(const GraphPlotItem& item, const BcdReal& t, int angleUnit, BcdReal* x, BcdReal* y,
                          BcdReal* r) {
  std::string texts[3];
  const char* variable = GraphComponentTexts(item, texts);
  return GraphSettleParamTexts(texts, variable, !item.IsParametric(), t, angleUnit, x, y, r);
}

int GraphSettleParamTexts(const std::string texts[3], const char* variable, bool polar, const BcdReal& t,
                          int angleUnit, BcdReal* x, BcdReal* y, BcdReal* r) {
  // Switched only where it differs: a settings write marks the store
  // changed.
  std::optional<cas::ModeScope> angle;
  if (polar && CasGetAngleMode() != angleUnit) angle.emplace().AngleMode(angleUnit);
  BcdReal* values[3] = {x, y, r};
  for (int c = 0; c < 3; ++c) {
    // A null output or an empty text skips just that component. A break stops the loop but keeps
    // what was already settled: one at y leaves x replaced and r untouched.
    if (values[c] == nullptr || texts[c].empty()) continue;
    if (const int code = GraphSettleTrigValue(texts[c], variable, t, values[c]); code != 0) return code;
  }
  return 0;
}
