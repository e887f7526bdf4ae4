/*
 * Switches settings and evaluation marks for the lifetime of a local object and puts them back in
 * its destructor. A ModeScope holds an optional per setting, and only the filled ones are written
 * back. The other scopes raise a depth counter in the engine and lower it again, so nested marks
 * add up. ValueBodyScope can also push a name on an engine stack, so those scopes must end in the
 * reverse order of their start, as local objects do.
 */
#include "backup/algebra/kernel/engine/cas_mode_scope.h"

#include <cstdint>

#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/engine/engine.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/memstore/system/sys_setup_flags.h"

namespace cas {

ModeScope::ModeScope(int angleUnit, int complexMode) {
  AngleMode(angleUnit);
  ComplexMode(complexMode);
}

ModeScope::~ModeScope() {
  if (savedDecimalMode_) CasSetDecimalMode(*savedDecimalMode_);
  if (savedDecimal_) CasSetDecimalCommand(*savedDecimal_);
  if (savedAssist_) CasSetAssistMode(*savedAssist_);
  if (savedAllowed_) CasSetComplexAllowed(*savedAllowed_);
  if (savedComplex_) SysSetSetupFlag(kSetupComplexFormat, static_cast<std::uint8_t>(*savedComplex_));
  if (savedAngle_) SysSetSetupFlag(kSetupAngleUnit, static_cast<std::uint8_t>(*savedAngle_));
}

ModeScope& ModeScope::AngleMode(int unit) {
  const int current = SysGetSetupFlag(kSetupAngleUnit);
  // The value is saved even when no write follows, since a later call may still change it. From
  // degrees (0), AngleMode(1) saves 0 and writes 1; a following AngleMode(0) writes 0 but leaves
  // the saved 0 alone.
  if (!savedAngle_) savedAngle_ = current;
  if (current != unit) SysSetSetupFlag(kSetupAngleUnit, static_cast<std::uint8_t>(unit));
  return *this;
}

ModeScope& ModeScope::ComplexMode(int mode) {
  const int current = SysGetSetupFlag(kSetupComplexFormat);
  if (!savedComplex_) savedComplex_ = current;
  if (current != mode) SysSetSetupFlag(kSetupComplexFormat, static_cast<std::uint8_t>(mode));
  return *this;
}

ModeScope& ModeScope::ComplexAllowed(int on) {
  if (!savedAllowed_) savedAllowed_ = CasComplexAllowed();
  CasSetComplexAllowed(on);
  return *this;
}

ModeScope& ModeScope::AssistMode(int on) {
  // While the enable switch is off this reads 0, and the writes here and in the destructor do
  // nothing, so flag 5 keeps what it held.
  if (!savedAssist_) savedAssist_ = CasIsAssistMode();
  CasSetAssistMode(on);
  return *this;
}

ModeScope& ModeScope::DecimalCommand(int on) {
  if (!savedDecimal_) savedDecimal_ = CasDecimalCommand();
  CasSetDecimalCommand(on);
  return *this;
}

ModeScope& ModeScope::DecimalMode(int mode) {
  if (!savedDecimalMode_) savedDecimalMode_ = CasGetDecimalMode();
  CasSetDecimalMode(mode);
  return *this;
}

RelationSideScope::RelationSideScope(bool on) : on_(on) {
  // A false scope inside a true one adds nothing and does not end the outer mark; on_ makes the
  // destructor undo exactly this step.
  if (on_) ++TheEngine().relationSideDepth;
}

RelationSideScope::~RelationSideScope() {
  if (on_) --TheEngine().relationSideDepth;
}

ReadBackScope::ReadBackScope(bool on) : on_(on) {
  if (on_) ++TheEngine().readBackDepth;
}

ReadBackScope::~ReadBackScope() {
  if (on_) --TheEngine().readBackDepth;
}

RealNamesScope::RealNamesScope(bool on) : on_(on) {
  if (on_) ++TheEngine().realNamesDepth;
}

RealNamesScope::~RealNamesScope() {
  if (on_) --TheEngine().realNamesDepth;
}

ValueBodyScope::ValueBodyScope(const CasNode* node) {
  if (node == nullptr || CasIsLeaf(node)) return;
  values_ = node->opcode == kOpSeq || node->opcode == kOpWith;
  if (values_) ++TheEngine().valueBodyDepth;
  // The variable of an integral, like a sign's index, gets its values from
  // the integral: a piecewise on it is chosen piece by piece there.
  if ((node->opcode == kOpSumSign || node->opcode == kOpProductSign || node->opcode == kOpIntegral) &&
      node->count >= 2) {
    const CasNode* index = CasSecondOperand(node);
    index_ = index->opcode == kOpName;
    // Pushed only for a plain name; index_ then tells the destructor whether there is an entry of
    // its own to pop.
    if (index_) TheEngine().signIndexNames.push_back({index->u.name, node->opcode == kOpIntegral});
  }
}

ValueBodyScope::~ValueBodyScope() {
  if (values_) --TheEngine().valueBodyDepth;
  if (index_) TheEngine().signIndexNames.pop_back();
}

RoundedRealsScope::RoundedRealsScope() { ++TheEngine().roundedRealsDepth; }

RoundedRealsScope::~RoundedRealsScope() { --TheEngine().roundedRealsDepth; }

WideRadiansScope::WideRadiansScope() : engine_(CurrentEngine()) {
  // The engine found here is kept, so the destructor lowers the counter of the same one.
  if (engine_ != nullptr) ++engine_->wideRadiansDepth;
}

WideRadiansScope::~WideRadiansScope() {
  if (engine_ != nullptr) --engine_->wideRadiansDepth;
}

}  // namespace cas
