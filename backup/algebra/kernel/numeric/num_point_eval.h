#pragma once
// What the numeric back ends need of a user's expression: its value with
// the variable bound to one point. Behind this interface sits the engine's
// evaluation of a stored expression (bind the variable, evaluate, take the
// numeric value); tests and other callers plug in plain functions.
//
// The back ends call it on the calculator thread, any number of times, and
// never re-enter it.

#include <functional>

#include "backup/algebra/kernel/decimal_math/bcd_complex.h"
#include "backup/algebra/kernel/engine/cas_error_codes.h"

class NumPointFunction {
 public:
  virtual ~NumPointFunction() = default;
  // The value at x, or an engine error code (15 overflow, 16 domain, 17
  // not real, 1 break, ...). A value may be any decimal complex, including
  // infinities, undefined, TRUE and FALSE; the back ends judge it.
  virtual CasErrorCode Evaluate(const BcdComplex& x, BcdComplex& value) = 0;
};

// A NumPointFunction over a callable.
class NumLambdaFunction final : public NumPointFunction {
 public:
  using Body = std::function<CasErrorCode(const BcdComplex&, BcdComplex&)>;
  explicit NumLambdaFunction(Body body) : body_(std::move(body)) {}
  CasErrorCode Evaluate(const BcdComplex& x, BcdComplex& value) override { return body_(x, value); }

 private:
  Body body_;
};
