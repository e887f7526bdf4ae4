// Expression handles: shared answer trees with copy-on-write.

#include "backup/framework/bridge/expression_handle.h"

#include "backup/algebra/kernel/decimal/bcd_convert.h"
#include "backup/algebra/kernel/nodes/cas_opcode.h"
#include "backup/framework/bridge/app_bridge.h"
#include "backup/framework/bridge/app_direct_eval.h"
#include "backup/framework/bridge/app_guarded.h"
#include "backup/framework/numbers/bcd_val.h"
#include "backup/memstore/system/sys_setup_flags.h"
#include "backup/memstore/text/calc_string.h"

namespace {

// Trees made here come from AppHeapAllocate and must be freed with AppHeapRelease, which is what
// HeapFree passes on. SetTree takes over such a tree, so a tree that still belongs to another
// handle has to be copied first.
CasNode* HeapCopy(const CasNode* tree) { return AppCopyTree(tree, AppHeapAllocate, AppHeapRelease); }
void HeapFree(CasNode* tree) { AppFreeTree(tree, AppHeapRelease); }

// Owns a process-heap tree for the length of a scope.
struct HeapTree {
  // May be null: Compare leaves it so for a side that needs no evaluation. The guard must not be
  // copied, since each copy would free the same tree.
  CasNode* tree;
  ~HeapTree() { HeapFree(tree); }
};

// Ownership of the tree passes to the new handle. A null tree gives an empty handle.
ExpressionHandle HandleOf(CasNode* tree) {
  ExpressionHandle h;
  h.SetTree(tree);
  return h;
}

bool IsErrorNode(const CasNode* tree) { return tree != nullptr && tree->opcode == kOpError; }

}  // namespace

ExpressionPayload::~ExpressionPayload() { HeapFree(tree); }

// The count stays 0 because no handle refers to the copy yet. Callers set it to 1 when they store
// it.
ExpressionPayload* ExpressionPayload::Clone() const {
  auto* copy = new ExpressionPayload;
  copy->tree = HeapCopy(tree);
  copy->route = route;
  copy->evaluated = evaluated;
  return copy;
}

// The old payload goes first, so the argument must not be the tree this handle holds now. Callers
// build or copy the new tree before calling. Route and evaluated start afresh here, so a caller
// that wants another evaluated value sets it afterwards, as LoadText does.
void ExpressionHandle::SetTree(CasNode* tree) {
  Release();
  if (tree == nullptr) return;
  payload_ = new ExpressionPayload;
  payload_->Init(tree);
  payload_->route = kRouteDirectFirst;
  payload_->evaluated = 1;
}

const CasNode* ExpressionHandle::Tree() const { return BaseTree(); }

void ExpressionHandle::InitFromText(const char* text, int statement) {
  int position = 0;
  LoadText(text, statement, &position, 1);
}

void ExpressionHandle::InitFromString(const CalcString& text, int statement) { InitFromText(text.Text(), statement); }

void ExpressionHandle::InitFromStringErr(const CalcString& text, CasErrorCode* code, int statement, int* errorPosition,
                                         int reset) {
  const CasErrorCode result = LoadText(text.Text(), statement, errorPosition, reset);
  if (code != nullptr) *code = result;
}

// Fills the payload directly, without the virtual SetTree, so a derived class has to refresh its
// own data afterwards. The source must not belong to this handle's payload alone, because Release
// runs before the copy.
void ExpressionHandle::InitFromTree(const CasNode* tree) {
  Release();
  CasNode* copy = HeapCopy(tree);
  if (copy == nullptr) return;
  payload_ = new ExpressionPayload;
  payload_->Init(copy);
  payload_->route = kRouteDirectFirst;
  payload_->evaluated = 1;
}

// Goes through a decimal value, so the tree becomes a real leaf and not an integer node.
void ExpressionHandle::InitFromInt(std::int32_t n) {
  BcdReal x{};
  BcdFromInt32(n, x);
  SetReal(x);
}

// Overwrites payload_ without releasing it, so the handle must be empty, as it is in the copy
// constructor and after Release in Assign.
void ExpressionHandle::InitCopy(const ExpressionHandle& other) {
  payload_ = other.payload_;
  if (payload_ != nullptr) ++payload_->count;
}

void ExpressionHandle::Assign(const ExpressionHandle& other) {
  // Covers self-assignment as well as two handles that already share one payload; the count stays
  // right without a release and a new share.
  if (payload_ == other.payload_) return;
  Release();
  InitCopy(other);
}

void ExpressionHandle::Release() {
  if (payload_ == nullptr) return;
  // The last handle deletes the payload and its tree; with a count of 3, for example, the body
  // stays and the count drops to 2.
  if (payload_->count < 2) {
    delete payload_;
  } else {
    --payload_->count;
  }
  payload_ = nullptr;
}

void ExpressionHandle::MakeUnique() {
  if (payload_ == nullptr || payload_->count < 2) return;
  // The other handles keep the old payload. The count was at least 2, so it cannot reach 0 here.
  --payload_->count;
  payload_ = payload_->Clone();
  payload_->count = 1;
}

ExpressionHandle* ExpressionHandle::Clone() const {
  auto* h = new ExpressionHandle;
  if (payload_ != nullptr) {
    h->payload_ = payload_->Clone();
    h->payload_->count = 1;
  }
  return h;
}

CasErrorCode ExpressionHandle::LoadText(const char* text, int statement, int* errorPosition, int reset) {
  Release();
  // AppEvalText empties the text it fails on: it gets a copy.
  CalcString copy(text);
  CasNode* answer = nullptr;
  int position = 0;
  // The caller may pass null when the position does not matter; the local variable then receives
  // it.
  if (errorPosition == nullptr) errorPosition = &position;
  const CasErrorCode code = AppEvalText(copy.Begin(), &answer, AppHeapAllocate, AppHeapRelease,
                                        statement != 0 ? kAppEvalStatement : 0, errorPosition, reset);
  // A failure becomes an error node in the handle, so later operations find a tree, while the code
  // itself still goes back to the caller.
  if (code != kCasOk) answer = AppGuardedErrorNode(code);
  SetTree(answer);
  // Must follow SetTree, which installs a new payload marked as evaluated. Text that was only
  // parsed gets 0, which makes Compare evaluate it first and changes the flag PrintText passes on.
  SetEvaluated(statement != 0 ? 1 : 0);
  return code;
}

void ExpressionHandle::SetNumber(const BcdNumber& x) {
  SetEvaluated(1);
  CasNode* tree = nullptr;
  // The special kinds are sorted out before Real() is read, so only a finite value becomes a real
  // leaf.
  if (x.IsInfinite() != 0) {
    tree = x.IsNegative() != 0 ? AppGuardedMinusInfinity() : AppGuardedPlusInfinity();
  } else if (x.IsIndeterminate() != 0) {
    tree = AppGuardedUndefined();
  } else {
    tree = AppNewRealLeaf(x.Real());
  }
  SetTree(tree);
}

void ExpressionHandle::SetReal(const BcdReal& x) {
  SetTree(AppNewRealLeaf(x));
  SetEvaluated(1);
}

void ExpressionHandle::SetStoredExpr(const std::uint8_t* stored) {
  SetTree(AppGuardedReadStoredExpr(stored));
  SetEvaluated(1);
}

void ExpressionHandle::SetName(const CalcString& name) {
  SetTree(AppGuardedNameLeaf(name.Text()));
  SetEvaluated(1);
}

// The payload may be shared, so the caller gets a copy and never the tree itself. The caller must
// free it or pass it on to SetTree.
CasNode* ExpressionHandle::TakeTree() {
  CasNode* copy = HeapCopy(BaseTree());
  Release();
  return copy;
}

BcdNumber ExpressionHandle::ToNumber() const {
  if (Tree() == nullptr) return BcdNumber::FromKind(BcdNumber::kIndeterminate);
  // The approximation is a temporary tree. t points into it, so the result has to be built before
  // the guard frees it on return.
  HeapTree approx{AppGuardedApproximate(Tree())};
  if (approx.tree == nullptr) return BcdNumber::FromKind(BcdNumber::kIndeterminate);
  const CasNode* t = approx.tree;
  bool negated = false;
  // A negative value can arrive as a negation around a positive leaf. One such level is removed
  // and remembered: a negation of 2.5 is read as 2.5 and returned as -2.5.
  if (t->opcode == kOpNegate && t->count == 1) {
    t = t->u.links.first;
    negated = true;
  }
  if (t->opcode == kOpReal) {
    const BcdNumber n(t->u.real);
    return negated ? n.Negate() : n;
  }
  if (t->opcode == kOpInfinity && t->count == 1 && t->u.links.first->opcode == kOpInteger) {
    // The two signs cancel when both are set: an integer of -1 under a negation gives true !=
    // true, which is false, so plus infinity.
    const bool minus = BigIsNegative(t->u.links.first->u.integer) != negated;
    return BcdNumber::FromKind(minus ? BcdNumber::kMinusInfinity : BcdNumber::kPlusInfinity);
  }
  return BcdNumber::FromKind(BcdNumber::kIndeterminate);
}

// Reads the tree in the same way as ToNumber. Here an empty handle or a failed approximation gives
// an error value, while a tree that is neither a real nor an infinity gives Undefined.
BcdReal ExpressionHandle::ToReal() const {
  BcdReal x{};
  if (Tree() == nullptr) {
    BcdMakeError(4, x);
    return x;
  }
  HeapTree approx{AppGuardedApproximate(Tree())};
  if (approx.tree == nullptr) {
    BcdMakeError(4, x);
    return x;
  }
  const CasNode* t = approx.tree;
  bool negated = false;
  if (t->opcode == kOpNegate && t->count == 1) {
    t = t->u.links.first;
    negated = true;
  }
  if (t->opcode == kOpReal) return negated ? BcdValNegate(t->u.real) : t->u.real;
  if (t->opcode == kOpInfinity && t->count == 1 && t->u.links.first->opcode == kOpInteger) {
    const bool minus = BigIsNegative(t->u.links.first->u.integer) != negated;
    minus ? BcdMakeMinusInfinity(x) : BcdMakePlusInfinity(x);
    return x;
  }
  BcdMakeUndefined(x);
  return x;
}

CasErrorCode ExpressionHandle::PrintText(CalcString& out) const {
  const CasNode* tree = BaseTree();
  CasErrorCode code = kCasOk;
  // An empty handle and an error node both print as "" with kCasOk, so the returned code does not
  // tell them from a success.
  if (tree == nullptr || IsErrorNode(tree)) {
    out.InitFromText("");
    return code;
  }
  char* text = AppTreeToText(tree, AppHeapAllocate, Evaluated() == 0 ? 1 : 0, &code);
  out.InitFromText(text);
  AppHeapRelease(text);
  return code;
}

CasErrorCode ExpressionHandle::PrintTextNormal(CalcString& out) const {
  // The setup flags are shared settings, so both are saved before either is changed and put back
  // after printing.
  const std::uint8_t format = SysGetSetupFlag(0);
  const std::uint8_t flag1 = SysGetSetupFlag(1);
  SysSetSetupFlag(0, 0);
  SysSetSetupFlag(1, 1);
  const CasErrorCode code = PrintText(out);
  SysSetSetupFlag(0, format);
  SysSetSetupFlag(1, flag1);
  return code;
}

CalcString ExpressionHandle::ToText(CasErrorCode* code) const {
  CalcString out;
  const CasErrorCode result = PrintTextNormal(out);
  if (code != nullptr) *code = result;
  return out;
}

CalcString ExpressionHandle::ToRoundedText(int n) const {
  // The copy shares the payload at first. RoundReals installs a new one in the copy, so this
  // handle keeps its unrounded tree.
  ExpressionHandle copy(*this);
  copy.RoundReals(n);
  return copy.ToText();
}

ExpressionHandle ExpressionHandle::ApplyUnary(std::uint8_t opcode) const {
  // Works on BaseTree, the exact answer, so an ApproxExpressionHandle does not feed its numeric
  // copy into further algebra.
  return HandleOf(AppGuardedUnary(opcode, BaseTree()));
}

ExpressionHandle ExpressionHandle::ApplyBinary(std::uint8_t opcode, const ExpressionHandle& other) const {
  return HandleOf(AppGuardedBinary(opcode, BaseTree(), other.BaseTree()));
}

ExpressionHandle ExpressionHandle::ApplyWithName(std::uint8_t opcode, const ExpressionHandle& other) const {
  if (BaseTree() == nullptr || other.BaseTree() == nullptr) return {};
  // An operand that is not a name gives a handle with an error node, whereas an empty operand
  // gives an empty handle.
  if (other.BaseTree()->opcode != kOpName) return HandleOf(AppGuardedErrorNode(kCasErrArgumentType));
  return ApplyBinary(opcode, other);
}

ExpressionHandle ExpressionHandle::ApplyWithX(std::uint8_t opcode) const {
  return ApplyBinary(opcode, HandleOf(AppGuardedNameLeaf("x")));
}

void ExpressionHandle::Evaluate() {
  if (BaseTree() == nullptr) return;
  // The new tree is complete before SetTree releases the old one. The call is virtual, so an
  // ApproxExpressionHandle renews its numeric copy too.
  SetTree(AppGuardedEvaluate(BaseTree(), AppHeapAllocate, AppHeapRelease));
  SetEvaluated(1);
}

// The result is built before this handle changes, so either argument may be this same handle. When
// no tree comes back the handle becomes Undefined, not empty.
void ExpressionHandle::Substitute(const ExpressionHandle& oldHandle, const ExpressionHandle& newHandle) {
  CasNode* tree = AppGuardedSubstitute(BaseTree(), oldHandle.BaseTree(), newHandle.BaseTree());
  if (tree == nullptr) tree = AppGuardedUndefined();
  SetTree(tree);
  SetEvaluated(1);
}

void ExpressionHandle::RoundReals(int n) {
  if (BaseTree() == nullptr) return;
  SetTree(AppRoundReals(HeapCopy(BaseTree()), n));
}

// Not const, because the outcome moves the route in the payload, which is shared: handles on the
// same payload see the new route as well.
BcdReal ExpressionHandle::ValueAt(const ExpressionHandle& variable, const BcdReal& x, int realOnly) {
  const CasNode* tree = Tree();
  const CasNode* name = variable.BaseTree();
  BcdReal r{};
  if (Route() == kRouteDirectFirst && payload_ != nullptr) {
    // Slot 0 carries the variable. Without a name node it is unbound, so that no value from an
    // earlier call remains in it.
    if (name != nullptr && name->opcode == kOpName) {
      // The extra zero byte ends the string even when the name fills all its bytes.
      char bytes[sizeof(CasName) + 1] = {};
      for (std::size_t i = 0; i < sizeof(CasName); ++i) bytes[i] = name->u.name.bytes[i];
      AppBindSlot(0, bytes, x);
    } else {
      AppUnbindSlot(0);
    }
    AppUnbindSlot(1);
    r = AppDirectEvaluate(tree);
    const std::uint16_t code = BcdErrorCode(r);
    if (code != 0 && code != 1) {
      SetRoute(kRouteEngineRetry);
      // Read again because the route has just changed: an ApproxExpressionHandle showed its
      // numeric copy before and now shows the exact tree.
      tree = Tree();
      r = AppGuardedValueAtReal(tree, name, x, realOnly);
      // The engine managed a point where the direct evaluator failed, so the direct one is not
      // tried again for this payload. If both fail, the route stays at retry.
      if (BcdErrorCode(r) == 0) SetRoute(kRouteEngineAlways);
    }
    return r;
  }
  r = AppGuardedValueAtReal(tree, name, x, realOnly);
  // Reached on the retry route after an engine success: the next point tries the direct evaluator
  // again.
  if (Route() != kRouteEngineAlways && BcdErrorCode(r) == 0) SetRoute(kRouteDirectFirst);
  return r;
}

int ExpressionHandle::Compare(const ExpressionHandle& other) const {
  const CasNode* a = BaseTree();
  const CasNode* b = other.BaseTree();
  if (a == nullptr || b == nullptr) return 3;
  // Only a side not yet evaluated gets a temporary evaluated tree; otherwise, or when evaluation
  // returns null, the handle's own tree is compared. Neither handle changes.
  HeapTree evaluatedA{Evaluated() == 0 ? AppGuardedEvaluate(a, AppHeapAllocate, AppHeapRelease) : nullptr};
  HeapTree evaluatedB{other.Evaluated() == 0 ? AppGuardedEvaluate(b, AppHeapAllocate, AppHeapRelease) : nullptr};
  return AppGuardedCompare(evaluatedA.tree != nullptr ? evaluatedA.tree : a,
                           evaluatedB.tree != nullptr ? evaluatedB.tree : b);
}

namespace {
// Compare result (0 equal, 1 greater, 2 smaller) to truth for one relation.
TruthValue Relation(int compare, int ifEqual, int ifGreater, int ifSmaller) {
  switch (compare) {
    case 0: return {ifEqual};
    case 1: return {ifGreater};
    case 2: return {ifSmaller};
    default: return {2};
  }
}
}  // namespace

// Not comparable (3) falls to the default and gives 2, which Not keeps, so IsEqual is undefined
// then too.
TruthValue ExpressionHandle::IsNotEqual(const ExpressionHandle& o) const { return Relation(Compare(o), 0, 1, 1); }
TruthValue ExpressionHandle::IsEqual(const ExpressionHandle& o) const { return IsNotEqual(o).Not(); }
TruthValue ExpressionHandle::IsGreater(const ExpressionHandle& o) const { return Relation(Compare(o), 0, 1, 0); }
TruthValue ExpressionHandle::IsGreaterOrEqual(const ExpressionHandle& o) const {
  return Relation(Compare(o), 1, 1, 0);
}
TruthValue ExpressionHandle::IsLess(const ExpressionHandle& o) const { return Relation(Compare(o), 0, 0, 1); }
TruthValue ExpressionHandle::IsLessOrEqual(const ExpressionHandle& o) const { return Relation(Compare(o), 1, 0, 1); }

// ---- ApproxExpressionHandle ----

ApproxExpressionHandle::ApproxExpressionHandle(const ExpressionHandle& handle) {
  // Qualified because this class has its own Assign, which hides the base one and takes an
  // ApproxExpressionHandle.
  ExpressionHandle::Assign(handle);
  Refresh();
}

ApproxExpressionHandle::ApproxExpressionHandle(const CasNode* tree) {
  InitFromTree(tree);
  Refresh();
}

// The inherited setters, LoadText and Evaluate all end here, which keeps numeric_ in step with the
// exact tree.
void ApproxExpressionHandle::SetTree(CasNode* tree) {
  ExpressionHandle::SetTree(tree);
  Refresh();
}

const CasNode* ApproxExpressionHandle::Tree() const {
  return Route() == kRouteDirectFirst ? numeric_.Tree() : BaseTree();
}

void ApproxExpressionHandle::AssignHandle(const ExpressionHandle& handle) {
  ExpressionHandle::Assign(handle);
  Refresh();
}

void ApproxExpressionHandle::Assign(const ApproxExpressionHandle& other) {
  ExpressionHandle::Assign(other);
  // Shares the other's numeric payload, so nothing is approximated again.
  numeric_.Assign(other.numeric_);
}

void ApproxExpressionHandle::Refresh() {
  numeric_.Assign(*this);
  numeric_.MakeUnique();
  // TakeTree hands over a separate copy, so approximating it leaves the exact tree untouched.
  // numeric_ is a plain ExpressionHandle, so its SetTree does not call Refresh again.
  CasNode* tree = numeric_.TakeTree();
  numeric_.SetTree(tree != nullptr ? AppApproximateTree(tree) : nullptr);
}
