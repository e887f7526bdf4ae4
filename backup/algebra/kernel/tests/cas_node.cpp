// Expression nodes: constructors, constants, copy and free, name lookups.

#include "backup/algebra/kernel/nodes/cas_node.h"

#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/tests/engine_fixture.h"
#include "testing/decimal_real.h"

namespace {

using Nodes = EngineTest;

// Value of a small integer leaf, for checks.
long IntegerValue(const CasNode* leaf) {
  // The payload is read as an integer right after this check, and a failed EXPECT does not stop
  // it, so callers should pass integer leaves only.
  EXPECT_EQ(leaf->opcode, kOpInteger);
  const BigInt* x = leaf->u.integer;
  long value = 0;
  // Goes from the top byte down: 70000 is stored as 0x70, 0x11, 0x01 and comes back as 1, then
  // 273, then 273 * 256 + 112 = 70000. With no magnitude bytes the value is 0.
  for (int i = BigLength(x) - 1; i >= 0; --i) value = value * 256 + BigMagnitude(x)[i];
  return BigIsNegative(x) ? -value : value;
}

// Needs a node with at least two operands: the first sits on the node, the second in the first
// cell, and with a single operand there is no cell to read.
const CasNode* Second(const CasNode* node) { return node->u.links.cells->operand; }

// d0.d1d2... x 10^exponent from a digit string.
BcdReal Real(const char* digits, int exponent, bool negative) {
  // The point follows the first digit, so "25" with exponent 0 is 2.5 and "5" with exponent -1 is
  // 0.5.
  return testsupport::DecimalReal<BcdReal>(digits, exponent, negative);
}

TEST_F(Nodes, ConstructorsSetCountOperandsAndConstantFlag) {
  ASSERT_EQ(Raised([] {
              CasNode* unary = CasNewUnary(kOpAbs, CasNewTwo());
              EXPECT_EQ(unary->count, 1);
              EXPECT_EQ(unary->u.links.cells, nullptr);
              EXPECT_EQ(unary->flags, kCasFlagConstant) << "copied from the operand";

              CasNode* mixed = CasNewBinary(kOpSum, CasNewNameX(), CasNewOne());
              EXPECT_EQ(mixed->count, 2);
              // Two constant operands are needed for the flag, so the name on one side is enough
              // to keep it off even though the other is the integer 1.
              EXPECT_EQ(mixed->flags & kCasFlagConstant, 0) << "a name is not constant";
              EXPECT_EQ(Second(mixed)->opcode, kOpInteger);
              EXPECT_EQ(mixed->u.links.cells->next, nullptr);

              CasNode* numbers = CasNewBinary(kOpProduct, CasNewTwo(), CasNewThree());
              EXPECT_EQ(numbers->flags, kCasFlagConstant);
              // The Const builder sets the flag without looking at the operands, here two names.
              // The caller vouches for it, whereas the Raw builders below leave the flags at 0.
              EXPECT_EQ(CasNewBinaryConst(kOpSum, CasNewNameX(), CasNewNameY())->flags, kCasFlagConstant);
              EXPECT_EQ(CasNewUnaryRaw(kOpAbs, CasNewTwo())->flags, 0);
              EXPECT_EQ(CasNewBinaryRaw(kOpSum, CasNewTwo(), CasNewTwo())->flags, 0);

              // The count is only what the caller announced; no operand is linked yet, so the
              // caller must fill the list before others walk it.
              CasNode* list = CasNewNode(kOpList, 3);
              EXPECT_EQ(list->count, 3);
              EXPECT_EQ(list->u.links.first, nullptr);
            }),
            kCasOk);
}

TEST_F(Nodes, NullOperandsRaiseInternalError) {
  EXPECT_EQ(Raised([] { CasNewUnary(kOpAbs, nullptr); }), kCasErrInternal);
  EXPECT_EQ(Raised([] { CasNewBinary(kOpSum, CasNewOne(), nullptr); }), kCasErrInternal);
  EXPECT_EQ(Raised([] { CasNewNameLeaf(nullptr); }), kCasErrInternal);
  EXPECT_EQ(Raised([] { CasNewIntegerLeaf(nullptr); }), kCasErrInternal);
  // A node of another kind is refused in the same way as a null, so a name is not read as if its
  // payload were a BigInt.
  EXPECT_EQ(Raised([] { CasTakeBigInt(CasNewNameX()); }), kCasErrInternal);
}

TEST_F(Nodes, IntegerLeafCheckedRaisesByKind) {
  EXPECT_EQ(Raised([] {
              BigInt* x = BigFromByte(7);
              // The kind lives in the first header byte, which is overwritten by hand here. The
              // magnitude stays a plain 7, so it is the kind alone that makes the checked builder
              // raise.
              BigBytes(x)[0] = kBigKindOverflow;
              CasNewIntegerLeafChecked(x);
            }),
            kCasErrOverflow);
  EXPECT_EQ(Raised([] {
              BigInt* x = BigFromByte(7);
              BigBytes(x)[0] = 0x04;  // kind 2 is never produced
              CasNewIntegerLeafChecked(x);
            }),
            kCasErrInternal);
  ASSERT_EQ(Raised([] {
              CasNode* leaf = CasNewIntegerFromInt(-70000);
              // 70000 is 0x011170 and takes three bytes. In an integer leaf, count holds that
              // length and not a number of operands.
              EXPECT_EQ(leaf->count, 3) << "the BigInt's length byte";
              EXPECT_EQ(leaf->flags, kCasFlagFinal | kCasFlagConstant);
              EXPECT_EQ(IntegerValue(leaf), -70000);
            }),
            kCasOk);
}

TEST_F(Nodes, ConstantBuildersMakeTheirValues) {
  ASSERT_EQ(Raised([] {
              // A table of builders and values, so a new constant builder needs just one more row.
              // The flags are checked along with the value, since the constants must come out
              // final as well as constant.
              const struct {
                CasNode* (*make)();
                long value;
              } rows[] = {{CasNewZero, 0},      {CasNewOne, 1},     {CasNewMinusOne, -1},
                          {CasNewTwo, 2},       {CasNewThree, 3},   {CasNewFive, 5},
                          {CasNewMinusTwo, -2}, {CasNewTen, 10},    {CasNewOneEighty, 180}};
              for (const auto& row : rows) {
                SCOPED_TRACE(row.value);
                CasNode* leaf = row.make();
                EXPECT_EQ(IntegerValue(leaf), row.value);
                EXPECT_EQ(leaf->flags, kCasFlagFinal | kCasFlagConstant);
              }
              CasNode* half = CasNewMinusHalf();
              EXPECT_EQ(half->opcode, kOpFraction);
              // The sign of a fraction is kept in the numerator; the denominator stays positive.
              EXPECT_EQ(IntegerValue(half->u.links.first), -1);
              EXPECT_EQ(IntegerValue(Second(half)), 2);
              EXPECT_EQ(half->flags, kCasFlagFinal | kCasFlagConstant);

              CasNode* pi = CasNewPi();
              EXPECT_EQ(pi->opcode, kOpPi);
              EXPECT_EQ(pi->flags, kCasFlagFinal | kCasFlagConstant);
              EXPECT_EQ(pi->u.links.first->opcode, kOpReal);
              // The decimal digits are packed two to a byte after the leading one, so 3.14...
              // starts with 0x03, 0x14. The operand of the pi node carries this decimal value.
              EXPECT_EQ(pi->u.links.first->u.real.bytes[0], 0x03);
              EXPECT_EQ(pi->u.links.first->u.real.bytes[1], 0x14);
              CasNode* e = CasNewE();
              EXPECT_EQ(e->u.links.first->u.real.bytes[0], 0x02);
              EXPECT_EQ(e->u.links.first->u.real.bytes[1], 0x71);

              CasNode* minusI = CasNewMinusImagUnit();
              EXPECT_EQ(minusI->opcode, kOpComplex);
              // Constant but not final, unlike the other constants in this test, so code may not
              // take the final flag for granted on them.
              EXPECT_EQ(minusI->flags, kCasFlagConstant);
              EXPECT_EQ(IntegerValue(Second(minusI)), -1);

              CasNode* twoPi = CasNewTwoPi();
              EXPECT_EQ(twoPi->opcode, kOpProduct);
              EXPECT_EQ(Second(twoPi)->opcode, kOpPi);
              EXPECT_EQ(CasNewImagPi()->u.links.first->opcode, kOpComplex);

              const struct {
                CasNode* (*make)();
                // The single operand of an infinity is an integer giving its direction, with 0 for
                // the one without a sign.
                long direction;
              } infinities[] = {{CasNewUnsignedInfinity, 0}, {CasNewPlusInfinity, 1}, {CasNewMinusInfinity, -1}};
              for (const auto& row : infinities) {
                CasNode* inf = row.make();
                EXPECT_EQ(inf->opcode, kOpInfinity);
                EXPECT_EQ(inf->flags, kCasFlagFinal | kCasFlagConstant);
                EXPECT_EQ(IntegerValue(inf->u.links.first), row.direction);
              }
            }),
            kCasOk);
}

TEST_F(Nodes, FractionBuilderMovesTheSignAndHandlesZeros) {
  ASSERT_EQ(Raised([] {
              // 6/-4 becomes -6/4: the sign moves to the numerator and the common factor 2 stays.
              CasNode* f = CasNewFraction(6, -4);
              EXPECT_EQ(f->opcode, kOpFraction);
              EXPECT_EQ(IntegerValue(f->u.links.first), -6) << "not reduced";
              EXPECT_EQ(IntegerValue(Second(f)), 4);
              // Turning both signs round gives 32768, one more than a 16-bit short can hold, so
              // the change of sign has to be made in a wider type.
              EXPECT_EQ(IntegerValue(CasNewFraction(-32768, -1)), 32768);
              EXPECT_EQ(IntegerValue(CasNewFraction(7, 1)), 7);
              EXPECT_EQ(IntegerValue(CasNewFraction(0, 5)), 0);
              // Over zero, a numerator other than zero gives the infinity without a sign, while
              // 0/0 gives an error node. That node is returned, not raised, so callers must look
              // at the result.
              CasNode* inf = CasNewFraction(3, 0);
              EXPECT_EQ(inf->opcode, kOpInfinity);
              EXPECT_EQ(IntegerValue(inf->u.links.first), 0);
              EXPECT_TRUE(CasErrorNodeHasCode(CasNewFraction(0, 0), kCasErrUndefined));
            }),
            kCasOk);
}

TEST_F(Nodes, TextLeavesDropQuotesAndCopyText) {
  ASSERT_EQ(Raised([] {
              // A leading quote makes the builder drop the last character too, whether or not that
              // is a quote: "\"abc" ends up as "ab". If nothing is left, the payload is null and
              // not an empty string, so readers of u.text must allow for null.
              const struct {
                const char* text;
                const char* payload;  // nullptr: no payload
              } rows[] = {
                  {"abc", "abc"},         {"\"abc\"", "abc"},  {"\"abc", "ab"},     {"\"", nullptr},
                  {"\"\"", nullptr},      {"", nullptr},       {"\"x\xEC\x41", "x"},  // a two-byte last character goes whole
              };
              for (const auto& row : rows) {
                SCOPED_TRACE(row.text);
                CasNode* leaf = CasNewStringLeaf(row.text);
                // The fields of the leaf are read next, so this has to stop the lambda. A null
                // text does give a null node, as the check after the loop shows.
                ASSERT_NE(leaf, nullptr);
                EXPECT_EQ(leaf->opcode, kOpString);
                EXPECT_EQ(leaf->flags, kCasFlagFinal);
                if (row.payload == nullptr)
                  EXPECT_EQ(leaf->u.text, nullptr);
                else
                  EXPECT_STREQ(leaf->u.text, row.payload);
              }
              EXPECT_EQ(CasNewStringLeaf(nullptr), nullptr);
              EXPECT_EQ(CasNewQualifiedNameLeaf("main\\a")->opcode, kOpQualifiedName);
              // The Raw builder keeps the quotes as they are, but it too turns an empty text into
              // a null payload.
              EXPECT_STREQ(CasNewStringLeafRaw("\"q\"")->u.text, "\"q\"");
              EXPECT_EQ(CasNewStringLeafRaw("")->u.text, nullptr);
              EXPECT_EQ(CasDupText(""), nullptr);
            }),
            kCasOk);
}

TEST_F(Nodes, NameLeavesHoldEightBytesZeroPadded) {
  ASSERT_EQ(Raised([] {
              CasNode* longName = CasNewNameLeaf("abcdefghij");
              // Ten characters are cut to eight and no room is left for a terminator, so the bytes
              // must be compared by length and not as a C string.
              EXPECT_EQ(std::memcmp(longName->u.name.bytes, "abcdefgh", 8), 0);
              CasNode* shortName = CasNewNameLeaf("ab");
              // The zeros behind a short name are part of the contract: names can then be compared
              // as whole blocks of eight bytes, which leftover bytes would spoil.
              EXPECT_EQ(std::memcmp(shortName->u.name.bytes, "ab\0\0\0\0\0\0", 8), 0);
              EXPECT_EQ(shortName->flags, 0);
              EXPECT_EQ(CasNewNameX()->u.name.bytes[0], 'x');
              EXPECT_EQ(CasNewNameY()->u.name.bytes[1], 0);
              CasNode* empty = CasNewEmptyName();
              EXPECT_EQ(std::memcmp(empty->u.name.bytes, "\0\0\0\0\0\0\0\0", 8), 0);
            }),
            kCasOk);
}

TEST_F(Nodes, IntegerFromRealFloorsSmallValuesAndTruncatesLargeOnes) {
  // The rows lie on both sides of the 16-bit range. -32767.5 is still rounded down, to -32768,
  // while the larger -40000.5 is cut towards zero and gives -40000.
  const struct {
    const char* what;
    BcdReal value;
    long expected;
  } rows[] = {
      {"-2.5", Real("25", 0, true), -3},           {"2.5", Real("25", 0, false), 2},
      {"-0.5", Real("5", -1, true), -1},           {"-3", Real("3", 0, true), -3},
      {"0", BcdReal{}, 0},                         {"-40000.5", Real("400005", 4, true), -40000},
      {"32767.9", Real("327679", 4, false), 32767}, {"-32767.5", Real("327675", 4, true), -32768},
      {"65536", Real("65536", 4, false), 65536},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    ASSERT_EQ(Raised([&] { EXPECT_EQ(IntegerValue(CasNewIntegerFromReal(row.value)), row.expected); }), kCasOk);
  }
  BcdReal inf{};
  inf.bytes[0] = 0x40;
  // The special values are put together by hand from a first byte and an exponent word. An
  // infinity must raise overflow and an error value the non-real error, so neither ends up as an
  // integer leaf.
  BcdSetExponentWord(inf, 0x1000);
  EXPECT_EQ(Raised([&] { CasNewIntegerFromReal(inf); }), kCasErrOverflow);
  BcdReal error{};
  error.bytes[0] = 0xF0;
  BcdSetExponentWord(error, 17);
  EXPECT_EQ(Raised([&] { CasNewIntegerFromReal(error); }), kCasErrNonReal);
}

TEST_F(Nodes, CopyIsDeepAndCarriesEveryFlagBit) {
  // Both pointers are declared outside the guarded run, because the blocks made in it are
  // inspected after it and freed in a second one.
  CasNode* tree = nullptr;
  CasNode* copy = nullptr;
  ASSERT_EQ(Raised([&] {
              // The count stays 0 although an operand is linked in by hand. The copy is still
              // expected to hold the text, so copying has to follow the links and not the count.
              CasNode* list = CasNewNode(kOpList, 0);
              list->u.links.first = CasNewStringLeaf("hi");
              list->u.links.cells = nullptr;
              tree = CasNewBinary(kOpSum, CasNewIntegerFromInt(123456), list);
              CasNode* third = CasNewRealLeaf(Real("15", 0, false));
              // The third operand gets its cell by hand, so the end of the chain and the count
              // have to be set by hand as well. The cell must come from CasAlloc, since
              // CasFreeTree gives it back to the pool.
              tree->u.links.cells->next = static_cast<CasOperandCell*>(CasAlloc(sizeof(CasOperandCell)));
              tree->u.links.cells->next->operand = third;
              tree->u.links.cells->next->next = nullptr;
              tree->count = 3;
              tree->flags = 0xF8;  // keep-shape and the free bits
              copy = CasCopyTree(tree);
            }),
            kCasOk);
  EXPECT_EQ(copy->flags, 0xF8);
  EXPECT_EQ(copy->count, 3);
  // Equal contents would not show sharing, so the pointers are compared as well. With a shared
  // block, freeing the copy first would leave the tree pointing at memory already given back.
  EXPECT_NE(copy->u.links.first, tree->u.links.first);
  EXPECT_NE(copy->u.links.first->u.integer, tree->u.links.first->u.integer);
  EXPECT_EQ(IntegerValue(copy->u.links.first), 123456);
  const CasNode* listCopy = Second(copy);
  EXPECT_NE(listCopy->u.links.first->u.text, tree->u.links.cells->operand->u.links.first->u.text);
  EXPECT_STREQ(listCopy->u.links.first->u.text, "hi");
  EXPECT_EQ(std::memcmp(&copy->u.links.cells->next->operand->u.real, &tree->u.links.cells->next->operand->u.real,
                        sizeof(BcdReal)),
            0);
  ASSERT_EQ(Raised([&] {
              CasFreeTree(copy);
              CasFreeTree(tree);
            }),
            kCasOk);
  // The count is compared with zero and not with an earlier reading, so this test also relies on
  // the pool being empty when it starts.
  EXPECT_EQ(cas::PoolBytesInUse(), 0u) << "free gave back every block";
}

TEST_F(Nodes, CopyShellAndTakeBigInt) {
  ASSERT_EQ(Raised([] {
              CasNode* node = CasNewBinary(kOpSum, CasNewOne(), CasNewTwo());
              node->flags |= kCasFlagKeepShape;
              CasNode* shell = CasCopyNodeShell(node);
              EXPECT_EQ(shell->opcode, kOpSum);
              EXPECT_EQ(shell->flags, node->flags);
              // The shell announces two operands but holds none. Whoever asks for it has to link
              // in as many as the count says.
              EXPECT_EQ(shell->count, 2);
              EXPECT_EQ(shell->u.links.first, nullptr);
              BigInt* five = CasTakeBigInt(CasNewFive());
              EXPECT_EQ(BigMagnitude(five)[0], 5);
            }),
            kCasOk);
}

TEST_F(Nodes, ConstFlagFollowsTheOperands) {
  ASSERT_EQ(Raised([] {
              // Built with the Raw builder so that the flag starts out clear and
              // CasUpdateConstFlag has to set it.
              CasNode* node = CasNewBinaryRaw(kOpSum, CasNewOne(), CasNewTwo());
              CasUpdateConstFlag(node);
              EXPECT_TRUE(node->flags & kCasFlagConstant);
              // Writing an operand directly does not touch the flag, which is out of date until
              // the next update. Code that exchanges operands has to make that call itself.
              node->u.links.cells->operand = CasNewNameX();
              CasUpdateConstFlag(node);
              EXPECT_FALSE(node->flags & kCasFlagConstant);
              CasNode* c = CasNewUnaryConst(kOpConst, CasNewOne());
              CasUpdateConstFlag(c);
              EXPECT_FALSE(c->flags & kCasFlagConstant) << "const never keeps it";
              CasNode* empty = CasNewNode(kOpList, 0);
              // Set beforehand, so the update must actively clear it: a node without operands does
              // not count as constant.
              empty->flags = kCasFlagConstant;
              CasUpdateConstFlag(empty);
              EXPECT_FALSE(empty->flags & kCasFlagConstant);
              CasNode* name = CasNewNameX();
              name->flags = kCasFlagConstant;
              CasUpdateConstFlag(name);
              EXPECT_TRUE(name->flags & kCasFlagConstant) << "leaves are left as they are";
            }),
            kCasOk);
}

TEST(Opcodes, ListHasEachCodeOnceInOrder) {
  // The macro keeps just the code column of the opcode list, so a new opcode enters this check by
  // itself.
  const int codes[] = {
#define CAS_OPCODE_CODE(name, code, text, owner, state) code,
      CAS_OPCODE_LIST(CAS_OPCODE_CODE)
#undef CAS_OPCODE_CODE
  };
  // Strictly rising neighbours prove both claims at once, the order and that no code occurs twice.
  for (std::size_t i = 1; i < sizeof codes / sizeof codes[0]; ++i) EXPECT_LT(codes[i - 1], codes[i]) << i;
  EXPECT_TRUE(CasIsLeafOpcode(kOpString));
  EXPECT_TRUE(CasIsLeafOpcode(kOpQualifiedName));
  EXPECT_FALSE(CasIsLeafOpcode(kOpFraction));
  EXPECT_FALSE(CasIsLeafOpcode(kOpTrue)) << "operand-less words are inner nodes";
  // The numbers themselves are pinned, as the lookup tables below name opcodes by number:
  // "\xEE\x51" is expected to give 40, the same as kOpSumSign.
  EXPECT_EQ(kOpProductSign, 39);
  EXPECT_EQ(kOpSumSign, 40);
  EXPECT_EQ(kOpPostfixPercent, 198);
}

TEST(NameLookup, FunctionNamesIgnoreCaseWithinTheFirstLettersGroup) {
  const struct {
    const char* text;
    int opcode;
  } rows[] = {
      {"ABS", 16},           {"abs", 16},         {"toFrac", 203},       {"TOFRAC", 203},  {"swap", 143},
      {"pfe", 0},            {"with", 0},         {"sin\xED\xFC", 24},   {"cosh\xED\xFC", 31},
      {"Q\xEC\xF1", 175},    {"qr", 163},         {"\xEE\x51", 40},      {"\xEE\x52", 39},
      {"\xEE\x78list", 110}, {"\xEE\x0B", 188},   {"\xEE\x53", 35},      {"sum", 108},     {"rand", 209},
      {"bogus", 0},          {"", 0},             {"x", 0},              {"dSolve", 96},   {"LU", 162},
  };
  // A result of 0 means the name was not found, which holds for the empty text too. A text has to
  // match as a whole: "x" gives 0.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(CasLookupFunctionName(row.text), row.opcode);
  }
}

TEST(NameLookup, ConstantNamesAreCaseSensitive) {
  const struct {
    const char* text;
    int opcode;
  } rows[] = {{"ans", 43},   {"ANS", 0},       {"\xEE\x01", 10}, {"\xEE\x05", 11}, {"\xEE\x04", 8}, {"\xEE\x02", 9},
              {"Undefined", 85}, {"undefined", 0}, {"Identity", 82}, {"FALSE", 211}, {"TRUE", 212}, {"done", 220}};
  // Unlike function names, "ans" and "ANS" are different here, and only the first is found. Names
  // of several spellings, such as "done" and "TRUE", must be given exactly as listed.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(CasLookupConstantName(row.text), row.opcode);
  }
}

}  // namespace

namespace {

// A list of the integers 1 .. n as its operands.
CasNode* Counting(int n) {
  CasNode* list = CasNewNode(kOpList, 0);
  // The operands equal their positions, so a lost, doubled or swapped operand shows up in the
  // values. With n = 0 the list stays empty.
  for (int k = 1; k <= n; ++k) CasAppendOperand(list, CasNewIntegerFromInt(k));
  return list;
}

TEST_F(Nodes, OperandListsHoldEveryOperandInOrderAtAnyLength) {
  // Up to twelve operands are held in place, more spill to the heap.
  for (const int n : {0, 1, 2, 12, 13, 40}) {
    SCOPED_TRACE(n);
    ASSERT_EQ(Raised([&] {
                CasNode* list = Counting(n);
                // The lengths 12 and 13 lie on either side of the step from storage in place to
                // the heap, where an error in the bounds would appear.
                const cas::OperandList operands = cas::OperandsOf(list);
                // The copy is walked below in place of the original, so it must have its own
                // operands in both kinds of storage.
                const cas::OperandList copied = operands;
                const std::vector<const CasNode*> asVector = operands;
                EXPECT_EQ(operands.size(), static_cast<std::size_t>(n));
                EXPECT_EQ(asVector.size(), static_cast<std::size_t>(n));
                long k = 0;
                // k is raised before the comparison, so the first operand must be 1 and the order
                // must hold to the end.
                for (const CasNode* operand : copied) EXPECT_EQ(IntegerValue(operand), ++k);
                for (std::size_t i = 0; i < asVector.size(); ++i) EXPECT_EQ(asVector[i], operands[i]);
                // back() needs at least one operand, so the empty list is left out.
                if (n > 0) {
                  EXPECT_EQ(IntegerValue(operands.back()), n);
                }
                EXPECT_THROW(static_cast<void>(operands.at(static_cast<std::size_t>(n))), std::out_of_range);
                // The operand lists only point at the nodes, so the tree may be freed only after
                // their last use.
                CasFreeTree(list);
              }),
              kCasOk);
  }
  EXPECT_TRUE(cas::OperandsOf(nullptr).empty());
}

}  // namespace
