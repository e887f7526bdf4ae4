/*
 * Gives the rest of the kernel plain int access to two kinds of mode: setup flags kept by the
 * system, such as the angle unit, and switches and nesting counters kept in the current engine. A
 * mode held as a depth is on while its counter is above zero, so nested users do not switch it off
 * for each other. Most engine-backed calls go through cas::TheEngine, which aborts when no engine
 * is current.
 */
#include "backup/algebra/kernel/engine/cas_mode_flags.h"

#include <cstring>

#include "backup/algebra/kernel/engine/engine.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/memstore/system/sys_setup_flags.h"

namespace {
constexpr int kEngineVariant = 4;
// Keeps the low eight bits: 256 would be stored as 0.
std::uint8_t Byte(int value) { return static_cast<std::uint8_t>(value); }
}  // namespace

int CasGetAngleMode() { return SysGetSetupFlag(kSetupAngleUnit); }
int CasSetAngleMode(int value) { return SysSetSetupFlag(kSetupAngleUnit, Byte(value)); }
int CasGetComplexMode() { return SysGetSetupFlag(kSetupComplexFormat); }
int CasSetComplexMode(int value) { return SysSetSetupFlag(kSetupComplexFormat, Byte(value)); }
int CasGetDecimalMode() { return SysGetSetupFlag(kSetupDecimalMode); }
int CasSetDecimalMode(int value) { return SysSetSetupFlag(kSetupDecimalMode, Byte(value)); }

int CasIsAssistMode() {
  return cas::TheEngine().assistEnabled ? SysGetSetupFlag(kSetupAssistant) : 0;
}

// With assist disabled the stored flag is left untouched and 1 is returned.
int CasSetAssistMode(int value) {
  if (!cas::TheEngine().assistEnabled) return 1;
  return SysSetSetupFlag(kSetupAssistant, Byte(value));
}

// Reads the stored flag without asking assistEnabled, so this is not simply the opposite of
// CasIsAssistMode.
int CasIsAlgebraMode() { return SysGetSetupFlag(kSetupAssistant) == 0 ? 1 : 0; }
void CasEnableAssistMode() { cas::TheEngine().assistEnabled = true; }
void CasDisableAssistMode() { cas::TheEngine().assistEnabled = false; }

void CasSetApproxArith() { cas::TheEngine().approxArith = true; }
void CasClearApproxArith() { cas::TheEngine().approxArith = false; }
int CasIsApproxArith() { return cas::TheEngine().approxArith ? 1 : 0; }

// A constant 0 while kEngineVariant is 4.
int CasIsStrictVariant() { return kEngineVariant == 2 ? 1 : 0; }

int CasDecimalCommand() { return cas::TheEngine().decimalCommand ? 1 : 0; }
void CasSetDecimalCommand(int on) { cas::TheEngine().decimalCommand = on != 0; }
int CasComplexAllowed() { return cas::TheEngine().complexAllowed ? 1 : 0; }
void CasSetComplexAllowed(int on) { cas::TheEngine().complexAllowed = on != 0; }
int CasKeepConstantsBesideReals() {
  const cas::Engine& engine = cas::TheEngine();
  return engine.relationSideDepth > 0 ? 1 : 0;
}
int CasReadingBack() { return cas::TheEngine().readBackDepth > 0 ? 1 : 0; }
int CasCompareSidesExactly() { return cas::TheEngine().exactSideDepth > 0 ? 1 : 0; }
// Each enter needs one leave. After two enters and one leave the depth is 1 and sides are still
// compared exactly.
void CasEnterExactSides() { ++cas::TheEngine().exactSideDepth; }
void CasLeaveExactSides() { --cas::TheEngine().exactSideDepth; }
int CasHoldIndexedDegreeAngles() {
  const cas::Engine& engine = cas::TheEngine();
  return engine.decimalCommand && engine.indexedBodyDepth > 0 ? 1 : 0;
}
int CasNamesAwaitValues() { return cas::TheEngine().valueBodyDepth > 0 ? 1 : 0; }

namespace {

// Searches the tree depth first for a name listed in signIndexNames; withIntegrals false passes
// over the entries marked integral. The whole fixed-size name field is compared, so bytes after
// the end of a name must match too.
bool HoldsIndex(const CasNode* tree, bool withIntegrals) {
  const auto& indices = cas::TheEngine().signIndexNames;
  if (tree == nullptr || indices.empty()) return false;
  if (tree->opcode == kOpName) {
    for (const auto& index : indices)
      if ((withIntegrals || !index.integral) &&
          std::memcmp(index.name.bytes, tree->u.name.bytes, sizeof index.name.bytes) == 0)
        return true;
    return false;
  }
  if (CasIsLeaf(tree)) return false;
  for (const CasNode* operand : cas::OperandsOf(tree))
    if (HoldsIndex(operand, withIntegrals)) return true;
  return false;
}

}  // namespace

int CasHoldsSignIndex(const CasNode* tree) { return HoldsIndex(tree, true) ? 1 : 0; }
// An index not marked integral is enough for 1. If the tree holds just integral ones, the answer
// also depends on the search for kOpLn and kOpLog finding nothing.
int CasKeepsWaitingTieExact(const CasNode* tree) {
  if (CasNamesAwaitValues() != 0 || HoldsIndex(tree, false)) return 1;
  return HoldsIndex(tree, true) && CasTreeHasOpcodePair(tree, kOpLn, kOpLog) == 0 ? 1 : 0;
}
int CasNamesAreReals() { return cas::TheEngine().realNamesDepth > 0 ? 1 : 0; }
int CasRealsAreRounded() { return cas::TheEngine().roundedRealsDepth > 0 ? 1 : 0; }
// Uses CurrentEngine and a null test instead of TheEngine, which would abort; without an engine
// the answer is 0.
int CasWideRadians() {
  // The decimal wrappers also run where no engine is current.
  const cas::Engine* engine = cas::CurrentEngine();
  return engine != nullptr && engine->wideRadiansDepth > 0 ? 1 : 0;
}
int CasNumericRequest() { return cas::TheEngine().numericRequest != 0 ? 1 : 0; }
void CasSetNumericRequest(int on) { cas::TheEngine().numericRequest = on != 0 ? 1 : 0; }
int CasSolveAnsweredNone() { return cas::TheEngine().solveAnsweredNone ? 1 : 0; }
void CasSetSolveAnsweredNone(int on) { cas::TheEngine().solveAnsweredNone = on != 0; }
unsigned CasUndecidedChoices() { return cas::TheEngine().undecidedChoices; }
// The count only grows here, so a reader has to compare it with an earlier value to see new
// undecided choices.
void CasCountUndecidedChoice() { ++cas::TheEngine().undecidedChoices; }
