// The rSolve command: operand checks and their errors, answers that come
// back unsolved, the sequence an answer is written for, and the values
// that the answers must reproduce where the recurrence alone cannot tell
// (values at both given indices, symbols for values not given).

#include <string>
#include <vector>

#include "backup/algebra/calculus/rsolve/cas_rsolve.h"
#include "backup/algebra/calculus/rsolve/tests/rsolve_test_support.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/tests/engine_fixture.h"

namespace {

using rsolve_test::RunLine;

class RSolveCommand : public EngineTest {
 protected:
  // The answer's printed tree, "error N" for an error node, "raised N".
  std::string Outcome(const std::string& line) {
    std::string text;
    const CasErrorCode code = Raised([&] {
      CasNode* answer = RunLine(line);
      if (answer->opcode == kOpError && answer->count == 1 && answer->u.links.first->opcode == kOpInteger)
        text = "error " + treetext::Text(answer->u.links.first);
      else
        text = treetext::Text(answer);
      CasFreeTree(answer);
    });
    if (code != kCasOk) return "raised " + std::to_string(code);
    return text;
  }

  // The input's recurrence(s) as the unsolved answer prints.
  std::string UnsolvedOf(const std::string& recurrences) { return Outcome(recurrences); }
};

struct ErrorRow {
  const char* line;
  const char* outcome;
};

class RSolveRefusals : public RSolveCommand, public ::testing::WithParamInterface<ErrorRow> {};

TEST_P(RSolveRefusals, GiveTheirError) { EXPECT_EQ(Outcome(GetParam().line), GetParam().outcome) << GetParam().line; }

INSTANTIATE_TEST_SUITE_P(
    Operands, RSolveRefusals,
    ::testing::Values(
        // initial index 2 is no first-order condition
        ErrorRow{"rSolve(aₙ₊₁=2aₙ,a₂=5)", "error 43"},
        // a value may not mention sequence names or n
        ErrorRow{"rSolve(aₙ₊₁=aₙ+1,a₀=b₀)", "error 43"},
        ErrorRow{"rSolve(aₙ₊₁=aₙ+1,a₀=n)", "error 43"},
        // the recurrence may mention only its own first-order terms
        ErrorRow{"rSolve(aₙ₊₁=aₙ+bₙ,a₀=1)", "error 43"},
        ErrorRow{"rSolve(aₙ₊₁=aₙ₊₂,a₀=1)", "error 43"},
        // the condition's left side must be an initial name
        ErrorRow{"rSolve(aₙ₊₁=2aₙ,x=1)", "error 43"},
        ErrorRow{"rSolve(aₙ₊₁=2aₙ,aₙ=1)", "error 43"},
        // no term of the sequence at all
        ErrorRow{"rSolve(x=2,a₀=1)", "error 43"},
        // two conditions: indices 0 and 2, or twice the same
        ErrorRow{"rSolve(aₙ₊₂=aₙ₊₁+aₙ,a₀=1,a₂=3)", "error 43"},
        ErrorRow{"rSolve(aₙ₊₂=aₙ₊₁+aₙ,a₁=1,a₁=3)", "error 43"},
        // the two conditions name different sequences
        ErrorRow{"rSolve(aₙ₊₂=aₙ₊₁+aₙ,b₀=1,a₁=1)", "error 43"},
        ErrorRow{"rSolve(aₙ₊₂=aₙ₊₁+aₙ,a₀=1,b₁=1)", "error 43"},
        // values that contradict the recurrence
        ErrorRow{"rSolve(aₙ₊₁=2aₙ,a₀=1,a₁=3)", "error 16"},
        ErrorRow{"rSolve(aₙ₊₂=2aₙ₊₁,a₁=3,a₂=7)", "error 16"},
        ErrorRow{"rSolve(aₙ=n^2,a₀=1)", "error 16"},
        // systems: counts, kinds, sequences, indices, n
        ErrorRow{"rSolve({aₙ₊₁=aₙ},{a₀=1})", "error 45"},
        ErrorRow{"rSolve({aₙ₊₁=bₙ,bₙ₊₁=aₙ},{a₀=1,b₀=2,c₀=3})", "error 45"},
        ErrorRow{"rSolve({aₙ₊₁=bₙ,bₙ₊₁=aₙ},{a₀=1,a₁=2})", "error 43"},
        ErrorRow{"rSolve({aₙ₊₁=bₙ,bₙ₊₁=aₙ},{a₀=1,b₁=2})", "error 43"},
        ErrorRow{"rSolve({aₙ₊₁=n*bₙ,bₙ₊₁=aₙ},{a₀=0,b₀=0})", "error 43"},
        ErrorRow{"rSolve({aₙ₊₁=bₙ,aₙ₊₁=aₙ},{a₀=0,b₀=0})", "error 43"},
        ErrorRow{"rSolve({aₙ₊₁=bₙ,bₙ₊₁=aₙ},{a₀=1,2})", "error 43"},
        // one condition where the list of two belongs: its sides are no
        // equations
        ErrorRow{"rSolve({aₙ₊₁=bₙ,bₙ₊₁=aₙ},a₀=1)", "error 43"},
        ErrorRow{"rSolve({},a₀=1)", "error 43"}));

// What no method solves comes back as the input recurrence(s), no error.
struct UnsolvedRow {
  const char* line;
  const char* recurrences;
};

class RSolveUnsolved : public RSolveCommand, public ::testing::WithParamInterface<UnsolvedRow> {};

TEST_P(RSolveUnsolved, ReturnsTheRecurrence) {
  EXPECT_EQ(Outcome(GetParam().line), UnsolvedOf(GetParam().recurrences)) << GetParam().line;
}

INSTANTIATE_TEST_SUITE_P(
    Forms, RSolveUnsolved,
    ::testing::Values(UnsolvedRow{"rSolve(aₙ₊₁=aₙ^2+1,a₀=1)", "{aₙ₊₁=aₙ^2+1}"},
                      UnsolvedRow{"rSolve(aₙ₊₁=n*aₙ^2,a₀=1)", "{aₙ₊₁=n*aₙ^2}"},
                      UnsolvedRow{"rSolve(aₙ₊₁=(x*aₙ)^(1/2),a₀=1)", "{aₙ₊₁=(x*aₙ)^(1/2)}"},
                      // the first step divides by zero
                      UnsolvedRow{"rSolve(aₙ₊₁=1/(aₙ-1),a₀=1)", "{aₙ₊₁=1/(aₙ-1)}"},
                      UnsolvedRow{"rSolve(aₙ₊₂=aₙ₊₁+n*aₙ,a₀=0,a₁=1)", "{aₙ₊₂=aₙ₊₁+n*aₙ}"},
                      // a zero beside a given non-zero value
                      UnsolvedRow{"rSolve(aₙ₊₂=aₙ₊₁*aₙ,a₀=0,a₁=5)", "{aₙ₊₂=aₙ₊₁*aₙ}"},
                      // a zero beside a value not given: {a_n = 0} would be
                      // wrong at the free index
                      UnsolvedRow{"rSolve(aₙ₊₂=aₙ₊₁*aₙ,a₀=0,a₁=a₁)", "{aₙ₊₂=aₙ₊₁*aₙ}"},
                      UnsolvedRow{"rSolve(aₙ₊₂=aₙ₊₁*aₙ,a₀=a₀,a₁=0)", "{aₙ₊₂=aₙ₊₁*aₙ}"},
                      // products of both terms, and a singular matrix whose
                      // initial vector is no eigenvector
                      UnsolvedRow{"rSolve({aₙ₊₁=aₙ*bₙ,bₙ₊₁=aₙ},{a₀=1,b₀=2})", "{aₙ₊₁=aₙ*bₙ,bₙ₊₁=aₙ}"},
                      UnsolvedRow{"rSolve({aₙ₊₁=aₙ+bₙ,bₙ₊₁=aₙ+bₙ},{a₀=1,b₀=2})", "{aₙ₊₁=aₙ+bₙ,bₙ₊₁=aₙ+bₙ}"},
                      // singular matrix with a value not given: it would be pinned
                      UnsolvedRow{"rSolve({aₙ₊₁=aₙ+bₙ,bₙ₊₁=aₙ+bₙ},{a₀=1,b₀=b₀})", "{aₙ₊₁=aₙ+bₙ,bₙ₊₁=aₙ+bₙ}"},
                      // a_{n+2} = 2·a_{n+1} leaves a_1 free of a_0: a_0
                      // alone (or a_1 alone) would pin the other
                      UnsolvedRow{"rSolve(aₙ₊₂=2aₙ₊₁,a₀=5,a₁=a₁)", "{aₙ₊₂=2aₙ₊₁}"},
                      UnsolvedRow{"rSolve(aₙ₊₂=2aₙ₊₁,a₀=a₀,a₁=6)", "{aₙ₊₂=2aₙ₊₁}"},
                      UnsolvedRow{"rSolve(aₙ₊₂=2aₙ₊₁,a₀=a₀,a₁=a₁)", "{aₙ₊₂=2aₙ₊₁}"},
                      // an explicit formula from index 1 or 2 would pin a
                      // value below it that was not given
                      UnsolvedRow{"rSolve(aₙ₊₁=n+1,a₀=a₀)", "{aₙ₊₁=n+1}"},
                      UnsolvedRow{"rSolve(bₙ₊₂=n,b₀=-2,b₁=b₁)", "{bₙ₊₂=n}"},
                      UnsolvedRow{"rSolve(cₙ₊₂=n^2,c₀=4,c₁=c₁)", "{cₙ₊₂=n^2}"},
                      // b_1 = 5 fits no single closed form of b_{n+1} = 2·a_n
                      UnsolvedRow{"rSolve({aₙ₊₁=3aₙ,bₙ₊₁=2aₙ},{a₁=1,b₁=5})", "{aₙ₊₁=3aₙ,bₙ₊₁=2aₙ}"}));

// The formula of an answer for a letter, checked at the listed indices.
struct ValueRow {
  const char* line;
  char letter;
  int first;
  std::vector<std::string> terms;
};

class RSolveValues : public RSolveCommand, public ::testing::WithParamInterface<ValueRow> {};

TEST_P(RSolveValues, AnswerTakesTheValues) {
  const ValueRow& row = GetParam();
  std::string problem;
  const CasErrorCode code = Raised([&] {
    CasNode* answer = RunLine(row.line);
    const CasNode* formula = rsolve_test::RightSideFor(answer, row.letter);
    if (formula == nullptr)
      problem = "no equation in " + treetext::Text(answer);
    else
      problem = rsolve_test::CompareTerms(formula, row.first, row.terms);
    CasFreeTree(answer);
  });
  if (code != kCasOk) problem = "raised " + std::to_string(code);
  EXPECT_EQ(problem, "") << row.line;
}

INSTANTIATE_TEST_SUITE_P(
    Symbols, RSolveValues,
    ::testing::Values(
        // a value not given stays a symbol, from the index it names
        ValueRow{"rSolve(aₙ₊₂=aₙ₊₁+aₙ,a₀=0,a₁=a₁)", 'a', 0, {"0", "a₁", "a₁", "2a₁", "3a₁", "5a₁"}},
        ValueRow{"rSolve(aₙ₊₂=aₙ₊₁+2aₙ+3,a₀=a₀,a₁=1)", 'a', 0, {"a₀", "1", "4+2a₀", "9+2a₀", "20+6a₀"}},
        ValueRow{"rSolve(aₙ₊₂=3aₙ₊₁-2aₙ,a₁=a₁,a₂=a₂)", 'a', 1, {"a₁", "a₂", "3a₂-2a₁", "7a₂-6a₁"}},
        ValueRow{"rSolve(aₙ₊₁=3aₙ+2,a₁=a₁)", 'a', 1, {"a₁", "3a₁+2", "9a₁+8"}},
        ValueRow{"rSolve(aₙ₊₁=aₙ/(aₙ+1),a₀=a₀)", 'a', 0, {"a₀", "a₀/(a₀+1)", "a₀/(2a₀+1)"}},
        // symbolic coefficients: the general formula
        ValueRow{"rSolve(aₙ₊₁=c*aₙ+d,a₀=v)", 'a', 0, {"v", "c*v+d", "c^2*v+c*d+d"}},
        // the constant particular solution of a second-order recurrence
        // is -S/(1+P+Q), fitted together with the values
        ValueRow{"rSolve(aₙ₊₂=aₙ₊₁+2aₙ+3,a₁=0,a₂=1)", 'a', 1, {"0", "1", "4", "9", "20"}},
        ValueRow{"rSolve(aₙ₊₂=2aₙ₊₁+3aₙ-8,a₀=1,a₁=1)", 'a', 0, {"1", "1", "-3", "-11", "-39"}},
        // a system written for b and c answers for b and c
        ValueRow{"rSolve({cₙ₊₁=bₙ,bₙ₊₁=cₙ},{b₀=1,c₀=2})", 'c', 0, {"2", "1", "2", "1"}},
        ValueRow{"rSolve({cₙ₊₁=bₙ,bₙ₊₁=cₙ},{b₀=1,c₀=2})", 'b', 0, {"1", "2", "1", "2"}},
        // from index 1 the shifted recurrence ties the two values
        ValueRow{"rSolve(aₙ₊₂=2aₙ₊₁,a₁=a₁,a₂=6)", 'a', 1, {"3", "6", "12"}},
        ValueRow{"rSolve(aₙ₊₂=2aₙ₊₁,a₁=4,a₂=a₂)", 'a', 1, {"4", "8", "16"}},
        ValueRow{"rSolve(aₙ₊₂=2aₙ₊₁,a₁=a₁,a₂=a₂)", 'a', 1, {"a₁", "2a₁", "4a₁"}},
        ValueRow{"rSolve(aₙ₊₂=2aₙ₊₁,a₀=3,a₁=6)", 'a', 0, {"3", "6", "12"}},
        // explicit formulas, for b and c too
        ValueRow{"rSolve(bₙ₊₁=n+1,b₁=1)", 'b', 1, {"1", "2", "3"}},
        ValueRow{"rSolve(cₙ₊₂=n^2,c₀=4,c₁=1)", 'c', 0, {"4", "1", "0", "1", "4"}},
        ValueRow{"rSolve(cₙ=3n,c₁=c₁)", 'c', 1, {"3", "6"}},
        // a given value written another way than the formula's value
        ValueRow{"rSolve(aₙ=n/2,a₁=0.5)", 'a', 1, {"1/2", "1", "3/2"}},
        // the plain names a0, b1 are the initial names
        ValueRow{"rSolve(bₙ₊₁=3bₙ,b1=2)", 'b', 1, {"2", "6", "18"}},
        ValueRow{"rSolve(aₙ₊₂=aₙ₊₁+aₙ,a0=2,a1=1)", 'a', 0, {"2", "1", "3", "4", "7"}}));

TEST_F(RSolveCommand, AnswersForTheSequencesOfTheInput) {
  // Left sides of the answer, in order, as sequence name ids.
  auto lefts = [&](const std::string& line) {
    std::vector<int> ids;
    EXPECT_EQ(Raised([&] {
                CasNode* answer = RunLine(line);
                for (const CasNode* e : cas::OperandsOf(answer))
                  ids.push_back(e->opcode == kOpEqual ? CasRecSequenceNameId(e->u.links.first) : -1);
                CasFreeTree(answer);
              }),
              kCasOk);
    return ids;
  };
  const int an = kRecSequenceA * 6 + kRecTermN;
  const int bn = kRecSequenceB * 6 + kRecTermN;
  const int cn = kRecSequenceC * 6 + kRecTermN;
  EXPECT_EQ(lefts("rSolve(bₙ₊₁=3bₙ,b₁=2)"), std::vector<int>{bn});
  EXPECT_EQ(lefts("rSolve(cₙ₊₂=cₙ₊₁+cₙ,c₀=0,c₁=1)"), std::vector<int>{cn});
  // the sequence of the first condition first
  EXPECT_EQ(lefts("rSolve({cₙ₊₁=aₙ,aₙ₊₁=cₙ},{c₀=1,a₀=2})"), (std::vector<int>{cn, an}));
  EXPECT_EQ(lefts("rSolve({aₙ₊₁=bₙ+1,bₙ₊₁=aₙ},{b₀=1,a₀=2})"), (std::vector<int>{bn, an}));
  EXPECT_EQ(lefts("rSolve({cₙ₊₁=2bₙ,bₙ₊₁=cₙ},{b₁=1,c₁=2})"), (std::vector<int>{bn, cn}));
}

TEST_F(RSolveCommand, ConditionsInEitherOrderGiveOneAnswer) {
  EXPECT_EQ(Outcome("rSolve(aₙ₊₂=aₙ₊₁+aₙ,a₀=0,a₁=1)"), Outcome("rSolve(aₙ₊₂=aₙ₊₁+aₙ,a₁=1,a₀=0)"));
  EXPECT_EQ(Outcome("rSolve(aₙ₊₂=2aₙ₊₁,a₂=6,a₁=3)"), Outcome("rSolve(aₙ₊₂=2aₙ₊₁,a₁=3,a₂=6)"));
}

TEST_F(RSolveCommand, ANodeOfAnotherShapeRaisesInternalError) {
  EXPECT_EQ(Raised([] { CasEvalRSolve(CasNewUnary(kOpRSolve, CasNewOne())); }), kCasErrInternal);
  EXPECT_EQ(Raised([] { CasEvalRSolve(CasNewBinary(kOpSolve, CasNewOne(), CasNewOne())); }), kCasErrInternal);
}

}  // namespace
