// A table value checked against the engine's exact working.

#include "backup/apps/graph/view/graph_value_digits.h"

#include <cmath>
#include <optional>

#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/apps/graph/view/graph_bcd.h"
#include "backup/apps/graph/view/graph_engine_slope.h"
#include "backup/framework/numbers/bcd_val.h"

using namespace graphbcd;

namespace {

// Values above this size come from parts no larger than themselves in
// the texts a table meets; the check is for what a cancellation leaves.
constexpr double kSmall = 1e-3;

bool Same(const BcdReal& a, const BcdReal& b) { return BcdValIsZero(Sub(a, b)) != 0; }

// Apart by more than a unit or two of the 13th digit.
bool Parted(const BcdReal& a, const BcdReal& b) {
  const double x = BcdToDouble(a);
  const double y = BcdToDouble(b);
  return std::fabs(x - y) > 2e-12 * std::fabs(y);
}

}  // namespace

int GraphAgreedValue(const std::string& text, const char* variable, const BcdReal& s, int angleUnit,
                     BcdReal* value) {
  if (!Finite(*value) || !Finite(s) || text.empty() || std::fabs(BcdToDouble(*value)) >= kSmall) return 0;
  // Switched only where it differs: a settings write marks the store
  // changed, and a table would take that for a reason to generate again.
  std::optional<cas::ModeScope> angle;
  if (CasGetAngleMode() != angleUnit) angle.emplace().AngleMode(angleUnit);
  BcdReal exact{};
  if (const int code = GraphExactValue(text, variable, s, &exact); code != 0) return code;
  if (Finite(exact)) {
    *value = exact;
    return 0;
  }
  BcdReal engine{};
  if (const int code = GraphEngineValue(text, variable, s, &engine); code != 0) return code;
  if (!Finite(engine) || IsZero(*value) || IsZero(engine)) return 0;
  // Agreeing to within a unit or two of the 13th digit, the compiled value
  // stands as it is.
  if (!Parted(*value, engine)) return 0;
  for (int digits = 12; digits >= 1; --digits) {
    const BcdReal rounded = BcdValRound(*value, digits);
    if (Same(rounded, BcdValRound(engine, digits))) {
      *value = rounded;
      return 0;
    }
  }
  return 0;
}
