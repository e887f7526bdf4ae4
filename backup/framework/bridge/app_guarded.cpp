// Guarded single engine operations on application trees.

#include "backup/framework/bridge/app_guarded.h"

#include <cstring>
#include <vector>

#include "backup/algebra/kernel/decimal/bcd_compare.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/eval/cas_degree_mode.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/eval/cas_symbols.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/kernel/print/cas_display.h"
#include "backup/algebra/kernel/print/cas_print.h"
#include "backup/algebra/kernel/service/cas_command.h"
#include "backup/algebra/kernel/service/cas_service.h"
#include "backup/algebra/kernel/stored/cas_stored_expr.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/framework/numbers/bcd_val.h"
#include "backup/memstore/system/sys_setup_flags.h"
#include "backup/shell/shell_break.h"

namespace {

using fw::bridge::PassOutward;

// The common shape: work builds a pool tree from pool copies; the result is
// copied out to the process heap. On an error the pool is wiped and null
// comes back.
template <class Work>
CasNode* GuardedTree(Work&& work) {
  CasResetCommandState();
  CasNode* result = nullptr;
  const CasErrorCode code = cas::RunGuarded([&] { result = work(); });
  if (code != kCasOk) {
    PassOutward(code);
    CasAppResetPool();
    return nullptr;
  }
  CasNode* copy = AppCopyTree(result, AppHeapAllocate, AppHeapRelease);
  CasFreeTree(result);
  CasAppResetPoolNoClear();
  return copy;
}

// The tail of the tree-to-tree calls that answer an error with an error
// node instead of null: the pool result goes out to the heap, or the pool is
// wiped and the error is passed on.
CasNode* CopyOutOrErrorNode(CasErrorCode code, CasNode* result) {
  if (code != kCasOk) {
    PassOutward(code);
    CasAppResetPool();
    return AppGuardedErrorNode(code);
  }
  CasNode* copy = AppCopyTree(result, AppHeapAllocate, AppHeapRelease);
  CasFreeTree(result);
  CasAppResetPoolNoClear();
  return copy;
}

BcdReal GuardErrorValue(std::uint16_t code) {
  BcdReal x{};
  BcdMakeError(code, x);
  return x;
}

CasNode* NormalizeOrFail(CasNode* tree) {
  CasErrorCode code = kCasOk;
  tree = CasNormalizeResult(tree, &code);
  if (code != kCasOk) CasRaiseError(code);
  return tree;
}

// The evaluator computes trigonometric functions in radians: in degree
// mode the numeric copy of an answer, its decimal value and its comparison
// reduce each angle exactly in degrees, as a point value does, so one answer
// does not give two numbers (a pi/180 round trip left tan 62 off in the 13th
// digit, tan 90 a huge number and the coefficient of x off by 1E-13). A
// caller holding a tree it built in radians (the conics' turn) sets the unit
// to radians for the reading. Plain evaluation stays in radians.
// A tree loaded from an answer's text is not evaluated: the approximation
// finds nothing to change in sin(8.458) and, in radians, left it there, so
// its value read as Undefined. Holding no name, it is evaluated to its
// value; in degrees each angle is converted once, whether the tree is an
// answer's text or an evaluated answer (the degree approximation alone
// leaves sin(30)+sin(60) a sum of two reals).
bool HoldsNoName(const CasNode* tree) {
  return tree != nullptr && !CasIsLeaf(tree) && tree->opcode != kOpError && CasTreeHasOpcode(tree, kOpName) == 0;
}

// In radians a name-free tree with pi is first evaluated as a decimal
// command evaluates a typed line: pi approximated first put a 13-digit pi in
// every sum and function, so tan(pi/2) read a huge number where the typed
// line is Undefined, and pi/2-1.5707963 kept only the rounded pi's digits.
CasNode* EvaluateAsDecimalCommand(CasNode* tree) {
  struct DecimalCommand {
    int previous = CasDecimalCommand();
    DecimalCommand() { CasSetDecimalCommand(1); }
    ~DecimalCommand() { CasSetDecimalCommand(previous); }
  } scope;
  return CasEvaluate(tree);
}

// In degrees the typed line's own passes come first: its trig functions
// take their angles held in degrees, settled once their value is known. The
// degree reading alone put a 13-digit pi in pi/2-1.5707963.
CasNode* EvaluateAsDecimalCommandInDegrees(CasNode* tree) {
  struct DecimalCommand {
    int previous = CasDecimalCommand();
    DecimalCommand() { CasSetDecimalCommand(1); }
    ~DecimalCommand() { CasSetDecimalCommand(previous); }
  } scope;
  return CasEvaluate(CasApplyDegreeMode(CasPrepareDegreeTrig(tree)));
}

bool HoldsPiAndNoName(const CasNode* tree) { return HoldsNoName(tree) && CasTreeHasOpcode(tree, kOpPi) != 0; }

CasNode* ApproximateInAngleMode(CasNode* tree) {
  if (CasGetAngleMode() == 0) {
    if (HoldsPiAndNoName(tree)) {
      tree = EvaluateAsDecimalCommandInDegrees(tree);
      // The typed line's steps put its angles in radians: what they left
      // exact is read so (read in degrees again, cos(pi/6) came out
      // 0.99999998728, its angle turned twice).
      cas::ModeScope radians;
      radians.AngleMode(1);
      return CasApproximate(tree);
    }
    return HoldsNoName(tree) ? CasValueInDegrees(tree) : CasApproximateInDegrees(tree);
  }
  if (HoldsPiAndNoName(tree)) tree = EvaluateAsDecimalCommand(tree);
  tree = CasApproximate(tree);
  if (HoldsNoName(tree) && CasTreeHasOpcode(tree, kOpReal) != 0)
    tree = CasApproximate(CasEvaluate(tree));
  return tree;
}

// A tree's numeric value for comparing: 1 with *value for a real number or
// a signed infinity.
bool ComparableValue(const CasNode* tree, BcdReal* value) {
  CasNode* c = ApproximateInAngleMode(CasCopyTree(tree));
  const bool ok = CasResultToRealValue(c, value) == kCasOk && BcdKindOf(*value) != BcdKind::Undefined &&
                  BcdKindOf(*value) != BcdKind::Error && BcdKindOf(*value) != BcdKind::True &&
                  BcdKindOf(*value) != BcdKind::False;
  CasFreeTree(c);
  return ok;
}

// Numeric comparison of two trees; 3 when either has no real value.
int CompareValues(const CasNode* a, const CasNode* b) {
  BcdReal x{};
  BcdReal y{};
  if (!ComparableValue(a, &x) || !ComparableValue(b, &y)) return 3;
  switch (BcdCompare(x, y)) {
    case BcdEqual: return 0;
    case BcdGreater: return 1;
    case BcdLess: return 2;
    default: return 3;
  }
}

}  // namespace

CasNode* AppGuardedEvaluate(const CasNode* tree, AppAllocateFn allocate, AppReleaseFn release) {
  CasResetCommandState();
  CasNode* result = nullptr;
  const CasErrorCode code = cas::RunGuarded([&] {
    CasClearServiceCall();
    CasErrorCode ignored = kCasOk;
    result = CasNormalizeResult(CasEvaluate(CasCopyTree(tree)), &ignored);
  });
  if (code == kCasOk) {
    CasNode* copy = AppCopyTree(result, allocate, release);
    CasFreeTree(result);
    CasAppResetPoolNoClear();
    return copy;
  }
  PassOutward(code);
  CasAppResetPoolNoClear();
  CasNode* errorNode = nullptr;
  cas::RunGuarded([&] {
    CasNode* node = CasNewErrorNode(code);
    errorNode = AppCopyTree(node, allocate, release);
  });
  CasAppResetPool();
  return errorNode;
}

CasNode* AppGuardedApproximate(const CasNode* tree) {
  if (tree == nullptr) return nullptr;
  if (tree->opcode == kOpReal) return AppCopyTree(tree, AppHeapAllocate, AppHeapRelease);
  return GuardedTree([&] {
    CasErrorCode ignored = kCasOk;
    return CasNormalizeResult(ApproximateInAngleMode(CasCopyTree(tree)), &ignored);
  });
}

CasNode* AppGuardedReadStoredExpr(const std::uint8_t* stored) {
  if (stored == nullptr) return nullptr;
  return GuardedTree([&] {
    return NormalizeOrFail(CasReadStoredExpr(stored, CasReadStoredExprSize(stored)));
  });
}

CasNode* AppGuardedSubstitute(const CasNode* tree, const CasNode* oldTree, const CasNode* newTree) {
  if (tree == nullptr || oldTree == nullptr || newTree == nullptr) return nullptr;
  return GuardedTree([&] {
    CasNode* c = CasCopyTree(tree);
    CasSubstitute(&c, oldTree, newTree, 0);
    return c;
  });
}

CasNode* AppGuardedSubstituteAll(const CasNode* tree, const CasNode* oldTree, const CasNode* newTree) {
  if (tree == nullptr || oldTree == nullptr || newTree == nullptr) return nullptr;
  return GuardedTree(
      [&] { return NormalizeOrFail(CasSubstituteEverywhereAndEval(CasCopyTree(tree), oldTree, newTree)); });
}

CasNode* AppGuardedUnary(std::uint8_t opcode, const CasNode* tree) {
  if (tree == nullptr) return nullptr;
  return GuardedTree([&] {
    CasMarkServiceCall();
    return CasDispatch(CasNewUnary(opcode, CasCopyTree(tree)));
  });
}

CasNode* AppGuardedBinary(std::uint8_t opcode, const CasNode* a, const CasNode* b) {
  if (a == nullptr || b == nullptr) return nullptr;
  return GuardedTree([&] {
    CasMarkServiceCall();
    return CasDispatch(CasNewBinary(opcode, CasCopyTree(a), CasCopyTree(b)));
  });
}

int AppGuardedCompare(const CasNode* a, const CasNode* b) {
  if (a == nullptr || b == nullptr) return 3;
  CasResetCommandState();
  int result = 3;
  const CasErrorCode code = cas::RunGuarded([&] { result = CompareValues(a, b); });
  if (code != kCasOk) {
    PassOutward(code);
    CasAppResetPool();
    return 3;
  }
  CasAppResetPoolNoClear();
  return result;
}

CasNode* AppGuardedErrorNode(CasErrorCode code) {
  return GuardedTree([&] { return CasNewErrorNode(code); });
}
CasNode* AppGuardedUndefined() { return AppGuardedErrorNode(201); }
CasNode* AppGuardedPlusInfinity() {
  return GuardedTree([] { return CasNewPlusInfinity(); });
}
CasNode* AppGuardedMinusInfinity() {
  return GuardedTree([] { return CasNewMinusInfinity(); });
}
CasNode* AppGuardedNameLeaf(const char* text) {
  if (text == nullptr) return nullptr;
  return GuardedTree([&] { return CasNewNameLeaf(text); });
}

BcdReal AppGuardedValueAt(const CasNode* tree, const CasNode* name, const BcdReal& x) {
  if (tree == nullptr || name == nullptr) return GuardErrorValue(4);
  if (tree->opcode == kOpReal) return tree->u.real;
  CasResetCommandState();
  BcdReal value{};
  const CasErrorCode code = cas::RunGuarded([&] {
    CasMarkServiceCall();
    CasNode* c = CasCopyTree(tree);
    CasNode* r = CasNewRealLeaf(x);
    if (CasGetAngleMode() == 0) {
      // The value goes in before anything is evaluated, so that each sin,
      // cos and tan sees its whole angle in degrees and reduces it exactly,
      // as a typed entry does; scaling the tree by a 13-digit pi/180 first
      // left sin 180 near -2E-13 and tan 90 a large number.
      CasSubstitute(&c, name, r, 0);
      CasClearFinalFlags(c);
      c = CasEvaluateInDegrees(c);
    } else {
      c = CasSubstituteFreeAndEval(c, name, r);
      CasClearFinalFlags(c);
      c = CasEvaluate(c);
    }
    c = CasSubstituteFreeAndEval(c, name, r);
    c = CasApproximateResult(c);
    const CasNode* v = c;
    bool negated = false;
    if (v->opcode == kOpNegate && v->count == 1) {
      v = v->u.links.first;
      negated = true;
    }
    if (v->opcode == kOpReal) {
      value = negated ? BcdValNegate(v->u.real) : v->u.real;
    } else if (CasIsPlusInfinity(v) != 0) {
      negated ? BcdMakeMinusInfinity(value) : BcdMakePlusInfinity(value);
    } else if (CasIsMinusInfinity(v) != 0) {
      negated ? BcdMakePlusInfinity(value) : BcdMakeMinusInfinity(value);
    } else {
      BcdMakeUndefined(value);
    }
    CasFreeTree(c);
    CasFreeTree(r);
  });
  if (code != kCasOk) {
    PassOutward(code);
    CasAppResetPool();
    return GuardErrorValue(4);
  }
  CasAppResetPoolNoClear();
  return value;
}

BcdReal AppGuardedValueAtReal(const CasNode* tree, const CasNode* name, const BcdReal& x, int realOnly) {
  bool complexWasAllowed = false;
  std::uint8_t complexSetting = 0;
  if (realOnly != 0) {
    complexWasAllowed = CasComplexAllowed() != 0;
    if (complexWasAllowed) CasSetComplexAllowed(0);
    complexSetting = SysGetSetupFlag(3);
    SysSetSetupFlag(3, 1);
  }
  const bool setApprox = CasDecimalCommand() == 0;
  if (setApprox) CasSetDecimalCommand(1);
  // Settings go back even when an outer guarded call takes the error.
  struct Restore {
    bool realOnly, setApprox, complexWasAllowed;
    std::uint8_t complexSetting;
    ~Restore() {
      if (setApprox) CasSetDecimalCommand(0);
      if (realOnly) {
        SysSetSetupFlag(3, complexSetting);
        if (complexWasAllowed) CasSetComplexAllowed(1);
      }
    }
  } restore{realOnly != 0, setApprox, complexWasAllowed, complexSetting};
  return AppGuardedValueAt(tree, name, x);
}

CasNode* AppReplaceNameInTree(CasNode* tree, const char* oldName, const char* newName, int reevaluate) {
  if (oldName == nullptr || newName == nullptr) return tree;
  CasNode* oldLeaf = CasNewNameLeaf(oldName);
  CasNode* newLeaf = CasNewNameLeaf(newName);
  if (oldLeaf->opcode == kOpName && newLeaf->opcode == kOpName) {
    if (reevaluate != 0) {
      CasReplaceAndEval(&tree, oldLeaf, newLeaf);
    } else {
      CasReplaceSubtree(&tree, oldLeaf, newLeaf);
    }
  }
  CasFreeTree(oldLeaf);
  CasFreeTree(newLeaf);
  return tree;
}

CasNode* AppGuardedReplaceName(const CasNode* tree, const char* oldName, const char* newName, int reevaluate) {
  if (tree == nullptr) return nullptr;
  return GuardedTree([&] { return AppReplaceNameInTree(CasCopyTree(tree), oldName, newName, reevaluate); });
}

char* AppTreeToText(const CasNode* tree, AppAllocateFn allocate, int raw, CasErrorCode* code) {
  CasErrorCode local = kCasOk;
  if (code == nullptr) code = &local;
  *code = kCasOk;
  CasAppResetPoolNoClear();
  char* text = nullptr;
  const CasErrorCode failure = cas::RunGuarded([&] {
    CasResetCommandState();
    CasSetDisplayAssist(raw != 0 || CasIsAssistMode() != 0 ? 1 : 0);
    const int approximateDisplay = CasIsAssistMode() == 0 && raw == 0 && CasDisplayDone() == 0 ? 1 : 0;
    CasNode* c = CasDisplayForm(CasCopyTree(tree), approximateDisplay);
    const std::size_t length = CasPrintLength(c);
    if (length >= 3071) CasRaiseError(kCasErrMemory);
    // Printed into a scratch block first, so that the caller's block is
    // only taken once the text is complete.
    std::vector<char> printed(length + 1, '\0');
    CasPrintToBuffer(c, printed.data());
    CasFreeTree(c);
    text = static_cast<char*>(allocate(length + 1));
    if (text == nullptr) CasRaiseError(kCasErrMemory);
    std::memcpy(text, printed.data(), length + 1);
  });
  if (failure == kCasOk) {
    CasAppResetPoolNoClear();
    return text;
  }
  PassOutward(failure);
  CasAppResetPool();
  char message[128] = {};
  if (cas::RunGuarded([&] { CasErrorText(message, failure); }) != kCasOk) message[0] = '\0';
  message[sizeof message - 1] = '\0';
  const std::size_t n = std::strlen(message);
  char* block = static_cast<char*>(allocate(n + 1));
  if (block != nullptr) std::memcpy(block, message, n + 1);
  *code = failure;
  return block;
}

CasNode* AppGuardedMapTree(const CasNode* tree, CasNode* (*fn)(CasNode*)) {
  if (ShellPollBreak() != 0) {
    CasAppResetPool();
    return AppGuardedErrorNode(kCasErrBreak);
  }
  if (tree == nullptr) return nullptr;
  CasResetCommandState();
  CasNode* result = nullptr;
  const CasErrorCode code = cas::RunGuarded([&] {
    CasNode* c = CasCopyTree(tree);
    if (CasIsLeaf(c)) {
      c = fn(c);
    } else {
      CasMapOperands(&c, fn);
    }
    result = c;
  });
  return CopyOutOrErrorNode(code, result);
}

CasNode* AppGuardedTransform(CasNode* tree, CasNode* (*fn)(CasNode*)) {
  if (ShellPollBreak() != 0) {
    CasAppResetPool();
    AppFreeTree(tree, AppHeapRelease);
    return AppGuardedErrorNode(kCasErrBreak);
  }
  if (tree == nullptr) return nullptr;
  CasResetCommandState();
  CasNode* result = nullptr;
  const CasErrorCode code = cas::RunGuarded([&] { result = fn(CasCopyTree(tree)); });
  AppFreeTree(tree, AppHeapRelease);
  return CopyOutOrErrorNode(code, result);
}

CasNode* AppFractionsToReals(CasNode* tree) {
  if (tree == nullptr) return tree;
  if (tree->opcode == kOpFraction) return CasNumberToReal(tree);
  if (CasIsLeaf(tree)) return tree;
  CasMapOperands(&tree, AppFractionsToReals);
  return tree;
}

CasNode* AppApproximateTree(CasNode* tree) {
  return AppGuardedTransform(AppGuardedTransform(tree, AppFractionsToReals), ApproximateInAngleMode);
}

CasNode* AppNewRealLeaf(const BcdReal& value) {
  auto* node = static_cast<CasNode*>(AppHeapAllocate(sizeof(CasNode)));
  if (node == nullptr) return nullptr;
  std::memset(node, 0, sizeof *node);
  node->opcode = kOpReal;
  node->flags = kCasFlagFinal | kCasFlagConstant;
  node->u.real = value;
  return node;
}

CasNode* AppRoundReals(CasNode* tree, int n) {
  if (tree == nullptr) return tree;
  if (tree->opcode == kOpReal) {
    tree->u.real = BcdValRound(tree->u.real, n);
    return tree;
  }
  if (CasIsLeaf(tree) || tree->count == 0) return tree;
  AppRoundReals(tree->u.links.first, n);
  for (CasOperandCell* cell = tree->u.links.cells; cell != nullptr; cell = cell->next) AppRoundReals(cell->operand, n);
  return tree;
}

void AppRenameInTree(CasNode* tree, const CasName& oldName, const CasName& newName) {
  if (tree == nullptr) return;
  if (tree->opcode == kOpName) {
    if (CasCompareNames(tree->u.name, oldName) == 0) CasCopyName(newName, tree->u.name);
    return;
  }
  if (CasIsLeaf(tree) || tree->count == 0) return;
  AppRenameInTree(tree->u.links.first, oldName, newName);
  for (CasOperandCell* cell = tree->u.links.cells; cell != nullptr; cell = cell->next) {
    AppRenameInTree(cell->operand, oldName, newName);
  }
}
