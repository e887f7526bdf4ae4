// Catalog order, key letters, catalog pages and the library function list.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "backup/memstore/tokens/catalog_order.h"
#include "backup/memstore/tokens/catalog_page.h"
#include "backup/memstore/tests/store_fixture.h"
#include "testing/hex.h"

namespace {

using namespace memstore;

using testsupport::EscapedText;

// Reduces a comparison result to -1, 0 or 1, so the rows below can state an order without fixing
// its magnitude.
int SignOf(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

// The rows fix how the groups follow each other: names starting with ASCII letters come before "+"
// and "(", and the one-character names \xEE\x03, \xEE\x02^ and \xEE\x01 sort among the letters.
// \xEE\x03, for example, falls between "dim" and "Else".
TEST(CatalogOrder, GroupsAndLetters) {
  struct Row {
    std::string a, b;
    int order;  // sign of TokCatalogOrder
  } rows[] = {
      {"A", "a", -1},
      {"ab", "AC", 1},  // the first differing byte decides: 'a' after 'A'
      {"ab", "ac", -1},
      {"Ab", "ac", -1},
      {"abs", "abs", 0},
      {"ab", "abc", -1},
      {"Z", "\xEC\x41", -1},
      {"a", "(", -1},
      {"\xEE\x03", "Else", -1},
      {"dim", "\xEE\x03", -1},
      {"Else", "\xEE\x02^", -1},
      {"\xEE\x02^", "eigVc", -1},
      {"If", "\xEE\x01", -1},
      {"\xEE\x01", "int", -1},
      {"If", "int", -1},
      {"+", "\xEE\x10", -1},
      {"^2", "^", 1},
      {"zeta", "+", -1},
      {"\xEE\x05", "(", -1},
      {"\xEC\x41", "\xED\x41", -1},
      {"\xEC\x42", "\xED\x41", 1},
      {"(", "\xEE\x20", -1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(EscapedText(r.a) + " vs " + EscapedText(r.b));
    EXPECT_EQ(SignOf(TokCatalogOrder(r.a.c_str(), r.b.c_str())), r.order);
    // Swapping the arguments must flip the sign; an order that is not antisymmetric would make
    // sorting and searching the lists unreliable.
    EXPECT_EQ(SignOf(TokCatalogOrder(r.b.c_str(), r.a.c_str())), -r.order);
  }
  // A result of -100 marks a difference in kind rather than in a byte value. It is close to real
  // byte differences: "ab" against "abc" gives 0 - 'c', which is -99.
  EXPECT_EQ(TokCatalogCompare("Z", "\xEC\x41"), -100);
  EXPECT_EQ(TokCatalogCompare("a", "("), -100);
  EXPECT_EQ(TokCatalogCompare("(", "\xEE\x20"), -100);
  EXPECT_EQ(TokCatalogCompare("ab", "abc"), -'c');
}

// Zero means the name belongs under the key, a negative result that it sorts before the key, and a
// positive one that it sorts after. Letter case is ignored, and symbols lie beyond the letters, so
// "+" against 'Z' gives 100 while "sin" against '*' gives -100.
TEST(CatalogOrder, KeyMatch) {
  struct Row {
    std::string name;
    int key;
    int result;
  } rows[] = {
      {"sin", 'S', 0},     {"Send", 'S', 0},    {"sin", 'T', -100},  {"sin", 'A', 100},
      {"+", 'Z', 100},     {"+", '*', 0},       {"sin", '*', -100},  {"\xEE\x03", 'E', 0},
      {"\xEE\x02^", 'E', 0}, {"\xEE\x01", 'I', 0}, {"", 0, 0},        {"a", 0, -100},
      {"a", '1', -100},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(EscapedText(r.name) + " key " + std::to_string(r.key));
    EXPECT_EQ(TokCatalogKeyMatch(r.name.c_str(), r.key), r.result);
  }
}

TEST(CatalogPage, BuiltInListsHaveTheirSizesAndOrder) {
  // Indexed by kind. Kind 3 has no built-in list, so its -1 is a filler that the loop skips. Kind
  // 4 joins the other three: 145 + 180 + 286 = 611.
  const int sizes[] = {145, 180, 286, -1, 611};
  for (int kind : {0, 1, 2, 4}) {
    SCOPED_TRACE(kind);
    int count = 0;
    const CatalogEntry* list = CatalogBuiltInList(kind, &count);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(count, sizes[kind]);
    for (int k = 0; k + 1 < count; ++k) {
      EXPECT_LE(TokCatalogOrder(list[k].name, list[k + 1].name), 0) << EscapedText(list[k].name) << " " << EscapedText(list[k + 1].name);
    }
    char page[kCatalogPageBytes];
    int start = 0;
    // The return value is the length of the whole list, not the number of rows placed on the page.
    EXPECT_EQ(TokFillCatalogPage(page, nullptr, kind, 0, &start), count);
  }
  // Starts at -1 so that the check for 0 proves the count is written even when no list is
  // returned.
  int count = -1;
  EXPECT_EQ(CatalogBuiltInList(3, &count), nullptr);
  EXPECT_EQ(count, 0);
}

// Cuts a page into its fixed-width rows. strnlen keeps a row without a terminator from running
// into the next one, and the check on the last byte then reports it.
std::vector<std::string> Rows(const char* page) {
  std::vector<std::string> rows;
  for (int r = 0; r < kCatalogRows; ++r) {
    const char* row = page + r * kCatalogRowBytes;
    rows.emplace_back(row, strnlen(row, kCatalogRowBytes));
    EXPECT_EQ(row[kCatalogRowBytes - 1], 0) << "row " << r << " not terminated";
  }
  return rows;
}

// Searches a kind's list for the row text a name gets.
std::string RowOf(int kind, const std::string& name) {
  int count = 0;
  const CatalogEntry* list = CatalogBuiltInList(kind, &count);
  for (int k = 0; k < count; ++k) {
    if (name == list[k].name) {
      char page[kCatalogPageBytes];
      // With key 0 the page begins at the given index, so entry k lands in the first row.
      int start = k;
      TokFillCatalogPage(page, nullptr, kind, 0, &start);
      return Rows(page)[0];
    }
  }
  return "<missing>";
}

// Names are looked up as the list stores them, and the padding is added when the page is filled:
// "sin" gains a parenthesis, "For" a trailing space and "To" a space on both sides. That is why
// looking up " To " finds nothing.
TEST(CatalogPage, DisplayForms) {
  struct Row {
    int kind;
    std::string name;
    std::string row;
  } rows[] = {
      {0, "sin", "sin("},          {0, "\xEE\x02^", "\xEE\x02^("}, {0, "select", "<missing>"},
      {0, "\xE0\xB4", "<missing>"}, {1, "xmin", "xmin"},            {1, "Seed", "<missing>"},
      {1, "a\xEC\xFE\xEC\xF1", "<missing>"}, {1, "a\xEC\xFE", "a\xEC\xFE"},
      {2, "To", " To "},           {2, "For", "For "},             {2, "Step", "Step "},
      {2, "LogP", "LogP "},        {2, "Cls", "Cls"},              {2, "PlotOn", "PlotOn "},
      {2, "Return", "Return "},    {2, "ViewWindow", "ViewWindow "}, {2, "and", " and "},
      {2, "+", "+"},               {2, "\xEE\x03", "\xEE\x03"},    {2, "Done", "<missing>"},
      {2, "DefaultListEditor", "DefaultListEditor"},
      {4, "sin", "sin("},          {4, "xmin", "xmin"},            {4, " To ", "<missing>"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.kind) + " " + EscapedText(r.name));
    EXPECT_EQ(EscapedText(RowOf(r.kind, r.name)), EscapedText(r.row));
  }
}

TEST(CatalogPage, KeySearchesTheStart) {
  char page[kCatalogPageBytes];
  int start = 99;
  const int count = TokFillCatalogPage(page, nullptr, 0, 'S', &start);
  EXPECT_EQ(count, 145);
  ASSERT_GE(start, 0);
  std::vector<std::string> rows = Rows(page);
  EXPECT_TRUE(rows[0][0] == 's' || rows[0][0] == 'S') << rows[0];
  int previous = start - 1;
  int listCount = 0;
  const CatalogEntry* list = CatalogBuiltInList(0, &listCount);
  // The entry just before the start must still sort before 'S', which shows that the search stops
  // at the first match and not somewhere inside the S names.
  EXPECT_LT(TokCatalogKeyMatch(list[previous].name, 'S'), 0);

  // The last page holds fewer than seven rows; the rest stays zero.
  start = listCount - 2;
  // Of 145 entries this starts at index 143, so entries 143 and 144 take rows 0 and 1.
  TokFillCatalogPage(page, nullptr, 0, 0, &start);
  rows = Rows(page);
  EXPECT_FALSE(rows[1].empty());
  for (int r = 2; r < kCatalogRows; ++r) EXPECT_TRUE(rows[r].empty());

  // No entry at or after the key: empty page, start -1.
  const char caller[] = "abc\0\0\0\0\0\0" "\0\0\0\0\0\0\0\0\0";
  start = 5;
  // Filling the page with 'x' makes the zero check below prove that the page is cleared even when
  // there is nothing to show.
  std::memset(page, 'x', sizeof(page));
  // Kind 3 holds the caller's names alone. "abc" sorts before 'B', so the search fails, yet the
  // returned total is still 1.
  EXPECT_EQ(TokFillCatalogPage(page, caller, 3, 'B', &start), 1);
  EXPECT_EQ(start, -1);
  for (char c : page) EXPECT_EQ(c, 0);
  EXPECT_EQ(TokFillCatalogPage(page, nullptr, 7, 0, &start), 0);
}

TEST(CatalogPage, EverythingMergesTheCallersList) {
  // Three slots for two names: the zeroed third slot ends the list.
  char caller[3 * kCatalogNameSlotBytes] = {};
  std::memcpy(caller, "myfn", 4);
  std::memcpy(caller + kCatalogNameSlotBytes, "zz", 2);
  char page[kCatalogPageBytes];
  int start = 0;
  EXPECT_EQ(TokFillCatalogPage(page, caller, 4, 0, &start), 613);
  // Walk every page: both caller names appear once, in order, with '('.
  std::vector<std::string> all;
  // start is both the loop counter and the in-out argument, which works because a call with key 0
  // leaves a valid start as it is. The 613 rows need 88 pages, the last one with 4 rows.
  for (start = 0; start < 613; start += kCatalogRows) {
    TokFillCatalogPage(page, caller, 4, 0, &start);
    for (const std::string& row : Rows(page)) {
      if (!row.empty()) all.push_back(row);
    }
  }
  ASSERT_EQ(all.size(), 613u);
  int myfn = -1;
  for (size_t k = 0; k < all.size(); ++k) {
    if (all[k] == "myfn(") myfn = static_cast<int>(k);
  }
  ASSERT_GT(myfn, 0);
  // Case is ignored between different letters, so "myfn" falls after "mRowAdd" and before "NDist".
  EXPECT_EQ(all[static_cast<size_t>(myfn) - 1], "mRowAdd(");
  EXPECT_EQ(all[static_cast<size_t>(myfn) + 1], "NDist");
  // zz is the last name that starts with a letter; symbols follow it.
  size_t zz = 0;
  for (size_t k = 0; k < all.size(); ++k) {
    if (all[k] == "zz(") zz = k;
  }
  ASSERT_LT(zz + 1, all.size());
  // Some entries are shown with a leading space, so the character after it is the one to test.
  const char next = all[zz + 1][0] == ' ' ? all[zz + 1][1] : all[zz + 1][0];
  EXPECT_FALSE((next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z')) << all[zz + 1];
  EXPECT_EQ(TokFillCatalogPage(page, caller, 3, 0, &start), 2);
}

class LibraryList : public storetest::StoreTest {};

TEST_F(LibraryList, ListsFunctionItemsInCatalogOrder) {
  // The last argument is the item type. Type 72 items are listed, while "prog" with type 71 must
  // be left out.
  for (const char* name : {"beta", "Alpha", "gamma", "alpha"}) ASSERT_EQ(Put("library", name, 8, 1, 72), 0);
  ASSERT_EQ(Put("library", "prog", 8, 1, 71), 0);
  char* list = TokLibraryFunctionList();
  ASSERT_NE(list, nullptr);
  std::vector<std::string> names;
  // The list is a run of fixed-size slots ended by one whose first byte is zero. The names are
  // copied out here because the list is released right after the loop.
  for (const char* slot = list; slot[0] != 0; slot += kCatalogNameSlotBytes) names.emplace_back(slot);
  TokFreeLibraryList(list);
  EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "alpha", "beta", "gamma"}));
}

TEST_F(LibraryList, EmptyLibraryGivesAnEmptyList) {
  char* list = TokLibraryFunctionList();
  // An empty library still yields an allocated list holding just the end mark, so null does not
  // stand for "no functions", and this list has to be released as well.
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list[0], 0);
  TokFreeLibraryList(list);
}

}  // namespace
