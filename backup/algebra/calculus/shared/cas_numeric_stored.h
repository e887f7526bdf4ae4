#pragma once
// Handing an expression to a numeric back end as a stored expression.

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_node.h"
#include "backup/algebra/kernel/numeric/num_stored_expr_point.h"
#include "backup/algebra/kernel/stored/cas_stored_expr.h"

// run(point) on a copy of the expression stored as a function of the
// variable (a name leaf); the expression is only read. Returns run's status.
template <class Run>
int CasRunOnStoredExpr(const CasNode* expression, const CasNode* variable, Run run) {
  CasNode* copy = CasCopyTree(expression);
  const std::uint16_t size = CasStoredExprSize(copy);
  auto* bytes = static_cast<std::uint8_t*>(std::malloc(size));
  if (bytes == nullptr) CasRaiseError(kCasErrMemory);
  char name[9] = {};
  std::memcpy(name, variable->u.name.bytes, 8);
  int status = 0;
  {
    CasWriteStoredExpr(&copy, bytes, size);
    NumStoredExprPoint point(bytes, name);
    std::free(bytes);
    CasMarkServiceCall();
    status = run(point);
  }
  CasFreeTree(copy);
  return status;
}
