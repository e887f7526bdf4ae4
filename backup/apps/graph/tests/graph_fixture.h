#pragma once
// A started core (engine, memory store with the graph settings and view
// variables reset) for the graph tests, with helpers for decimal values
// and the view variables.
#include <gtest/gtest.h>

#include <string>

#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/decimal/bcd_real.h"
#include "backup/algebra/kernel/number_text/txt_number_parse.h"
#include "backup/apps/graph/settings/view_window.h"
#include "backup/core/core_startup.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/system/sys_setup_flags.h"

namespace graphtest {

inline BcdReal Real(const char* text) {
  BcdReal v{};
  TxtParseReal(text, v);
  return v;
}

// mantissa (d.ddd, d not 0) x 10^exponent: the exponent word written as
// the stored form has it (BCD of 1000 + e, 0x5000 added when negative).
inline BcdReal Sci(const char* mantissa, int exponent) {
  BcdReal v = Real(mantissa);
  const bool negative = mantissa[0] == '-';
  const int biased = 1000 + exponent;
  int bcd = 0;
  for (int shift = 0, n = biased; n > 0; shift += 4, n /= 10) bcd |= (n % 10) << shift;
  BcdSetExponentWord(v, static_cast<std::uint16_t>(bcd + (negative ? kBcdNegativeWord : 0)));
  return v;
}

inline double D(const BcdReal& v) { return BcdToDouble(v); }

// Writes a view variable by record slot.
inline void WriteView(int slot, const char* text) {
  char name[3];
  GraphCodeName(kViewVariableCodes[slot], name);
  const BcdReal v = Real(text);
  ASSERT_EQ(McsWriteItemBytes("system", name, 0, 12, v.bytes), 0) << slot;
}
inline BcdReal ReadView(int slot) {
  ViewWindowRecord r{};
  GraphLoadViewWindow(r);
  return r.v[slot];
}

class GraphTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(SysStartCore(1), 0);
    SysSetSetupFlag(2, 1);  // radians
  }
  void TearDown() override { SysStopCore(); }

  static void SetView(int slot, const char* text) { WriteView(slot, text); }
  static BcdReal GetView(int slot) { return ReadView(slot); }
};

}  // namespace graphtest
