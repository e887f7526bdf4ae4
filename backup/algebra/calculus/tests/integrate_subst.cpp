// The substitution u = g(x): candidates, the choice of g and the written
// integrand h(u), replacing g by u (also in multiples and powers of g),
// logarithms of powers, and the rule through the driver with its levels.

#include <string>

#include "backup/algebra/calculus/integral/cas_integrate_subst.h"
#include "backup/algebra/calculus/shared/cas_poly_test.h"
#include "backup/algebra/calculus/tests/integrate_rule_check.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/tests/engine_fixture.h"
#include "backup/memstore/text/name_check.h"
#include "backup/memstore/tokens/tok_errors.h"

namespace {

using treetext::Text;
using treetext::Tree;

// Each helper here runs one step of the substitution on trees given as text and returns the result
// as text: collecting candidates, picking one with its integrand h(u), or replacing g by u. Pick
// chains the first two, since the choice is made from the collected list. The second fixture runs
// the whole rule at a given level through integrate_check::RunRule, which also tests the contract
// at points. Both fixtures hold Real mode for the length of a test, and some expected forms depend
// on it.
class IntegrateSubstitution : public EngineTest {
 protected:
  IntegrateSubstitution() { mode_.ComplexMode(1).AngleMode(1); }

  // An error comes back as "raised N", so it shows up as a plain text mismatch in the caller's
  // EXPECT_EQ. The work must free its trees itself and hand back only a string.
  template <class Work>
  static std::string GuardedText(Work&& work) {
    std::string shown;
    const CasErrorCode code = cas::RunGuarded([&] { shown = work(); });
    return code == kCasOk ? shown : "raised " + std::to_string(code);
  }

  // The integrand is evaluated before the search, so the order of the list follows the evaluated
  // tree and not the text as typed.
  static std::string Candidates(const std::string& integrand) {
    return GuardedText([&] {
      CasNode* x = CasNewNameLeaf("x");
      CasNode* f = CasEvaluate(Tree(integrand));
      CasNode* list = CasNewNode(kOpList, 0);
      CasSubstitutionCandidates(f, x, &list);
      std::string shown = Text(list);
      CasFreeTree(list);
      CasFreeTree(f);
      CasFreeTree(x);
      return shown;
    });
  }

  // [g, h] or Failed, with u the first level's variable.
  static std::string Pick(const std::string& integrand) {
    return GuardedText([&] {
      CasNode* x = CasNewNameLeaf("x");
      // The name made for the first level prints as __500, which is what the expected h(u)
      // contains.
      CasNode* u = CasNewIntegrateLevelName(kCasIntegrateFirstLevel);
      CasNode* f = CasEvaluate(Tree(integrand));
      CasNode* list = CasNewNode(kOpList, 0);
      CasSubstitutionCandidates(f, x, &list);
      CasNode* picked = CasPickSubstitution(list, f, x, u);
      std::string shown = Text(picked);
      // The pick leaves its arguments with the caller and its result is a tree of its own, so all
      // five are freed here.
      for (CasNode* t : {picked, list, f, u, x}) CasFreeTree(t);
      return shown;
    });
  }

  // changed is written inside the guarded run; if an error is raised before that, it keeps the
  // value of the previous call.
  static std::string Replace(const std::string& tree, const std::string& g, int* changed) {
    return GuardedText([&] {
      CasNode* x = CasNewNameLeaf("x");
      CasNode* u = CasNewNameLeaf("u");
      CasNode* G = CasEvaluate(Tree(g));
      CasNode* t = CasEvaluate(Tree(tree));
      *changed = CasReplaceByName(x, G, u, &t);
      // The replacement edits t in place, so the marked nodes are evaluated again before the tree
      // is printed; the expected texts are those of the evaluated form.
      t = CasReevaluateMarked(t);
      std::string shown = Text(t);
      for (CasNode* n : {t, G, u, x}) CasFreeTree(n);
      return shown;
    });
  }

  cas::ModeScope mode_;
};

TEST_F(IntegrateSubstitution, CandidatesAreInnerFunctionsInTreeOrder) {
  EXPECT_EQ(Candidates("(* 2 x (cos (^ x 2)))"), "(list (cos (^ x 2)))");
  EXPECT_EQ(Candidates("(/ (^ e (* 3 x)) (+ 1 (^ e x)))"), "(list (^ e (* 3 x)) (^ e x))");
  EXPECT_EQ(Candidates("(* (sin (ln x)) (^ (ln x) 2))"), "(list (ln x) (sin (ln x)))") << "duplicates dropped";
  // Neither a plain power of x nor a parameter is a candidate, so a polynomial gives an empty
  // list.
  EXPECT_EQ(Candidates("(+ (^ x 3) a)"), "(list)");
}

TEST_F(IntegrateSubstitution, ReplacingGAlsoReachesItsMultiplesAndPowers) {
  int changed = 0;
  // The exponents are compared by their ratio: 2x over x is 2, so e^(2x) becomes u^2. In the same
  // way -x over x gives u^-1, while x over 3x is 1/3 and changes nothing.
  EXPECT_EQ(Replace("(^ e (* 2 x))", "(^ e x)", &changed), "(^ u 2)");
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(Replace("(^ e (* -1 x))", "(^ e x)", &changed), "(^ u -1)");
  EXPECT_EQ(Replace("(^ e x)", "(^ e (* 3 x))", &changed), "(^ e x)") << "a fractional ratio is refused";
  EXPECT_EQ(changed, 0);
  EXPECT_EQ(Replace("(^ (ln x) -1)", "(ln x)", &changed), "(^ u -1)") << "g*t is the number 1";
  EXPECT_EQ(Replace("(+ (sin (ln x)) 3)", "(ln x)", &changed), "(+ 3 (sin u))");
  EXPECT_EQ(Replace("7", "(ln x)", &changed), "7");
  EXPECT_EQ(changed, 0);
}

// In each pair [g, h] the integrand equals h(g) times g'. For e^(3x)/(1+e^x) with u = e^x,
// dividing by g' = e^x leaves e^(2x)/(1+e^x), which is u^2/(1+u).
TEST_F(IntegrateSubstitution, ThePickedFunctionLeavesNoX) {
  // cos(x^2) leaves x through sin(x^2); its argument x^2 works.
  EXPECT_EQ(Pick("(* 2 x (cos (^ x 2)))"), "(list (^ x 2) (cos __500))");
  EXPECT_EQ(Pick("(/ (^ e (* 3 x)) (+ 1 (^ e x)))"), "(list (^ e x) (* (^ (+ 1 __500) -1) (^ __500 2)))")
      << "e^(3x) comes first and is refused: e^x against it is a fractional power";
  EXPECT_EQ(Pick("(/ 1 (* x (ln x)))"), "(list (ln x) (^ __500 -1))");
  EXPECT_EQ(Pick("(* (tan x) (^ (cos x) -2))"), "(list (tan x) __500)");
  // Dividing by the derivative 2x of the argument leaves an x that u = x^2 cannot absorb, so the
  // pick fails even though a candidate exists.
  EXPECT_EQ(Pick("(sin (^ x 2))"), "(Failed)");
  EXPECT_EQ(Pick("(+ (^ x 2) 1)"), "(Failed)") << "no candidate at all";
}

TEST_F(IntegrateSubstitution, LogarithmsOfPowersArePulledApart) {
  const auto pull = [](const char* tree) {
    return GuardedText([&] {
      CasNode* x = CasNewNameLeaf("x");
      CasNode* t = CasPullLnExponents(CasEvaluate(Tree(tree)), x);
      std::string shown = Text(t);
      CasFreeTree(t);
      CasFreeTree(x);
      return shown;
    });
  };
  EXPECT_EQ(pull("(ln (^ x 1/2))"), "(* 1/2 (ln x))");
  // The pulled exponent meets the factor in front: 3 times 1/3 is 1, so a bare ln x remains.
  EXPECT_EQ(pull("(+ (* 3 (ln (^ x 1/3))) x)"), "(+ x (ln x))");
  EXPECT_EQ(pull("(ln (^ x 2))"), "(ln (^ x 2))") << "Real mode: ln(x^2) is defined for x < 0";
}

class IntegrateBySubstitution : public EngineTest {
 protected:
  IntegrateBySubstitution() { mode_.ComplexMode(1).AngleMode(1); }
  // Binds the level, which the Rule signature has no place for, so that RunRule can call the rule
  // like any other.
  static integrate_check::Rule AtLevel(int level) {
    return [level](CasNode* f, const CasNode* x, CasNode** r) { return CasIntegrateBySubstitution(f, x, level, r); };
  }
  cas::ModeScope mode_;
};

TEST_F(IntegrateBySubstitution, TheSubstitutedIntegralComesBackInX) {
  const struct {
    const char* integrand;
    const char* answer;  // empty: only the contract is checked
  } rows[] = {
      {"(* 2 x (cos (^ x 2)))", "(sin (^ x 2))"},
      {"(/ 1 (* x (ln x)))", "(ln (abs (ln x)))"},
      {"(/ (^ e (* 3 x)) (+ 1 (^ e x)))", ""},
      {"(* (sin x) (^ (cos x) 3))", ""},
      {"(/ (cos x) (+ 1 (^ (sin x) 2)))", "(atan (sin x))"},
      {"(* (^ x 2) (^ (+ (^ x 3) 1) 1/2))", ""},
  };
  for (const auto& row : rows) {
    // Both points lie above 1, so ln x is not zero and x^3+1 is positive, and the integrands have
    // real values there.
    const auto out = integrate_check::RunRule(AtLevel(kCasIntegrateFirstLevel), row.integrand, {"3/2", "5/3"});
    EXPECT_TRUE(out.contractHolds) << row.integrand << " -> " << out.answer << " " << out.gapNote;
    // The contract alone would also hold for an answer of 0 with the whole integrand as remainder,
    // so the remainder must be checked separately.
    EXPECT_EQ(out.remainder, "0") << row.integrand << " -> " << out.answer;
    EXPECT_EQ(out.answer.find("__"), std::string::npos) << "no temporary variable is left: " << out.answer;
    if (row.answer[0] != 0) {
      EXPECT_EQ(out.answer, row.answer);
    }
  }
}

TEST_F(IntegrateBySubstitution, LevelsEndAtTheNinthAndDiffNodesAreLeft) {
  const char* f = "(* 2 x (cos (^ x 2)))";
  // With no points the contract loop never runs and contractHolds says nothing; these calls
  // compare only the printed answer and remainder.
  EXPECT_EQ(integrate_check::RunRule(AtLevel(kCasIntegrateLastLevel), f, {}).answer, "(sin (^ x 2))")
      << "level 56 still substitutes, its driver integrates in its own variable";
  // One level past the last the rule declines: the answer is 0 and the integrand goes to the
  // remainder.
  const auto beyond = integrate_check::RunRule(AtLevel(kCasIntegrateLastLevel + 1), f, {});
  EXPECT_EQ(beyond.answer, "0");
  EXPECT_EQ(beyond.remainder, integrate_check::Canonical(f));
  // The first three factors are the integrand that was just solved, so it is the diff node that
  // makes the rule decline.
  const char* withDiff = "(* 2 x (cos (^ x 2)) (diff (call g (list x)) x))";
  const auto held = integrate_check::RunRule(AtLevel(kCasIntegrateFirstLevel), withDiff, {});
  EXPECT_EQ(held.answer, "0");
  EXPECT_EQ(held.remainder, integrate_check::Canonical(withDiff));
}

// A user's name must never be the variable a level integrates in: stored,
// it was put into the substituted integrand; free, it was taken for it.
TEST_F(IntegrateBySubstitution, EachLevelIntegratesInANameNoOneCanTypeOrStore) {
  std::string names;
  bool allTemporary = true;
  bool allRefused = true;
  // Both flags start as true and would stay so if an error came before the first name, so the test
  // must stop here unless the run succeeded.
  ASSERT_EQ(cas::RunGuarded([&] {
              // The loop goes one step past the last level to take in the name from
              // CasNewIntegrateTempName, which must be distinct from the names of the levels.
              for (int level = kCasIntegrateFirstLevel; level <= kCasIntegrateLastLevel + 1; ++level) {
                CasNode* u = level > kCasIntegrateLastLevel ? CasNewIntegrateTempName() : CasNewIntegrateLevelName(level);
                const std::string text = Text(u);
                names += text + " ";
                allTemporary = allTemporary && CasIsIndexedTempName(u) != 0;
                allRefused = allRefused && TxtCheckName(text.c_str(), static_cast<int>(text.size()), nullptr) != memstore::kTokOk;
                CasFreeTree(u);
              }
            }),
            kCasOk);
  // Nine level names run from __500 to __508; the tenth, __510, is the separate temporary name.
  EXPECT_EQ(names, "__500 __501 __502 __503 __504 __505 __506 __507 __508 __510 ");
  EXPECT_TRUE(allTemporary) << "never looked up in the store";
  EXPECT_TRUE(allRefused) << "no one can type or store such a name";
}

}  // namespace
