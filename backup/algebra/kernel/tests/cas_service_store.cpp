// Results written into the memory store: lists and matrices element by
// element, strings as text items, the names a command uses, a variable as
// text; and the items left behind when a write fails.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/eval/cas_var_bridge.h"
#include "backup/algebra/kernel/tests/bcd_test_values.h"
#include "backup/algebra/kernel/tests/cas_service_fixture.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/variables/mcs_list_items.h"

namespace {

using bcd_test::Describe;
using bcd_test::Matches;
using servicetest::Bytes;

constexpr char kMain[] = "main";

// Works on items in the main folder unless a test names another. The helpers read the memory store
// directly, so a result is judged by what was written and not by the service that wrote it.
class ServiceStoreTest : public servicetest::ServiceTest {
 protected:
  // Kind codes of the list's elements, in order.
  std::vector<int> ListKinds(const char* folder, const char* name) {
    std::vector<int> kinds;
    std::uint32_t count = 0;
    // A list that cannot be opened gives {-1}, so that it is not mistaken for an empty list, which
    // gives {}.
    if (McsGetListHeader(folder, name, nullptr, nullptr, nullptr, nullptr, &count) != 0) return {-1};
    for (std::uint32_t i = 0; i < count; ++i) {
      std::uint32_t size = 0;
      std::uint8_t* data = nullptr;
      int kind = 0;
      EXPECT_EQ(McsLocateListElement(folder, name, i, &size, &data, &kind), 0);
      kinds.push_back(kind);
    }
    return kinds;
  }

  // The kind is fetched but not compared, so tests check ListKinds as well before they trust the
  // value. A failed read is reported and leaves x zeroed.
  BcdReal RealElement(const char* folder, const char* name, std::uint32_t i) {
    BcdReal x{};
    int kind = 0;
    EXPECT_EQ(McsGetListElement(folder, name, sizeof x, i, &kind, &x), 0);
    return x;
  }
};

// With the last argument 0, r2.5 is stored as kind 1 and the complex number with two real parts as
// kind 2. The exact integer 7 and the name x both become expressions, kind 18.
TEST_F(ServiceStoreTest, ListElementsByKind) {
  const Bytes stored = Stored("(list r2.5 (c r1 r-1) 7 x)");
  ASSERT_EQ(CasStoreListVariable(kMain, "l", stored.data(), 0), 0);
  EXPECT_EQ(ListKinds(kMain, "l"), (std::vector<int>{1, 2, 18, 18}));
  EXPECT_TRUE(Matches(RealElement(kMain, "l", 0), "2.5"));

  // Approximated, the integer becomes a real; the name stays an expression.
  ASSERT_EQ(CasStoreListVariable(kMain, "l", stored.data(), 1), 0);
  EXPECT_EQ(ListKinds(kMain, "l"), (std::vector<int>{1, 2, 1, 18}));
  EXPECT_TRUE(Matches(RealElement(kMain, "l", 2), "7"));

  // The expression element reads back as the tree it was.
  std::uint32_t size = 0;
  std::uint8_t* data = nullptr;
  int kind = 0;
  ASSERT_EQ(McsLocateListElement(kMain, "l", 3, &size, &data, &kind), 0);
  // The copy is exactly as long as the located element, so printing it also shows that the element
  // is a complete stored expression by itself.
  const Bytes element(data, data + size);
  EXPECT_EQ(Printed(element.data()), "x");
}

// Code 2 answers a stored expression that is no list, code 4 a null pointer for the expression or
// the folder. The empty list is no refusal: it creates an item with no elements.
TEST_F(ServiceStoreTest, ListRefusals) {
  EXPECT_EQ(CasStoreListVariable(kMain, "l", Stored("(+ x 1)").data(), 0), 2);
  EXPECT_FALSE(numtest::Exists("l", kMain));
  EXPECT_EQ(CasStoreListVariable(kMain, "l", nullptr, 0), 4);
  EXPECT_EQ(CasStoreListVariable(nullptr, "l", Stored("(list 1)").data(), 0), 4);
  ASSERT_EQ(CasStoreListVariable(kMain, "l", Stored("(list)").data(), 0), 0);
  EXPECT_EQ(ListKinds(kMain, "l"), std::vector<int>{});
}

TEST_F(ServiceStoreTest, LockedItemGives47AndStaysAsItWas) {
  ASSERT_EQ(CasStoreListVariable(kMain, "l", Stored("(list r1)").data(), 0), 0);
  ASSERT_EQ(McsLockItem(kMain, "l"), 0);
  // The refused list differs from the stored one in both length and first value, so a partial
  // overwrite of either would show in the two checks below.
  EXPECT_EQ(CasStoreListVariable(kMain, "l", Stored("(list r2 r3)").data(), 0), 47);
  EXPECT_EQ(ListKinds(kMain, "l"), std::vector<int>{1});
  EXPECT_TRUE(Matches(RealElement(kMain, "l", 0), "1"));
  McsUnlockItem(kMain, "l");
}

TEST_F(ServiceStoreTest, FailedElementDeletesTheItem) {
  // A complex element whose imaginary part is no number cannot be stored
  // as a number: the list must not stay half written.
  ASSERT_EQ(CasStoreListVariable(kMain, "l", Stored("(list r1 (c r1 x) r3)").data(), 0), 4);
  EXPECT_FALSE(numtest::Exists("l", kMain));
}

TEST_F(ServiceStoreTest, FailedWriteIntoStatisticsListLeavesItEmptyAndReal) {
  const char list3[] = "\xE4\x5F";
  // The rest of the test depends on this. For a name that is not a statistics list, a failed write
  // deletes the item, as FailedElementDeletesTheItem shows, and there would be no header to read.
  ASSERT_EQ(CasIsSystemStatList("system", list3), 1);
  // A good write comes first, so the list holds two elements when the next one fails. The count of
  // 0 below then shows that the old elements are gone as well as the new ones.
  ASSERT_EQ(CasStoreListVariable("system", list3, Stored("(list r1 r2)").data(), 0), 0);
  ASSERT_EQ(CasStoreListVariable("system", list3, Stored("(list r1 (c r1 x))").data(), 0), 4);
  std::uint8_t type = 0;
  // Starts at 99 so that a header call which left the count alone could not pass for an empty
  // list.
  std::uint32_t count = 99;
  ASSERT_EQ(McsGetListHeader("system", list3, &type, nullptr, nullptr, nullptr, &count), 0);
  EXPECT_EQ(type, kListItemType);
  EXPECT_EQ(count, 0u);
  // A new element of the recreated list is a real one.
  ASSERT_EQ(McsInsertListElement("system", list3, 12, 0, 1), 0);
  EXPECT_EQ(ListKinds("system", list3), std::vector<int>{1});
}

// Both folder and name decide. E4 5D and E4 62 are accepted and E4 63 is just past the end; the
// same bytes under "main" are refused. A lone E4 has only the terminator after it, and the
// spelled-out "list1" does not count.
TEST_F(ServiceStoreTest, StatisticsListNames) {
  EXPECT_EQ(CasIsSystemStatList("system", "\xE4\x5D"), 1);
  EXPECT_EQ(CasIsSystemStatList("system", "\xE4\x62"), 1);
  EXPECT_EQ(CasIsSystemStatList("system", "\xE4\x63"), 0);
  EXPECT_EQ(CasIsSystemStatList("main", "\xE4\x5D"), 0);
  EXPECT_EQ(CasIsSystemStatList("system", "\xE4"), 0);
  EXPECT_EQ(CasIsSystemStatList("system", "list1"), 0);
}

TEST_F(ServiceStoreTest, MatrixElementsRowByRow) {
  // Two rows of three columns, so that swapped dimensions or elements stored column by column
  // would show in the checks.
  ASSERT_EQ(CasStoreMatrixVariable(kMain, "m", Stored("(mat (row r1 r2 x) (row r4 (c r5 r1) r6))").data(), 0), 0);
  std::uint32_t rows = 0;
  std::uint32_t columns = 0;
  ASSERT_EQ(McsGetMatrixDims(kMain, "m", nullptr, nullptr, nullptr, nullptr, &rows, &columns), 0);
  EXPECT_EQ(rows, 2u);
  EXPECT_EQ(columns, 3u);
  // One kind per element in the order of the tree: x is an expression, 18, at the end of row 0,
  // and the complex number is 2 in the middle of row 1.
  const int expected[2][3] = {{1, 1, 18}, {1, 2, 1}};
  for (std::uint32_t r = 0; r < 2; ++r) {
    for (std::uint32_t c = 0; c < 3; ++c) {
      std::uint32_t size = 0;
      std::uint8_t* data = nullptr;
      int kind = 0;
      ASSERT_EQ(McsLocateMatrixElement(kMain, "m", r, c, &size, &data, &kind), 0);
      EXPECT_EQ(kind, expected[r][c]) << r << "," << c;
    }
  }
  BcdReal x{};
  std::uint32_t size = 0;
  std::uint8_t* data = nullptr;
  int kind = 0;
  // Indices count from 0, so row 1, column 2 is the last element, r6.
  ASSERT_EQ(McsLocateMatrixElement(kMain, "m", 1, 2, &size, &data, &kind), 0);
  std::memcpy(&x, data, sizeof x);
  EXPECT_TRUE(Matches(x, "6")) << Describe(x);
}

// Code 2 stands for the wrong shape: a list, or a second row with one element where the first has
// two. Code 4 stands for a matrix without rows, an element that cannot be stored, and a null
// expression. None of the refused trees may leave an item behind.
TEST_F(ServiceStoreTest, MatrixRefusals) {
  EXPECT_EQ(CasStoreMatrixVariable(kMain, "m", Stored("(list 1 2)").data(), 0), 2);
  EXPECT_EQ(CasStoreMatrixVariable(kMain, "m", Stored("(mat)").data(), 0), 4);
  EXPECT_EQ(CasStoreMatrixVariable(kMain, "m", Stored("(mat (row r1 r2) (row r3))").data(), 0), 2);
  EXPECT_EQ(CasStoreMatrixVariable(kMain, "m", Stored("(mat (row r1 (c r1 x)))").data(), 0), 4);
  EXPECT_FALSE(numtest::Exists("m", kMain));
  EXPECT_EQ(CasStoreMatrixVariable(kMain, "m", nullptr, 0), 4);
}

TEST_F(ServiceStoreTest, StringItemSizes) {
  struct Case {
    // The size is the text with its terminator, rounded up to a multiple of 4: "abcd" takes 5
    // bytes and gets 8, while "abc" takes exactly 4 and needs no padding.
    const char* text;
    std::size_t size;
  } cases[] = {{"abcd", 8}, {"", 4}, {"abc", 4}, {"abcdefg", 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::uint8_t* stored = CasStringToStoredExpr(c.text);
    ASSERT_NE(stored, nullptr);
    // The length comes from the size word of the stored form. With a copy, the store call does not
    // depend on the returned pointer staying valid.
    const Bytes copy(stored, stored + CasReadStoredExprSize(stored));
    ASSERT_EQ(CasStoreStringVariable(kMain, "s", copy.data()), 0);
    const std::vector<std::uint8_t> data = Read(kMain, "s");
    ASSERT_EQ(data.size(), c.size);
    // Zeros first, then the text, so the comparison covers the terminator and the padding too.
    Bytes expected(c.size, 0);
    std::memcpy(expected.data(), c.text, std::strlen(c.text));
    EXPECT_EQ(data, expected);
    std::uint8_t type = 0;
    McsFindItem(kMain, "s", &type, nullptr, nullptr, nullptr);
    EXPECT_EQ(type, 5);
  }
  EXPECT_EQ(CasStoreStringVariable(kMain, "s", Stored("(+ x 1)").data()), 2);
  EXPECT_EQ(CasStoreStringVariable(kMain, nullptr, Stored("\"a\"").data()), 4);
}

// When code is not 0, names is ignored, since no list may exist then.
struct NamesCase {
  const char* text;
  CasErrorCode code;
  std::vector<std::string> names;
};

TEST_F(ServiceStoreTest, ListVariableNamesTable) {
  // A name used twice is listed once, as a in "a+b*a". A command without names still succeeds and
  // writes an empty list.
  const NamesCase cases[] = {
      {"a+b*a", 0, {"a", "b"}},
      {"x^2+yy", 0, {"x", "yy"}},
      {"3+4", 0, {}},
      {"2+", 2, {}},
      {"{p,q,p}", 0, {"p", "q"}},
  };
  for (const NamesCase& c : cases) {
    SCOPED_TRACE(c.text);
    // The row "3+4" leaves an empty list just before "2+" has to leave none; without this deletion
    // the check for a missing item would find the old one.
    McsDeleteItem(kMain, "names");
    ASSERT_EQ(CasListVariableNames(c.text, kMain, "names"), c.code);
    if (c.code != 0) {
      EXPECT_FALSE(numtest::Exists("names", kMain));
      continue;
    }
    std::uint32_t count = 0;
    ASSERT_EQ(McsGetListHeader(kMain, "names", nullptr, nullptr, nullptr, nullptr, &count), 0);
    ASSERT_EQ(count, c.names.size());
    for (std::uint32_t i = 0; i < count; ++i) {
      char field[8] = {};
      int kind = 0;
      ASSERT_EQ(McsGetListElement(kMain, "names", 8, i, &kind, field), 0);
      EXPECT_EQ(kind, 5);
      // strnlen stops at 8 because a name that fills the field would have no terminator.
      EXPECT_EQ(std::string(field, strnlen(field, 8)), c.names[i]);
      // The unused end of the field must be zero: for "yy" this compares the last 6 bytes.
      EXPECT_EQ(std::memcmp(field + c.names[i].size(), "\0\0\0\0\0\0\0\0", 8 - c.names[i].size()), 0);
    }
  }
  // A null command counts as success here, unlike the null arguments of the list, matrix and
  // string writers, which give 4.
  EXPECT_EQ(CasListVariableNames(nullptr, kMain, "names"), 0);
}

TEST_F(ServiceStoreTest, VariableTextPrintsTheStoredValue) {
  // Parsed but not evaluated, so the text expected below is the command as typed.
  const Bytes value = Command("y+1", false);
  ASSERT_EQ(CasWriteExprItem(value.data(), kMain, "v", static_cast<std::uint32_t>(value.size())), 0);
  const char* text = CasVariableText(kMain, "v");
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "y+1");
  EXPECT_EQ(CasVariableText(kMain, "nothing"), nullptr);
  EXPECT_EQ(CasVariableText(kMain, nullptr), nullptr);
}

}  // namespace
