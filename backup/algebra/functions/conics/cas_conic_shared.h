#pragma once
// The pieces of conicsForm that its files share: the six coefficients of
// A·x² + B·x·y + C·y² + D·x + E·y + F = 0, the classification, and the
// builders of the written forms.

#include <array>
#include <cstdint>

#include "backup/algebra/kernel/nodes/cas_node.h"

namespace cas::conics {

// The conic's six coefficients, owned: A, B, C, D, E, F.
struct Coefficients {
  std::array<CasNode*, 6> c{};
  Coefficients() = default;
  Coefficients(const Coefficients&) = delete;
  Coefficients& operator=(const Coefficients&) = delete;
  ~Coefficients();
  const CasNode* A() const { return c[0]; }
  const CasNode* B() const { return c[1]; }
  const CasNode* C() const { return c[2]; }
  const CasNode* D() const { return c[3]; }
  const CasNode* E() const { return c[4]; }
  const CasNode* F() const { return c[5]; }
  // Replaces coefficient i (the value taken over).
  void Set(int i, CasNode* value);
};

// Classification codes (ConicClass).
enum ConicClass : int {
  kUndecided = 0,
  kEllipse = 1,
  kEllipsePoint = 2,
  kEllipseEmpty = 3,
  kCircle = 4,
  kCirclePoint = 5,
  kCircleEmpty = 6,
  kParabola = 7,
  kHyperbola = 8,
  kCrossingLines = 9,
  kParallelLines = 10,
  kLine = 11,
};

// Reads the conic out of an expression (consumed): null with *out filled,
// or the error result.
CasNode* ConicCoefficientsOf(CasNode* expression, Coefficients* out);
// The class of the conic.
int ConicClassOf(const Coefficients& k);
// 1 when the tree compares as zero.
bool IsZeroValue(const CasNode* x);
// 8AC F − 2AE² − 2CD² − 2B²F + 2BDE, simplified.
CasNode* ConicDeterminant(const Coefficients& k);

// The written form for the requested form P (0 automatic): the equation
// with *form set, or null when the conic does not fit (the request or the
// class). The coefficients may change (crossing lines).
CasNode* ConicWriteForm(Coefficients* k, int conicClass, int requested, int* form);
// The general form A·x² + B·x·y + C·y² + D·x + E·y + F = 0, ordered.
CasNode* CasConicGeneralEquation(const Coefficients& k);
// The equation ordered for its form (bit 3 set on the left side).
CasNode* CasConicOrderResult(CasNode* equation, int form);

}  // namespace cas::conics
