// What a decimal worked out in 13-digit steps shows, given bounds on its
// exact value: it stands, or the digits the bounds fix replace it, or 0.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/tests/engine_fixture.h"
#include "backup/algebra/simplify/approx/cas_sure_digits.h"

namespace {

class SureDigitsOfBounds : public EngineTest {};

TEST_F(SureDigitsOfBounds, StepsValueStandsOrGivesWayToTheBounds) {
  // stands: the steps' value is kept; else the value shown instead (0 for
  // the exact zero).
  struct Row {
    const char* what;
    long double low;
    long double high;
    double stepped;
    bool stands;
    double shown;
  };
  const Row rows[] = {
      // A long sum whose terms' roundings gathered 460 units of its 13th
      // digit: the bounds fix all 13.
      {"off, 13 digits fixed", 5.93926785097645e-3L, 5.93926785097646e-3L, 5.939267850516e-3, false,
       5.939267850976e-3},
      {"right already", 5.93926785097645e-3L, 5.93926785097646e-3L, 5.939267850976e-3, true, 0},
      // A unit off: not proven off, but the bounds' rounding is the value's.
      {"a unit off, 13 digits fixed", 1.23456789012340L, 1.23456789012341L, 1.234567890124, false, 1.234567890123},
      {"wide bounds hold it", 1.2345678L, 1.2345679L, 1.234567850001, true, 0},
      {"off, 8 digits fixed", 1.23456780L, 1.23456781L, 1.2345, false, 1.2345678},
      {"negative, off", -2.574712591891049L, -2.574712591891047L, -2.574712591895, false, -2.574712591891},
      {"noise around 0", -1e-20L, 1e-20L, 1e-15, false, 0},
      {"0 stays", -1e-20L, 1e-20L, 0, true, 0},
      {"no digit fixed, not off", -1e-3L, 2e-3L, 1e-3, true, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    BcdReal stepped{};
    BcdFromDouble(row.stepped, stepped);
    CasNode* shown = CasSureDigitsOfBounds(CasBounds{row.low, row.high}, stepped);
    ASSERT_EQ(shown == nullptr, row.stands);
    if (shown == nullptr) continue;
    if (row.shown == 0) {
      EXPECT_EQ(shown->opcode, kOpInteger);
    } else {
      ASSERT_EQ(shown->opcode, kOpReal);
      EXPECT_EQ(BcdToDouble(shown->u.real), row.shown);
    }
    CasFreeTree(shown);
  }
}

}  // namespace
