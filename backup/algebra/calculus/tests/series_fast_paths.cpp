// The product of term lists at an order, worked out on machine-integer
// exponents, against the general path (lists lowered to exponent 0,
// multiplied term by term, cut and raised back), and the recurrences'
// convolution sums with their weights kept against the sums made afresh
// each time: on generated lists the two must build the same trees node for
// node, flags and number bytes included.

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "backup/algebra/calculus/series/cas_series.h"
#include "backup/algebra/calculus/series/cas_series_kept.h"
#include "backup/algebra/calculus/series/cas_series_rules.h"
#include "backup/algebra/calculus/series/cas_series_terms.h"
#include "backup/algebra/kernel/bigint/big_int.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/tests/engine_fixture.h"
#include "backup/algebra/kernel/tests/tree_text.h"
#include "backup/algebra/simplify/canonical/cas_product.h"
#include "backup/algebra/simplify/canonical/cas_sum.h"
#include "backup/algebra/simplify/polynomial/cas_coeff_list.h"

namespace {

using treetext::Text;
using treetext::Tree;

// Where two trees first differ, empty when they are the same node for node.
std::string FirstDifference(const CasNode* a, const CasNode* b) {
  if (a == nullptr || b == nullptr) return a == b ? "" : "null beside a tree";
  if (a->opcode != b->opcode || a->flags != b->flags || a->count != b->count)
    return "node " + Text(a) + " beside " + Text(b);
  if (a->opcode == kOpInteger) {
    const int length = BigLength(a->u.integer) + 2;
    return std::memcmp(a->u.integer, b->u.integer, static_cast<std::size_t>(length)) == 0
               ? ""
               : "integer bytes " + Text(a) + " beside " + Text(b);
  }
  if (CasIsLeaf(a)) return Text(a) == Text(b) ? "" : "leaf " + Text(a) + " beside " + Text(b);
  if (a->count == 0) return "";
  std::string inner = FirstDifference(a->u.links.first, b->u.links.first);
  const CasOperandCell* ca = a->u.links.cells;
  const CasOperandCell* cb = b->u.links.cells;
  for (; inner.empty() && ca != nullptr && cb != nullptr; ca = ca->next, cb = cb->next)
    inner = FirstDifference(ca->operand, cb->operand);
  if (inner.empty() && (ca != nullptr) != (cb != nullptr)) return "operand count in " + Text(a);
  return inner;
}

// Coefficients the series code meets: small and large exact numbers,
// complex ones, names and products, and pairs that cancel.
const char* const kCoefficients[] = {
    "1",        "-1",          "2",         "-1/6",         "1/120",       "(c 0 1)",   "(c 0 -1/2)", "(c 1/3 -2)",
    "x",        "(* -1 x)",    "(* 2 a)",   "(sin a)",      "(^ a 2)",     "r2.5",      "0",          "123456789",
    "-98765/3", "(c 7/11 5)",  "(+ a 1)",   "(* -1 (+ a 1))", "1000000007", "(c 0 1/720)",
};

// A list of distinct descending integer exponents between low and low +
// span, each with an evaluated coefficient of the table.
std::string RandomList(std::mt19937& random, int low, int span, bool exactOnly) {
  std::vector<int> exponents;
  for (int e = low + span; e >= low; --e)
    if (random() % 3 != 0) exponents.push_back(e);
  std::string text = "(list";
  const std::size_t choices = exactOnly ? 8 : std::size(kCoefficients);
  for (int e : exponents) text += " (list " + std::to_string(e) + " " + kCoefficients[random() % choices] + ")";
  return text + ")";
}

CasNode* EvaluatedList(const std::string& text) {
  CasNode* list = Tree(text.c_str());
  // Coefficients as the engine would hold them: simplified.
  CasOperandCell* cell = list->u.links.cells;
  for (CasNode** slot = list->count > 0 ? &list->u.links.first : nullptr; slot != nullptr;
       slot = cell != nullptr ? &cell->operand : nullptr, cell = cell != nullptr ? cell->next : nullptr) {
    CasNode* term = *slot;
    term->u.links.cells->operand = CasEvaluate(term->u.links.cells->operand);
  }
  return list;
}

class SeriesMultiplyPaths : public EngineTest {};

TEST_F(SeriesMultiplyPaths, IntegerExponentProductsMatchTheShiftedPath) {
  std::mt19937 random(20261214);
  int compared = 0;
  for (int round = 0; round < 600; ++round) {
    const bool exactOnly = round % 2 == 0;
    const std::string a = RandomList(random, static_cast<int>(random() % 7) - 4, 1 + static_cast<int>(random() % 8),
                                     exactOnly);
    const std::string b = RandomList(random, static_cast<int>(random() % 7) - 4, 1 + static_cast<int>(random() % 8),
                                     exactOnly);
    const int order = static_cast<int>(random() % 14) - 4;
    std::string difference;
    bool fast = false;
    const CasErrorCode code = cas::RunGuarded([&] {
      CasNode* general = CasSeriesMultiplyShifted(EvaluatedList(a), EvaluatedList(b), order);
      CasNode* viaIntegers = CasSeriesMultiplySmallExponents(EvaluatedList(a), EvaluatedList(b), order);
      fast = viaIntegers != nullptr;
      if (fast) difference = FirstDifference(general, viaIntegers);
      CasFreeTree(general);
      CasFreeTree(viaIntegers);
      CasNode* plain = CasSeriesMultiplyTermByTerm(EvaluatedList(a), EvaluatedList(b));
      CasNode* product = CasSeriesMultiply(EvaluatedList(a), EvaluatedList(b));
      if (difference.empty()) difference = FirstDifference(plain, product);
      CasFreeTree(plain);
      CasFreeTree(product);
    });
    ASSERT_EQ(code, kCasOk) << a << " * " << b;
    EXPECT_EQ(difference, "") << a << " * " << b << " at " << order;
    if (fast) ++compared;
  }
  // Empty lists fall to the general path; the rest must have been compared.
  EXPECT_GT(compared, 500);
}

TEST_F(SeriesMultiplyPaths, OtherExponentsAndEmptyListsTakeTheGeneralPath) {
  const struct {
    const char* a;
    const char* b;
  } rows[] = {
      {"(list (list 1/2 a) (list 0 1))", "(list (list 1 1))"},
      {"(list (list 1 a))", "(list (list r1.5 b))"},
      {"(list (list 40000 a))", "(list (list 1 b))"},
      {"(list)", "(list (list 1 b))"},
      {"(list (list 1 b))", "(list)"},
  };
  for (const auto& row : rows) {
    CasNode* result = reinterpret_cast<CasNode*>(1);
    ASSERT_EQ(cas::RunGuarded([&] {
                CasNode* a = Tree(row.a);
                CasNode* b = Tree(row.b);
                result = CasSeriesMultiplySmallExponents(a, b, 10);
                if (result == nullptr) {
                  CasFreeTree(a);
                  CasFreeTree(b);
                }
              }),
              kCasOk);
    EXPECT_EQ(result, nullptr) << row.a << " * " << row.b;
  }
}

TEST_F(SeriesMultiplyPaths, TermsAboveTheOrderAreDroppedAndCancellationsRemoved) {
  std::string shown;
  ASSERT_EQ(cas::RunGuarded([&] {
              CasNode* product = CasSeriesMultiplyUpTo(Tree("(list (list 1 1) (list -1 1))"),
                                                       Tree("(list (list 2 1) (list 0 -1) (list -2 1))"), 1);
              shown = Text(product);
              CasFreeTree(product);
            }),
            kCasOk);
  // (x + 1/x)(x^2 - 1 + 1/x^2) = x^3 + 1/x^3: every middle term cancels.
  EXPECT_EQ(shown, "(list (list -3 1))");
}

// The convolution sum as the recurrences first made it: j A_j made afresh
// for every term and multiplied by a copy of B_(k-j).
CasNode* ConvolveAfresh(const CasNode* b, const CasNode* a, int k, bool inner) {
  CasNode* sum = nullptr;
  CasOperandCell* cell = a->u.links.cells;
  for (const CasNode* term = a->count > 0 ? a->u.links.first : nullptr; term != nullptr;
       term = cell != nullptr ? cell->operand : nullptr, cell = cell != nullptr ? cell->next : nullptr) {
    const CasNode* exponent = term->u.links.first;
    if (exponent->opcode != kOpInteger) continue;
    const int j = BigToShort(exponent->u.integer);
    if (j <= 0 || j > k || (inner && j == k)) continue;
    CasNode* bk = CasSeriesCoefficientAt(b, k - j);
    if (bk->opcode == kOpInteger && CasIsZero(bk) != 0) {
      CasFreeTree(bk);
      continue;
    }
    const CasNode* coefficient = term->u.links.cells->operand;
    CasNode* weighted = CasNewIntegerFromInt(j);
    if (coefficient->opcode == kOpInteger || coefficient->opcode == kOpFraction) {
      CasNode* weight = weighted;
      weighted = CasMakeProductOfCopies(weight, coefficient);
      CasFreeTree(weight);
    } else {
      weighted = CasMakeProduct(weighted, CasCopyTree(coefficient));
    }
    CasNode* product = CasMakeProduct(weighted, bk);
    if (sum != nullptr) {
      sum = CasMakeSum(sum, product);
    } else if (CasIsZero(product) != 0) {
      CasFreeTree(product);
    } else {
      sum = CasMakeSumWithZero(product);
    }
  }
  return sum != nullptr ? sum : CasNewZero();
}

TEST_F(SeriesMultiplyPaths, KeptWeightsGiveTheSumsMadeAfresh) {
  std::mt19937 random(1214);
  for (int round = 0; round < 120; ++round) {
    const std::string a = RandomList(random, 0, 1 + static_cast<int>(random() % 9), round % 3 == 0);
    const std::string b = RandomList(random, 0, 1 + static_cast<int>(random() % 9), round % 3 == 1);
    std::string difference;
    const CasErrorCode code = cas::RunGuarded([&] {
      CasNode* la = EvaluatedList(a);
      CasNode* lb = EvaluatedList(b);
      // As a recurrence runs: the weights of A kept over k = 1, 2, ... while
      // B gains a new highest term after each step.
      CasSeriesWeights weightsOfA;
      CasSeriesWeights weightsOfB;
      for (int k = 1; k <= 20 && difference.empty(); ++k) {
        for (const bool inner : {false, true}) {
          CasNode* fresh = ConvolveAfresh(lb, la, k, inner);
          CasNode* kept = inner ? CasSeriesConvolveInner(lb, la, k, &weightsOfA) : CasSeriesConvolve(lb, la, k, &weightsOfA);
          if (difference.empty()) difference = FirstDifference(fresh, kept);
          CasFreeTree(fresh);
          CasFreeTree(kept);
          fresh = ConvolveAfresh(la, lb, k, inner);
          kept = inner ? CasSeriesConvolveInner(la, lb, k, &weightsOfB) : CasSeriesConvolve(la, lb, k, &weightsOfB);
          if (difference.empty()) difference = FirstDifference(fresh, kept);
          CasFreeTree(fresh);
          CasFreeTree(kept);
        }
        // Above every exponent the list had (at most 9): used by later k.
        CasSeriesSetTerm(lb, CasNewIntegerFromInt(10 + k), CasEvaluate(Tree(kCoefficients[random() % 8])));
      }
      weightsOfA.Free();
      weightsOfB.Free();
      CasFreeTree(la);
      CasFreeTree(lb);
    });
    ASSERT_EQ(code, kCasOk) << a << " with " << b;
    EXPECT_EQ(difference, "") << a << " with " << b;
  }
}

// The term list of a polynomial with the expansion skipped for a number,
// the variable or a number times it, against the list made through the
// expansion, node for node, in every arithmetic mode.
TEST_F(SeriesMultiplyPaths, MonomialListsMatchTheListsOfTheExpansion) {
  std::mt19937 random(20261215);
  const char* const numbers[] = {"(c 0 1)", "(c 0 -1)", "(c 2 3)", "(c 1/2 -5/7)", "2",    "-3",  "7/9", "-1/12",
                                 "1",       "-1",       "0",       "123456789012345678901234567890", "r1.5", "(c r0.5 2)"};
  const char* const shapes[] = {"N",         "x",         "(* N x)",       "(* N y)",
                                "(* N (^ x 2))", "(+ x N)", "(* N x y)",     "(* N (+ x 1))",
                                "(* N (^ (+ x 1) 2))"};
  for (int approx = 0; approx < 2; ++approx) {
    for (int complex = 0; complex < 2; ++complex) {
      for (int decimal = 0; decimal < 2; ++decimal) {
        for (const char* number : numbers) {
          for (std::string shape : shapes) {
            if (const std::size_t at = shape.find('N'); at != std::string::npos) shape.replace(at, 1, number);
            // The variable may carry other flags than the name in the tree.
            const std::uint8_t variableFlags = static_cast<std::uint8_t>(random() % 256);
            std::string difference;
            const CasErrorCode code = cas::RunGuarded([&] {
              cas::ModeScope scope;
              scope.ComplexAllowed(complex);
              if (approx != 0) CasSetApproxArith();
              CasSetDecimalCommand(decimal);
              CasNode* x = Tree("x");
              x->flags = variableFlags;
              CasNode* tree = CasEvaluate(Tree(shape.c_str()));
              CasNode* expanded = CasToCoefficientList(CasCopyTree(tree), x);
              CasNode* listed = CasSeriesTermsOfPolynomial(tree, x);
              difference = FirstDifference(expanded, listed);
              CasFreeTree(expanded);
              CasFreeTree(listed);
              CasFreeTree(x);
              CasSetDecimalCommand(0);
              CasClearApproxArith();
            });
            ASSERT_EQ(code, kCasOk) << shape;
            EXPECT_EQ(difference, "") << shape << " approx " << approx << " complex " << complex << " decimal "
                                      << decimal;
          }
        }
      }
    }
  }
}

}  // namespace

namespace {

// A list read in place by the product must come out as it went in, and the
// product must be the one made from a list handed over.
TEST_F(SeriesMultiplyPaths, BorrowedMultiplierGivesTheProductOfTheTakenOne) {
  std::mt19937 random(20261216);
  std::vector<std::pair<std::string, std::string>> pairs;
  for (int round = 0; round < 300; ++round) {
    const int lowA = static_cast<int>(random() % 7) - 4;
    const int spanA = 1 + static_cast<int>(random() % 8);
    const bool exactOnly = round % 2 == 0;
    std::string a = RandomList(random, lowA, spanA, exactOnly);
    const int lowB = static_cast<int>(random() % 7) - 4;
    const int spanB = 1 + static_cast<int>(random() % 8);
    pairs.emplace_back(a, RandomList(random, lowB, spanB, exactOnly));
  }
  // Exponents outside machine integers take the general path.
  pairs.emplace_back("(list (list 1/2 a) (list 0 1))", "(list (list 1 (c 0 1)) (list 0 b))");
  pairs.emplace_back("(list (list 1 a))", "(list (list 3/2 (+ a 1)) (list -1/2 2))");
  std::mt19937 orders(7);
  for (const auto& pair : pairs) {
    const int order = static_cast<int>(orders() % 14) - 4;
    std::string difference;
    const CasErrorCode code = cas::RunGuarded([&] {
      CasNode* taken = CasSeriesMultiplyUpTo(EvaluatedList(pair.first), EvaluatedList(pair.second), order);
      CasNode* borrowedList = EvaluatedList(pair.second);
      CasNode* borrowed = CasSeriesMultiplyUpToBorrowing(EvaluatedList(pair.first), borrowedList, order);
      difference = FirstDifference(taken, borrowed);
      CasNode* untouched = EvaluatedList(pair.second);
      if (difference.empty()) difference = FirstDifference(untouched, borrowedList);
      CasFreeTree(untouched);
      CasFreeTree(borrowedList);
      CasFreeTree(taken);
      CasFreeTree(borrowed);
    });
    ASSERT_EQ(code, kCasOk) << pair.first << " * " << pair.second;
    EXPECT_EQ(difference, "") << pair.first << " * " << pair.second << " at " << order;
  }
}

// Expressions whose series hold the same constant powers again and again:
// sin, cos, tan and the hyperbolic functions (rewritten to e^(±i·u) and
// e^(±u)), exponentials and powers of constants, with a name that keeps a
// power from being kept.
const char* const kKeptPowerFactors[] = {
    "(sin x)",          "(cos x)",         "(tan x)",       "(sin (* 2 x))", "(cos (* 2 x))", "(sinh x)",
    "(cosh x)",         "(^ e x)",         "(^ e (* -1 x))", "(^ 2 x)",      "(^ e (* (c 0 1) x))",
    "(^ e (* a x))",    "(+ x 1)",         "(^ (cos x) -1)", "(^ e (+ x (^ x 2)))",
};

// The expansion with a shortcut off and on (usePath switches it): node for
// node (flags included), the sum-met flag, the answer being Failed or not
// and the error raised. Mode 1 is approximate arithmetic, mode 2 without
// complex results. Each case starts on an empty pool; one the old way
// cannot finish in the pool is skipped (the new one may finish there).
std::string ExpandBothWays(const std::string& text, const char* point, int order, int mode, void (*usePath)(bool),
                           bool* skipped) {
  CasResetPool();
  cas::ModeScope scope;
  scope.ComplexAllowed(mode == 2 ? 0 : 1);
  if (mode == 1) CasSetApproxArith();
  std::uint8_t flags[2] = {0, 0};
  CasNode* results[2] = {nullptr, nullptr};
  CasErrorCode codes[2] = {kCasOk, kCasOk};
  for (int keep = 0; keep < 2; ++keep) {
    usePath(keep != 0);
    codes[keep] = cas::RunGuarded([&] {
      CasNode* x = Tree("x");
      CasNode* at = Tree(point);
      CasNode* node = CasNewSeriesNode(x, at, CasEvaluate(Tree(text.c_str())), nullptr);
      CasNode* orderLeaf = CasNewIntegerFromInt(order);
      results[keep] = CasSeriesExpand(node, orderLeaf, &flags[keep]);
      CasFreeTree(orderLeaf);
      CasFreeTree(at);
      CasFreeTree(x);
    });
    usePath(true);
    if (codes[0] == kCasErrMemory) break;
  }
  std::string difference;
  *skipped = codes[0] == kCasErrMemory;
  if (*skipped) {
  } else if (codes[0] != codes[1]) {
    difference = "raised " + std::to_string(codes[0]) + " beside " + std::to_string(codes[1]);
  } else if (codes[0] == kCasOk) {
    difference = FirstDifference(results[0], results[1]);
    if (difference.empty() && flags[0] != flags[1]) difference = "sum-met flag";
  }
  CasClearApproxArith();
  CasResetPool();
  return difference;
}

TEST_F(SeriesMultiplyPaths, KeptConstantPowersGiveTheSeriesMadeAfresh) {
  std::mt19937 random(20261217);
  int compared = 0;
  for (int round = 0; round < 70; ++round) {
    const std::size_t count = std::size(kKeptPowerFactors);
    const std::string f = kKeptPowerFactors[random() % count];
    const std::string g = kKeptPowerFactors[random() % count];
    const std::string h = kKeptPowerFactors[random() % count];
    const int shape = static_cast<int>(random() % 3);
    const std::string text = shape == 0   ? "(* " + f + " " + g + ")"
                             : shape == 1 ? "(+ (* 3 " + f + ") " + g + ")"
                                          : "(* " + f + " (+ " + g + " " + h + "))";
    const char* point = random() % 4 == 0 ? "1/2" : "0";
    const int order = 1 + static_cast<int>(random() % 8);
    const int mode = static_cast<int>(random() % 3);
    bool skipped = false;
    EXPECT_EQ(ExpandBothWays(text, point, order, mode, cas::series::SetConstPowerSeriesKept, &skipped), "")
        << text << " at " << point << " order " << order << " mode " << mode;
    if (!skipped) ++compared;
  }
  EXPECT_GT(compared, 60);
}

// Kept series are found by factor and order: a series kept at a lower
// order, or of another constant power, is not read for a request; and
// everything kept is freed with the outermost expansion.
TEST_F(SeriesMultiplyPaths, KeptSeriesAreReadOnlyForTheirFactorAndOrder) {
  const struct {
    const char* expression;
    int order;
  } requests[] = {
      {"(* 3 (^ e (* (c 0 1) x)))", 4}, {"(* 3 (^ e (* (c 0 1) x)))", 6}, {"(* 3 (^ e (* (c 0 -1) x)))", 6},
      {"(* 5 (^ 2 x))", 6},             {"(* 5 (^ 3 x))", 6},             {"(* 3 (^ e (* (c 0 1) x)))", 2},
  };
  std::string difference;
  std::uint32_t before = 0;
  std::uint32_t after = 0;
  const CasErrorCode code = cas::RunGuarded([&] {
    before = cas::PoolBytesInUse();
    const auto expand = [](const char* text, int order) {
      CasNode* x = Tree("x");
      CasNode* zero = CasNewZero();
      CasNode* node = CasNewSeriesNode(x, zero, CasEvaluate(Tree(text)), nullptr);
      CasNode* orderLeaf = CasNewIntegerFromInt(order);
      std::uint8_t flag = 0;
      node = CasSeriesExpand(node, orderLeaf, &flag);
      CasFreeTree(orderLeaf);
      CasFreeTree(zero);
      CasFreeTree(x);
      return node;
    };
    std::vector<CasNode*> fresh;
    cas::series::SetConstPowerSeriesKept(false);
    for (const auto& request : requests) fresh.push_back(expand(request.expression, request.order));
    cas::series::SetConstPowerSeriesKept(true);
    {
      // Held open as an outer expansion holds it.
      const cas::series::KeptConstPowerScope scope;
      for (std::size_t i = 0; i < std::size(requests); ++i) {
        CasNode* kept = expand(requests[i].expression, requests[i].order);
        if (difference.empty()) difference = FirstDifference(fresh[i], kept);
        if (!difference.empty() && difference.find(requests[i].expression) == std::string::npos)
          difference += " for " + std::string(requests[i].expression);
        CasFreeTree(kept);
      }
    }
    for (CasNode* tree : fresh) CasFreeTree(tree);
    after = cas::PoolBytesInUse();
  });
  cas::series::SetConstPowerSeriesKept(true);
  ASSERT_EQ(code, kCasOk);
  EXPECT_EQ(difference, "");
  EXPECT_EQ(after, before);
}

// Only a constant raised to a polynomial in the variable with no other name,
// at a finite point free of names, and only while a scope is open: another
// name might have a value, another exponent might meet the sum-met flag.
TEST_F(SeriesMultiplyPaths, OnlyConstantPowersOfTheVariableAreKept) {
  const struct {
    const char* factor;
    const char* point;
    bool kept;
  } rows[] = {
      {"(^ e (* (c 0 1) x))", "0", true},   {"(^ 2 x)", "0", true},
      {"(^ e (+ x (^ x 2)))", "1/2", true}, {"(^ e (* a x))", "0", false},
      {"(^ a x)", "0", false},              {"(^ e x)", "a", false},
      {"(^ e x)", "inf1", false},        {"(^ e (sin x))", "0", false},
      {"(^ (+ x 1) -1)", "0", false},       {"(^ e 2)", "0", false},
      {"(+ x 1)", "0", false},
  };
  for (const auto& row : rows) {
    for (const bool open : {false, true}) {
      bool kept = false;
      ASSERT_EQ(cas::RunGuarded([&] {
                  CasNode* x = Tree("x");
                  CasNode* at = Tree(row.point);
                  CasNode* node = CasNewSeriesNode(x, at, CasNewZero(), nullptr);
                  CasNode* factor = Tree(row.factor);
                  if (open) {
                    const cas::series::KeptConstPowerScope scope;
                    kept = cas::series::ConstPowerMayBeKept(node, factor);
                  } else {
                    kept = cas::series::ConstPowerMayBeKept(node, factor);
                  }
                  CasFreeTree(factor);
                  CasFreeTree(node);
                  CasFreeTree(at);
                  CasFreeTree(x);
                }),
                kCasOk);
      EXPECT_EQ(kept, open && row.kept) << row.factor << " at " << row.point;
    }
  }
}

// The e^(±k·u) pairs of the trigonometric and hyperbolic rewrites kept
// within one expansion: sums, products and quotients of sin, cos, tan, sinh,
// cosh and tanh of shared arguments (one with another name, never kept) give
// the expansion made afresh, node for node.
TEST_F(SeriesMultiplyPaths, KeptExponentialPairsGiveTheRewritesMadeAfresh) {
  const char* const functions[] = {"sin", "cos", "tan", "sinh", "cosh", "tanh"};
  const char* const arguments[] = {"x", "(* 2 x)", "(+ x (^ x 2))", "(* a x)", "(* -1 x)", "(* 1/3 x)"};
  std::mt19937 random(20261219);
  const auto call = [&random, &functions, &arguments] {
    const std::string f = functions[random() % std::size(functions)];
    return "(" + f + " " + arguments[random() % std::size(arguments)] + ")";
  };
  int compared = 0;
  for (int round = 0; round < 60; ++round) {
    const std::string f = call();
    const std::string g = call();
    const std::string h = call();
    const int shape = static_cast<int>(random() % 4);
    const std::string text = shape == 0   ? "(* " + f + " " + g + ")"
                             : shape == 1 ? "(+ (* 3 " + f + ") " + g + ")"
                             : shape == 2 ? "(* " + f + " (^ " + g + " -1))"
                                          : "(* " + f + " (+ " + g + " " + h + "))";
    const char* point = random() % 4 == 0 ? "1/2" : "0";
    const int order = 1 + static_cast<int>(random() % 7);
    const int mode = static_cast<int>(random() % 3);
    bool skipped = false;
    EXPECT_EQ(ExpandBothWays(text, point, order, mode, cas::series::SetExpPairsKept, &skipped), "")
        << text << " at " << point << " order " << order << " mode " << mode;
    if (!skipped) ++compared;
  }
  EXPECT_GT(compared, 50);
}

// The kept pairs are freed with the outermost expansion, also where one
// argument's pair is read twice.
TEST_F(SeriesMultiplyPaths, KeptExponentialPairsAreFreedWithTheExpansion) {
  for (const char* text : {"(tan x)", "(* (sinh (* 2 x)) (cosh (* 2 x)) (sin (* 2 x)))", "(tanh (* a x))"}) {
    std::uint32_t before = 0;
    std::uint32_t after = 0;
    ASSERT_EQ(cas::RunGuarded([&] {
                before = cas::PoolBytesInUse();
                CasNode* x = Tree("x");
                CasNode* zero = CasNewZero();
                CasNode* node = CasNewSeriesNode(x, zero, CasEvaluate(Tree(text)), nullptr);
                CasNode* orderLeaf = CasNewIntegerFromInt(5);
                std::uint8_t flag = 0;
                CasFreeTree(CasSeriesExpand(node, orderLeaf, &flag));
                CasFreeTree(orderLeaf);
                CasFreeTree(zero);
                CasFreeTree(x);
                after = cas::PoolBytesInUse();
              }),
              kCasOk);
    EXPECT_EQ(after, before) << text;
  }
}

// Powers of polynomials through the power recurrence, worked out on machine
// words where every coefficient is an exact rational and through the tree
// steps: node for node the same, in exact and approximate arithmetic, with
// coefficients large enough to go back to the tree steps and some that are
// no rationals at all.
TEST_F(SeriesMultiplyPaths, PowerRecurrenceOnWordsGivesTheTreeSteps) {
  const char* const coefficients[] = {"1",   "-1", "2",     "-3/7", "5/2",  "1/6",       "-12", "7",
                                      "1/3", "4",  "-5/11", "9",    "a",    "(c 0 1)", "123456789", "98765/4321"};
  const char* const alphas[] = {"-1", "-2", "2", "3", "-1/2", "1/2", "0", "-3/2", "1/3"};
  std::mt19937 random(20261218);
  int compared = 0;
  for (int round = 0; round < 160; ++round) {
    const int degree = 1 + static_cast<int>(random() % 5);
    const int low = static_cast<int>(random() % 3);
    const std::size_t choices = round % 4 == 0 ? std::size(coefficients) : 12;
    std::string sum = "(+";
    for (int k = 0; k <= degree; ++k) {
      if (k > 0 && random() % 3 == 0) continue;
      const std::string c = coefficients[random() % choices];
      sum += " (* " + c + " (^ x " + std::to_string(low + k) + "))";
    }
    sum += ")";
    const std::string text = "(^ " + sum + " " + alphas[random() % std::size(alphas)] + ")";
    const int order = static_cast<int>(random() % 13);
    const int mode = random() % 4 == 0 ? 1 : 0;
    bool skipped = false;
    EXPECT_EQ(ExpandBothWays(text, "0", order, mode, CasSetSeriesPowerOnWords, &skipped), "")
        << text << " order " << order << " mode " << mode;
    if (!skipped) ++compared;
  }
  EXPECT_GT(compared, 140);
}

// e raised to polynomials through the exponential recurrence, on machine
// words where every coefficient is an exact (complex) rational and through
// the tree steps, node for node; constant terms, other bases, names and
// large coefficients take the tree steps either way.
TEST_F(SeriesMultiplyPaths, ExponentialRecurrenceOnWordsGivesTheTreeSteps) {
  const char* const coefficients[] = {"1",        "-1",         "(c 0 1)",   "(c 0 -1)", "2",  "-1/3",
                                      "(c 1/2 3)", "(c -2/5 -1)", "(c 0 7/3)", "5",        "a",  "123456789",
                                      "(c 0 98765/4321)"};
  std::mt19937 random(20261219);
  int compared = 0;
  // Other bases keep the tree steps; kept small, their trees grow fast.
  std::vector<std::pair<std::string, int>> cases = {{"(* 3 (^ 2 x))", 8}, {"(* 3 (^ 2 (* (c 0 1) x)))", 6}};
  for (int round = 0; round < 120; ++round) {
    const int degree = 1 + static_cast<int>(random() % 3);
    const int low = random() % 5 == 0 ? 0 : 1;
    const std::size_t choices = round % 4 == 0 ? std::size(coefficients) : 10;
    std::string sum = "(+";
    for (int k = 0; k < degree; ++k) {
      const std::string c = coefficients[random() % choices];
      sum += " (* " + c + " (^ x " + std::to_string(low + k) + "))";
    }
    sum += ")";
    const int order = static_cast<int>(random() % 13);
    // Alone, the series is the recurrence's list itself; times 3 the
    // product reads it (kept).
    cases.emplace_back(round % 2 == 0 ? "(^ e " + sum + ")" : "(* 3 (^ e " + sum + "))", order);
  }
  for (std::size_t round = 0; round < cases.size(); ++round) {
    const std::string& text = cases[round].first;
    const int order = cases[round].second;
    const int mode = round % 4 == 3 ? 1 : 0;
    bool skipped = false;
    EXPECT_EQ(ExpandBothWays(text, "0", order, mode, CasSetSeriesPowerOnWords, &skipped), "")
        << text << " order " << order << " mode " << mode;
    if (!skipped) ++compared;
  }
  EXPECT_GT(compared, 100);
}

}  // namespace
