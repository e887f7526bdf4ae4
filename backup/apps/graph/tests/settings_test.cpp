// The graph settings items and the view window record.
#include <gtest/gtest.h>

#include <cstring>

#include "backup/apps/graph/settings/graph_settings.h"
#include "backup/apps/graph/settings/view_window.h"
#include "backup/apps/graph/tests/graph_fixture.h"
#include "backup/memstore/variables/mcs_list_items.h"

namespace {

using graphtest::D;
using graphtest::Real;
using GraphSettings = graphtest::GraphTest;
using ViewWindow = graphtest::GraphTest;

// Reads one byte, 0 to 3, of a four-byte element straight from the system list instead of through
// the getters, so a test can see whether a setter touched the neighbouring bytes. Elements count
// from 0.
std::uint8_t ElementByte(const char* item, int index, int byte) {
  std::uint8_t bytes[4] = {};
  int kind = 0;
  EXPECT_EQ(McsGetListElement("system", item, 4, static_cast<std::uint32_t>(index), &kind, bytes), 0);
  return bytes[byte];
}

TEST_F(GraphSettings, ResetValuesAndOneByteSetters) {
  EXPECT_EQ(GraphGetActiveSheet(), 0);
  EXPECT_EQ(GraphGetControllerAuto(), 0);
  EXPECT_EQ(SysGetSetupFlag(31), 0);

  // Switching one flag on must leave the others alone: both getters beside it still read 0, and so
  // do bytes 1 and 3 of element 2.
  EXPECT_EQ(GraphSetYLog(1), 0);
  EXPECT_EQ(GraphGetYLog(), 1);
  EXPECT_EQ(GraphGetXLog(), 0);
  EXPECT_EQ(GraphGetAutoView(), 0);
  EXPECT_EQ(ElementByte("ViewWindow", 2, 1), 0);
  EXPECT_EQ(ElementByte("ViewWindow", 2, 3), 0);

  // The sequence view mode leaves the selection bytes of elements 1..3.
  const std::uint8_t selection[4] = {0, 1, 1, 0};
  // Bytes 1 and 2 are set by hand first, because a setter that wrote the whole element would clear
  // them.
  ASSERT_EQ(McsSetListElement("system", "Sequence", 4, 2, 5, selection), 0);
  EXPECT_EQ(SeqSetViewMode(3), 0);
  EXPECT_EQ(SeqGetViewMode(), 3);
  EXPECT_EQ(ElementByte("Sequence", 2, 1), 1);
  EXPECT_EQ(ElementByte("Sequence", 2, 2), 1);

  // The sheet number is kept in one byte and read back signed, so 200 comes out as 200 - 256 =
  // -56.
  EXPECT_EQ(GraphSetActiveSheet(200), 0);
  EXPECT_EQ(GraphGetActiveSheet(), 200 - 256);
}

TEST_F(GraphSettings, MissingItemsReadZeroAndRefuseWrites) {
  ASSERT_EQ(McsDeleteItem("system", "Graph3D"), 0);
  EXPECT_EQ(Graph3DGetActiveSheet(), 0);
  // The setter does not create the missing item: it gives 48, and the getter still reads 0
  // afterwards.
  EXPECT_EQ(Graph3DSetActiveSheet(2), 48);
  EXPECT_EQ(Graph3DGetActiveSheet(), 0);
}

// The limit is on the magnitude: 1E998 is refused with either sign, while 0 and the tiny 1E-999
// pass. Infinity and the undefined value are refused with the same code, 84.
TEST_F(ViewWindow, RangeCheck) {
  struct Row {
    const char* mantissa;
    int exponent;
    int code;
  } rows[] = {
      {"9.99999999999999", 997, 0}, {"1", 998, 84}, {"-1", 998, 84}, {"1", -999, 0}, {"0", 0, 0}, {"-7.7", 0, 0},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(GraphCheckRange(graphtest::Sci(row.mantissa, row.exponent)), row.code) << row.mantissa << "E" << row.exponent;
  }
  BcdReal special{};
  BcdMakePlusInfinity(special);
  EXPECT_EQ(GraphCheckRange(special), 84);
  BcdMakeUndefined(special);
  EXPECT_EQ(GraphCheckRange(special), 84);
}

TEST_F(ViewWindow, StoreAndLoadKeepEverySlotAndYdotTravelsThroughItsOwnVariable) {
  ViewWindowRecord r{};
  // Eleven different values, so that two slots exchanged on the way would show. The bytes are
  // compared, not rounded doubles.
  const char* values[kViewSlots] = {"-1", "2", "0.5", "0.02", "-3", "4", "0.25", "0.07", "0", "6", "0.1"};
  for (int i = 0; i < kViewSlots; ++i) r.v[i] = Real(values[i]);
  GraphStoreViewWindow(r);
  ViewWindowRecord back{};
  GraphLoadViewWindow(back);
  for (int i = 0; i < kViewSlots; ++i) EXPECT_EQ(std::memcmp(&back.v[i], &r.v[i], 12), 0) << i;
  BcdReal ydot{};
  ASSERT_EQ(McsReadItemBytes("system", "\xE4\xD0", 0, 12, ydot.bytes), 0);
  EXPECT_DOUBLE_EQ(D(ydot), 0.07);
}

TEST_F(ViewWindow, FitYRangeBetweenShortAndTallPanes) {
  ViewWindowRecord r{};
  GraphLoadViewWindow(r);  // the reset view: -3.8 .. 3.8, ydot 0.1
  // A last argument of 0 fits the range to the tall pane, 1 to the short one. Fifty dots of 0.1
  // are 5.0 on each side: 3.8 + 5.0 = 8.8, and the second call takes them off again. The dot size
  // stays.
  GraphFitYRange(r, 0, 0);
  EXPECT_DOUBLE_EQ(D(r.v[kViewYMin]), -8.8);
  EXPECT_DOUBLE_EQ(D(r.v[kViewYMax]), 8.8);
  EXPECT_DOUBLE_EQ(D(r.v[kViewYDot]), 0.1);
  GraphFitYRange(r, 0, 1);
  EXPECT_DOUBLE_EQ(D(r.v[kViewYMin]), -3.8);
  EXPECT_DOUBLE_EQ(D(r.v[kViewYMax]), 3.8);

  ViewWindowRecord logged{};
  GraphLoadViewWindow(logged);
  logged.v[kViewYMin] = Real("0");
  const ViewWindowRecord before = logged;
  // With the middle argument at 1 the whole record has to stay byte for byte as it was.
  GraphFitYRange(logged, 1, 0);
  EXPECT_EQ(std::memcmp(&before, &logged, sizeof logged), 0);

  // Narrowing a range beyond the limits puts the edge values in.
  ViewWindowRecord huge{};
  GraphLoadViewWindow(huge);
  huge.v[kViewYMin] = graphtest::Sci("-9", 997);
  huge.v[kViewYMax] = graphtest::Sci("9", 997);
  // Fifty dots of 1E997 are 5E998, more than the range itself and past the 1E998 that
  // GraphCheckRange refuses, so no plain subtraction can give usable ends.
  huge.v[kViewYDot] = graphtest::Sci("1", 997);
  GraphFitYRange(huge, 0, 1);
  const BcdReal top = graphtest::Sci("9.99999999999992", 996);
  const BcdReal bottom = graphtest::Sci("-9.99999999999992", 996);
  EXPECT_EQ(std::memcmp(&huge.v[kViewYMax], &top, 12), 0);
  EXPECT_EQ(std::memcmp(&huge.v[kViewYMin], &bottom, 12), 0);
}

TEST_F(ViewWindow, NamedCopiesAreCheckedOnRecall) {
  ViewWindowRecord r{};
  GraphLoadViewWindow(r);
  ASSERT_EQ(ViewWindowStoreList("main", "VW", r, 1, 0, 1), 0);
  ViewWindowRecord back{};
  // The flags start at -1, which none of the stored values is, so one left unwritten by the recall
  // would fail the checks.
  int xLog = -1, yLog = -1, autoView = -1;
  ASSERT_EQ(ViewWindowRecallList("main", "VW", back, &xLog, &yLog, &autoView), 0);
  EXPECT_EQ(std::memcmp(&back, &r, sizeof r), 0);
  EXPECT_EQ(xLog, 1);
  EXPECT_EQ(yLog, 0);
  EXPECT_EQ(autoView, 1);

  // Element 12 the real 1 instead of TRUE or FALSE.
  const BcdReal one = Real("1");
  ASSERT_EQ(McsSetListElement("main", "VW", 12, 12, 1, one.bytes), 0);
  EXPECT_EQ(ViewWindowRecallList("main", "VW", back, &xLog, &yLog, &autoView), 32);

  // Eleven view values and three flags make fourteen elements, so a list of 13 is refused. A
  // missing item gives the same code, 32.
  ASSERT_EQ(McsCreateList("main", "Short", 12, 13, 1), 0);
  EXPECT_EQ(ViewWindowRecallList("main", "Short", back, &xLog, &yLog, &autoView), 32);
  EXPECT_EQ(ViewWindowRecallList("main", "None", back, &xLog, &yLog, &autoView), 32);
}

}  // namespace
