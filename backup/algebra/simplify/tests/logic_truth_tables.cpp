// The simplified formula means what the formula meant: random formulas over
// a, b and c built from and, or, not and xor, and over relations of x with
// small integers, go through the engine, and the answer is checked against
// the input on every assignment (all eight, or x at every half from -3 to
// 4) by an evaluator of its own (plain booleans and integers, nothing of
// the engine).

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/engine.h"
#include "backup/algebra/kernel/eval/cas_dispatch_table.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/simplify/logic/cas_formulas.h"
#include "backup/algebra/kernel/tests/tree_text.h"
#include "backup/algebra/simplify/tests/shown_or_raised.h"
#include "testing/vector_sample.h"

namespace {

// A formula as tree text: (and p q), (or p q), (xor p q), (#77 p), a, b, c.
std::string RandomFormula(std::mt19937& random, int depth) {
  // The range shrinks to the three names once depth runs out, which ends the recursion. Above
  // that, 0 to 2 is a name, 3 a negation and 4 to 6 a binary operator, so depth 4 gives at most 16
  // leaves.
  std::uniform_int_distribution<int> pick(0, depth <= 0 ? 2 : 6);
  const int choice = pick(random);
  const char* names[] = {"a", "b", "c"};
  if (choice <= 2) return names[choice];
  if (choice == 3) return "(#77 " + RandomFormula(random, depth - 1) + ")";
  const char* ops[] = {"and", "or", "xor"};
  return std::string("(") + ops[choice - 4] + " " + RandomFormula(random, depth - 1) + " " +
         RandomFormula(random, depth - 1) + ")";
}

// -1 when the tree is no formula over a, b and c.
int Truth(const CasNode* t, int assignment) {
  // Leaves are settled in this switch; whatever falls through is read by its operands below. Truth
  // values are accepted both as opcodes of their own and as error nodes carrying the true or false
  // code.
  switch (t->opcode) {
    case kOpName: {
      // A name counts only when it is a single letter from a to c. The letter picks a bit of the
      // assignment: a is bit 0, b bit 1, c bit 2, so assignment 5 makes a and c true and b false.
      const char n = t->u.name.bytes[0];
      if (t->u.name.bytes[1] != 0 || n < 'a' || n > 'c') return -1;
      return (assignment >> (n - 'a')) & 1;
    }
    case kOpError:
      if (CasErrorNodeHasCode(t, kCasErrTrue)) return 1;
      if (CasErrorNodeHasCode(t, kCasErrFalse)) return 0;
      return -1;
    case kOpTrue:
      return 1;
    case kOpFalse:
      return 0;
    default:
      break;
  }
  const auto operands = cas::OperandsOf(t);
  // The unreadable mark must be passed on as it is, since 1 - (-1) would give 2.
  if (t->opcode == kOpNot && operands.size() == 1) {
    const int v = Truth(operands[0], assignment);
    return v < 0 ? -1 : 1 - v;
  }
  if (operands.size() != 2) return -1;
  const int p = Truth(operands[0], assignment);
  const int q = Truth(operands[1], assignment);
  // This has to come before the bit operators: -1 & 1 is 1, so an unreadable operand would
  // otherwise pass for a true one.
  if (p < 0 || q < 0) return -1;
  switch (t->opcode) {
    case kOpAnd: return p & q;
    case kOpOr: return p | q;
    case kOpXor: return p ^ q;
    default: return -1;
  }
}

// The base class supplies Raised, which runs a lambda and hands back the error code the engine
// raised, or kCasOk.
class LogicTruthTables : public ShownOrRaisedTest {};

// Compares Truth of the input tree with Truth of the evaluated tree. A result in a form that Truth
// can't read gives -1, which differs from a wanted 0 or 1 and so is reported as a mismatch too.
TEST_F(LogicTruthTables, SimplifiedFormulasKeepTheirMeaning) {
  // The fixed seed repeats the same formulas on each run with the same standard library. The
  // engine's output is fixed by the C++ standard, but the mapping done by uniform_int_distribution
  // is not.
  std::mt19937 random(20261213);
  for (int n = 0; n < 3000; ++n) {
    const std::string formula = RandomFormula(random, 4);
    SCOPED_TRACE(formula);
    std::string shown;
    std::string mismatch;
    const CasErrorCode code = Raised([&] {
      CasNode* before = treetext::Tree(formula.c_str());
      // The engine works on a copy, so that the untouched input is still there as the reference
      // when the truth values are compared.
      CasNode* result = CasEvaluate(CasCopyTree(before));
      shown = treetext::Text(result);
      for (int assignment = 0; assignment < 8; ++assignment) {
        const int want = Truth(before, assignment);
        const int got = Truth(result, assignment);
        // Failing assignments are collected instead of asserted one by one, so a single message
        // lists the whole pattern. " at 3" means a and b true, c false.
        if (want != got) mismatch += " at " + std::to_string(assignment);
      }
      CasFreeTree(before);
      CasFreeTree(result);
    });
    // The code is checked first: a raise before the comparison leaves mismatch empty, and the next
    // check alone would then pass.
    ASSERT_EQ(code, kCasOk);
    EXPECT_EQ(mismatch, "") << "gave " << shown;
  }
}

// Relations on x against small integers, read at x = point / 2.
std::string RandomRelationFormula(std::mt19937& random, int depth) {
  // With no depth left only 0 can be drawn, a plain relation, so the recursion ends. Otherwise 1
  // is a negation and 2 to 4 are and, or and xor.
  std::uniform_int_distribution<int> pick(0, depth <= 0 ? 0 : 4);
  const int choice = pick(random);
  if (choice == 0) {
    const char* ops[] = {"<", ">", "<=", ">=", "=", "!="};
    std::uniform_int_distribution<int> op(0, 5);
    // The bounds -2 to 3 lie strictly inside the sampled range of -3 to 4, so each relation is
    // read below, at and above its bound.
    std::uniform_int_distribution<int> bound(-2, 3);
    return std::string("(") + ops[op(random)] + " x " + std::to_string(bound(random)) + ")";
  }
  if (choice == 1) return "(#77 " + RandomRelationFormula(random, depth - 1) + ")";
  const char* ops[] = {"and", "or", "xor"};
  return std::string("(") + ops[choice - 2] + " " + RandomRelationFormula(random, depth - 1) + " " +
         RandomRelationFormula(random, depth - 1) + ")";
}

// Twice the integer value of an integer or a fraction with denominator 2;
// false for anything else.
bool TwiceValue(const CasNode* t, long* twice) {
  // Doubling keeps the comparison in whole numbers: 3 becomes 6, and 5/2 becomes 5, its numerator.
  // The output is written only when the answer is true.
  if (t->opcode == kOpInteger) {
    *twice = 2L * BigToShort(t->u.integer);
    return true;
  }
  if (t->opcode == kOpFraction && t->count == 2 && CasSecondOf(t)->opcode == kOpInteger &&
      BigToShort(CasSecondOf(t)->u.integer) == 2) {
    *twice = BigToShort(t->u.links.first->u.integer);
    return true;
  }
  return false;
}

// Reads a relation only with x on the left and a number on the right; a form such as 3 > x gives
// -1. For x < 2 at twiceX = 3 the bound is 4, and 3 < 4 gives 1.
int RelationTruth(const CasNode* t, long twiceX) {
  const auto operands = cas::OperandsOf(t);
  if (operands.size() != 2 || operands[0]->opcode != kOpName || operands[0]->u.name.bytes[0] != 'x') return -1;
  long twiceBound = 0;
  if (!TwiceValue(operands[1], &twiceBound)) return -1;
  switch (t->opcode) {
    case kOpLess: return twiceX < twiceBound;
    case kOpGreater: return twiceX > twiceBound;
    case kOpLessEqual: return twiceX <= twiceBound;
    case kOpGreaterEqual: return twiceX >= twiceBound;
    case kOpEqual: return twiceX == twiceBound;
    case kOpNotEqual: return twiceX != twiceBound;
    default: return -1;
  }
}

int FormulaTruth(const CasNode* t, long twiceX) {
  // Relations go first because they have two operands as well, and would otherwise be turned away
  // below as not being logical operators.
  if (CasIsRelation(t)) return RelationTruth(t, twiceX);
  if (CasErrorNodeHasCode(t, kCasErrTrue)) return 1;
  if (CasErrorNodeHasCode(t, kCasErrFalse)) return 0;
  const auto operands = cas::OperandsOf(t);
  if (t->opcode == kOpNot && operands.size() == 1) {
    const int v = FormulaTruth(operands[0], twiceX);
    return v < 0 ? -1 : 1 - v;
  }
  if (operands.size() != 2 || !CasIsBinaryLogicalOp(t->opcode)) return -1;
  const int p = FormulaTruth(operands[0], twiceX);
  const int q = FormulaTruth(operands[1], twiceX);
  if (p < 0 || q < 0) return -1;
  // Both values are 0 or 1 here. After and and or, whatever else CasIsBinaryLogicalOp lets through
  // is read as xor.
  return t->opcode == kOpAnd ? (p & q) : t->opcode == kOpOr ? (p | q) : (p ^ q);
}

// The same check as for the names, with the assignments replaced by points on the x axis.
TEST_F(LogicTruthTables, RelationsOnOneVariableKeepTheirMeaning) {
  std::mt19937 random(1213);
  testing_support::VectorSample sample;
  for (int n = 0; n < 1500; ++n) {
    const std::string formula = RandomRelationFormula(random, 3);
    // The skip comes after the formula is drawn, so the random sequence advances equally in
    // sampled and full runs, and case n is the same formula in both.
    if (sample.Skips()) continue;
    SCOPED_TRACE(formula);
    std::string shown;
    std::string mismatch;
    const CasErrorCode code = Raised([&] {
      CasNode* before = treetext::Tree(formula.c_str());
      CasNode* result = CasEvaluate(CasCopyTree(before));
      shown = treetext::Text(result);
      // Fifteen points, x from -3 to 4 in steps of one half. The half points tell x < 2 from x <=
      // 1, which agree at every integer but differ at 3/2.
      for (long twiceX = -6; twiceX <= 8; ++twiceX)
        if (FormulaTruth(before, twiceX) != FormulaTruth(result, twiceX))
          mismatch += " at x=" + std::to_string(twiceX) + "/2";
      CasFreeTree(before);
      CasFreeTree(result);
    });
    ASSERT_EQ(code, kCasOk);
    EXPECT_EQ(mismatch, "") << "gave " << shown;
  }
}

// The truth tables SymPy gives for the same kinds of formulas
// (tools/oracles/logic_oracle.py).
TEST_F(LogicTruthTables, AgreesWithTheOracle) {
  std::ifstream in(std::string(ROMWRIGHT_SOURCE_DIR "/backup/algebra/simplify/tests/data/logic_vectors.txt"));
  ASSERT_TRUE(in.good());
  std::string line;
  int cases = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    const std::size_t space = line.find(' ');
    // Searching from the end takes the last separator, so the wanted digits are whatever follows
    // it, even if the same characters stood earlier in the line.
    const std::size_t equals = line.rfind(" = ");
    ASSERT_NE(space, std::string::npos);
    ASSERT_NE(equals, std::string::npos);
    const std::string kind = line.substr(0, space);
    const std::string formula = line.substr(space + 1, equals - space - 1);
    const std::string want = line.substr(equals + 3);
    SCOPED_TRACE(line);
    std::string got;
    std::string shown;
    const CasErrorCode code = Raised([&] {
      CasNode* result = CasEvaluate(treetext::Tree(formula.c_str()));
      shown = treetext::Text(result);
      if (kind == "names") {
        // One digit for each assignment in rising order. An unreadable result adds the two
        // characters "-1", so it can't pass for a 0 or a 1.
        for (int assignment = 0; assignment < 8; ++assignment) got += std::to_string(Truth(result, assignment));
      } else {
        // Kinds other than "names" are read as relations on x, giving fifteen digits from x = -3
        // up to x = 4.
        for (long twiceX = -6; twiceX <= 8; ++twiceX) got += std::to_string(FormulaTruth(result, twiceX));
      }
      CasFreeTree(result);
    });
    ASSERT_EQ(code, kCasOk);
    EXPECT_EQ(got, want) << "gave " << shown;
    ++cases;
  }
  // A data file holding nothing but comments and blank lines would otherwise pass without one
  // comparison.
  EXPECT_GT(cases, 0);
}

}  // namespace
