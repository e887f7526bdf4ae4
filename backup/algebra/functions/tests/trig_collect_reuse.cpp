// Work tCollect's worker leaves out: the kept answer inside a
// CasTrigCollectScope (every answer, kept or worked out, must be node for
// node the one a call without the scope gives, whatever came before it in
// the scope), single sines and cosines that the round trip through powers
// of e would give back unchanged, and the walk through the operands of a
// whole c·sin(u)^a·cos(u)^b.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "backup/algebra/functions/trig/cas_trig_rewrite.h"
#include "backup/algebra/functions/trig/cas_trig_rewrite_internal.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/tests/engine_fixture.h"
#include "backup/algebra/kernel/tests/tree_text.h"
#include "backup/algebra/simplify/canonical/cas_infinite_power.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/memstore/work_heap/work_heap.h"

namespace {

using treetext::Text;
using treetext::Tree;

class TrigCollectKeep : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine.breakPoll = [this] { return ++polls_ == breakAt_; };
  }

  // The answer of a call without a scope, for the same settings.
  static CasNode* Fresh(const std::string& text) { return CasTrigCollect(CasEvaluate(Tree(text))); }
  // The evaluated tree with one more flag on its root.
  static CasNode* Flagged(const std::string& text) {
    CasNode* tree = CasEvaluate(Tree(text));
    tree->flags ^= kCasFlagKeepShape;
    return tree;
  }

  // One collect of text inside the running scope; polls counts the break
  // polls it made (none when the kept answer is used).
  CasNode* Scoped(const std::string& text, int* polls) {
    CasNode* input = CasEvaluate(Tree(text));
    const int before = polls_;
    CasNode* answer = CasTrigCollect(input);
    *polls = polls_ - before;
    return answer;
  }

  void ExpectSame(const CasNode* fresh, const CasNode* scoped, const std::string& text) {
    EXPECT_TRUE(cas::trigrw::IdenticalTrees(fresh, scoped))
        << text << "\n  fresh  " << Text(fresh) << "\n  scoped " << Text(scoped);
  }

  int polls_ = 0;
  int breakAt_ = -1;  // the poll that reports a break
};

// Sums of products of sin, cos and tan powers with rational coefficients
// over several arguments, in prefix form.
class TrigPolynomials {
 public:
  explicit TrigPolynomials(unsigned seed) : random_(seed) {}

  std::string Next() {
    const int terms = Pick(1, 2);
    std::string sum = terms > 1 ? "(+" : "";
    for (int t = 0; t < terms; ++t) sum += (terms > 1 ? " " : "") + Term();
    return terms > 1 ? sum + ")" : sum;
  }

  // The same polynomial with one coefficient changed, so that it differs
  // from text in one leaf.
  std::string Mutated(const std::string& text) {
    const std::size_t at = text.find('/');
    if (at == std::string::npos) return "(* 2 " + text + ")";
    std::string changed = text;
    changed[at + 1] = changed[at + 1] == '9' ? '7' : static_cast<char>(changed[at + 1] + 1);
    return changed;
  }

 private:
  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

  std::string Term() {
    static const char* const kArguments[] = {"x", "(* 2 x)", "y", "(+ x y)", "(* 1/2 x)"};
    static const char* const kFunctions[] = {"sin", "cos", "tan"};
    // Each draw in a statement of its own: the order in which operands of
    // one expression are evaluated differs between compilers, and so would
    // the generated inputs. The numerator is never 0 (a zero term leaves
    // nothing to collect).
    int numerator = Pick(-5, 4);
    if (numerator >= 0) ++numerator;
    const int denominator = Pick(1, 4);
    std::string product = "(* " + std::to_string(numerator) + "/" + std::to_string(denominator);
    const int factors = Pick(1, 2);
    for (int f = 0; f < factors; ++f) {
      const char* name = kFunctions[Pick(0, 2)];
      const char* argument = kArguments[Pick(0, 4)];
      const std::string function = std::string("(") + name + " " + argument + ")";
      const int power = Pick(1, 3);
      product += power == 1 ? " " + function : " (^ " + function + " " + std::to_string(power) + ")";
    }
    return product + ")";
  }

  std::mt19937 random_;
};

// A run of generated inputs where most repeat or nearly repeat the one
// before: every scoped answer equals the fresh one (worked out in a nested
// scope, which starts empty and leaves the outer one alone), and exact
// repeats are answered without any evaluation.
TEST_F(TrigCollectKeep, ScopedAnswersAreTheFreshOnesNodeForNode) {
  TrigPolynomials polynomials(37);
  std::vector<std::string> inputs;
  for (int i = 0; i < 16; ++i) {
    const std::string text = polynomials.Next();
    inputs.push_back(text);
    inputs.push_back(text);
    inputs.push_back(polynomials.Mutated(text));
    inputs.push_back(text);
  }
  int repeats = 0;
  ASSERT_EQ(Raised([&] {
              CasTrigCollectScope scope;
              for (std::size_t i = 0; i < inputs.size(); ++i) {
                CasNode* fresh = nullptr;
                {
                  CasTrigCollectScope nested;
                  fresh = Fresh(inputs[i]);
                }
                int polls = 0;
                CasNode* answer = Scoped(inputs[i], &polls);
                ExpectSame(fresh, answer, inputs[i]);
                const bool repeat = i > 0 && inputs[i] == inputs[i - 1];
                if (repeat) {
                  ++repeats;
                  EXPECT_EQ(polls, 0) << inputs[i] << " was worked out again";
                } else {
                  EXPECT_GT(polls, 0) << inputs[i] << " took the answer of " << inputs[i - 1];
                }
                CasFreeTree(fresh);
                CasFreeTree(answer);
              }
            }),
            kCasOk);
  EXPECT_EQ(repeats, 16);
}

// The kept answer serves only the same settings and the same flags.
TEST_F(TrigCollectKeep, OtherSettingsOrFlagsWorkItOutAgain) {
  const std::string text = "(* (^ (sin x) 3) (^ (cos x) 2))";
  const int otherMode = CasGetComplexMode() == 2 ? 1 : 2;
  CasNode* freshOther = nullptr;
  CasNode* freshFlagged = nullptr;
  ASSERT_EQ(Raised([&] {
              cas::ModeScope mode;
              mode.ComplexMode(otherMode);
              freshOther = Fresh(text);
            }),
            kCasOk);
  ASSERT_EQ(Raised([&] { freshFlagged = CasTrigCollect(Flagged(text)); }), kCasOk);
  ASSERT_EQ(Raised([&] {
              CasTrigCollectScope scope;
              int polls = 0;
              CasFreeTree(Scoped(text, &polls));
              {
                cas::ModeScope mode;
                mode.ComplexMode(otherMode);
                CasNode* answer = Scoped(text, &polls);
                EXPECT_GT(polls, 0) << "the answer of the other mode was used";
                ExpectSame(freshOther, answer, text);
              }
              CasFreeTree(Scoped(text, &polls));
              const int before = polls_;
              CasNode* answer = CasTrigCollect(Flagged(text));
              EXPECT_GT(polls_ - before, 0) << "a tree with other flags took the kept answer";
              ExpectSame(freshFlagged, answer, text);
            }),
            kCasOk);
}

// A run cut short by a raise keeps nothing; a run that starts with the
// 1^inf flag set is not kept either (it cannot show whether it sets it).
TEST_F(TrigCollectKeep, InterruptedOrUnobservableRunsAreNotKept) {
  const std::string text = "(* (sin x) (cos (* 2 x)))";
  CasNode* fresh = nullptr;
  ASSERT_EQ(Raised([&] { fresh = Fresh(text); }), kCasOk);
  CasTrigCollectScope scope;
  breakAt_ = polls_ + 20;
  EXPECT_EQ(Raised([&] { CasTrigCollect(CasEvaluate(Tree(text))); }), kCasErrBreak);
  breakAt_ = -1;
  ASSERT_EQ(Raised([&] {
              int polls = 0;
              CasNode* answer = Scoped(text, &polls);
              EXPECT_GT(polls, 0) << "an interrupted run was kept";
              ExpectSame(fresh, answer, text);
            }),
            kCasOk);
  ASSERT_EQ(Raised([&] {
              CasSetIndeterminateOneFlag(1);
              const std::string other = "(* (sin x) (cos (* 3 x)))";
              int polls = 0;
              CasFreeTree(Scoped(other, &polls));
              CasSetIndeterminateOneFlag(0);
              CasFreeTree(Scoped(other, &polls));
              EXPECT_GT(polls, 0) << "a run started with the flag set was kept";
            }),
            kCasOk);
}

// Work under a pool mark made inside the scope (a limit that may be given
// back) neither keeps its collect nor drops the kept one: the mark's
// release gives back exactly what the work made, the kept pair still
// serves, and the scope frees it once. A pair kept under the mark was
// freed by the release and again when the scope ended.
TEST_F(TrigCollectKeep, WorkUnderANewerPoolMarkLeavesTheKeptPairAlone) {
  const std::string kept = "(* (sin x) (cos (* 2 x)))";
  const std::string other = "(* (^ (sin x) 2) (cos (* 3 x)))";
  const std::uint64_t ignoredBefore = WorkHeapIgnoredFrees();
  CasNode* fresh = nullptr;
  ASSERT_EQ(Raised([&] { fresh = Fresh(kept); }), kCasOk);
  ASSERT_EQ(Raised([&] {
              CasTrigCollectScope scope;
              int polls = 0;
              CasFreeTree(Scoped(kept, &polls));
              const std::uint32_t inUse = cas::PoolBytesInUse();
              {
                cas::PoolMark mark;
                CasNode* dropped = Scoped(other, &polls);
                EXPECT_GT(polls, 0);
                EXPECT_NE(dropped, nullptr);
                mark.ReleaseNewBlocks();
              }
              EXPECT_EQ(cas::PoolBytesInUse(), inUse) << "the release gave back other blocks than the work's";
              CasNode* answer = Scoped(kept, &polls);
              EXPECT_EQ(polls, 0) << "the kept pair no longer served";
              ExpectSame(fresh, answer, kept);
              CasFreeTree(answer);
            }),
            kCasOk);
  EXPECT_EQ(WorkHeapIgnoredFrees(), ignoredBefore) << "a block was freed twice";
}

TEST_F(TrigCollectKeep, IdenticalTreesComparesKindsFlagsAndPayloads) {
  struct Pair {
    const char* a;
    const char* b;
    bool same;
  };
  const Pair pairs[] = {
      {"(+ x (* 2 y))", "(+ x (* 2 y))", true},   {"(+ x (* 2 y))", "(+ x (* 3 y))", false},
      {"(+ x y)", "(+ x y z)", false},            {"(+ x y)", "(* x y)", false},
      {"x", "y", false},                          {"r2.5", "r2.5", true},
      {"r2.5", "r2.25", false},                   {"1/2", "2/4", false},
      {"\"ab\"", "\"ab\"", true},                 {"\"ab\"", "\"ac\"", false},
      {"123456789012345678901", "123456789012345678901", true},
      {"123456789012345678901", "123456789012345678902", false},
      {"-7", "7", false},
  };
  ASSERT_EQ(Raised([&] {
              for (const Pair& p : pairs) {
                CasNode* a = Tree(p.a);
                CasNode* b = Tree(p.b);
                EXPECT_EQ(cas::trigrw::IdenticalTrees(a, b), p.same) << p.a << " vs " << p.b;
                b->flags ^= kCasFlagReevaluate;
                EXPECT_FALSE(cas::trigrw::IdenticalTrees(a, b)) << p.a << " with other flags";
              }
            }),
            kCasOk);
}

// Every product the shortcut accepts, in every angle and Real/Complex
// setting, is what the full round trip gives back, node for node; the
// products are evaluated and expanded, as the collect hands them over.
// Among the arguments refused, 2·(x+1) and ln(x) do come back changed.
TEST_F(TrigCollectKeep, AcceptedSinglesAreFixedPointsOfTheRoundTrip) {
  const char* const coefficients[] = {"-1", "3", "-7", "1/2", "-3/4", "22/7", "123456789012345678901"};
  struct Argument {
    const char* text;
    bool accepted;
  };
  const Argument arguments[] = {
      {"x", true},         {"y", true},          {"(* 2 x)", true},        {"(* 3 x)", true},
      {"(* 1/2 x)", true}, {"(* 5/3 y)", true},  {"(* 10 x)", true},       {"(* 2 (+ x 1))", false},
      {"(ln x)", false},   {"(+ x y)", false},   {"(* a x)", false},       {"(^ x 2)", false},
  };
  int accepted = 0;
  for (int angle = 0; angle <= 1; ++angle) {
    for (int complex = 1; complex <= 2; ++complex) {
      for (const char* c : coefficients) {
        for (const char* f : {"sin", "cos"}) {
          for (const Argument& u : arguments) {
            const std::string text = std::string("(* ") + c + " (" + f + " " + u.text + "))";
            ASSERT_EQ(Raised([&] {
                        cas::ModeScope mode;
                        mode.ComplexMode(complex).AngleMode(angle);
                        CasNode* node = CasExpand(CasEvaluate(Tree(text)));
                        const bool fixed = cas::trigrw::IsRoundTripFixedPoint(node);
                        EXPECT_EQ(fixed, u.accepted) << text << " evaluates to " << Text(node);
                        accepted += fixed ? 1 : 0;
                        CasNode* back = cas::trigrw::RoundTripThroughE(CasCopyTree(node));
                        if (fixed) {
                          EXPECT_TRUE(cas::trigrw::IdenticalTrees(node, back))
                              << text << " angle " << angle << " mode " << complex << "\n  in   " << Text(node)
                              << "\n  back " << Text(back);
                        }
                        CasFreeTree(node);
                        CasFreeTree(back);
                      }),
                      kCasOk)
                << text;
          }
        }
      }
    }
  }
  EXPECT_EQ(accepted, 4 * 7 * 2 * 7);
}

// Products the round trip may change are refused: other functions,
// powers, two trigonometric factors, arguments that are not a positive
// multiple of a name, symbolic coefficients, and Assistant mode.
TEST_F(TrigCollectKeep, OtherProductsTakeTheRoundTrip) {
  const char* const refused[] = {
      "(* 2 (tan x))",       "(* 2 (^ (sin x) 2))",         "(* 2 (sin x) (cos x))", "(* 2 (sin (+ x 1)))",
      "(* 2 (sin (* x y)))", "(* 2 (cos (* -2 x)))",        "(* a (sin x))",         "(* r2.5 (sin x))",
      "(* 2 (sin (* pi x)))", "(* 2 (sin (* (c 0 1) x)))",
  };
  ASSERT_EQ(Raised([&] {
              for (const char* text : refused) EXPECT_FALSE(cas::trigrw::IsRoundTripFixedPoint(Tree(text))) << text;
              CasNode* single = Tree("(* 2 (sin x))");
              EXPECT_TRUE(cas::trigrw::IsRoundTripFixedPoint(single));
              CasEnableAssistMode();
              cas::ModeScope mode;
              mode.AssistMode(1);
              EXPECT_FALSE(cas::trigrw::IsRoundTripFixedPoint(single)) << "in Assistant mode";
            }),
            kCasOk);
}

// Products of sine and cosine powers, generated over arguments in and out
// of the accepted shape: where the exponential form is accepted, the middle
// step gives it back node for node. Exponents such as 2·i·(x+1) are not
// expanded yet and must be refused (the middle step does change them).
TEST_F(TrigCollectKeep, AcceptedExponentialFormsAreFixedPointsOfTheMiddleStep) {
  static const char* const kArguments[] = {"x", "y", "(* 2 x)", "(* 1/2 x)", "(* 3 y)", "(+ x 1)", "(* 2 (+ x 1))", "(* a x)"};
  static const char* const kCoefficients[] = {"1", "-1", "3/2", "a"};
  std::mt19937 random(8);
  auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  int accepted = 0;
  int refused = 0;
  for (int round = 0; round < 120; ++round) {
    std::string text = std::string("(* ") + kCoefficients[pick(0, 3)];
    const int factors = pick(1, 3);
    for (int f = 0; f < factors; ++f) {
      // One draw per statement: operand order is unspecified, and the
      // inputs would differ between compilers.
      const char* head = pick(0, 1) == 0 ? "(sin " : "(cos ";
      const std::string function = std::string(head) + kArguments[pick(0, 7)] + ")";
      const int power = pick(1, 3);
      text += power == 1 ? " " + function : " (^ " + function + " " + std::to_string(power) + ")";
    }
    text += ")";
    const int complex = 1 + round % 2;
    ASSERT_EQ(Raised([&] {
                cas::ModeScope mode;
                mode.ComplexMode(complex);
                CasNode* node = CasExpand(CasEvaluate(Tree(text)));
                if (node->opcode != kOpProduct && node->opcode != kOpPower) {
                  CasFreeTree(node);
                  return;
                }
                CasNode* form = cas::trigrw::ProductTrigToExpEval(node);
                CasNode* again = cas::trigrw::ExpFormsExpandedEval(CasCopyTree(form));
                const bool same = cas::trigrw::IdenticalTrees(form, again);
                if (cas::trigrw::IsExpandedExpSum(form)) {
                  ++accepted;
                  EXPECT_TRUE(same) << text << " mode " << complex << "\n  form  " << Text(form) << "\n  again "
                                    << Text(again);
                } else {
                  ++refused;
                }
                CasFreeTree(form);
                CasFreeTree(again);
              }),
              kCasOk)
        << text;
  }
  EXPECT_GT(accepted, 30);
  EXPECT_GT(refused, 30);
}

TEST_F(TrigCollectKeep, ExponentialFormShapes) {
  struct Shape {
    const char* tree;
    bool accepted;
  };
  const Shape shapes[] = {
      {"(+ 1/2 (* -1/4 (^ e (* (c 0 -2) x))) (* -1/4 (^ e (* (c 0 2) x))))", true},
      {"(* (c 0 1/4) (^ e (+ (c 0 1) (* (c 0 2) x))))", true},
      {"(^ e (* (c 0 1) x))", true},
      {"(+ 1/2 (* (c 1 1) (^ e (* (c 0 2) x))))", false},
      {"(+ 1/2 (* 1/4 (^ e (* (c 1 2) x))))", false},
      {"(+ 1/2 (* 1/4 (^ e (* (c 0 2) (+ 1 x)))))", false},
      {"(+ 1/2 (* 1/4 (^ e (* (c 0 2) x)) a))", false},
      {"(+ 1/2 (* a (^ e (* (c 0 2) x))))", false},
      {"(+ 1/2 (* 1/4 (^ e (* 2 x))))", false},
      {"(+ 1/2 (* 1/4 (^ e (* (c 0 2) x y))))", false},
      {"(+ 1/2 (cos x))", false},
  };
  ASSERT_EQ(Raised([&] {
              for (const Shape& s : shapes)
                EXPECT_EQ(cas::trigrw::IsExpandedExpSum(Tree(s.tree)), s.accepted) << s.tree;
              CasEnableAssistMode();
              cas::ModeScope mode;
              mode.AssistMode(1);
              EXPECT_FALSE(cas::trigrw::IsExpandedExpSum(Tree(shapes[0].tree))) << "in Assistant mode";
            }),
            kCasOk);
}

// The way back from an exponential form by pairing e^(ikx) with e^(-ikx)
// gives what each power as cos + i·sin, expanded, gives, node for node, on
// generated products of sine and cosine powers in every angle and
// Real/Complex setting; forms it cannot pair go the long way.
TEST_F(TrigCollectKeep, PairedWayBackIsTheExpandedOneNodeForNode) {
  static const char* const kArguments[] = {"x", "x", "(* 2 x)", "(* 3 x)", "y", "(* 1/2 x)", "(+ x 1)", "(* a x)"};
  static const char* const kCoefficients[] = {"1", "-1", "3/2", "-5/7", "a"};
  std::mt19937 random(41);
  auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  int paired = 0;
  int unpaired = 0;
  for (int round = 0; round < 160; ++round) {
    std::string text = std::string("(* ") + kCoefficients[pick(0, 4)];
    const int factors = pick(1, 3);
    for (int f = 0; f < factors; ++f) {
      // One draw per statement: operand order is unspecified, and the
      // inputs would differ between compilers.
      const char* head = pick(0, 1) == 0 ? "(sin " : "(cos ";
      const std::string function = std::string(head) + kArguments[pick(0, 7)] + ")";
      const int power = pick(1, factors == 3 ? 2 : 4);
      text += power == 1 ? " " + function : " (^ " + function + " " + std::to_string(power) + ")";
    }
    text += ")";
    const int complex = 1 + round % 2;
    const int angle = (round / 2) % 2;
    ASSERT_EQ(Raised([&] {
                cas::ModeScope mode;
                mode.ComplexMode(complex).AngleMode(angle);
                CasNode* node = CasExpand(CasEvaluate(Tree(text)));
                if (node->opcode != kOpProduct && node->opcode != kOpPower) {
                  CasFreeTree(node);
                  return;
                }
                CasNode* form = cas::trigrw::ProductTrigToExpEval(CasCopyTree(node));
                if (!cas::trigrw::IsExpandedExpSum(form)) form = cas::trigrw::ExpFormsExpandedEval(form);
                CasNode* expanded = cas::trigrw::RoundTripThroughEByExpand(CasCopyTree(form));
                CasNode* direct = nullptr;
                if (form->opcode == kOpSum && cas::trigrw::IsExpandedExpSum(form))
                  direct = cas::trigrw::PairedExpFormToTrig(form);
                if (direct != nullptr) {
                  ++paired;
                  EXPECT_TRUE(cas::trigrw::IdenticalTrees(direct, expanded))
                      << text << " mode " << complex << " angle " << angle << "\n  form     " << Text(form)
                      << "\n  paired   " << Text(direct) << "\n  expanded " << Text(expanded);
                } else {
                  ++unpaired;
                }
                CasNode* whole = cas::trigrw::RoundTripThroughE(node);
                EXPECT_TRUE(cas::trigrw::IdenticalTrees(whole, expanded))
                    << text << "\n  round trip " << Text(whole) << "\n  expanded   " << Text(expanded);
                CasFreeTree(form);
                CasFreeTree(expanded);
                CasFreeTree(direct);
                CasFreeTree(whole);
              }),
              kCasOk)
        << text;
  }
  EXPECT_GT(paired, 40);
  EXPECT_GT(unpaired, 20);
}

// Forms the pairing refuses: two names, a fractional or constant exponent,
// a part left non-real, two terms with the same exponent.
TEST_F(TrigCollectKeep, PairingRefusesOtherForms) {
  const char* const refused[] = {
      "(+ (* 1/2 (^ e (* (c 0 1) x))) (* 1/2 (^ e (* (c 0 1) y))))",
      "(+ (* 1/2 (^ e (* (c 0 1/2) x))) (* 1/2 (^ e (* (c 0 -1/2) x))))",
      "(+ (* 1/2 (^ e (c 0 1))) (* 1/2 (^ e (* (c 0 -1) x))))",
      "(+ (* 1/2 (^ e (+ (c 0 1) (* (c 0 2) x)))) (* 1/2 (^ e (* (c 0 -2) x))))",
      "(+ 1 (* (c 0 1) (^ e (* (c 0 1) x))))",
      "(+ (* 1/2 (^ e (* (c 0 1) x))) (* 1/3 (^ e (* (c 0 1) x))))",
  };
  ASSERT_EQ(Raised([&] {
              for (const char* text : refused) {
                CasNode* form = Tree(text);
                EXPECT_EQ(cas::trigrw::PairedExpFormToTrig(form), nullptr) << text;
              }
              CasNode* cosine = cas::trigrw::PairedExpFormToTrig(
                  Tree("(+ (* 1/2 (^ e (* (c 0 -2) x))) (* 1/2 (^ e (* (c 0 2) x))))"));
              ASSERT_NE(cosine, nullptr);
              EXPECT_EQ(Text(cosine), "(cos (* 2 x))");
            }),
            kCasOk);
}

// c·sin(u)^a·cos(u)^b in prefix form (c may be empty).
std::string CollectSinCosProductText(const char* c, const char* u, int a, int b) {
  auto factor = [u](const char* f, int n) {
    const std::string call = std::string("(") + f + " " + u + ")";
    return n == 0 ? std::string() : n == 1 ? " " + call : " (^ " + call + " " + std::to_string(n) + ")";
  };
  return std::string("(* ") + c + factor("sin", a) + factor("cos", b) + ")";
}

// c·sin(u)^a·cos(u)^b worked out by the binomial expansion is what the
// round trip through powers of e gives, node for node, for every a and b
// up to 6 in every angle and Real/Complex setting; other products and
// arguments are refused.
TEST_F(TrigCollectKeep, BinomialSinCosPowersAreTheRoundTripsNodeForNode) {
  static const char* const kArguments[] = {"x", "(* 2 x)", "(* 3 y)"};
  static const char* const kCoefficients[] = {"", "-1", "3/2", "-5/7"};
  int worked = 0;
  for (int setting = 0; setting < 4; ++setting) {
    for (int a = 0; a <= 6; ++a) {
      for (int b = 0; b <= 6; ++b) {
        if (a + b < 2) continue;
        const char* u = kArguments[(a + b + setting) % 3];
        const char* c = kCoefficients[(a * 7 + b + setting) % 4];
        const std::string text = CollectSinCosProductText(c, u, a, b);
        ASSERT_EQ(Raised([&] {
                    cas::ModeScope mode;
                    mode.ComplexMode(1 + setting % 2).AngleMode(setting / 2);
                    CasNode* node = CasExpand(CasEvaluate(Tree(text)));
                    CasNode* direct = cas::trigrw::SinCosPowerToTrig(node);
                    ASSERT_NE(direct, nullptr) << text << " evaluates to " << Text(node);
                    ++worked;
                    CasNode* form = cas::trigrw::ProductTrigToExpEval(node);
                    if (!cas::trigrw::IsExpandedExpSum(form)) form = cas::trigrw::ExpFormsExpandedEval(form);
                    CasNode* expanded = cas::trigrw::RoundTripThroughEByExpand(form);
                    EXPECT_TRUE(cas::trigrw::IdenticalTrees(direct, expanded))
                        << text << " setting " << setting << "\n  binomial " << Text(direct) << "\n  expanded "
                        << Text(expanded);
                    CasFreeTree(direct);
                    CasFreeTree(expanded);
                  }),
                  kCasOk)
            << text;
      }
    }
  }
  EXPECT_EQ(worked, 4 * (49 - 3));
  const char* const refused[] = {
      "(* 2 (sin x))",     "(* (sin x) (cos y))", "(* (sin (* 1/2 x)) (cos (* 1/2 x)))", "(* a (^ (sin x) 2))",
      "(^ (sin (+ x 1)) 2)", "(* (sin x) (tan x))", "(^ (cos x) 25)",                      "(^ (cos x) -2)",
  };
  ASSERT_EQ(Raised([&] {
              for (const char* text : refused) EXPECT_EQ(cas::trigrw::SinCosPowerToTrig(Tree(text)), nullptr) << text;
            }),
            kCasOk);
}

// A whole c·sin(u)^a·cos(u)^b is collected in one step; the answer (and
// the 1^inf flag) is node for node the one of the walk that collects
// sin(u)^a and cos(u)^b first and then each product of their terms: every
// a and b with 2 <= a + b <= 24 in the default settings, and a + b <= 6 in
// degrees, Complex mode with non-real results, Decimal mode, the decimal
// command and the product sort by magnitude.
TEST_F(TrigCollectKeep, WholeSinCosProductsCollectAsTheWalkDoes) {
  static const char* const kArguments[] = {"x", "(* 2 x)", "(* 3 y)", "(* 1/2 x)"};
  static const char* const kCoefficients[] = {"", "-1", "3", "-2/3", "5/4", "22/7"};
  std::mt19937 random(24);
  auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  int compared = 0;
  for (int setting = 0; setting < 6; ++setting) {
    const int most = setting == 0 ? 24 : 6;
    for (int total = 2; total <= most; ++total) {
      for (int a = 0; a <= total; ++a) {
        const int b = total - a;
        // One draw per statement: operand order is unspecified, and the
        // inputs would differ between compilers.
        const char* u = kArguments[pick(0, 3)];
        const char* c = kCoefficients[pick(0, 5)];
        const std::string text = CollectSinCosProductText(c, u, a, b);
        ASSERT_EQ(Raised([&] {
                    cas::ModeScope mode;
                    cas::ProductSortModeScope sort(setting == 5 ? kCasSortNumbersByMagnitude
                                                                : CasGetProductSortMode());
                    if (setting == 1) mode.AngleMode(0);
                    if (setting == 2) mode.AngleMode(1).ComplexMode(2).ComplexAllowed(1);
                    if (setting == 3) mode.AngleMode(1).ComplexMode(1);
                    const int decimalMode = CasGetDecimalMode();
                    if (setting == 3) CasSetDecimalMode(1);
                    if (setting == 4) CasSetDecimalCommand(1);
                    CasSetIndeterminateOneFlag(0);
                    CasNode* walked = cas::trigrw::CollectUnkeptOperandsFirst(CasEvaluate(Tree(text)));
                    const int walkedFlag = CasGetIndeterminateOneFlag();
                    CasSetIndeterminateOneFlag(0);
                    CasNode* whole = CasTrigCollect(CasEvaluate(Tree(text)));
                    EXPECT_EQ(CasGetIndeterminateOneFlag(), walkedFlag) << text;
                    EXPECT_TRUE(cas::trigrw::IdenticalTrees(walked, whole))
                        << text << " setting " << setting << "\n  walked " << Text(walked) << "\n  whole  "
                        << Text(whole);
                    ++compared;
                    CasFreeTree(walked);
                    CasFreeTree(whole);
                    CasSetDecimalCommand(0);
                    CasSetDecimalMode(decimalMode);
                  }),
                  kCasOk)
            << text;
      }
    }
  }
  EXPECT_EQ(compared, (25 * 26 / 2 - 3) + 5 * (7 * 8 / 2 - 3));
}

}  // namespace
