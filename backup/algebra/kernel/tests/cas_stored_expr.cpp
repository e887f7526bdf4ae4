/*
 * Checks how expression trees are written as a flat run of bytes, read back, and converted in
 * place between the pc and calculator byte orders. The bytes are a two-byte size word that counts
 * itself, then the records with each operator ahead of its operands, then zeros up to a multiple
 * of four. A record starts with its opcode and a two-byte count. Writer and reader take the byte
 * order from a shared switch, CasSetStoreSwap, which the helpers Store and Load set around their
 * work and then restore. The converter takes its direction as an argument instead and must leave
 * that switch off. Failures are raised as error codes, which Raised catches and returns.
 */
#include "backup/algebra/kernel/stored/cas_stored_expr.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/tests/engine_fixture.h"
#include "backup/algebra/kernel/tests/tree_text.h"
#include "testing/hex.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

std::string Hex(const Bytes& bytes) { return testsupport::SpacedHex(bytes); }

class StoredExprTest : public EngineTest {
 protected:
  // The stored form of a tree written from its prefix text.
  Bytes Store(const std::string& text, bool calculatorForm = false) {
    Bytes out;
    const CasErrorCode code = Raised([&] {
      CasNode* tree = treetext::Tree(text);
      // Set before the write, because the writer takes the byte order from this switch and not
      // from an argument.
      const int old = CasSetStoreSwap(calculatorForm ? 1 : 0);
      const std::uint16_t size = CasStoredExprSize(tree);
      // Filled with AA and not with zeros, so that a reserved or padding byte the writer skipped
      // shows up in the exact comparisons.
      out.assign(size, 0xAA);
      CasWriteStoredExpr(&tree, out.data(), size);
      CasSetStoreSwap(old);
      // The writer gets the address of the tree but leaves the tree to its caller, who frees it
      // here.
      CasFreeTree(tree);
    });
    EXPECT_EQ(code, kCasOk) << text;
    return out;
  }

  // The tree read back, as prefix text; "raised N" when reading raised.
  std::string Load(const Bytes& bytes, bool calculatorForm = false) {
    std::string text;
    const int old = CasSetStoreSwap(calculatorForm ? 1 : 0);
    const CasErrorCode code = Raised([&] {
      CasNode* tree = CasReadStoredExpr(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
      text = treetext::Text(tree);
      CasFreeTree(tree);
    });
    // Restored outside the guarded part, so that a read which raises and skips the rest of the
    // lambda cannot leave the switch on for later calls.
    CasSetStoreSwap(old);
    if (code != kCasOk) return "raised " + std::to_string(code);
    return text;
  }
};

// Exact bytes of the small cases, in both forms (reserved and padding
// bytes are written as zeros).
TEST_F(StoredExprTest, LayoutOfSmallTreesInBothForms) {
  struct Row {
    const char* tree;
    Bytes pc;
    Bytes calculator;
  };
  // The size word follows from the records: an integer of one magnitude byte takes 10, so "1"
  // needs 2 + 10 = 12. A name takes 11 whatever its length here, so "x" needs 13, rounded to 16,
  // and the sum 2 + 25 = 27, rounded to 28. The calculator form reverses the size and count words
  // and moves the sign of an integer from 01 to 80; magnitude bytes and text stay in place.
  const std::vector<Row> rows = {
      {"1", {0x0C, 0x00, 0x01, 0x01, 0x00, 0x00, 0x01, 0x01, 0, 0, 0, 0},
       {0x00, 0x0C, 0x01, 0x00, 0x01, 0x00, 0x01, 0x01, 0, 0, 0, 0}},
      {"-5", {0x0C, 0x00, 0x01, 0x01, 0x00, 0x01, 0x01, 0x05, 0, 0, 0, 0},
       {0x00, 0x0C, 0x01, 0x00, 0x01, 0x80, 0x01, 0x05, 0, 0, 0, 0}},
      {"x", {0x10, 0x00, 0x03, 0x00, 0x00, 'x', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       {0x00, 0x10, 0x03, 0x00, 0x00, 'x', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"\"\"", {0x08, 0x00, 0x04, 0x00, 0x00, 0x00, 0, 0}, {0x00, 0x08, 0x04, 0x00, 0x00, 0x00, 0, 0}},
      {"\"ab\"", {0x08, 0x00, 0x04, 0x00, 0x00, 'a', 'b', 0}, {0x00, 0x08, 0x04, 0x00, 0x00, 'a', 'b', 0}},
      // A sum of two names: 3 + 11 + 11 record bytes.
      {"(+ x y)",
       {0x1C, 0x00, 0x0D, 0x02, 0x00, 0x03, 0x00, 0x00, 'x', 0, 0, 0, 0, 0, 0, 0,
        0x03, 0x00, 0x00, 'y', 0, 0, 0, 0, 0, 0, 0, 0},
       {0x00, 0x1C, 0x0D, 0x00, 0x02, 0x03, 0x00, 0x00, 'x', 0, 0, 0, 0, 0, 0, 0,
        0x03, 0x00, 0x00, 'y', 0, 0, 0, 0, 0, 0, 0, 0}},
      // 256: magnitude 00 01 least significant first.
      {"256", {0x0C, 0x00, 0x01, 0x02, 0x00, 0x00, 0x02, 0x00, 0x01, 0, 0, 0, 0, 0, 0, 0},
       {0x00, 0x10, 0x01, 0x00, 0x02, 0x00, 0x02, 0x00, 0x01, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.tree);
    Bytes pc = row.pc;
    // The size word of "256" is 2 + 11 = 13, rounded to 16.
    if (std::string(row.tree) == "256") pc[0] = 0x10;
    EXPECT_EQ(Hex(Store(row.tree)), Hex(pc));
    EXPECT_EQ(Hex(Store(row.tree, true)), Hex(row.calculator));
    // Reads the bytes of the table and not the output of Store, so a mistake shared by writer and
    // reader cannot cancel itself out.
    EXPECT_EQ(Load(pc), treetext::Text(treetext::Tree(row.tree)));
    EXPECT_EQ(Load(row.calculator, true), treetext::Text(treetext::Tree(row.tree)));
  }
}

TEST_F(StoredExprTest, RealKeepsDigitsAndSwapsOnlyTheExponentWord) {
  const Bytes pc = Store("r-2.5");
  const Bytes calculator = Store("r-2.5", true);
  ASSERT_EQ(pc.size(), 20u);  // 2 + 15 rounded up
  ASSERT_EQ(calculator.size(), 20u);
  EXPECT_EQ(pc[2], kOpReal);
  // The record begins at byte 2 with the opcode and the count, which is zero and looks alike in
  // both orders. Bytes 5 to 14 hold the kind tag and the digits; bytes 15 and 16 are the exponent
  // word.
  for (int k = 5; k < 15; ++k) EXPECT_EQ(pc[k], calculator[k]) << "byte " << k;
  EXPECT_EQ(pc[15], calculator[16]);
  EXPECT_EQ(pc[16], calculator[15]);
  EXPECT_NE(pc[15], pc[16]);  // otherwise the swap would not show
  EXPECT_EQ(Load(calculator, true), treetext::Text(treetext::Tree("r-2.5")));
}

// Write then read gives the tree back, the pre-counted size is what the
// writer fills, in both forms.
TEST_F(StoredExprTest, TreesSurviveWriteAndRead) {
  // Covers zero, a long integer, a fraction, reals, a complex number, nested operators, an empty
  // list inside a list, a matrix, a name with a folder and an operator given by number.
  const char* trees[] = {
      "0",
      "123456789012345678901234567890",
      "-7/2",
      "r0",
      "r1.5E-300",
      "(c 1 -2)",
      "(+ x (* 2 y) (^ z 3))",
      "(list 1 2 3 \"t\" (list))",
      "(mat (row 1 2) (row 3 4))",
      "(= (sin x) r0.5)",
      "q:main\\x",
      "(#85)",
      "(with (+ x 1) (= x 2))",
  };
  for (const char* text : trees) {
    for (bool calculatorForm : {false, true}) {
      SCOPED_TRACE(std::string(text) + (calculatorForm ? " calculator form" : " pc form"));
      const Bytes bytes = Store(text, calculatorForm);
      ASSERT_FALSE(bytes.empty());
      EXPECT_EQ(bytes.size() % 4, 0u);
      // The size word is read through the switch too. A pc size of 12, bytes 0C 00, would be taken
      // as 3072 in the other order.
      const int old = CasSetStoreSwap(calculatorForm);
      EXPECT_EQ(CasReadStoredExprSize(bytes.data()), bytes.size());
      CasSetStoreSwap(old);
      // The switch is off again by now, even for the calculator form; the opcode is a single byte
      // at a fixed place, so the order does not matter.
      EXPECT_EQ(CasStoredExprTopOpcode(bytes.data()), treetext::Tree(text)->opcode);
      EXPECT_EQ(Load(bytes, calculatorForm), treetext::Text(treetext::Tree(text)));
    }
  }
}

// The stored form has no room for the flags of a node, so the reader has to work out the constant
// flag from the records. One name makes a whole list not constant, and strings and the numbered
// operator are not constant either.
TEST_F(StoredExprTest, FlagsAreRebuiltOnReading) {
  struct Row {
    const char* tree;
    bool constant;
  };
  const Row rows[] = {{"(list 1 2 3)", true}, {"(list 1 x)", false}, {"x", false},
                      {"\"s\"", false},      {"r2", true},          {"(#85)", false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.tree);
    const Bytes bytes = Store(row.tree);
    ASSERT_EQ(Raised([&] {
                CasNode* tree = CasReadStoredExpr(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
                EXPECT_EQ((tree->flags & kCasFlagConstant) != 0, row.constant);
                // No other flag may be set on a tree that was just read.
                EXPECT_EQ(tree->flags & ~kCasFlagConstant, 0);
                // The elements must carry the flag as well as the list. The first operand hangs
                // directly on the node and the others follow in the cells, so both places are
                // looked at.
                if (tree->opcode == kOpList && row.constant) {
                  EXPECT_NE(tree->u.links.first->flags & kCasFlagConstant, 0);
                  for (auto* cell = tree->u.links.cells; cell != nullptr; cell = cell->next)
                    EXPECT_NE(cell->operand->flags & kCasFlagConstant, 0);
                }
                CasFreeTree(tree);
              }),
              kCasOk);
  }
}

TEST_F(StoredExprTest, EmptyStringReadsAsNullPayload) {
  // The record ends with the zero at byte 5. The two 77 bytes after it are padding and must not be
  // taken for text.
  const Bytes bytes = {0x08, 0x00, 0x04, 0x00, 0x00, 0x00, 0x77, 0x77};
  ASSERT_EQ(Raised([&] {
              CasNode* tree = CasReadStoredExpr(bytes.data(), 8);
              EXPECT_EQ(tree->opcode, kOpString);
              EXPECT_EQ(tree->u.text, nullptr);
              CasFreeTree(tree);
            }),
            kCasOk);
}

// The count field of a node may lag its cells; the cells are written.
TEST_F(StoredExprTest, WriterCountsOperandsFromTheCells) {
  Bytes bytes;
  ASSERT_EQ(Raised([&] {
              CasNode* tree = treetext::Tree("(+ x y z)");
              // The node still has three operands, x as the first and y and z in cells, while its
              // count now says two.
              tree->count = 2;
              const std::uint16_t size = CasStoredExprSize(tree);
              bytes.assign(size, 0);
              CasWriteStoredExpr(&tree, bytes.data(), size);
              CasFreeTree(tree);
            }),
            kCasOk);
  // Byte 3 is the low byte of the count word in the pc form.
  EXPECT_EQ(bytes[3], 3);
  EXPECT_EQ(Load(bytes), treetext::Text(treetext::Tree("(+ x y z)")));
}

TEST_F(StoredExprTest, WriterRefusesSizesThatCannotHoldTheTree) {
  // A size word below what the records need would run past the buffer.
  Bytes buffer(16, 0xEE);
  // The sum needs 28 bytes, as in the layout table, but only 16 are offered.
  EXPECT_EQ(Raised([&] {
              CasNode* tree = treetext::Tree("(+ x y)");
              CasWriteStoredExpr(&tree, buffer.data(), 16);
            }),
            kCasErrInternal);
  // Not one byte has changed, so the refusal comes before anything is written.
  EXPECT_EQ(buffer, Bytes(16, 0xEE));
  // A list of 6000 names needs 66,003 bytes: more than the size word holds.
  EXPECT_EQ(Raised([&] {
              CasNode* list = CasNewNode(kOpList, 0);
              // Points at the link to be filled next, so each new cell is appended without walking
              // the list.
              CasOperandCell** tail = &list->u.links.cells;
              list->u.links.first = CasNewNameX();
              for (int k = 1; k < 6000; ++k) {
                auto* cell = static_cast<CasOperandCell*>(CasAlloc(sizeof(CasOperandCell)));
                cell->operand = CasNewNameX();
                cell->next = nullptr;
                *tail = cell;
                tail = &cell->next;
              }
              list->count = 6000;
              // Raised while counting, before any buffer exists: 3 + 6000 * 11 = 66,003 is above
              // 65,535, and a size cut to 16 bits would ask for far too small a buffer.
              CasStoredExprSize(list);
            }),
            kCasErrMemory);
}

// Builds the bytes by hand, so a tree deeper than the limit never has to exist. For depth 3 there
// are two minus records of 3 bytes and an integer of 10; with the size word that makes 18, padded
// to 20.
Bytes Nested(int depth) {
  // depth - 1 unary minus records around the integer 1.
  Bytes bytes = {0, 0};
  for (int k = 1; k < depth; ++k) bytes.insert(bytes.end(), {kOpNegate, 0x01, 0x00});
  bytes.insert(bytes.end(), {0x01, 0x01, 0x00, 0x00, 0x01, 0x01, 0, 0, 0, 0});
  while (bytes.size() % 4 != 0) bytes.push_back(0);
  // The size is filled in last, low byte first, once the padding is known.
  bytes[0] = static_cast<std::uint8_t>(bytes.size());
  bytes[1] = static_cast<std::uint8_t>(bytes.size() >> 8);
  return bytes;
}

// Bytes from a link or an image file: every malformed record is refused
// with 156, reading never passes the given length, and the converter leaves
// the buffer as it was.
TEST_F(StoredExprTest, MalformedRecordsAreRefused) {
  struct Row {
    const char* what;
    Bytes bytes;
  };
  // All rows are in the pc form. The size word is a limit of its own, apart from the buffer: the
  // cut name has 16 bytes in its buffer, but its size of 12 leaves 10 for a record of 11. The
  // deepest row goes one level past the limit.
  std::vector<Row> rows = {
      {"buffer shorter than the size word", {0x01}},
      {"size word beyond the buffer", {0x10, 0x00, 0x03, 0x00, 0x00, 'x', 0, 0, 0, 0, 0, 0}},
      {"size word below 2", {0x01, 0x00, 0x03, 0x00, 0x00, 'x', 0, 0, 0, 0, 0, 0}},
      {"name record cut by the size word", {0x0C, 0x00, 0x03, 0x00, 0x00, 'x', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"no record at all", {0x04, 0x00, 0x00, 0x00}},
      {"empty magnitude", {0x0C, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0, 0, 0, 0, 0}},
      {"count differs from the length byte", {0x0C, 0x00, 0x01, 0x02, 0x00, 0x00, 0x01, 0x05, 0, 0, 0, 0}},
      {"length beyond the size word", {0x0C, 0x00, 0x01, 0xFE, 0x00, 0x00, 0xFE, 0x05, 0, 0, 0, 0}},
      {"leading zero byte", {0x10, 0x00, 0x01, 0x02, 0x00, 0x00, 0x02, 0x05, 0x00, 0, 0, 0, 0, 0, 0, 0}},
      {"negative zero", {0x0C, 0x00, 0x01, 0x01, 0x00, 0x01, 0x01, 0x00, 0, 0, 0, 0}},
      {"overflow kind", {0x0C, 0x00, 0x01, 0x01, 0x00, 0x08, 0x01, 0x05, 0, 0, 0, 0}},
      {"unknown opcode", {0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0, 0}},
      {"string without its terminator", {0x08, 0x00, 0x04, 0x00, 0x00, 'a', 'b', 'c', 0x00}},
      {"name with a count", {0x10, 0x00, 0x03, 0x01, 0x00, 'x', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"count larger than the records", {0x10, 0x00, 0x0D, 0x05, 0x00, 0x03, 0x00, 0x00, 'x', 0, 0, 0, 0, 0, 0, 0}},
      {"count of 65535 in a small buffer", {0x08, 0x00, 0x07, 0xFF, 0xFF, 0x00, 0, 0}},
      {"TRUE with an operand",
       {0x10, 0x00, 212, 0x01, 0x00, 0x03, 0x00, 0x00, 'x', 0, 0, 0, 0, 0, 0, 0}},
      {"fraction of one operand that is not an integer", {0x0A, 0x00, 0x05, 0x01, 0x00, 0x10, 0x00, 0x00, 0, 0}},
      {"complex number of three parts",
       {0x0E, 0x00, 0x06, 0x03, 0x00, 0x10, 0x00, 0x00, 0x10, 0x00, 0x00, 0x10, 0x00, 0x00}},
      {"nesting deeper than allowed", Nested(kCasStoredExprMaxDepth + 1)},
      // Records that are well formed as records but not as numbers.
      {"pi without its real", {0x08, 0x00, 0x08, 0x00, 0x00, 0, 0, 0}},
      {"pi whose real is 3",
       {0x14, 0x00, 0x08, 0x01, 0x00, 0x02, 0x00, 0x00, 0x03, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x10}},
      {"real with exponent word FFFF",
       {0x14, 0x00, 0x02, 0x00, 0x00, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0}},
      {"real with a digit nibble F",
       {0x14, 0x00, 0x02, 0x00, 0x00, 0x01, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x10, 0, 0, 0}},
      {"real with an unknown kind tag",
       {0x14, 0x00, 0x02, 0x00, 0x00, 0x31, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x10, 0, 0, 0}},
  };
  for (Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(Load(row.bytes), "raised 156");
    const Bytes before = row.bytes;
    // Only the given bytes are readable: a copy of exactly that length lets
    // the sanitizers see any read past it.
    std::vector<std::uint8_t> exact(row.bytes.begin(), row.bytes.end());
    // The code returned here is the same 156 that reading raises. With no outer frame the
    // converter returns it to the caller.
    EXPECT_EQ(CasConvertStoredExpr(exact.data(), static_cast<std::uint32_t>(exact.size()), 0), kCasErrInternal);
    EXPECT_EQ(Hex(exact), Hex(before));
    // This entry point reports a refusal as 0 and not as an error code. It works on the same
    // buffer, which the check above has just shown to be unchanged.
    EXPECT_EQ(cas::ConvertStoredExprData(exact.data(), static_cast<std::uint32_t>(exact.size()), 0), 0);
    EXPECT_EQ(Hex(exact), Hex(before));
  }
}

// The limit itself is allowed; the table of malformed records has the case one level deeper, which
// is refused.
TEST_F(StoredExprTest, NestingUpToTheLimitIsRead) {
  const Bytes deepest = Nested(kCasStoredExprMaxDepth);
  const std::string text = Load(deepest);
  // Searching backwards from position 0 can only match at the start, so this asks whether the text
  // begins with "raised".
  EXPECT_EQ(text.rfind("raised", 0), std::string::npos) << text;
}

TEST_F(StoredExprTest, ConversionToCalculatorFormAndBackIsByteIdentical) {
  // The 300 has a magnitude of two bytes, 2C 01, which must keep its order while the count and
  // size words are reversed.
  const char* trees[] = {"-5", "(+ x (* -3 y) (^ z 300))", "(list \"ab\" r-1.25E7 (c 1 2))",
                         "(mat (row 1 2) (row 3 x))", "q:main\\x"};
  for (const char* text : trees) {
    SCOPED_TRACE(text);
    const Bytes pc = Store(text);
    Bytes buffer = pc;
    ASSERT_EQ(CasConvertStoredExpr(buffer.data(), static_cast<std::uint32_t>(buffer.size()), 0), kCasOk);
    // Compared with what the writer itself produces in calculator form, so the converter and the
    // writer cannot drift apart; a round trip alone would not show that.
    EXPECT_EQ(Hex(buffer), Hex(Store(text, true)));
    ASSERT_EQ(CasConvertStoredExpr(buffer.data(), static_cast<std::uint32_t>(buffer.size()), 1), kCasOk);
    EXPECT_EQ(Hex(buffer), Hex(pc));
    // If the switch stayed on, the next Store that sets and restores it would put back the wrong
    // value, and the mix-up would spread.
    EXPECT_EQ(CasStoreSwapEnabled(), 0);
    EXPECT_EQ(cas::PoolBytesInUse(), 0u);
  }
}

// Stray flag bits beside sign and kind are dropped by the conversion.
TEST_F(StoredExprTest, ConversionDropsStrayIntegerFlagBits) {
  // 8F is the sign bit 80 with the low four bits set as well. The result keeps just the sign, as
  // 01, so the record equals that of -5; the trailing bytes 1 2 3 4 come out as zeros.
  Bytes calculator = {0x00, 0x0C, 0x01, 0x00, 0x01, 0x8F, 0x01, 0x05, 1, 2, 3, 4};
  ASSERT_EQ(CasConvertStoredExpr(calculator.data(), 12, 1), kCasOk);
  EXPECT_EQ(Hex(calculator), Hex({0x0C, 0x00, 0x01, 0x01, 0x00, 0x01, 0x01, 0x05, 0, 0, 0, 0}));
}

// A break half way through leaves the buffer as it was, not half converted.
TEST_F(StoredExprTest, BreakDuringConversionLeavesTheBufferWhole) {
  const Bytes pc = Store("(+ a b c d e f g h)");
  // The poll answers true from the given call on, so the break falls at three different points of
  // the work.
  for (int pollsBeforeBreak : {1, 5, 12}) {
    SCOPED_TRACE(pollsBeforeBreak);
    int polls = 0;
    engine.breakPoll = [&] { return ++polls >= pollsBeforeBreak; };
    Bytes buffer = pc;
    EXPECT_EQ(CasConvertStoredExpr(buffer.data(), static_cast<std::uint32_t>(buffer.size()), 0), kCasErrBreak);
    EXPECT_EQ(Hex(buffer), Hex(pc));
    EXPECT_EQ(CasStoreSwapEnabled(), 0);
    // The counter is already past its limit, so this call is broken at its first poll.
    EXPECT_EQ(cas::ConvertStoredExprData(buffer.data(), static_cast<std::uint32_t>(buffer.size()), 0), 0);
    EXPECT_EQ(Hex(buffer), Hex(pc));
    // The lambda refers to locals of this loop pass, which end with it, so it must not remain
    // installed.
    engine.breakPoll = nullptr;
  }
}

// Under an outer frame the converter hands its failure on to that frame.
TEST_F(StoredExprTest, ConversionFailureRaisesToAnOuterFrame) {
  Bytes bad = {0x0C, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0, 0, 0, 0, 0};
  bool returned = false;
  // The same bytes as the empty magnitude row. There the converter returns 156; here it raises, so
  // the line after the call never runs and returned stays false.
  EXPECT_EQ(Raised([&] {
              CasConvertStoredExpr(bad.data(), 12, 0);
              returned = true;
            }),
            kCasErrInternal);
  EXPECT_FALSE(returned);
}

// Any value other than 0 turns the switch on and is kept as 1: after 5 was set, the old value
// handed back is 1.
TEST_F(StoredExprTest, SwitchSetReturnsTheOldValue) {
  EXPECT_EQ(CasStoreSwapEnabled(), 0);
  EXPECT_EQ(CasSetStoreSwap(5), 0);
  EXPECT_EQ(CasStoreSwapEnabled(), 1);
  EXPECT_EQ(CasSetStoreSwap(0), 1);
}

}  // namespace
