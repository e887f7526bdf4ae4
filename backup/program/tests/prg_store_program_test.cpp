// Program and function items written from the editor's texts: the bytes
// against an independent builder of the item layout, what compiles, and
// what is refused without touching the stored item.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "backup/core/core_startup.h"
#include "backup/memstore/program/prg_item_header.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/store/mcs_le_bytes.h"
#include "backup/program/prg_core_start.h"
#include "backup/program/prg_runner.h"
#include "backup/program/prg_store_program.h"

#ifndef PROGRAM_TEST_DIR
// The default is relative, so the vectors file is found only when the tests run from the directory
// that holds backup; a build can define the macro to lift this.
#define PROGRAM_TEST_DIR "backup/program/tests"
#endif

namespace {

// Turns pairs of hex digits into bytes, so 312B32 becomes 1+2. A lone dash stands for no bytes,
// because reading fields with >> cannot yield an empty one; an odd last digit is ignored.
std::string FromHex(const std::string& hex) {
  std::string out;
  if (hex == "-") return out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

// Copies the item's bytes out of the store, so a test can compare them after later writes. A
// missing item gives an empty vector, which the size checks in the tests then catch.
std::vector<std::uint8_t> Item(const char* name, std::uint8_t* type = nullptr) {
  std::uint8_t* data = nullptr;
  std::uint32_t size = 0;
  if (McsFindItem("main", name, type, nullptr, &data, &size) != 0) return {};
  return {data, data + size};
}

class StoreProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(SysStartCore(0), 0);
    ASSERT_EQ(PrgStartProgramCore(), 1);
  }
  void TearDown() override { SysStopCore(); }
};

TEST_F(StoreProgram, BytesAgreeWithTheLayoutBuilder) {
  std::ifstream in(std::string(PROGRAM_TEST_DIR) + "/store_program_vectors.txt");
  ASSERT_TRUE(in) << "store_program_vectors.txt";
  std::string line;
  int rows = 0;
  // Each line holds a kind, then body, params and expected bytes in hex. All rows store under the
  // name p, so each write after the first replaces an item.
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    int kind = 0;
    std::string body;
    std::string params;
    std::string expected;
    fields >> kind >> body >> params >> expected;
    body = FromHex(body);
    params = FromHex(params);
    expected = FromHex(expected);
    ASSERT_EQ(PrgStoreProgram("main", "p", kind, body.c_str(), params.c_str()), 0) << line;
    std::uint8_t type = 0;
    const std::vector<std::uint8_t> item = Item("p", &type);
    ASSERT_GE(item.size(), 12U) << line;
    EXPECT_EQ(type, memstore::kItemTypeProgram) << line;
    std::string got(item.begin(), item.end());
    if (kind != memstore::kProgramKindWord0) {
      // Word 1 and the token form are the compiler's: compare word 0, word
      // 2 and the text area, and expect a token form after it.
      const std::uint32_t textLen = memstore::LoadLe32(item.data());
      EXPECT_NE(memstore::LoadLe32(item.data() + 4), 0U) << line;
      // All three substr calls read the old got before the assignment. With a text of 3 bytes, 4 +
      // 4 + 3 = 11 bytes remain to compare, and the token form behind the text is dropped.
      got = got.substr(0, 4) + got.substr(8, 4) + got.substr(12, textLen);
    }
    EXPECT_EQ(got, expected) << line;
    EXPECT_NE(McsFindItem("@APLWORK", "p", nullptr, nullptr, nullptr, nullptr), 0) << "trial item left: " << line;
    ++rows;
  }
  // Without this an empty vectors file would pass, since the loop would compare nothing.
  EXPECT_GT(rows, 10);
}

TEST_F(StoreProgram, AStoredProgramRunsAndATextOnlyItemDoesNot) {
  ASSERT_EQ(PrgStoreProgram("main", "p", 0, "1+2", ""), 0);
  EXPECT_EQ(PrgRunProgram("main", "p", ""), 0);
  ASSERT_EQ(PrgStoreProgram("main", "t", 2, "1+2", ""), 0);
  int kind = -1;
  EXPECT_EQ(TokFunctionKind("main", "t", nullptr, nullptr, &kind), 0);
  EXPECT_EQ(kind, memstore::kProgramKindWord0);
}

TEST_F(StoreProgram, KindOneKeepsOnlyTheTokenForm) {
  ASSERT_EQ(PrgStoreProgram("main", "p", memstore::kProgramKindNoText, "1+2", ""), 0);
  const std::vector<std::uint8_t> item = Item("p");
  ASSERT_GE(item.size(), 12U);
  EXPECT_EQ(memstore::LoadLe32(item.data()), 0U);
  const std::uint32_t codeLen = memstore::LoadLe32(item.data() + 4);
  ASSERT_NE(codeLen, 0U);
  ASSERT_LE(12 + codeLen, item.size());
  // The code starts at byte 12 and the item is filled to a multiple of four with 0x11: a code of 6
  // bytes ends at 18, so in an item of 20 bytes 18 and 19 must be 0x11.
  EXPECT_EQ(item.size() % 4, 0U);
  for (std::size_t i = 12 + codeLen; i < item.size(); ++i) EXPECT_EQ(item[i], 0x11) << i;
  int kind = -1;
  EXPECT_EQ(TokParseProgramHeader(item.data(), static_cast<std::uint32_t>(item.size()), memstore::kItemTypeProgram,
                                  nullptr, nullptr, &kind),
            0);
  EXPECT_EQ(kind, memstore::kProgramKindNoText);
}

TEST_F(StoreProgram, FunctionsTakeOneExpression) {
  struct Case {
    const char* body;
    int error;
  };
  const Case cases[] = {
      {"", 2},
      {"x+1:x+2", 42},
      {"x+1\rx+2", 42},
      {"x+1", 0},
  };
  // The valid body comes last, so the first kind meets its errors with no item f stored and the
  // second kind meets them with one in place.
  for (int kind : {memstore::kProgramKindWord2, memstore::kProgramKindExpression})
    for (const Case& c : cases) EXPECT_EQ(PrgStoreProgram("main", "f", kind, c.body, "x"), c.error) << c.body;
  EXPECT_NE(McsFindItem("@APLWORK", "f", nullptr, nullptr, nullptr, nullptr), 0) << "the old item's copy stays";
}

TEST_F(StoreProgram, AFailedCompileLeavesTheStoredItem) {
  ASSERT_EQ(PrgStoreProgram("main", "p", 0, "1+2", ""), 0);
  const std::vector<std::uint8_t> before = Item("p");
  EXPECT_NE(PrgStoreProgram("main", "p", 0, "If 1\r2", ""), 0) << "a block left open";
  EXPECT_EQ(Item("p"), before);
  EXPECT_NE(McsFindItem("@APLWORK", "p", nullptr, nullptr, nullptr, nullptr), 0);
}

TEST_F(StoreProgram, NoRoomIsInsufficientMemory) {
  const std::string huge(600000, '1');
  // 4 is also the number that the store statuses 'P' and 'Z' map to in PrgMcsStatusToError.
  EXPECT_EQ(PrgStoreProgram("main", "p", 2, huge.c_str(), ""), 4);
  EXPECT_NE(McsFindItem("main", "p", nullptr, nullptr, nullptr, nullptr), 0);
}

}  // namespace
