// Graph function items: names, relations, the finder's rules and checks,
// and storing that converts before it deletes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "backup/apps/graph/editor/graph_function_items.h"
#include "backup/apps/graph/tests/graph_fixture.h"
#include "backup/memstore/program/prg_item_header.h"

namespace {

using FunctionItems = graphtest::GraphTest;

bool Exists(const char* name) {
  return McsFindItem("system", name, nullptr, nullptr, nullptr, nullptr) == 0;
}

TEST_F(FunctionItems, NamesAndRelations) {
  struct Row {
    int kind;
    int n;
    const char* name;
    const char* relation;
  } rows[] = {
      {kPlotY, 100, "y100", "="},         {kPlotY, 0, "y", "="},
      {kPlotParam, 20, "xt20", "="},      {kPlotR, 3, "r3", "="},
      {kPlotX, 7, "x7", "="},             {kPlotYGreater, 1, "y1", ">"},
      {kPlotXLess, 2, "x2", "<"},         {kPlotYGreaterEq, 4, "y4", "\xEE\x13"},
      {kPlotXLessEq, 5, "x5", "\xEE\x12"}, {3122, 1, "", ""},
      {3135, 1, "", ""},
  };
  for (const Row& row : rows) {
    char name[12];
    GraphFunctionVarName(name, row.kind, row.n);
    EXPECT_STREQ(name, row.name) << row.kind;
    char relation[8] = "";
    GraphFunctionRelation(relation, row.kind);
    EXPECT_STREQ(relation, row.relation) << row.kind;
  }
}

TEST_F(FunctionItems, FinderTakesTheFirstItemAndYtOnlyAfterXt) {
  ASSERT_EQ(GraphStoreFunction(5, kPlotY, 0, "x^2", 1, 1, nullptr), 0);
  ASSERT_EQ(GraphStoreFunction(5, kPlotParam, 1, "t", 0, 0, nullptr), 0);  // yt5 deletes y5
  ASSERT_EQ(GraphStoreFunction(5, kPlotY, 0, "x^2", 1, 1, nullptr), 0);     // y5 deletes xt5 only
  EXPECT_TRUE(Exists("y5"));
  EXPECT_TRUE(Exists("yt5"));
  const char* b1 = nullptr;
  const char* b2 = nullptr;
  GraphFunctionAttr attr;
  ASSERT_EQ(GraphFindFunction(5, &b1, &b2, &attr), 1);
  EXPECT_STREQ(b1, "x^2");
  EXPECT_EQ(b2, nullptr);
  EXPECT_EQ(attr.kind, kPlotY);
  EXPECT_EQ(attr.lineStyle, 1);
  EXPECT_EQ(attr.selected, 1);

  ASSERT_EQ(GraphStoreFunction(7, kPlotParam, 1, "sin(t)", 2, 1, nullptr), 0);
  ASSERT_EQ(GraphFindFunction(7, &b1, &b2, &attr), 1);
  EXPECT_EQ(b1, nullptr);
  ASSERT_NE(b2, nullptr);
  EXPECT_EQ(attr.kind, kPlotParam);

  ASSERT_EQ(GraphStoreFunction(8, kPlotParam, 0, "cos(t)", 0, 0, nullptr), 0);
  ASSERT_EQ(GraphStoreFunction(8, kPlotParam, 1, "sin(t)", 3, 1, nullptr), 0);
  ASSERT_EQ(GraphFindFunction(8, &b1, &b2, &attr), 1);
  EXPECT_NE(b1, nullptr);
  EXPECT_NE(b2, nullptr);
  EXPECT_EQ(attr.lineStyle, 3);  // the yt word overrides the xt one

  attr.kind = 99;
  attr.selected = 1;
  EXPECT_EQ(GraphFindFunction(9, &b1, &b2, &attr), 0);
  EXPECT_EQ(attr.kind, 0);
  EXPECT_EQ(attr.lineStyle, 0);
  EXPECT_EQ(attr.selected, 0);
}

TEST_F(FunctionItems, BadTextKeepsTheOldFunction) {
  ASSERT_EQ(GraphStoreFunction(1, kPlotY, 0, "x+1", 0, 1, nullptr), 0);
  int position = -1;
  EXPECT_NE(GraphStoreFunction(1, kPlotR, 0, "\"x", 0, 1, &position), 0);
  EXPECT_TRUE(Exists("y1"));
  EXPECT_FALSE(Exists("r1"));
  // An empty text stores nothing.
  EXPECT_EQ(GraphStoreFunction(2, kPlotY, 0, "", 0, 1, nullptr), 0);
  EXPECT_FALSE(Exists("y2"));
}

TEST_F(FunctionItems, AttributeUpdatesReachBothParametricParts) {
  ASSERT_EQ(GraphStoreFunction(3, kPlotParam, 0, "cos(t)", 0, 0, nullptr), 0);
  ASSERT_EQ(GraphStoreFunction(3, kPlotParam, 1, "sin(t)", 0, 0, nullptr), 0);
  EXPECT_EQ(GraphSetSelected(3, 1), 0);
  EXPECT_EQ(GraphSetLineStyle(3, 4), 0);
  for (const char* name : {"xt3", "yt3"}) {
    std::uint32_t word = 0;
    ASSERT_EQ(TokReadItemWord12("system", name, &word), 0);
    const GraphFunctionAttr a = GraphAttrFromWord(word);
    EXPECT_EQ(a.selected, 1) << name;
    EXPECT_EQ(a.lineStyle, 4) << name;
    EXPECT_EQ(a.kind, kPlotParam) << name;
  }
  ASSERT_EQ(GraphStoreFunction(4, kPlotY, 0, "x", 0, 0, nullptr), 0);
  EXPECT_EQ(GraphSetKind(4, kPlotYLess), 0);
  const char* b1 = nullptr;
  const char* b2 = nullptr;
  GraphFunctionAttr attr;
  ASSERT_EQ(GraphFindFunction(4, &b1, &b2, &attr), 1);
  EXPECT_EQ(attr.kind, kPlotYLess);
  EXPECT_EQ(GraphSetSelected(50, 1), 48);
}

// A yt item left beside a y function (storing y5 deletes y, x, r and xt
// only) is no part of function 5: selecting the function or changing its
// line style leaves that item's word as it was.
TEST_F(FunctionItems, AttributeUpdatesLeaveAYtPartBesideAYFunction) {
  ASSERT_EQ(GraphStoreFunction(5, kPlotParam, 1, "sin(t)", 0, 0, nullptr), 0);
  ASSERT_EQ(GraphStoreFunction(5, kPlotY, 0, "x", 0, 0, nullptr), 0);
  EXPECT_EQ(GraphSetSelected(5, 1), 0);
  EXPECT_EQ(GraphSetLineStyle(5, 3), 0);
  std::uint32_t word = 0;
  ASSERT_EQ(TokReadItemWord12("system", "y5", &word), 0);
  EXPECT_EQ(GraphAttrFromWord(word).selected, 1);
  EXPECT_EQ(GraphAttrFromWord(word).lineStyle, 3);
  ASSERT_EQ(TokReadItemWord12("system", "yt5", &word), 0);
  EXPECT_EQ(GraphAttrFromWord(word).selected, 0);
  EXPECT_EQ(GraphAttrFromWord(word).lineStyle, 0);
  // With only the yt part stored, the function is that part.
  ASSERT_EQ(GraphStoreFunction(6, kPlotParam, 1, "t", 0, 0, nullptr), 0);
  EXPECT_EQ(GraphSetSelected(6, 1), 0);
  ASSERT_EQ(TokReadItemWord12("system", "yt6", &word), 0);
  EXPECT_EQ(GraphAttrFromWord(word).selected, 1);
}

// Items from a restored backup: a bad kind, a bad style, texts that run
// past the item's end, a header that does not fit: all count as missing.
TEST_F(FunctionItems, DamagedItemsCountAsMissing) {
  struct Row {
    std::vector<std::uint8_t> data;
    bool taken;
  };
  auto item = [](std::uint32_t word, const std::string& texts) {
    std::vector<std::uint8_t> d(16, 0);
    std::memcpy(d.data() + 12, &word, 4);
    d.insert(d.end(), texts.begin(), texts.end());
    while (d.size() % 4 != 0) d.push_back('z');
    return d;
  };
  const Row rows[] = {
      {item(GraphAttrWord({kPlotY, 0, 1}), std::string("x\0x+1\0", 6)), true},
      {item(GraphAttrWord({3122, 0, 1}), std::string("x\0x+1\0", 6)), false},
      {item(GraphAttrWord({3135, 0, 1}), std::string("x\0x+1\0", 6)), false},
      {item(GraphAttrWord({kPlotY, 6, 1}), std::string("x\0x+1\0", 6)), false},
      {item(GraphAttrWord({kPlotY, 0, 1}), std::string("x\0x+1zz", 7)), false},  // body without its NUL
      {item(GraphAttrWord({kPlotY, 0, 1}), std::string("xxxx")), false},         // variables without NUL
      {std::vector<std::uint8_t>(12, 0), false},                                 // header cut short
  };
  for (const Row& row : rows) {
    McsDeleteItem("system", "y1");
    ASSERT_EQ(McsWriteItem("system", "y1", memstore::kItemTypeFunction, static_cast<std::uint32_t>(row.data.size()),
                           row.data.data()),
              0);
    const char* b1 = nullptr;
    const char* b2 = nullptr;
    GraphFunctionAttr attr;
    EXPECT_EQ(GraphFindFunction(1, &b1, &b2, &attr), row.taken ? 1 : 0) << row.data.size();
    if (row.taken) {
      EXPECT_STREQ(b1, "x+1");
    }
  }
}

}  // namespace
