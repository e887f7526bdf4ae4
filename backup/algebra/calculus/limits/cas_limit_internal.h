#pragma once
// Internal to the limit engine: the pieces its files share.

#include <array>
#include <functional>

#include "backup/algebra/kernel/nodes/cas_node.h"

namespace cas::limits {

// Copies of the four inputs of a limit worker.
struct LimitArgs {
  const CasNode* variable;
  const CasNode* point;
  const CasNode* direction;
};

// The Failed leaf.
CasNode* Failed();
// Failed leaf or null.
bool IsUndecided(const CasNode* result);
// An error node carrying the code.
bool IsErrorCode(const CasNode* node, int code);
// True when a limit value (kept) is a sum of real constants whose total
// is zero to within 10^-10 of the sum of their sizes, or a product with
// such a sum as a factor: one number written two ways (tan(1) and
// sin(1)/cos(1)) that a quotient must treat as the 0 it is. A lone small
// number is not such a sum, nor is a sum whose guaranteed bounds keep it
// off 0 (10^-15 beside two equal values).
bool ValueCancels(const CasNode* value);
// True only when a constant (kept) is proved 0: exactly, or once
// simplified. False says nothing of its value.
bool ValueIsProvedZero(const CasNode* value);
// A decimal number, or a complex number with a decimal part.
bool IsDecimalValue(const CasNode* value);
// True when the numerator of a tree is a sum whose terms, each a real
// number at a finite point, add up to 0 within 10^-10 of their sizes: in
// Decimal mode a numerator f(x) - f(a) whose leftover at a is rounding,
// not a pole's weight.
bool NumeratorCancelsAt(const CasNode* tree, const CasNode* variable, const CasNode* point);
// Written through i: holds the imaginary unit or a complex number.
bool LooksNonReal(const CasNode* tree);
// Holds 0 to a power whose sign is not known (0^(2 a)): 0, 1 or an
// infinity by the value of a name, so no finite value to work with.
bool HoldsZeroToUnsignedPower(const CasNode* limit);
// Frees the four inputs.
void FreeInputs(CasNode* expression, CasNode* variable, CasNode* point, CasNode* direction);
// -1, 0 or 1: the sign of a direction (a real number; anything else 0).
int DirectionSign(const CasNode* direction);
// The tree with the variable replaced by the point, evaluated (tree taken
// over).
CasNode* AtPoint(CasNode* tree, const CasNode* variable, const CasNode* point);
// CasLimitCore on copies.
CasNode* SubLimit(const CasNode* tree, const CasNode* variable, const CasNode* point, const CasNode* direction,
                  int depth, int mode);

// c (a constant, consumed) times a limit (consumed); an infinity signed by
// the value of c where c approximates to a non-zero real.
CasNode* CasScaleLimit(CasNode* c, CasNode* limit);
// The sign of tree near the point where its limit is 0: 1 or -1 when the
// approach is from one side of 0, 0 when it is not decided (both sides,
// oscillation, or too deep). A limit value of known sign is its own answer.
int CasLimitSignNear(const CasNode* tree, const CasNode* variable, const CasNode* point, const CasNode* direction,
                     int depth, int mode);

// The leading-term method counts the sides it refuses: in Real mode one
// whose lowest term is not real (Non-Real Result), in either mode an
// infinity along a non-real direction, which has no parts. A factor or
// term so refused can leave the structural rules undecided where the side
// read through non-real steps, the infinity split, lets them answer
// (ln(x)/sqrt(x) at 0 from below); while one of these is open the side is
// read that way.
class NonRealSidesIgnored {
 public:
  NonRealSidesIgnored() { ++depth_; }
  ~NonRealSidesIgnored() { --depth_; }
  NonRealSidesIgnored(const NonRealSidesIgnored&) = delete;
  NonRealSidesIgnored& operator=(const NonRealSidesIgnored&) = delete;

  static inline int depth_ = 0;
  static inline unsigned long seen_ = 0;
};

// The attempt's result; null when it outgrew the pool (or, where
// overflowOk is set, the number range), after giving back what it took
// (the kept series of an open SeriesSidesScope included). Other errors
// pass through.
CasNode* WithinPool(const std::function<CasNode*()>& attempt, bool overflowOk = false);

// While one is open (around the two sides of a two-sided limit), the
// leading-term method keeps its last series of a rational expression
// (numbers, names, sums, products, integer powers) at a finite point and
// hands a copy to the other side when the expression, variable, point and
// settings are the same node for node. The series engine reads the side
// only to correct principal powers with a fractional exponent from below,
// which such an expression never meets, so both sides expand to the same
// terms. Nested scopes keep their own series.
class SeriesSidesScope {
 public:
  SeriesSidesScope();
  ~SeriesSidesScope();
  SeriesSidesScope(const SeriesSidesScope&) = delete;
  SeriesSidesScope& operator=(const SeriesSidesScope&) = delete;
  void Forget();

  static inline SeriesSidesScope* current_ = nullptr;
  SeriesSidesScope* outer_;
  std::array<int, 9> settings_{};
  CasNode* expression_ = nullptr;
  CasNode* variable_ = nullptr;
  CasNode* point_ = nullptr;
  CasNode* series_ = nullptr;
  // Counts the Forgets: a series kept anew may sit where the one it
  // replaced was, so its address alone does not show the change.
  unsigned long generation_ = 0;
};

// abs and signum, then int, intg and frac, resolved where the sign or the
// integer part near the point is decided. Tree taken over.
CasNode* CasResolveAbsSignum(CasNode* tree, const CasNode* variable, const CasNode* point, const CasNode* direction);
CasNode* CasResolveIntFrac(CasNode* tree, const CasNode* variable, const CasNode* point, const CasNode* direction);
// The structural method.
CasNode* CasLimitByStructure(CasNode* tree, CasNode* variable, CasNode* point, CasNode* direction, int depth,
                             int mode);

}  // namespace cas::limits
