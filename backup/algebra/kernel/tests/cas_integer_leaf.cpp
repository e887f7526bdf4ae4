// Integer leaves whose BigInt lies in the leaf's own block: copies, the
// small constructors, take-over and replacement against leaves over a
// BigInt of their own (the way every leaf was once made), node for node,
// with every block given back and no free of a pointer into a block.

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "backup/algebra/kernel/nodes/cas_node.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/kernel/numbers/cas_power.h"
#include "backup/algebra/kernel/tests/engine_fixture.h"
#include "backup/memstore/work_heap/work_heap.h"

namespace {

using IntegerLeaves = EngineTest;

// A random plain BigInt of 1..maxLength magnitude bytes in normal form.
BigInt* RandomBig(std::mt19937& random, unsigned maxLength) {
  // The length is drawn first and the block made to fit, so the loop below fills exactly the bytes
  // that BigNew was asked for.
  const unsigned length = 1 + random() % maxLength;
  BigInt* x = BigNew(length);
  for (unsigned i = 0; i < length; ++i) BigMagnitude(x)[i] = static_cast<std::uint8_t>(random());
  // The magnitude is stored with its lowest byte first, so the last byte is the top one. A zero
  // there would break the normal form; it becomes 1, which also means the value returned here is
  // not zero and can serve as a denominator.
  if (BigMagnitude(x)[length - 1] == 0) BigMagnitude(x)[length - 1] = 1;
  const bool negative = random() % 2 == 0;
  if (negative) BigBytes(x)[0] = kBigSignBit;
  return x;
}

// The leaf over a BigInt block of its own.
CasNode* SeparateLeaf(const BigInt* value) { return CasNewIntegerLeaf(BigCopy(value)); }

// The leaf the small constructors make of value: inline while it is short.
CasNode* ConstructedLeaf(const BigInt* value) {
  // A value too long for the inline form gets a block of its own, so asking for a constructed leaf
  // gives an inline one only up to kCasInlineIntegerBytes. The return also keeps long magnitudes
  // out of the 32-bit sum below.
  if (BigLength(value) > kCasInlineIntegerBytes) return SeparateLeaf(value);
  std::int32_t magnitude = 0;
  // Works down from the top byte: the bytes 0x34, 0x12 give 0x12 * 256 + 0x34 = 4660.
  for (int i = BigLength(value); i-- > 0;) magnitude = magnitude * 256 + BigMagnitude(value)[i];
  CasNode* leaf = CasNewIntegerFromInt(BigIsNegative(value) ? -magnitude : magnitude);
  // Without this check the inline-against-separate tests could compare two separate leaves and
  // still pass.
  EXPECT_TRUE(CasIntegerIsInline(leaf));
  return leaf;
}

// Node for node: opcodes, flags, counts, spare words and payload bytes.
std::string Difference(const CasNode* a, const CasNode* b, const std::string& at = "root") {
  // The result is a path to the first difference, or an empty string for equal trees. Two nulls
  // count as equal, a null on one side does not.
  if (a == nullptr || b == nullptr) return a == b ? "" : at + ": one side null";
  // The header is settled before the payload, since the opcode decides which member of the union
  // may be read. The spare words take part in the test, while the message shows opcode, flags and
  // count.
  if (a->opcode != b->opcode || a->flags != b->flags || a->count != b->count || a->spare != b->spare)
    return at + ": header " + std::to_string(a->opcode) + "/" + std::to_string(a->flags) + "/" +
           std::to_string(a->count) + " against " + std::to_string(b->opcode) + "/" + std::to_string(b->flags) +
           "/" + std::to_string(b->count);
  switch (a->opcode) {
    case kOpInteger: {
      // An integer leaf may have no payload, so both pointers are tested before a length is read
      // through them.
      if (a->u.integer == nullptr || b->u.integer == nullptr)
        return a->u.integer == b->u.integer ? "" : at + ": one integer null";
      // The two extra bytes are the header in front of the magnitude: the sign and kind byte and
      // the length byte. The lengths are compared first, so memcmp does not run past the shorter
      // BigInt.
      const unsigned size = BigLength(a->u.integer) + 2u;
      if (BigLength(b->u.integer) + 2u != size || std::memcmp(a->u.integer, b->u.integer, size) != 0)
        return at + ": integer bytes differ";
      return "";
    }
    case kOpReal:
      return std::memcmp(&a->u.real, &b->u.real, sizeof(BcdReal)) == 0 ? "" : at + ": real differs";
    case kOpName:
      return std::memcmp(&a->u.name, &b->u.name, sizeof(CasName)) == 0 ? "" : at + ": name differs";
    case kOpString:
    case kOpQualifiedName:
      // A text leaf made from null or from an empty text has a null payload, which strcmp must not
      // be given.
      if (a->u.text == nullptr || b->u.text == nullptr) return a->u.text == b->u.text ? "" : at + ": text";
      return std::strcmp(a->u.text, b->u.text) == 0 ? "" : at + ": text differs";
    default:
      break;
  }
  // Leaves without a case of their own stop here, because the links read next belong to inner
  // nodes only.
  if (CasIsLeaf(a)) return "";
  // The first operand hangs on the node itself and the others on a chain of cells. Paths count
  // operands from 1, so root.2.1 is the first operand of the root's second operand.
  std::string d = Difference(a->u.links.first, b->u.links.first, at + ".1");
  const CasOperandCell* x = a->u.links.cells;
  const CasOperandCell* y = b->u.links.cells;
  // The loop runs while either chain has cells, so a shorter chain reaches the test inside instead
  // of ending the comparison unnoticed. It stops at the first difference, which keeps that path as
  // the result.
  for (int i = 2; d.empty() && (x != nullptr || y != nullptr); ++i, x = x->next, y = y->next) {
    if (x == nullptr || y == nullptr) return at + ": operand counts differ";
    d = Difference(x->operand, y->operand, at + "." + std::to_string(i));
  }
  return d;
}

// The first integer leaf inline on one side only (same shapes assumed).
std::string InlineLeavesDiffer(const CasNode* a, const CasNode* b, const std::string& at = "root") {
  if (a == nullptr || b == nullptr) return "";
  // A leaf without a payload is passed over, as it has no BigInt that could be inline or not.
  if (a->opcode == kOpInteger)
    return a->u.integer != nullptr && CasIntegerIsInline(a) != CasIntegerIsInline(b) ? at : "";
  if (CasIsLeaf(a)) return "";
  std::string d = InlineLeavesDiffer(a->u.links.first, b->u.links.first, at + ".1");
  const CasOperandCell* y = b->u.links.cells;
  int i = 2;
  // Ends with the shorter chain and reports nothing about it. Differing shapes are for Difference
  // to find, which the tests call first.
  for (const CasOperandCell* x = a->u.links.cells; d.empty() && x != nullptr && y != nullptr; x = x->next) {
    d = InlineLeavesDiffer(x->operand, y->operand, at + "." + std::to_string(i++));
    y = y->next;
  }
  return d;
}

// A random tree of sums, products, powers and lists over integer leaves of
// every length (inline or over a BigInt of their own), names and texts.
CasNode* RandomTree(std::mt19937& random, int depth) {
  // At depth 0 only the kinds 0 to 3 can be drawn, and those are leaves, which ends the recursion.
  // Above that, three draws in seven make an inner node, so depth 4 with up to four operands a
  // node gives at most 256 leaves.
  const unsigned kind = random() % (depth > 0 ? 7 : 4);
  switch (kind) {
    case 0:
    case 1: {
      // Two draws in three stay at three bytes or fewer, so short values are frequent; the rest
      // may reach 254 bytes and need a block of their own.
      const unsigned maxLength = random() % 3 == 0 ? 254 : 3;
      BigInt* value = RandomBig(random, maxLength);
      const bool constructed = random() % 2 == 0;
      CasNode* leaf = constructed ? ConstructedLeaf(value) : CasNewIntegerLeaf(BigCopy(value));
      // Neither kind of leaf holds on to value: one is built from a plain int, the other over a
      // copy. It has to be freed here or the run would end with a block left over.
      BigFree(value);
      // Random flags replace those set by the constructor, so a copy has to carry the whole byte
      // over; flags worked out afresh would show up as a header difference.
      leaf->flags = static_cast<std::uint8_t>(random());
      return leaf;
    }
    case 2:
      return CasNewNameFromChar(static_cast<char>('a' + random() % 26));
    case 3:
      return random() % 2 == 0 ? CasNewStringLeafRaw("text") : CasNewStringLeafRaw(nullptr);
    default: {
      const std::uint8_t opcodes[] = {kOpSum, kOpProduct, kOpPower, kOpList};
      const std::uint8_t opcode = opcodes[random() % 4];
      const unsigned count = 1 + random() % 4;
      std::vector<CasNode*> operands;
      for (unsigned i = 0; i < count; ++i) operands.push_back(RandomTree(random, depth - 1));
      CasNode* node = CasNewNodeOver(opcode, operands);
      node->flags = static_cast<std::uint8_t>(random());
      return node;
    }
  }
}

// Runs work under a guard and checks that it raised nothing, gave every
// block back and freed nothing that was not a live block.
template <class Work>
void ExpectCleanRun(const char* what, Work&& work) {
  SCOPED_TRACE(what);
  // Both counters are read before the work starts and compared with their values after it, so what
  // earlier runs left behind does not disturb this one. The work must free whatever it makes.
  const std::uint32_t bytesBefore = cas::PoolBytesInUse();
  const std::uint64_t ignoredBefore = WorkHeapIgnoredFrees();
  EXPECT_EQ(cas::RunGuarded(std::forward<Work>(work)), kCasOk);
  EXPECT_EQ(cas::PoolBytesInUse(), bytesBefore) << "blocks left behind";
  EXPECT_EQ(WorkHeapIgnoredFrees(), ignoredBefore) << "a free of a pointer that is no live block";
}

TEST_F(IntegerLeaves, CopiesMatchSeparateLeavesNodeForNodeAndFreeCleanly) {
  // The seed is fixed, so a failing round comes back with the same trees on the next run.
  std::mt19937 random(20261214);
  for (int round = 0; round < 300; ++round) {
    ExpectCleanRun("copy, copy of a copy, free", [&] {
      CasNode* tree = RandomTree(random, 4);
      CasNode* copy = CasCopyTree(tree);
      // The copy of a copy shows whether an inline copy points into its own block. If its pointer
      // still led into the source's block, a further copy or a free would go wrong.
      CasNode* again = CasCopyTree(copy);
      EXPECT_EQ(Difference(copy, tree), "");
      EXPECT_EQ(Difference(again, tree), "");
      EXPECT_EQ(InlineLeavesDiffer(copy, tree), "") << "a copy is inline just where its source is";
      EXPECT_EQ(InlineLeavesDiffer(again, tree), "");
      // The source goes first and the middle copy last, so the later frees cannot lean on blocks
      // of the tree they were copied from.
      CasFreeTree(tree);
      CasFreeTree(again);
      CasFreeTree(copy);
    });
  }
  ExpectCleanRun("a leaf without a payload", [] {
    // A null payload has to stay null in the copy, and freeing both leaves must not count as a
    // free of something that is no block.
    CasNode* empty = CasNewNode(kOpInteger, 0);
    CasNode* copy = CasCopyTree(empty);
    EXPECT_EQ(copy->u.integer, nullptr);
    CasFreeTree(copy);
    CasFreeTree(empty);
  });
}

TEST_F(IntegerLeaves, SmallConstructorsMakeTheLeavesOfTheirBigInts) {
  std::mt19937 random(7);
  // The values sit on the edges where the magnitude gains a byte: 255 takes one byte and 256 two,
  // 65535 two and 65536 three, 1 << 24 four. INT32_MIN is there because its magnitude, 2^31, does
  // not fit a signed 32-bit int.
  std::vector<std::int32_t> values = {0,     1,      -1,     255,     256,    -256,       32767,
                                      -32768, 65535, 65536, -65536, 1 << 24, INT32_MAX, INT32_MIN};
  for (int i = 0; i < 200; ++i) values.push_back(static_cast<std::int32_t>(random()));
  // Each constructor against the leaf over the BigInt its own converter
  // makes of the same value.
  auto same = [](const char* what, CasNode* (*make)(), CasNode* (*reference)()) {
    ExpectCleanRun(what, [&] {
      CasNode* made = make();
      CasNode* expected = reference();
      EXPECT_EQ(Difference(made, expected), "");
      // The choice of form is checked against the length of the BigInt actually made, so the rule
      // holds for long and short values alike.
      EXPECT_EQ(CasIntegerIsInline(made), BigLength(made->u.integer) <= kCasInlineIntegerBytes);
      CasFreeTree(expected);
      CasFreeTree(made);
    });
  };
  // The lambdas below become plain function pointers and so cannot capture anything. The current
  // value reaches them through this static, which must be set before same is called.
  static std::int32_t value = 0;
  for (const std::int32_t v : values) {
    SCOPED_TRACE(v);
    value = v;
    same("from int", [] { return CasNewIntegerFromInt(value); },
         [] { return CasNewIntegerLeafChecked(BigFromInt32(value)); });
    // The short and byte constructors see the value cut to its low bits: 65536 becomes 0 as a
    // short, and -1 becomes 255 as a byte. The reference makes the same cut, so both sides start
    // equal.
    same("from short", [] { return CasNewIntegerFromShort(static_cast<std::int16_t>(value)); },
         [] { return CasNewIntegerLeafChecked(BigFromShort(static_cast<std::int16_t>(value))); });
    same("from byte", [] { return CasNewIntegerFromByte(static_cast<std::uint8_t>(value)); },
         [] { return CasNewIntegerLeafChecked(BigFromByte(static_cast<std::uint8_t>(value))); });
  }
}

TEST_F(IntegerLeaves, TakeDetachAndReplaceHandOutBlocksOfTheirOwn) {
  std::mt19937 random(3);
  for (int i = 0; i < 200; ++i) {
    const bool inlineLeaf = random() % 2 == 0;
    SCOPED_TRACE(inlineLeaf ? "inline" : "separate");
    ExpectCleanRun("take", [&] {
      // Half of the values are short enough for the inline form. With the longer limit, even a
      // round traced as inline may get a separate leaf from ConstructedLeaf.
      const unsigned maxLength = random() % 2 == 0 ? kCasInlineIntegerBytes : 254;
      BigInt* value = RandomBig(random, maxLength);
      CasNode* leaf = inlineLeaf ? ConstructedLeaf(value) : SeparateLeaf(value);
      // The leaf is not freed afterwards: taking its BigInt must also dispose of the node, or the
      // byte count at the end would not balance.
      BigInt* taken = CasTakeBigInt(leaf);
      EXPECT_EQ(std::memcmp(taken, value, BigLength(value) + 2u), 0);
      taken = BigMulByte(taken, 3);  // grows and frees as an owned block must
      BigFree(taken);
      BigFree(value);
    });
    ExpectCleanRun("detach, then replace", [&] {
      const unsigned maxLength = random() % 2 == 0 ? kCasInlineIntegerBytes : 254;
      BigInt* value = RandomBig(random, maxLength);
      CasNode* leaf = inlineLeaf ? ConstructedLeaf(value) : SeparateLeaf(value);
      // Unlike taking, detaching leaves the node alive with a null payload. The caller then owns
      // the BigInt and still has to free the leaf.
      BigInt* detached = CasDetachBigInt(leaf);
      EXPECT_EQ(leaf->u.integer, nullptr);
      EXPECT_EQ(std::memcmp(detached, value, BigLength(value) + 2u), 0);
      // Neither operand of BigAdd is freed here, since it takes over both. The sum goes into a
      // leaf that has no payload at this moment.
      CasReplaceBigInt(leaf, BigAdd(detached, BigFromByte(1)));
      CasFreeTree(leaf);
      BigFree(value);
    });
    ExpectCleanRun("replace in place", [&] {
      const unsigned maxLength = random() % 2 == 0 ? kCasInlineIntegerBytes : 254;
      BigInt* value = RandomBig(random, maxLength);
      CasNode* leaf = inlineLeaf ? ConstructedLeaf(value) : SeparateLeaf(value);
      // The leaf takes over value itself, so there is no BigFree for it in this run; the next
      // replacement has to release it.
      CasReplaceBigInt(leaf, value);
      // A BigInt handed in keeps its own block, however short it is; it is not moved into the
      // leaf.
      EXPECT_FALSE(CasIntegerIsInline(leaf));
      CasReplaceBigInt(leaf, BigFromByte(9));
      CasFreeTree(leaf);
    });
  }
}

// The number operations that take over, rewrite or free an operand's
// BigInt give, on inline operands, what they give on separate ones.
TEST_F(IntegerLeaves, NumberOperationsAgreeOnInlineAndSeparateOperands) {
  using Binary = CasNode* (*)(CasNode*, CasNode*);
  using Unary = CasNode* (*)(CasNode*);
  // The order matters: the index 2 (a fraction) and the index 3 (a power) are singled out below
  // when the operands are built.
  const Binary binaries[] = {CasNumberAdd, CasNumberMul, CasFractionOf, CasNumberPower};
  // The two operations that also accept fractions must stay in front, because the test unary < 2
  // below picks the operand by position.
  const Unary unaries[] = {CasNumberNegate, CasNumberReciprocal,
                           [](CasNode* x) { return CasIntegerAbsSign(x, nullptr); }, CasIntegerToReal,
                           [](CasNode* x) { return CasIntegerPowByte(x, 3); }};
  std::mt19937 random(5);
  for (int round = 0; round < 600; ++round) {
    // Mostly word-sized values, where the fast paths rewrite blocks in place.
    const unsigned lengthA = random() % 5 == 0 ? 40 : 1 + random() % 3;
    const unsigned lengthB = random() % 5 == 0 ? 40 : 1 + random() % 7;
    const bool fractionA = random() % 3 == 0;
    const unsigned which = random() % 4;
    const unsigned unary = random() % 5;
    // The remainder 0 to 20 is made signed before 10 is taken off, so the exponent runs from -10
    // to 10 instead of wrapping around as an unsigned number.
    const auto exponent = static_cast<std::int16_t>(static_cast<int>(random() % 21) - 10);
    SCOPED_TRACE("operation " + std::to_string(which) + ", unary " + std::to_string(unary));
    ExpectCleanRun("inline against separate", [&] {
      // For a power the base has one to three bytes, for example 1 + 40 % 3 = 2, so its tenth
      // power needs at most 30 bytes.
      BigInt* a = RandomBig(random, which == 3 ? 1 + lengthA % 3 : lengthA);  // powers stay below 254 bytes
      BigInt* b = which == 3 ? BigFromShort(exponent) : RandomBig(random, lengthB);
      BigInt* c = RandomBig(random, 3);
      // Operands are built afresh at each call because the operations consume them. Both calls
      // start from the same a and c, so the two sides differ only in where the BigInts lie.
      auto operandA = [&](bool inlineLeaf) {
        CasNode* n = inlineLeaf ? ConstructedLeaf(a) : SeparateLeaf(a);
        if (!fractionA || which == 2) return n;  // a fraction's parts are integers
        return CasFractionOf(n, inlineLeaf ? ConstructedLeaf(c) : SeparateLeaf(c));
      };
      auto operandB = [&](bool inlineLeaf) { return inlineLeaf ? ConstructedLeaf(b) : SeparateLeaf(b); };
      CasNode* fromInline = binaries[which](operandA(true), operandB(true));
      CasNode* fromSeparate = binaries[which](operandA(false), operandB(false));
      EXPECT_EQ(Difference(fromInline, fromSeparate), "");
      CasFreeTree(fromInline);
      CasFreeTree(fromSeparate);
      // Negation and the reciprocal take fractions too; the rest integers.
      fromInline = unaries[unary](unary < 2 ? operandA(true) : operandB(true));
      fromSeparate = unaries[unary](unary < 2 ? operandA(false) : operandB(false));
      EXPECT_EQ(Difference(fromInline, fromSeparate), "");
      CasFreeTree(fromInline);
      CasFreeTree(fromSeparate);
      // The leaves were made from copies or plain ints, so the three source values still belong to
      // this run.
      BigFree(a);
      BigFree(b);
      BigFree(c);
    });
  }
}

}  // namespace
