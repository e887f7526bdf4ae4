// Program and function item headers, and functions stored from their text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "backup/memstore/store/mcs_le_bytes.h"
#include "backup/memstore/program/prg_function_store.h"
#include "backup/memstore/program/prg_item_header.h"
#include "backup/memstore/program/prg_parameter_list.h"
#include "backup/memstore/tests/store_fixture.h"
#include "backup/memstore/tokens/tok_errors.h"

namespace {

using namespace memstore;

// Builds raw program and function items and checks how they are parsed, stored and patched. Header
// lays out three little-endian words followed by text and zero-pads the item to a multiple of
// four, so the table test can hand the parser sound and damaged bytes without a store. The
// parameter list test works on plain text too. The FunctionItems tests store functions from source
// text in the store, then read them back through the header words, the body extent and the kind
// query, which have to agree on one layout.
std::vector<uint8_t> Header(uint32_t word0, uint32_t word4, uint32_t kind, const std::string& text) {
  std::vector<uint8_t> item(12 + text.size(), 0);
  StoreLe32(item.data(), word0);
  StoreLe32(item.data() + 4, word4);
  StoreLe32(item.data() + 8, kind);
  std::copy(text.begin(), text.end(), item.begin() + 12);
  while (item.size() % 4 != 0) item.push_back(0);
  return item;
}

TEST(ProgramHeader, KindCodesAndCursors) {
  // The std::string wrapper matters: it keeps the NUL between parameter text and source, giving 3
  // + 1 + 9 = 13 bytes for word 0.
  const std::string program = std::string("a,b") + '\0' + "Return a\xFF";
  // Word 4 counts the four zero bytes, the "x" and its NUL, 4 + 1 + 1 = 6, so the body starts at
  // 12 + 6 = 18. Nothing in the text ends "x+1"; the padding from 21 to 24 bytes supplies its NUL.
  const std::string function = std::string("\0\0\0\0x", 5) + '\0' + "x+1";
  struct Row {
    const char* why;
    std::vector<uint8_t> item;
    uint8_t type;
    int status;
    int kind;
    const char* parameters;  // null: no cursors
    const char* text;
  } rows[] = {
      {"kind word 0", Header(static_cast<uint32_t>(program.size()), 0, 0, program), 71, 0, 2, "a,b", "Return a\xFF"},
      {"kind word 1", Header(static_cast<uint32_t>(program.size()), 0, 1, program), 71, 0, 0, "a,b", "Return a\xFF"},
      {"kind word 1 without source", Header(0, 0, 1, program), 71, 0, 1, nullptr, nullptr},
      {"kind word 2 in a function item", Header(static_cast<uint32_t>(program.size()), 0, 2, program), 72, 0, 3,
       "a,b", "Return a\xFF"},
      {"expression function", Header(0, 6, 3, function), 72, 0, 4, "x", "x+1"},
      {"unknown kind word", Header(4, 0, 9, program), 71, 0, 1, nullptr, nullptr},
      {"not a program", Header(0, 0, 1, program), 10, 32, 1, nullptr, nullptr},
      {"shorter than the header", std::vector<uint8_t>(8, 0), 71, 32, 1, nullptr, nullptr},
      {"source past the item", Header(1000, 0, 1, program), 71, 32, 1, nullptr, nullptr},
      {"parameter text without NUL", Header(3, 0, 1, "abc"), 71, 32, 1, nullptr, nullptr},
      {"text area past the item", Header(0, 1000, 3, function), 72, 32, 1, nullptr, nullptr},
  };
  // The kind reported is not the kind word: words 0, 1, 2 and 3 give kinds 2, 0, 3 and 4. An empty
  // source, an unknown word and a refused item all give kind 1 with null cursors, and only the
  // refused ones have status 32.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    // Non-null starting values show that the parser itself writes null when it has no cursors to
    // give.
    const char* parameters = "unset";
    const char* text = "unset";
    int kind = -1;
    EXPECT_EQ(TokParseProgramHeader(r.item.data(), static_cast<uint32_t>(r.item.size()), r.type, &parameters, &text,
                                    &kind),
              r.status);
    EXPECT_EQ(kind, r.kind);
    if (r.parameters == nullptr) {
      EXPECT_EQ(parameters, nullptr);
      EXPECT_EQ(text, nullptr);
    } else {
      ASSERT_NE(parameters, nullptr);
      EXPECT_STREQ(parameters, r.parameters);
      // The source of a program ends in 0xFF and is not promised a NUL, so only the expected
      // number of bytes is compared.
      EXPECT_EQ(std::string(text, std::strlen(r.text)), r.text);
    }
  }
}

// Blank text counts as an empty list, but a blank next to a name is an error. Syntax errors give
// 38, a nine-letter name 39 and a reserved name 35.
TEST(ParameterList, NormalisesAndChecksNames) {
  struct Row {
    std::string text;
    int status;
    std::string out;
  } rows[] = {
      {"", 0, ""},          {"  ", 0, ""},         {"a", 0, "a"},          {"a,b,c", 0, "a,b,c"},      {" a,b", 38, ""},     {"a ,b", 38, ""},
      {"a,,b", 38, ""},     {"a,", 38, ""},        {"1a", 38, ""},         {"abcdefghi", 39, ""},
      {"a,sin", 35, ""},    {"xmin", 35, ""},      {"a b", 38, ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    // The 'z' filling makes a missing terminator show up, since a failed parse must still leave an
    // empty string in the output.
    std::vector<char> out(r.text.size() + 1, 'z');
    EXPECT_EQ(PrgParseParameterList(r.text.data(), static_cast<int>(r.text.size()), out.data()), r.status);
    EXPECT_EQ(std::string(out.data()), r.out);
  }
  std::string many = "a";
  // One name plus 98 more makes 99, the largest accepted count; the hundredth gives 45. The
  // repeated "a" also shows that duplicate names pass.
  for (int k = 0; k < 98; ++k) many += ",a";
  std::vector<char> out(many.size() + 2);
  EXPECT_EQ(PrgParseParameterList(many.data(), static_cast<int>(many.size()), out.data()), 0);
  many += ",a";
  out.resize(many.size() + 1);
  EXPECT_EQ(PrgParseParameterList(many.data(), static_cast<int>(many.size()), out.data()), 45);
}

class FunctionItems : public storetest::StoreTest {};

TEST_F(FunctionItems, StoredFunctionHasItsHeaderBodyAndAttribute) {
  int position = -1;
  // The text is converted before it is stored: "2x+1" becomes "2*x+1", so the lengths below count
  // five body characters, not four.
  ASSERT_EQ(TokStoreFunctionText("main", "f", "x", "2x+1", 0x1234, &position), 0);
  EXPECT_EQ(position, 5 + 1 + 17);  // the body and its NUL, then the parameter text and the header
  uint32_t word = 0;
  EXPECT_EQ(TokReadItemWord8("main", "f", &word), 0);
  // Kind word 3 marks an expression function, which the kind query further down reports as
  // kProgramKindExpression.
  EXPECT_EQ(word, 3u);
  EXPECT_EQ(TokReadItemWord12("main", "f", &word), 0);
  EXPECT_EQ(word, 0x1234u);
  uint32_t offset = 0;
  uint32_t length = 0;
  ASSERT_EQ(TokFunctionBodyExtent("main", "f", &offset, &length), 0);
  // The 17 is the 12-byte header, the four-byte word at offset 12 and the NUL of the parameter
  // text; the 1 is "x" itself.
  EXPECT_EQ(offset, 1u + 17u);
  EXPECT_EQ(length, 6u);  // "2*x+1" and its NUL
  const std::vector<uint8_t> item = Read("main", "f");
  ASSERT_GE(item.size(), offset + length);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(item.data()) + offset, length), std::string("2*x+1", 6));
  const char* parameters = nullptr;
  const char* text = nullptr;
  int kind = -1;
  EXPECT_EQ(TokFunctionKind("main", "f", &parameters, &text, &kind), 0);
  EXPECT_EQ(kind, kProgramKindExpression);
  EXPECT_STREQ(parameters, "x");
  EXPECT_STREQ(text, "2*x+1");
  // The word at offset 12 can be replaced in place, without storing the function again.
  EXPECT_EQ(TokWriteItemWord12("main", "f", 7), 0);
  EXPECT_EQ(TokReadItemWord12("main", "f", &word), 0);
  EXPECT_EQ(word, 7u);
}

TEST_F(FunctionItems, ConversionErrorReportsItsPositionAndStoresNothing) {
  int position = -1;
  EXPECT_EQ(TokStoreFunctionText("main", "f", "x", "1+sin x", 0, &position), kTokErrArgument);
  // The position is a zero-based index into the source: 5 is the blank straight after "sin".
  EXPECT_EQ(position, 5);
  EXPECT_TRUE(Read("main", "f").empty());
}

// TokStoreFunctionText refuses a reserved parameter name and leaves no item, while
// TokStoreFunction stores the function with that name kept.
TEST_F(FunctionItems, ReservedParameterKeptOnlyByTheSecondEntry) {
  int position = 0;
  EXPECT_EQ(TokStoreFunctionText("main", "f", "ans", "1", 0, &position), kTokErrReservedName);
  EXPECT_TRUE(Read("main", "f").empty());
  EXPECT_EQ(TokStoreFunction("main", "f", "ans", "1", 0, &position), 0);
  const char* parameters = nullptr;
  // Callers may pass null for the results they do not need.
  EXPECT_EQ(TokFunctionKind("main", "f", &parameters, nullptr, nullptr), 0);
  EXPECT_STREQ(parameters, "ans");
  // Other parameter errors stay errors.
  EXPECT_EQ(TokStoreFunction("main", "g", "1a", "1", 0, &position), kTokErrInvalidName);
}

TEST_F(FunctionItems, MissingItemsAndWrongHeaders) {
  uint32_t word = 0;
  EXPECT_EQ(TokReadItemWord8("main", "none", &word), kTokErrItem);
  EXPECT_EQ(TokReadItemWord12("main", "none", &word), kTokErrItem);
  EXPECT_EQ(TokWriteItemWord12("main", "none", 1), kTokErrItem);
  EXPECT_EQ(TokFunctionKind("main", "none", nullptr, nullptr, nullptr), kTokErrItem);
  // This is a well-formed program item, so the body extent is refused because of what the item is,
  // not because it is damaged.
  const std::vector<uint8_t> program = Header(4, 0, 1, std::string("a\0", 2) + "b\xFF");
  ASSERT_EQ(McsWriteItem("main", "prog", 71, static_cast<uint32_t>(program.size()), program.data()), 0);
  uint32_t offset = 0;
  EXPECT_EQ(TokFunctionBodyExtent("main", "prog", &offset, nullptr), kTokErrItem);
  // Eight bytes end before the word at offset 8 begins, so reading it or writing the word at 12
  // would run past the item.
  ASSERT_EQ(McsWriteItem("main", "tiny", 72, 8, nullptr), 0);
  EXPECT_EQ(TokReadItemWord8("main", "tiny", &word), kTokErrItem);
  EXPECT_EQ(TokWriteItemWord12("main", "tiny", 1), kTokErrItem);
}

}  // namespace
