#pragma once
// Single engine operations on application trees, each under the bridge's
// guard: the caller's tree is copied into the pool, the operation runs, and
// the result comes back as a new tree from the process heap (free it with
// AppFreeTree and AppHeapRelease) or as a value. On success the pool is
// re-initialised without its zero fill; on an engine error it is wiped and
// the call gives its error result, or, inside an outer guarded call, the
// code goes on to that call and this one does not return. The caller's
// trees are only read, except where a call says it takes one over.

#include <cstdint>

#include "backup/algebra/kernel/decimal/bcd_real.h"
#include "backup/algebra/kernel/engine/cas_error_codes.h"
#include "backup/framework/bridge/app_bridge.h"

// The answer (result words turned into answer nodes), made with allocate;
// an error gives an error node of the code, also made with allocate.
CasNode* AppGuardedEvaluate(const CasNode* tree, AppAllocateFn allocate, AppReleaseFn release);
// A copy of a real leaf without the engine; else the approximation, its
// sin, cos and tan read in the angle unit of the setting (in degrees each
// angle reduced exactly; a tangent pole makes the whole value Undefined).
// Null on an error.
CasNode* AppGuardedApproximate(const CasNode* tree);
// A stored expression read into a tree; null on an error or a result word
// that is a failure.
CasNode* AppGuardedReadStoredExpr(const std::uint8_t* stored);
// Free occurrences of old replaced by new, not evaluated. Null on an error
// or when any tree is null.
CasNode* AppGuardedSubstitute(const CasNode* tree, const CasNode* oldTree, const CasNode* newTree);
// Every occurrence replaced, then evaluated. Null on an error or a failure.
CasNode* AppGuardedSubstituteAll(const CasNode* tree, const CasNode* oldTree, const CasNode* newTree);
// The command of the opcode on the tree(s), dispatched once. Null on an
// error or when a tree is null.
CasNode* AppGuardedUnary(std::uint8_t opcode, const CasNode* tree);
CasNode* AppGuardedBinary(std::uint8_t opcode, const CasNode* a, const CasNode* b);
// 0 equal, 1 a greater, 2 a smaller, 3 not comparable (and on an error).
// The values are read as AppGuardedApproximate reads them.
int AppGuardedCompare(const CasNode* a, const CasNode* b);
// Special values; null on an error.
CasNode* AppGuardedErrorNode(CasErrorCode code);
CasNode* AppGuardedUndefined();
CasNode* AppGuardedPlusInfinity();
CasNode* AppGuardedMinusInfinity();
// A name leaf of the first 8 bytes of the text.
CasNode* AppGuardedNameLeaf(const char* text);
// The value of the tree with the name bound to x: a real, an infinity or
// undefined; the error value 4 for a missing input or any engine error.
BcdReal AppGuardedValueAt(const CasNode* tree, const CasNode* name, const BcdReal& x);
// The same in approximate mode, and with realOnly in Real mode with complex
// results refused; the settings are put back afterwards.
BcdReal AppGuardedValueAtReal(const CasNode* tree, const CasNode* name, const BcdReal& x, int realOnly);
// The tree with every name old replaced by new (re-evaluated when asked).
CasNode* AppGuardedReplaceName(const CasNode* tree, const char* oldName, const char* newName, int reevaluate);
// The answer's linear text (raw: as it stands, not in display form), made
// with allocate; *code 0. On an error the code's message text and *code.
char* AppTreeToText(const CasNode* tree, AppAllocateFn allocate, int raw, CasErrorCode* code);
// fn on a leaf, else on each operand. An error gives an error node.
CasNode* AppGuardedMapTree(const CasNode* tree, CasNode* (*fn)(CasNode*));
// fn on the whole tree, which is taken over (freed in every case).
CasNode* AppGuardedTransform(CasNode* tree, CasNode* (*fn)(CasNode*));
// Fractions to reals, then the full approximation; takes over the tree.
CasNode* AppApproximateTree(CasNode* tree);

// ---- plain helpers (no engine call) ----
// A real leaf (final, constant) from the process heap.
CasNode* AppNewRealLeaf(const BcdReal& value);
// Every real leaf rounded to n significant digits, in place.
CasNode* AppRoundReals(CasNode* tree, int n);
// Every name leaf old renamed to new, in place.
void AppRenameInTree(CasNode* tree, const CasName& oldName, const CasName& newName);
// On a pool tree: the name old replaced by new (then re-evaluated when
// asked); either text null leaves the tree. May raise.
CasNode* AppReplaceNameInTree(CasNode* tree, const char* oldName, const char* newName, int reevaluate);
// On a pool tree: every fraction as its real value. May raise.
CasNode* AppFractionsToReals(CasNode* tree);
