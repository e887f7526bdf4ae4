#pragma once
// A user's stored expression as the numeric back ends see it: the value of
// the expression with one variable bound to a point, through the engine's
// point evaluation (CasEvalAtComplex). The expression and the variable's
// name are copied at construction, so the caller's buffers may change or go
// while the back end runs.
//
// Evaluate needs a current engine; it runs one guarded engine call per
// point and gives back what each call took from the node pool when it
// succeeds. A pending break gives code 1.

#include <cstdint>
#include <vector>

#include "backup/algebra/kernel/numeric/num_point_eval.h"

class NumStoredExprPoint final : public NumPointFunction {
 public:
  // stored: a stored expression (its own size word bounds the copy);
  // variable: the name text, at most 8 bytes. Problems found here (null
  // arguments 2, a bad name 39, a malformed expression 156) are kept and
  // returned by every Evaluate.
  NumStoredExprPoint(const std::uint8_t* stored, const char* variable);

  // The value at x, or the engine's code for the point (the error value
  // in the real part of value then carries it too).
  CasErrorCode Evaluate(const BcdComplex& x, BcdComplex& value) override;

  // 0 when construction found nothing wrong.
  CasErrorCode setupCode() const { return setupCode_; }

 private:
  std::vector<std::uint8_t> expression_;
  std::vector<std::uint8_t> variable_;
  CasErrorCode setupCode_ = kCasOk;
};
