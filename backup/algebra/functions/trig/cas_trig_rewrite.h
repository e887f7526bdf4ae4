#pragma once
// Trigonometric rewriting: the commands tExpand, tCollect, expToTrig and
// trigToExp, and the workers behind them that the simplifier, solving,
// limits, series and integration call directly.
//
// Every rewrite takes the same road: trigonometric and hyperbolic
// functions become powers of e, the ordinary sum, product and power
// simplification does the algebra, and the powers of e become functions
// again. Complex literals of the user's expression are carried through
// tExpand and tCollect as opaque imaginary-part marks, so that every
// complex number met in an exponent is one the rewriting made itself.
//
// Every entry takes over its tree (a handler its node) and returns the
// result; errors are raised through the engine's error frames (4 when the
// pool runs out, 15 for a binomial coefficient too large for an exact
// integer, 156 for a malformed node), faults of the argument are error
// nodes. No state is kept between calls, except by a CasTrigCollectScope.

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "backup/algebra/kernel/nodes/cas_node.h"

// Handlers of tCollect (63), tExpand (64), expToTrig (68), trigToExp (69).
CasNode* CasEvalTCollect(CasNode* node);
CasNode* CasEvalTExpand(CasNode* node);
CasNode* CasEvalExpToTrig(CasNode* node);
CasNode* CasEvalTrigToExp(CasNode* node);

// tExpand of the normal mode: sines and cosines of sums and integer
// multiples as products of the parts' sines and cosines, tangents of sums
// and multiples as quotients of polynomials in tangents; evaluated.
CasNode* CasTrigExpand(CasNode* tree);
// The expansion core without the marks and without the final evaluation.
CasNode* CasTrigExpandTree(CasNode* tree);
// tCollect of the normal mode: products and integer powers of sines and
// cosines as sums of sines and cosines of combined arguments; evaluated.
CasNode* CasTrigCollect(CasNode* tree);

// While a scope lives, CasTrigCollect keeps its last input and answer: the
// same tree again, node for node with its flags, under the same settings
// gets a copy of the kept answer instead of a second round through powers
// of e (the integral command collects one integrand in its pre-pass and
// again in its driver). A nested scope starts empty and hides the outer
// one; kept trees are freed when the scope ends, raised errors included.
// Under a pool mark made since the scope opened nothing is kept or
// replaced: the mark may give back the blocks of that work, kept trees
// among them.
class CasTrigCollectScope {
 public:
  CasTrigCollectScope();
  ~CasTrigCollectScope();
  CasTrigCollectScope(const CasTrigCollectScope&) = delete;
  CasTrigCollectScope& operator=(const CasTrigCollectScope&) = delete;

  // What the collect reads besides its tree: the settings and switches of
  // the arithmetic and the protected names.
  struct Settings {
    std::array<int, 10> switches{};
    std::vector<std::pair<std::string, std::uint8_t>> protectedNames;
    bool operator==(const Settings&) const = default;
  };

 private:
  friend CasNode* CasTrigCollect(CasNode* tree);
  static inline CasTrigCollectScope* current_ = nullptr;
  CasTrigCollectScope* outer_;
  int poolMarks_;  // live pool marks when the scope opened
  CasNode* input_ = nullptr;
  CasNode* result_ = nullptr;
  bool setsIndeterminate_ = false;  // the kept run set the 1^inf flag
  bool running_ = false;            // a kept run is under way
  Settings settings_;
};

// Every trigonometric and hyperbolic function as powers of e.
CasNode* CasTrigToExp(CasNode* tree);
// sinh, cosh and tanh of arguments that hold no name as powers of e; other
// functions stay.
CasNode* CasConstantHyperbolicToExp(CasNode* tree);
// Every inverse trigonometric and hyperbolic function as logarithms.
CasNode* CasInverseTrigToLn(CasNode* tree);
// Every power of e as trigonometric and hyperbolic functions (expToTrig).
CasNode* CasExpToTrig(CasNode* tree);

// The Assistant-mode forms: pi inside function arguments stays a symbol
// and nothing is evaluated at the end.
CasNode* CasTrigExpandAssist(CasNode* tree);
CasNode* CasTrigCollectAssist(CasNode* tree);
