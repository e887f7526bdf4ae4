// Expanding what an expansion gave back must give it back again, node for
// node with flags: the polynomial code expands its already-expanded inputs
// at every step, and any skip of that work relies on this. Generated
// polynomials over integer, fraction and decimal coefficients, names, sums,
// products and powers of sums (negative exponents included), in exact
// arithmetic, in decimal mode and in approximate arithmetic.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_symbols.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/tests/cas_symbols_fixture.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/tests/tree_text.h"
#include "backup/algebra/simplify/cas_simplify_flags.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/tests/shown_or_raised.h"

namespace {

// Polynomial texts in prefix notation; one draw per statement.
class ExpansionInputMaker {
 public:
  explicit ExpansionInputMaker(unsigned seed) : random_(seed) {}

  std::string Poly(int depth) {
    const int kind = depth > 2 ? Pick(3) : Pick(7);
    switch (kind) {
      case 0:
        return Name();
      case 1:
      case 2:
        return Number();
      case 3:
        return "(+ " + Poly(depth + 1) + " " + Poly(depth + 1) + ")";
      case 4:
        return "(* " + Poly(depth + 1) + " " + Poly(depth + 1) + ")";
      case 5:
        return "(+ " + Poly(depth + 1) + " " + Poly(depth + 1) + " " + Poly(depth + 1) + ")";
      default: {
        std::string base = Poly(depth + 1);
        const int exponent = Pick(5) - 1;
        return "(^ " + base + " " + std::to_string(exponent) + ")";
      }
    }
  }

 private:
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
  std::string Name() {
    static const char* const names[] = {"x", "y", "z", "x", "y"};
    return names[Pick(5)];
  }
  std::string Number() {
    static const char* const numbers[] = {"1", "-1", "2", "3", "-5", "7", "0", "1/2", "-2/3", "255", "65536", "r2.5E0"};
    return numbers[Pick(12)];
  }
  std::mt19937 random_;
};

// Decimal mode, or approximate arithmetic, for a scope.
struct ExpandDecimalMode {
  int previous = CasGetDecimalMode();
  ExpandDecimalMode() { CasSetDecimalMode(1); }
  ~ExpandDecimalMode() { CasSetDecimalMode(previous); }
  ExpandDecimalMode(const ExpandDecimalMode&) = delete;
  ExpandDecimalMode& operator=(const ExpandDecimalMode&) = delete;
};
struct ExpandApproxArith {
  ExpandApproxArith() { CasSetApproxArith(); }
  ~ExpandApproxArith() { CasClearApproxArith(); }
  ExpandApproxArith(const ExpandApproxArith&) = delete;
  ExpandApproxArith& operator=(const ExpandApproxArith&) = delete;
};

class ExpansionFixedPoint : public ShownOrRaisedTest {
 protected:
  // Expands each generated polynomial, then its expansion again: the
  // second must give the first back. Returns how many were compared;
  // withReal counts the expansions that hold a decimal number.
  static int CompareGenerated(unsigned seed, int count, bool fully, int* withReal = nullptr) {
    ExpansionInputMaker maker(seed);
    int compared = 0;
    for (int k = 0; k < count; ++k) {
      const std::string text = maker.Poly(0);
      CasNode* once = nullptr;
      const auto expand = [fully](CasNode* tree) { return fully ? CasExpandFully(tree) : CasExpand(tree); };
      if (Raised([&] { once = expand(CasEvaluate(treetext::Tree(text.c_str()))); }) != kCasOk) continue;
      const std::string first = treetext::TextWithFlags(once);
      if (withReal != nullptr && CasTreeHasOpcode(once, kOpReal)) ++*withReal;
      // The walk itself (which never skips) and CasExpand, which skips the
      // trees it recognises as expanded.
      std::string walked;
      std::string second;
      const CasErrorCode code = Raised([&] {
        CasNode* twice = fully ? CasExpandFully(CasCopyTree(once)) : CasExpandWithoutMemo(CasCopyTree(once));
        walked = treetext::TextWithFlags(twice);
        CasFreeTree(twice);
        twice = expand(CasCopyTree(once));
        second = treetext::TextWithFlags(twice);
        CasFreeTree(twice);
      });
      CasFreeTree(once);
      EXPECT_EQ(code, kCasOk) << text;
      EXPECT_EQ(walked, first) << text;
      EXPECT_EQ(second, first) << text;
      if (::testing::Test::HasFailure()) return compared;
      ++compared;
    }
    return compared;
  }
};

TEST_F(ExpansionFixedPoint, ExactArithmetic) {
  EXPECT_GT(CompareGenerated(11, 1500, false), 1000);
  EXPECT_GT(CompareGenerated(12, 500, true), 300);
}

TEST_F(ExpansionFixedPoint, DecimalResults) {
  ExpandDecimalMode decimal;
  int withReal = 0;
  EXPECT_GT(CompareGenerated(13, 800, false, &withReal), 500);
  EXPECT_GT(withReal, 50);
}

TEST_F(ExpansionFixedPoint, ApproximateArithmetic) {
  ExpandApproxArith approx;
  int withReal = 0;
  EXPECT_GT(CompareGenerated(14, 800, false, &withReal), 500);
  EXPECT_GT(withReal, 50);
}

// Polynomials with integer coefficients as sums of monomials, in prefix
// notation; one draw per statement.
class ExpandedSumMaker {
 public:
  explicit ExpandedSumMaker(unsigned seed) : random_(seed) {}

  std::string Sum() {
    const int terms = 2 + Pick(10);
    std::string text = "(+";
    for (int k = 0; k < terms; ++k) text += " " + Term();
    return text + ")";
  }

  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

 private:
  std::string Term() {
    static const char* const coefficients[] = {"1", "-1", "2", "-3", "7", "255", "256", "-65536", "123456789012"};
    static const char* const names[] = {"x", "y", "z", "w", "ab"};
    std::string text = "(* ";
    text += coefficients[Pick(9)];
    const int factors = Pick(4);
    for (int k = 0; k < factors; ++k) {
      const char* name = names[Pick(5)];
      const int exponent = Pick(5);
      text += std::string(" (^ ") + name + " " + std::to_string(exponent) + ")";
    }
    return text + ")";
  }

  std::mt19937 random_;
};

// Every node of a tree with the slot that holds it (null for the root).
struct NodeAt {
  CasNode* node;
  CasNode** slot;
};
void CollectNodes(CasNode* node, CasNode** slot, std::vector<NodeAt>& out) {
  out.push_back({node, slot});
  if (CasIsLeaf(node) || node->u.links.first == nullptr) return;
  CollectNodes(node->u.links.first, &node->u.links.first, out);
  for (CasOperandCell* cell = node->u.links.cells; cell != nullptr; cell = cell->next)
    CollectNodes(cell->operand, &cell->operand, out);
}

// The operand slots of an inner node, in order.
std::vector<CasNode**> OperandSlots(CasNode* node) {
  std::vector<CasNode**> slots;
  if (CasIsLeaf(node) || node->u.links.first == nullptr) return slots;
  slots.push_back(&node->u.links.first);
  for (CasOperandCell* cell = node->u.links.cells; cell != nullptr; cell = cell->next) slots.push_back(&cell->operand);
  return slots;
}

// A near miss of an expanded polynomial: one small change of the kind an
// unfinished tree shows (a flag, a coefficient or exponent 0 or 1, a
// fraction or decimal, two terms or factors swapped, a term or factor
// twice, a name changed, a sum inside a term, an operand dropped).
CasNode* NearMiss(CasNode* tree, ExpandedSumMaker& draw) {
  std::vector<NodeAt> nodes;
  CollectNodes(tree, nullptr, nodes);
  const NodeAt at = nodes[static_cast<std::size_t>(draw.Pick(static_cast<int>(nodes.size())))];
  const int kind = draw.Pick(7);
  const auto replace = [&](CasNode* with) {
    if (at.slot == nullptr) {
      CasFreeTree(with);
      return;
    }
    CasFreeTree(at.node);
    *at.slot = with;
  };
  switch (kind) {
    case 0: {
      static const std::uint8_t bits[] = {kCasFlagFinal, kCasFlagReevaluate, kCasFlagConstant, kCasFlagKeepShape};
      at.node->flags ^= bits[draw.Pick(4)];
      break;
    }
    case 1: {
      static const char* const leaves[] = {"0", "1", "-1", "2", "(/ 1 2)", "r2.5E0", "x", "(^ x 1)", "(+ x 1)"};
      const char* leaf = leaves[draw.Pick(9)];
      // Evaluated as the expansion would have left each, except the
      // unfinished power and fraction, which stay as written.
      CasNode* with = treetext::Tree(leaf);
      if (leaf[0] != '(') with = CasEvaluate(with);
      replace(with);
      break;
    }
    case 2:
    case 3: {
      std::vector<CasNode**> slots = OperandSlots(at.node);
      if (slots.size() < 2) break;
      const std::size_t k = static_cast<std::size_t>(draw.Pick(static_cast<int>(slots.size()) - 1));
      if (kind == 2) {
        std::swap(*slots[k], *slots[k + 1]);
        break;
      }
      // The operand k twice.
      auto* cell = static_cast<CasOperandCell*>(CasAlloc(sizeof(CasOperandCell)));
      cell->operand = CasCopyTree(*slots[k]);
      CasOperandCell** link = &at.node->u.links.cells;
      for (std::size_t j = 0; j < k; ++j) link = &(*link)->next;
      cell->next = *link;
      *link = cell;
      ++at.node->count;
      break;
    }
    case 4: {
      static const char* const names[] = {"x", "y", "z", "ab", "b"};
      if (at.node->opcode == kOpName) replace(CasNewNameLeaf(names[draw.Pick(5)]));
      break;
    }
    case 5: {
      // The last operand of a sum or product of three or more dropped (a
      // malformed tree would raise, and a raise leaves its pool blocks to
      // the command's reset).
      std::vector<CasNode**> slots = OperandSlots(at.node);
      if (slots.size() < 3 || (at.node->opcode != kOpSum && at.node->opcode != kOpProduct)) break;
      CasOperandCell** link = &at.node->u.links.cells;
      while ((*link)->next != nullptr) link = &(*link)->next;
      CasFreeTree((*link)->operand);
      CasFree(*link);
      *link = nullptr;
      --at.node->count;
      break;
    }
    default:
      // Unchanged: the expanded tree itself.
      break;
  }
  return tree;
}

class ExpansionSkip : public ShownOrRaisedTest {
 protected:
  struct Counts {
    int accepted = 0;
    int acceptedNearMisses = 0;
    int changedRejected = 0;
  };

  // CasExpand (which skips what it recognises) against the walk that never
  // skips, on expanded integer polynomials and near misses of them; and
  // every tree the recogniser accepts expands to itself.
  static Counts CompareSkips(unsigned seed, int count) {
    ExpandedSumMaker maker(seed);
    Counts counts;
    for (int k = 0; k < count; ++k) {
      const std::string text = maker.Sum();
      CasNode* expanded = nullptr;
      if (Raised([&] { expanded = CasExpandWithoutMemo(CasEvaluate(treetext::Tree(text.c_str()))); }) != kCasOk)
        continue;
      for (int miss = 0; miss < 4; ++miss) {
        const std::uint32_t inUse = cas::PoolBytesInUse();
        CasNode* tree = CasCopyTree(expanded);
        if (miss > 0) tree = NearMiss(tree, maker);
        const std::string shown = treetext::TextWithFlags(tree);
        const bool accepted = CasIsExpansionFixedPoint(tree) != 0;
        const std::string walked = Run([&] {
          CasNode* result = CasExpandWithoutMemo(CasCopyTree(tree));
          std::string out = treetext::TextWithFlags(result);
          CasFreeTree(result);
          return out;
        });
        const std::string skipped = Run([&] {
          CasNode* result = CasExpand(CasCopyTree(tree));
          std::string out = treetext::TextWithFlags(result);
          CasFreeTree(result);
          return out;
        });
        // The memo's ways give CasExpand's result too, and skip the same.
        const std::string remembered = Run([&] {
          CasExpandMemo memo;
          CasNode* result = CasExpandRemembering(CasCopyTree(tree), memo);
          std::string out = treetext::TextWithFlags(result);
          CasFreeTree(result);
          result = CasExpandRememberingWhole(CasCopyTree(tree), memo);
          if (treetext::TextWithFlags(result) != out) out += " but whole " + treetext::TextWithFlags(result);
          CasFreeTree(result);
          return out;
        });
        CasFreeTree(tree);
        EXPECT_EQ(skipped, walked) << text << " as " << shown;
        EXPECT_EQ(remembered, walked) << text << " as " << shown;
        if (walked.rfind("raise", 0) != 0) {
          EXPECT_EQ(cas::PoolBytesInUse(), inUse) << text << " as " << shown;
        }
        if (accepted) {
          EXPECT_EQ(walked, shown) << text;
          ++counts.accepted;
          if (miss > 0) ++counts.acceptedNearMisses;
        } else if (walked != shown) {
          ++counts.changedRejected;
        }
        if (::testing::Test::HasFailure()) {
          CasFreeTree(expanded);
          return counts;
        }
      }
      CasFreeTree(expanded);
    }
    return counts;
  }
};

// In each angle and Real/Complex setting the recogniser accepts most
// expanded polynomials, never a tree the walk changes, and CasExpand gives
// what the walk gives.
TEST_F(ExpansionSkip, AcceptsOnlyTreesThatExpandToThemselves) {
  const int modes[][2] = {{0, 1}, {1, 1}, {1, 2}, {0, 2}};
  unsigned seed = 21;
  for (const auto& mode : modes) {
    CasSetAngleMode(mode[0]);
    CasSetComplexMode(mode[1]);
    const Counts counts = CompareSkips(seed++, 120);
    EXPECT_GT(counts.accepted, 150) << mode[0] << " " << mode[1];
    EXPECT_GT(counts.acceptedNearMisses, 20) << mode[0] << " " << mode[1];
    EXPECT_GT(counts.changedRejected, 60) << mode[0] << " " << mode[1];
  }
}

// Decimal mode and approximate arithmetic change what the walk does with
// numbers: nothing is skipped there, and CasExpand still gives the walk's
// answer.
TEST_F(ExpansionSkip, SkipsNothingOutsideExactArithmetic) {
  {
    ExpandDecimalMode decimal;
    EXPECT_EQ(CompareSkips(31, 40).accepted, 0);
  }
  ExpandApproxArith approx;
  EXPECT_EQ(CompareSkips(32, 40).accepted, 0);
}

// Against a live store: a name with a value expands to that value, so a
// polynomial in it is not skipped; names without one, or kept symbolic, are.
class ExpansionSkipNames : public symtest::SymbolTest {
 protected:
  void TearDown() override {
    cas::RunGuarded([&] { CasFreeTree(expanded_); });
    symtest::SymbolTest::TearDown();
  }

  // Whether the expanded polynomial is recognised now, and the text of the
  // walk and of CasExpand (each on a copy).
  struct Outcome {
    bool accepted = false;
    std::string walked;
    std::string skipped;
  };
  Outcome Check() {
    Outcome out;
    const CasErrorCode code = cas::RunGuarded([&] {
      out.accepted = CasIsExpansionFixedPoint(expanded_) != 0;
      CasNode* walked = CasExpandWithoutMemo(CasCopyTree(expanded_));
      CasNode* skipped = CasExpand(CasCopyTree(expanded_));
      out.walked = treetext::TextWithFlags(walked);
      out.skipped = treetext::TextWithFlags(skipped);
      CasFreeTree(walked);
      CasFreeTree(skipped);
    });
    EXPECT_EQ(code, kCasOk);
    return out;
  }

  CasNode* expanded_ = nullptr;
};

TEST_F(ExpansionSkipNames, ANameWithAValueIsNotSkipped) {
  ASSERT_EQ(cas::RunGuarded([&] {
              expanded_ = CasExpandWithoutMemo(CasEvaluate(treetext::Tree("(+ (* 3 (^ x 2) y) (* -2 x) 5)")));
            }),
            kCasOk);
  const std::string before = treetext::TextWithFlags(expanded_);
  Outcome unset = Check();
  EXPECT_TRUE(unset.accepted);
  EXPECT_EQ(unset.walked, before);
  EXPECT_EQ(unset.skipped, before);

  // y now stands for x+1: the tree expanded before is no longer expanded.
  Store("y", "x+1");
  Outcome stored = Check();
  EXPECT_FALSE(stored.accepted);
  EXPECT_EQ(stored.skipped, stored.walked);
  EXPECT_NE(stored.walked, before);

  // Kept symbolic while protected.
  CasNode* y = CasNewNameLeaf("y");
  ASSERT_EQ(CasProtectName(y), nullptr);
  Outcome protectedName = Check();
  EXPECT_TRUE(protectedName.accepted);
  EXPECT_EQ(protectedName.skipped, before);
  EXPECT_EQ(protectedName.walked, before);
  CasUnprotectName(y);
  CasFreeTree(y);
}

// The names are checked against the store from a table of 16: a polynomial
// in more is walked, and the last of them may have a value.
TEST_F(ExpansionSkipNames, SixteenNamesAreCheckedAndMoreAreWalked) {
  for (const int names : {16, 17}) {
    // Names of their own in each round: the last round stored one.
    const std::string prefix = names == 16 ? "n" : "p";
    std::string text = "(+ 1";
    for (int k = 1; k <= names; ++k) text += " " + prefix + std::to_string(k);
    ASSERT_EQ(cas::RunGuarded([&] {
                CasFreeTree(expanded_);
                expanded_ = CasExpandWithoutMemo(CasEvaluate(treetext::Tree((text + ")").c_str())));
              }),
              kCasOk);
    // The name of the last term is the last one met.
    const CasOperandCell* last = expanded_->u.links.cells;
    while (last->next != nullptr) last = last->next;
    ASSERT_EQ(last->operand->opcode, kOpName);
    const std::string lastName = treetext::Text(last->operand);
    Store(lastName.c_str(), "2");
    const Outcome outcome = Check();
    EXPECT_FALSE(outcome.accepted) << names;
    EXPECT_EQ(outcome.skipped, outcome.walked) << names;
    EXPECT_EQ(outcome.walked.find(":" + lastName + ")"), std::string::npos) << names << " " << outcome.walked;
  }
  std::string text = "(+ 1";
  for (int k = 1; k <= 16; ++k) text += " m" + std::to_string(k);
  ASSERT_EQ(cas::RunGuarded([&] {
              CasFreeTree(expanded_);
              expanded_ = CasExpandWithoutMemo(CasEvaluate(treetext::Tree((text + ")").c_str())));
            }),
            kCasOk);
  EXPECT_TRUE(Check().accepted);
}

// The name check reads the store without fetching: it agrees with the
// evaluation of the name on unset, stored, protected and special names.
TEST_F(ExpansionSkipNames, TheNameCheckAgreesWithEvaluation) {
  Store("a", "3");
  Store("b", "x+1");
  CasNode* protectedName = CasNewNameLeaf("b2");
  Store("b2", "7");
  ASSERT_EQ(CasProtectName(protectedName), nullptr);
  for (const char* text : {"x", "a", "b", "b2", "ans", "q"}) {
    CasNode* name = CasNewNameLeaf(text);
    const int keeps = CasNameKeepsItself(name);
    std::string evaluated;
    ASSERT_EQ(cas::RunGuarded([&] {
                CasNode* value = CasEvaluate(CasCopyTree(name));
                evaluated = treetext::TextWithFlags(value);
                CasFreeTree(value);
              }),
              kCasOk)
        << text;
    if (keeps != 0) {
      EXPECT_EQ(evaluated, treetext::TextWithFlags(name)) << text;
    }
    CasFreeTree(name);
    const bool stored = std::string(text) == "a" || std::string(text) == "b";
    EXPECT_EQ(keeps != 0, !stored && std::string(text) != "ans") << text;
  }
  CasUnprotectName(protectedName);
  CasFreeTree(protectedName);
}

}  // namespace
