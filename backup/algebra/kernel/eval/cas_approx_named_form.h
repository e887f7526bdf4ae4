#pragma once
// approx of an expression of stored names (q holding sin(-189/2)^2 in
// degrees): each name is fetched as a 13-digit decimal and the expression
// worked out in 13-digit steps, so 2q-q lost the last digit that q alone
// kept. The expression with the names' stored forms is bounded instead, and
// only the digits the bounds fix are shown, as approx of the typed form does.

#include "backup/algebra/kernel/nodes/cas_node.h"

namespace cas {

class ApproxNamedForm {
 public:
  // tree is read only: an approx node in a decimal command whose operand
  // holds names and no sign, integral, derivative, seq or with.
  explicit ApproxNamedForm(const CasNode* tree);
  ~ApproxNamedForm();
  ApproxNamedForm(const ApproxNamedForm&) = delete;
  ApproxNamedForm& operator=(const ApproxNamedForm&) = delete;

  // The value (owned) worked out for the approx node, shown with the digits
  // the exact form's bounds fix where they prove it off (CasKeepSureDigitsOf).
  CasNode* Settle(CasNode* value) const;

 private:
  CasNode* exact_ = nullptr;
};

}  // namespace cas
