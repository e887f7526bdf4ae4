// The shared value helpers: value text, list elements (nesting kept
// together), token form, expression arithmetic and item checks.
#include <gtest/gtest.h>

#include "backup/apps/graph/tests/app_pane_fixture.h"
#include "backup/apps/graph/tests/graph_fixture.h"
#include "backup/apps/graph/windows/graph_value_helpers.h"
#include "backup/memstore/messages/language.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/text/calc_string.h"
#include "backup/memstore/variables/mcs_list_items.h"

namespace {

using graphtest::D;
using ValueHelpers = graphtest::GraphTest;

TEST_F(ValueHelpers, ValueTexts) {
  BcdReal v{};
  EXPECT_EQ(GraphParseValueText("2+3", &v, true), 0);
  EXPECT_EQ(D(v), 5.0);
  // v still holds 5 from the parse above, so the two checks below show that a failed parse
  // overwrites it with error value 3 besides returning 32.
  EXPECT_EQ(GraphParseValueText("novalue", &v, true), 32);
  EXPECT_EQ(BcdKindOf(v), BcdKind::Error);
  EXPECT_EQ(BcdErrorCode(v), 3);
  EXPECT_EQ(GraphParseValueText("1+", &v, true), 2);
  // The square root of -4 is not real and a BcdReal holds no imaginary part, so in this mode the
  // text is refused with 17.
  SysSetSetupFlag(3, 2);  // Complex
  EXPECT_EQ(GraphParseValueText("(-4)^(1/2)", &v, true), 17);
}

// Indexes count from 0; -1 takes the last element and an index past the end gives an empty text.
// Commas inside parentheses or quotes do not split: {max(1,2),5} has two elements, so index 1 is
// 5.
TEST_F(ValueHelpers, ListElementsKeepTheirNesting) {
  struct Row {
    const char* list;
    int index;
    const char* element;
  } rows[] = {
      {"{1,2,3}", 0, "1"},           {"{1,2,3}", 2, "3"},        {"{1,2,3}", 3, ""},
      {"{1,2,3}", -1, "3"},          {"{max(1,2),5}", 0, "max(1,2)"}, {"{max(1,2),5}", 1, "5"},
      {"{(1+2)*3,4}", 0, "(1+2)*3"},  {"{\"a,b\",7}", 1, "7"},
  };
  for (const Row& row : rows) EXPECT_EQ(GraphListElementText(row.list, row.index), row.element) << row.list;
}

TEST_F(ValueHelpers, TokenFormBothWays) {
  CalcString tokens;
  int status = -1;
  TokStringToTokenForm(tokens, CalcString("sin(x)"), &status);
  EXPECT_EQ(status, 0);
  EXPECT_GT(tokens.ByteLength(), 0);
  CalcString back;
  TokStringFromTokenForm(back, tokens.Text());
  EXPECT_STREQ(back.Text(), "sin(x)");
  // back still holds sin(x) from the call above, so this shows that empty input clears the target.
  TokStringFromTokenForm(back, "");
  EXPECT_STREQ(back.Text(), "");
}

TEST_F(ValueHelpers, ExpressionArithmetic) {
  ExpressionHandle a;
  a.InitFromInt(6);
  ExpressionHandle b;
  b.InitFromInt(3);
  // 6 and 3 expose swapped operands: 3 - 6 would be -3, 3 / 6 would be 0.5 and 3^6 would be 729.
  EXPECT_EQ(D(ExprAdd(a, b).ToReal()), 9.0);
  EXPECT_EQ(D(ExprSubtract(a, b).ToReal()), 3.0);
  EXPECT_EQ(D(ExprMultiply(a, b).ToReal()), 18.0);
  EXPECT_EQ(D(ExprDivide(a, b).ToReal()), 2.0);
  EXPECT_EQ(D(ExprPower(a, b).ToReal()), 216.0);
}

TEST_F(ValueHelpers, ItemsAndSheetNames) {
  EXPECT_EQ(GraphItemExists("main", "none"), 0);
  EXPECT_EQ(GraphRefuseLockedItem("main", "none"), 0);
  ASSERT_EQ(McsCreateMatrix("main", "M", 12, 1, 2, 1), 0);
  const BcdReal seven = graphtest::Real("7");
  // This call counts rows and columns from 0 but GraphReadMatrixReal from 1, so the element
  // written at 0, 1 is read back at 1, 2. The matrix has one row, so reading row 2 gives 4.
  ASSERT_EQ(McsSetMatrixElement("main", "M", 12, 0, 1, 1, seven.bytes), 0);
  BcdReal v{};
  EXPECT_EQ(GraphReadMatrixReal("main", "M", 1, 2, &v), 0);
  EXPECT_EQ(D(v), 7.0);
  EXPECT_EQ(GraphReadMatrixReal("main", "M", 2, 1, &v), 4);

  // Sheet names still reading the old word follow the language; a name the
  // user gave stays.
  char old2[16] = "Blatt2";
  char user[16] = "Blatt7";
  ASSERT_EQ(McsSetListElement("system", "Sheet", 16, 1, 5, old2), 0);
  ASSERT_EQ(McsSetListElement("system", "Sheet", 16, 2, 5, user), 0);
  GraphRenameDefaultSheets("Blatt");
  // One zeroed byte more than the 16 of an element, so the text stays terminated even if a name
  // fills them all.
  char got[17] = {};
  int kind = 0;
  ASSERT_EQ(McsGetListElement("system", "Sheet", 16, 1, &kind, got), 0);
  EXPECT_EQ(std::string(got), std::string(SysMessageText(774)) + "2");
  ASSERT_EQ(McsGetListElement("system", "Sheet", 16, 2, &kind, got), 0);
  EXPECT_STREQ(got, "Blatt7");
}

// Store targets are refused, with "Locked or Protected" shown, when the
// item is locked or of a kind with bit 0x40 (programs, functions, pictures,
// graph memories); missing and plain items pass without a message.
using LockedTargets = graphtest::AppPaneTest;

TEST_F(LockedTargets, LockedAndProtectedKindsAreRefusedWithAMessage) {
  const BcdReal one = graphtest::Real("1");
  const std::uint8_t picture[16] = {};
  ASSERT_EQ(McsWriteItem("main", "plain", 1, 12, one.bytes), 0);
  ASSERT_EQ(McsWriteItem("main", "locked", 1, 12, one.bytes), 0);
  ASSERT_EQ(McsLockItem("main", "locked"), 0);
  // 77 is 0x4D, which has bit 0x40 set. Kind 1 has not, so "plain" and "locked" differ only by the
  // lock.
  ASSERT_EQ(McsWriteItem("main", "pict", 77, sizeof picture, picture), 0);
  struct Case {
    const char* name;
    int refused;
  } const cases[] = {{"none", 0}, {"plain", 0}, {"locked", 1}, {"pict", 1}};
  for (const Case& c : cases) {
    // Made anew for each case, so Closed counts that case's boxes alone; refused is both the
    // expected answer and the expected number of boxes.
    graphtest::ModalSteps boxes({});
    EXPECT_EQ(GraphRefuseLockedItem("main", c.name), c.refused) << c.name;
    EXPECT_EQ(boxes.Closed(), c.refused) << c.name;
  }
}

}  // namespace
