/*
 * Switches the angle unit and complex format setup flags to the requested values for the lifetime
 * of a scope object and puts the old ones back when it ends.
 */
#include "backup/algebra/kernel/numeric/num_point_eval.h"
#include "backup/memstore/system/sys_setup_flags.h"

namespace num {

ModeScope::ModeScope(int unit, int complexMode)
    : savedUnit_(SysGetSetupFlag(kSetupAngleUnit)), savedComplex_(SysGetSetupFlag(kSetupComplexFormat)) {
  if (savedUnit_ != unit) {
    SysSetSetupFlag(kSetupAngleUnit, static_cast<uint8_t>(unit));
    unitChanged_ = true;
  }
  if (savedComplex_ != complexMode) {
    SysSetSetupFlag(kSetupComplexFormat, static_cast<uint8_t>(complexMode));
    complexChanged_ = true;
  }
}

ModeScope::~ModeScope() {
  // A flag that already matched on entry is written neither there nor here.
  if (unitChanged_) SysSetSetupFlag(kSetupAngleUnit, static_cast<uint8_t>(savedUnit_));
  if (complexChanged_) SysSetSetupFlag(kSetupComplexFormat, static_cast<uint8_t>(savedComplex_));
}

}  // namespace num
