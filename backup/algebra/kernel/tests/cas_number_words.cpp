// Exact numbers worked out on machine words and written straight into
// leaves: reducing a fraction of two integers, and the fresh products of
// copies. Each is checked node for node against the big-integer way on
// generated inputs (word-boundary values, signs, zeros, unreduced pairs,
// results that reduce to integers, zero denominators, parts in and outside
// the node's own block), errors and the pool's bytes in use included.

#include <random>
#include <string>

#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/kernel/numbers/cas_number_kinds.h"
#include "backup/algebra/kernel/numbers/cas_real_ops.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/tests/engine_fixture.h"
#include "backup/algebra/kernel/tests/number_nodes.h"

namespace {

using WordsMagnitude = unsigned __int128;

std::string WordsText(bool negative, WordsMagnitude magnitude) {
  std::string digits;
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(magnitude % 10)));
    magnitude /= 10;
  } while (magnitude != 0);
  return (negative && digits != "0" ? "-" : "") + digits;
}

// Every node with its header; an integer with its BigInt's flag and length
// bytes, and, when marked, whether it lies in its node's own block.
std::string WordsLayout(const CasNode* x, bool markInline) {
  if (x == nullptr) return "null";
  std::string out = "[" + std::to_string(x->opcode) + " " + std::to_string(x->flags) + " " +
                    std::to_string(x->spare) + " " + std::to_string(x->count);
  if (x->opcode == kOpInteger) {
    const std::uint8_t* bytes = BigBytes(x->u.integer);
    out += " " + numtest::Show(x) + " " + std::to_string(bytes[0]) + ":" + std::to_string(bytes[1]);
    if (markInline) out += CasIntegerIsInline(x) ? " in" : " out";
    return out + "]";
  }
  if (x->opcode != kOpFraction && x->opcode != kOpComplex) return out + " " + numtest::Show(x) + "]";
  out += " " + WordsLayout(x->u.links.first, markInline);
  for (const CasOperandCell* cell = x->u.links.cells; cell != nullptr; cell = cell->next)
    out += " " + WordsLayout(cell->operand, markInline);
  return out + "]";
}

// Whether every integer of a fresh result lies in its node's block exactly
// when the small constructors would put it there.
bool InlineAsTheConstructorsMakeIt(const CasNode* x) {
  if (x->opcode == kOpInteger) return CasIntegerIsInline(x) == (BigLength(x->u.integer) <= kCasInlineIntegerBytes);
  if (x->opcode != kOpFraction && x->opcode != kOpComplex) return true;
  if (!InlineAsTheConstructorsMakeIt(x->u.links.first)) return false;
  for (const CasOperandCell* cell = x->u.links.cells; cell != nullptr; cell = cell->next)
    if (!InlineAsTheConstructorsMakeIt(cell->operand)) return false;
  return true;
}

struct WordsFractionCase {
  std::string n, d;
  int formN, formD;          // 0 a block of its own, 1 in the node's block, 2 a leading zero byte
  std::uint8_t flagsTop, flagsN, flagsD;
};

class WordNumbers : public EngineTest {
 protected:
  std::mt19937_64 random{20261214};

  // A magnitude around a width in bits: random below it, its top, or the
  // power of two just past it.
  WordsMagnitude Around(const int* widths, std::size_t count) {
    const int bits = widths[random() % count];
    const int pick = static_cast<int>(random() % 6);
    const WordsMagnitude top = (WordsMagnitude{1} << bits) - 1;
    if (pick == 0) return top;
    if (pick == 1) return top + 1;
    const std::uint64_t drawn = random();
    return bits >= 64 ? drawn : drawn & static_cast<std::uint64_t>(top);
  }

  // An integer leaf of the text: in its node's block (as the small
  // constructors make it) when short and picked, or with a leading zero
  // byte outside the normal form when picked.
  CasNode* Leaf(const std::string& text, int form) {
    BigInt* value = numtest::BigFromText(text);
    if (form == 1 && BigLength(value) <= kCasInlineIntegerBytes) {
      std::int32_t v = 0;
      for (int i = BigLength(value); i-- > 0;) v = (v << 8) | BigMagnitude(value)[i];
      if (BigIsNegative(value)) v = -v;
      BigFree(value);
      return CasNewIntegerFromInt(v);
    }
    if (form == 2 && BigLength(value) < 7) {
      const unsigned length = BigLength(value);
      BigInt* padded = BigNew(length + 1);
      BigBytes(padded)[0] = BigFlags(value);
      for (unsigned i = 0; i < length; ++i) BigMagnitude(padded)[i] = BigMagnitude(value)[i];
      BigMagnitude(padded)[length] = 0;
      BigFree(value);
      return CasNewIntegerLeaf(padded);
    }
    return CasNewIntegerLeaf(value);
  }

  // What work shows of the row's two leaves (in the row's forms, with its
  // flags), or the code it raised; and whether the pool came back.
  template <class Work>
  std::string ShownForRow(const WordsFractionCase& row, Work&& work) {
    std::string shown;
    const std::uint32_t before = cas::PoolBytesInUse();
    const CasErrorCode code = Raised([&] {
      CasNode* n = Leaf(row.n, row.formN);
      CasNode* d = Leaf(row.d, row.formD);
      n->flags = row.flagsN;
      d->flags = row.flagsD;
      shown = work(n, d);
    });
    if (cas::PoolBytesInUse() != before) shown += " pool not back";
    return code == kCasOk ? shown : "raised " + std::to_string(code) + shown;
  }
};

// n/d with its signs, then the leaves' forms and the three nodes' flags
// drawn one at a time from the choices.
WordsFractionCase DrawWordsRow(std::mt19937_64& random, bool negativeN, WordsMagnitude n, bool negativeD,
                               WordsMagnitude d, const std::uint8_t* flagChoices, std::size_t choices) {
  WordsFractionCase row;
  row.n = WordsText(negativeN, n);
  row.d = WordsText(negativeD, d);
  row.formN = static_cast<int>(random() % 5 % 3);
  row.formD = static_cast<int>(random() % 5 % 3);
  row.flagsTop = flagChoices[random() % choices];
  row.flagsN = flagChoices[random() % choices];
  row.flagsD = flagChoices[random() % choices];
  return row;
}

std::string WordsRowName(const WordsFractionCase& row) {
  return row.n + "/" + row.d + " forms " + std::to_string(row.formN) + std::to_string(row.formD) + " flags " +
         std::to_string(row.flagsTop) + std::to_string(row.flagsN) + std::to_string(row.flagsD);
}

// CasEvalFraction and CasFractionOf against the big-integer reduction they
// shorten: the same nodes with the same headers, bytes and errors; a leaf in
// its node's block stays there; the pool back where it was.
TEST_F(WordNumbers, ReducingOnWordsMatchesTheBigIntegerReduction) {
  const int widths[] = {0, 1, 7, 8, 9, 15, 16, 17, 24, 31, 32, 48, 55, 56, 57, 63};
  std::vector<WordsFractionCase> cases = {
      {"0", "0", 0, 0, 5, 5, 5},       {"0", "7", 1, 1, 5, 5, 5},     {"3", "0", 1, 0, 5, 5, 5},
      {"-3", "0", 0, 0, 4, 0, 5},      {"6", "-4", 1, 1, 4, 5, 5},    {"-6", "-3", 0, 1, 0, 5, 4},
      {"65535", "65536", 1, 0, 5, 5, 5}, {"65536", "2", 0, 1, 5, 0, 0}, {"255", "-256", 1, 1, 4, 5, 5},
      {"72057594037927935", "72057594037927934", 0, 0, 5, 5, 5},
      {"72057594037927936", "2", 0, 1, 5, 5, 5}, {"-144115188075855872", "-72057594037927936", 0, 0, 5, 5, 5},
      {"10", "5", 2, 0, 5, 5, 5},      {"7", "14", 0, 2, 5, 5, 5},    {"0", "9", 2, 2, 5, 5, 5},
  };
  const std::uint8_t flagChoices[] = {0, kCasFlagConstant, kCasFlagFinal | kCasFlagConstant, kCasFlagFinal};
  for (int i = 0; i < 2500; ++i) {
    WordsMagnitude n = Around(widths, std::size(widths));
    WordsMagnitude d = Around(widths, std::size(widths));
    const int shape = static_cast<int>(random() % 8);
    if (shape == 0) d = 1;
    if (shape == 1 && n < (WordsMagnitude{1} << 40) && d < (WordsMagnitude{1} << 40)) {
      const WordsMagnitude common = random() % 5000 + 1;  // an unreduced pair
      n *= common;
      d *= common;
    }
    if (shape == 2 && n < (WordsMagnitude{1} << 40)) d = n * (random() % 300 + 1);  // reduces to 1/k
    if (shape == 3 && d < (WordsMagnitude{1} << 40)) n = d * (random() % 300);      // reduces to an integer
    const bool negativeN = random() % 2 == 0;
    const bool negativeD = random() % 3 == 0;
    cases.push_back(DrawWordsRow(random, negativeN, n, negativeD, d, flagChoices, std::size(flagChoices)));
  }
  int onWords = 0;
  for (const WordsFractionCase& row : cases) {
    SCOPED_TRACE(WordsRowName(row));
    for (const bool overTheNode : {true, false}) {
      // What a way makes of the row: the layout, or the code it raised.
      const auto made = [&](auto way, bool checkInline) {
        return ShownForRow(row, [&](CasNode* n, CasNode* d) {
          const bool nInline = CasIntegerIsInline(n), dInline = CasIntegerIsInline(d);
          const bool wordSized = row.formN != 2 && row.formD != 2 && BigLength(n->u.integer) <= 7 &&
                                 BigLength(d->u.integer) <= 7 && row.d != "0";
          if (wordSized) ++onWords;
          CasNode* result = way(n, d);
          std::string shown = WordsLayout(result, false);
          if (checkInline && wordSized) {
            // A reused leaf keeps its place in its node's block.
            if (result == n && nInline && !CasIntegerIsInline(n)) shown += " numerator moved out";
            // A fresh 0 as CasNewZero makes it.
            if (result != n && result->opcode == kOpInteger && !InlineAsTheConstructorsMakeIt(result))
              shown += " placed unlike the constructors";
            if (result->opcode == kOpFraction && result->u.links.first == n) {
              if (nInline && !CasIntegerIsInline(n)) shown += " numerator moved out";
              if (dInline && !CasIntegerIsInline(d)) shown += " denominator moved out";
            }
          }
          CasFreeTree(result);
          return shown;
        });
      };
      const auto node = [&](CasNode* n, CasNode* d) {
        CasNode* fraction = CasNewBinaryConst(kOpFraction, n, d);
        fraction->flags = row.flagsTop;
        return fraction;
      };
      const std::string expected =
          made([&](CasNode* n, CasNode* d) { return CasEvalFractionOfBigIntegers(node(n, d)); }, false);
      const std::string actual =
          overTheNode ? made([&](CasNode* n, CasNode* d) { return CasEvalFraction(node(n, d)); }, true)
                      : made(CasFractionOf, true);
      if (overTheNode) {
        EXPECT_EQ(actual, expected) << "reducing the fraction node";
      } else {
        // CasFractionOf reduces a node over the two with the headers of a
        // fresh constant one.
        const std::string fresh = made(
            [&](CasNode* n, CasNode* d) { return CasEvalFractionOfBigIntegers(CasNewBinaryConst(kOpFraction, n, d)); },
            false);
        EXPECT_EQ(actual, fresh) << "the fraction of two leaves";
      }
    }
  }
  EXPECT_GT(onWords, 4000);  // every way run on a word-sized row counts
}

// Fresh products of copies of two exact numbers: node for node what the
// product of copies gives, every integer in its node's block exactly when
// the small constructors would put it there, both operands left as they
// were.
TEST_F(WordNumbers, FreshProductsOfCopiesAreBuiltAsTheConstructorsBuildThem) {
  const int rationalWidths[] = {0, 1, 7, 8, 9, 15, 16, 17, 23, 24, 31, 48, 55, 56};
  const int narrowWidths[] = {0, 1, 7, 8, 9, 15, 16, 17, 22, 23};
  const auto rational = [&](const int* widths, std::size_t count) {
    const WordsMagnitude n = Around(widths, count);
    WordsMagnitude d = Around(widths, count);
    const int shape = static_cast<int>(random() % 4);
    if (shape == 0) return WordsText(random() % 2 == 0, n);
    if (d == 0) d = 1;
    const bool negativeN = random() % 2 == 0;
    const bool negativeD = shape == 1;  // a denominator carrying the sign
    return WordsText(negativeN, n) + "/" + WordsText(negativeD, d);
  };
  // A reduced fraction or integer with a positive denominator, made fresh.
  const auto canonical = [&](const std::string& text) {
    CasNode* x = numtest::Node(text);
    if (x->opcode == kOpFraction) x = CasEvalFraction(x);
    return x;
  };
  int fractions = 0, complexes = 0;
  for (int i = 0; i < 3000; ++i) {
    const bool complex = i % 2 == 1;
    std::string a, b;
    if (!complex) {
      a = rational(rationalWidths, std::size(rationalWidths));
      b = rational(rationalWidths, std::size(rationalWidths));
    } else {
      const std::string p = rational(narrowWidths, std::size(narrowWidths));
      const std::string q = rational(narrowWidths, std::size(narrowWidths));
      const std::string r = rational(narrowWidths, std::size(narrowWidths));
      const std::string s = rational(narrowWidths, std::size(narrowWidths));
      const bool realB = random() % 4 == 0;
      a = "(" + p + "," + q + ")";
      b = realB ? r : "(" + r + "," + s + ")";
    }
    SCOPED_TRACE(a + " times " + b);
    std::string direct, reference, left;
    bool worked = false;
    const std::uint32_t before = cas::PoolBytesInUse();
    ASSERT_EQ(Raised([&] {
                CasNode* x = nullptr;
                CasNode* y = nullptr;
                if (complex) {
                  const auto parts = numtest::SplitPair(a.substr(1, a.size() - 2));
                  x = CasNewBinaryConst(kOpComplex, canonical(parts.first), canonical(parts.second));
                  if (b[0] == '(') {
                    const auto other = numtest::SplitPair(b.substr(1, b.size() - 2));
                    y = CasNewBinaryConst(kOpComplex, canonical(other.first), canonical(other.second));
                  } else {
                    y = canonical(b);
                  }
                } else {
                  x = numtest::Node(a);
                  y = numtest::Node(b);
                }
                const std::string shownX = WordsLayout(x, true), shownY = WordsLayout(y, true);
                CasNode* result = nullptr;
                if (complex) {
                  if (CasSmallExactComplexProductApplies(x, y)) result = CasSmallExactComplexProductOfCopies(x, y);
                } else {
                  result = CasSmallFractionMulOfCopies(x, y);
                }
                worked = result != nullptr;
                if (worked) {
                  direct = WordsLayout(result, false);
                  if (!InlineAsTheConstructorsMakeIt(result)) direct += " placed unlike the constructors";
                  CasFreeTree(result);
                  CasNode* copied = CasNumberMul(CasCopyTree(x), CasCopyTree(y));
                  reference = WordsLayout(copied, false);
                  CasFreeTree(copied);
                }
                left = WordsLayout(x, true) == shownX && WordsLayout(y, true) == shownY ? "" : "operands changed";
                CasFreeTree(x);
                CasFreeTree(y);
              }),
              kCasOk);
    EXPECT_EQ(left, "");
    EXPECT_EQ(cas::PoolBytesInUse(), before);
    if (!worked) continue;
    ++(complex ? complexes : fractions);
    EXPECT_EQ(direct, reference);
  }
  EXPECT_GT(fractions, 600);
  EXPECT_GT(complexes, 600);
}

// Sums of complex numbers, an exact real times a complex number, and an
// exact complex number over a word-sized integer put their result into the
// complex operand's node: over generated operands whose nodes carry other
// headers (flags, spare byte) each must come out node for node as the same
// parts assembled into a fresh node (or alone, when the imaginary part
// vanishes), in an exact and a decimal command, the pool back where it was.
TEST_F(WordNumbers, ComplexResultsInTheOperandsNodeMatchAFreshlyAssembledOne) {
  const int widths[] = {0, 1, 7, 8, 15, 16, 17, 23, 24, 25, 40};
  const std::string fixed[] = {"0", "1", "-1", "1/2", "-2/3", "r1.5", "r-2.5E-1", "r0"};
  const auto part = [&] {
    const int pick = static_cast<int>(random() % 10);
    if (pick < 3) return fixed[random() % std::size(fixed)];
    const WordsMagnitude n = Around(widths, std::size(widths));
    const std::string top = WordsText(random() % 2 == 0, n);
    if (pick < 6) return top;
    WordsMagnitude d = Around(widths, std::size(widths));
    if (d == 0) d = 1;
    return top + "/" + WordsText(false, d);
  };
  // A number from its text, fractions reduced; a complex one with the given
  // header on its node.
  const auto make = [&](const std::string& text, std::uint8_t flags, std::uint32_t spare) {
    const auto reduced = [](const std::string& t) {
      CasNode* x = numtest::Node(t);
      return x->opcode == kOpFraction ? CasEvalFraction(x) : x;
    };
    if (text[0] != '(') return reduced(text);
    const auto parts = numtest::SplitPair(text.substr(1, text.size() - 2));
    CasNode* x = CasNewBinaryConst(kOpComplex, reduced(parts.first), reduced(parts.second));
    x->flags = flags;
    x->spare = spare;
    return x;
  };
  // The parts of a complex number, copied.
  const auto re = [](const CasNode* x) { return CasCopyTree(x->u.links.first); };
  const auto im = [](const CasNode* x) { return CasCopyTree(x->u.links.cells->operand); };
  // re + im·i as a fresh node, or the part that stands alone.
  const auto assembled = [](CasNode* r, CasNode* i) -> CasNode* {
    if (r->opcode == kOpError) {
      CasFreeTree(i);
      return r;
    }
    if (i->opcode == kOpError) {
      CasFreeTree(r);
      return i;
    }
    if ((i->opcode == kOpInteger && BigLength(i->u.integer) == 1 && BigMagnitude(i->u.integer)[0] == 0) ||
        (i->opcode == kOpReal && CasRealIsZero(i->u.real))) {
      CasFreeTree(i);
      return r;
    }
    return CasNewBinaryConst(kOpComplex, r, i);
  };
  const std::uint8_t headers[] = {0, kCasFlagConstant, kCasFlagFinal | kCasFlagConstant, kCasFlagReevaluate};
  int overInteger = 0;
  for (int i = 0; i < 3000; ++i) {
    const std::string a = "(" + part() + "," + part() + ")";
    const int op = i % 3;  // sum, product, quotient
    const bool complexB = op == 0;
    std::string realB;
    if (op == 2) {
      const WordsMagnitude divisor = Around(widths, std::size(widths));
      const bool negative = random() % 2 == 0;
      realB = WordsText(negative, divisor);
    } else {
      realB = part();
    }
    const std::string b = complexB ? "(" + part() + "," + part() + ")" : realB;
    const std::uint8_t flagsA = headers[random() % std::size(headers)];
    const std::uint8_t flagsB = headers[random() % std::size(headers)];
    const std::uint32_t spare = static_cast<std::uint32_t>(random() % 2) * 7;
    const bool decimal = random() % 4 == 0;
    SCOPED_TRACE(a + (op == 0 ? " plus " : op == 1 ? " times " : " over ") + b + " headers " +
                 std::to_string(flagsA) + "," + std::to_string(flagsB) + "," + std::to_string(spare) +
                 (decimal ? " decimal" : ""));
    std::string direct, reference;
    const std::uint32_t before = cas::PoolBytesInUse();
    ASSERT_EQ(Raised([&] {
                CasSetDecimalCommand(decimal);
                CasNode* x = make(a, flagsA, spare);
                CasNode* y = make(b, flagsB, spare);
                CasNode* made = nullptr;
                CasNode* expected = nullptr;
                if (op == 0) {
                  expected = assembled(CasNumberAdd(re(x), re(y)), CasNumberAdd(im(x), im(y)));
                  made = CasComplexAdd(x, y);
                } else if (op == 1) {
                  // The real one first or second, as the product meets them.
                  const bool realFirst = spare != 0;
                  CasNode* promoted = CasToComplex(CasCopyTree(y));
                  CasNode* copy = CasCopyTree(x);
                  copy->flags = kCasFlagConstant;
                  copy->spare = 0;
                  expected = realFirst ? CasComplexMul(promoted, copy) : CasComplexMul(copy, promoted);
                  made = realFirst ? CasNumberMul(y, x) : CasNumberMul(x, y);
                } else if (y->opcode == kOpInteger && CasSmallExactOverIntegerApplies(x, y)) {
                  ++overInteger;
                  expected = CasNumberMul(CasCopyTree(x), CasNumberReciprocal(CasCopyTree(y)));
                  made = CasSmallExactOverInteger(x, y);
                  CasFreeTree(y);
                } else {
                  CasFreeTree(x);
                  CasFreeTree(y);
                }
                if (made != nullptr) {
                  direct = WordsLayout(made, false);
                  reference = WordsLayout(expected, false);
                  CasFreeTree(made);
                  CasFreeTree(expected);
                }
                CasSetDecimalCommand(false);
              }),
              kCasOk);
    EXPECT_EQ(direct, reference);
    EXPECT_EQ(cas::PoolBytesInUse(), before);
  }
  EXPECT_GT(overInteger, 300);
}

}  // namespace

// Splitting n/d into n and 1/d in the fraction's own blocks against
// building both from copies: the same nodes with the same headers and bytes,
// the same errors, a leaf in its node's block left there, the pool back.
TEST_F(WordNumbers, SplittingOffTheReciprocalInPlaceMatchesTheCopies) {
  const int widths[] = {0, 1, 7, 8, 9, 15, 16, 17, 24, 32, 55, 56, 57, 63, 64, 72};
  const std::uint8_t flagChoices[] = {0, kCasFlagConstant, kCasFlagFinal | kCasFlagConstant, kCasFlagFinal,
                                      kCasFlagReevaluate | kCasFlagConstant};
  std::vector<WordsFractionCase> cases = {
      {"3", "2", 1, 1, 5, 5, 5},     {"-3", "2", 0, 0, 0, 4, 1},   {"1", "1", 1, 1, 5, 5, 5},
      {"5", "0", 1, 1, 5, 5, 5},     {"5", "-7", 1, 1, 5, 5, 5},   {"7", "-1", 0, 1, 4, 4, 4},
      {"12", "10", 1, 1, 0, 0, 0},   {"1", "65536", 1, 0, 5, 5, 5}, {"-1", "256", 0, 2, 5, 5, 5},
      {"72057594037927936", "72057594037927937", 0, 0, 5, 0, 0},
      {"5", "18446744073709551617", 1, 0, 5, 5, 5},
  };
  for (int i = 0; i < 1500; ++i) {
    const WordsMagnitude n = Around(widths, std::size(widths));
    WordsMagnitude d = Around(widths, std::size(widths));
    if (random() % 8 == 0) d = random() % 3;  // 0, 1 and 2
    const bool negativeN = random() % 2 == 0;
    const bool negativeD = random() % 6 == 0;
    cases.push_back(DrawWordsRow(random, negativeN, n, negativeD, d, flagChoices, std::size(flagChoices)));
  }
  int inPlace = 0;
  for (const WordsFractionCase& row : cases) {
    SCOPED_TRACE(WordsRowName(row));
    const auto made = [&](auto way, bool checkInline) {
      return ShownForRow(row, [&](CasNode* n, CasNode* d) {
        const bool nInline = CasIntegerIsInline(n), dInline = CasIntegerIsInline(d);
        // Only a normal word-sized d above 1 leaves 1/d as the fraction
        // holds it (a freed block may come back at its old address either
        // way, so the addresses alone do not tell).
        const bool kept = row.formD != 2 && row.d[0] != '-' && row.d != "0" && row.d != "1" &&
                          BigLength(d->u.integer) <= 7;
        CasNode* fraction = CasNewBinaryConst(kOpFraction, n, d);
        fraction->flags = row.flagsTop;
        CasNode* reciprocal = nullptr;
        CasNode* numerator = way(fraction, &reciprocal);
        std::string shown = WordsLayout(numerator, false) + " " + WordsLayout(reciprocal, false);
        if (checkInline && kept) {
          ++inPlace;
          if (numerator != n || nInline != CasIntegerIsInline(n)) shown += " numerator moved";
          if (reciprocal == fraction && reciprocal->u.links.cells->operand == d) {
            if (dInline != CasIntegerIsInline(d)) shown += " denominator moved";
            if (!InlineAsTheConstructorsMakeIt(reciprocal->u.links.first)) shown += " 1 unlike the constructors";
          } else {
            shown += " reciprocal rebuilt";
          }
        }
        CasFreeTree(numerator);
        CasFreeTree(reciprocal);
        return shown;
      });
    };
    EXPECT_EQ(made(CasSplitOffReciprocal, true), made(CasSplitOffReciprocalByCopies, false));
  }
  // A fraction that is not one of two integers raises as before.
  for (const bool wrongTop : {true, false}) {
    const auto raisedBy = [&](auto way) {
      return Raised([&] {
        CasNode* integer = CasNewIntegerFromInt(3);
        CasNode* name = CasNewNameX();
        CasNode* fraction = CasNewBinaryConst(kOpFraction, wrongTop ? name : integer, wrongTop ? integer : name);
        CasNode* reciprocal = nullptr;
        way(fraction, &reciprocal);
      });
    };
    EXPECT_EQ(raisedBy(CasSplitOffReciprocal), kCasErrInternal);
    EXPECT_EQ(raisedBy(CasSplitOffReciprocalByCopies), kCasErrInternal);
  }
  EXPECT_GT(inPlace, 400);
}
