#pragma once
// The factor-active switch held for the length of a scope and put back to
// the value it had on every exit, a raised error or a break included (an
// error frame unwinds as an exception, so the destructor runs).

#include "backup/algebra/simplify/cas_simplify_flags.h"

namespace cas {

class FactorActiveScope {
 public:
  explicit FactorActiveScope(int on) : saved_(CasIsFactorActive()) { CasSetFactorActive(on); }
  ~FactorActiveScope() { CasSetFactorActive(saved_); }
  FactorActiveScope(const FactorActiveScope&) = delete;
  FactorActiveScope& operator=(const FactorActiveScope&) = delete;

 private:
  int saved_;
};

}  // namespace cas
