#pragma once
// A relation between real constants that a decimal command left standing,
// undecided: a real on one side, an exact constant on a side, no name
// (tan(1)<1.5574077245). Its reals print with every digit they hold: cut
// to the display's digits, a typed real can read the other way
// (1.557407725 lies above tan(1), which lies above 1.5574077245).
// Reads its argument only.

#include "backup/algebra/kernel/nodes/cas_node.h"

bool CasRelationStands(const CasNode* relation);

// While alive, reals print in the standard form, every digit (relation
// non-null and standing); the switch is put back as it was on every exit.
class CasStandingRelationDigits {
 public:
  explicit CasStandingRelationDigits(const CasNode* relation);
  ~CasStandingRelationDigits();
  CasStandingRelationDigits(const CasStandingRelationDigits&) = delete;
  CasStandingRelationDigits& operator=(const CasStandingRelationDigits&) = delete;

 private:
  bool on_;
  bool before_;
};
