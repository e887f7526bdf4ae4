#pragma once
// Symbol evaluation: the value of everything in a tree that stands for
// something stored (variables, the last answer, calls of user functions and
// programs, elements of lists, matrices and and/or/xor chains), and the
// table of protected names through which the engine keeps chosen names
// symbolic while it evaluates.
//
// The protected-names table lives for one command: "Protect", the parser's
// bound variables, CasPickFreeName and the recursion guards of this module
// fill it; the end of every command empties it (CasClearProtectedNames). It
// holds at most 50 distinct keys, each with an 8-bit count. Keys are whole
// texts compared byte for byte, however long: two folder-qualified call
// keys that share a prefix never meet.
//
// Handlers follow the evaluator's contract: they take the node over and
// return the resulting tree; failures come back as error nodes or are
// raised through the error frames. A full table (a 51st key) or a count
// past 255 raises 4; misuse (a node of the wrong kind) raises 156.

#include <cstddef>
#include <cstdint>

#include "backup/algebra/kernel/engine/cas_error_codes.h"
#include "backup/algebra/kernel/nodes/cas_node.h"

// ---- handlers (opcodes 3, 43, 255, 116, 117, 166) ----

// A name leaf: the variable's value, or the name itself (flagged final when
// it stays a name after a lookup that replaced it).
CasNode* CasEvaluateName(CasNode* name);
// "ans": the last answer's value; the node is freed.
CasNode* CasEvalAns(CasNode* node);
// A call form (name applied to an argument list): the user function's value,
// the program's result, the call unchanged, or an error node.
CasNode* CasEvaluateCall(CasNode* call);
// "Protect": handled before its operands are evaluated. Protects the names
// of operand 2 and returns operand 1 (still to be evaluated), or the error
// node of the first refused (reserved) name.
CasNode* CasEvalProtect(CasNode* node);
// "Unprotect": operand 1 with the values of the names of operand 2 that
// were removed from the table substituted.
CasNode* CasEvalUnprotect(CasNode* node);
// "element" (container, index) or (container, row, column); mode is the
// dispatcher's argument (0).
CasNode* CasEvalElement(CasNode* node, int mode);

// ---- names and values ----

// 1 when the name leaf in *slot was replaced by its value (or by an error
// node), 0 when it stays.
int CasNameValue(CasNode** slot);
// The expression stored under a name leaf, as stored, not evaluated (*value,
// owned): false, with *code set as the fetch sets it, where there is none.
// *local tells a program's local.
bool CasReadStoredName(const CasNode* name, CasNode** value, CasErrorCode* code, int* local);
// 1 when CasNameValue would leave the name leaf as it is (no variable of
// that name, or the name is kept symbolic), found without fetching or
// evaluating anything; 0 when it would replace it, and for the answer,
// sequence names and system variables, which it does not decide.
int CasNameKeepsItself(const CasNode* name);
// 1 for a name leaf that CasNameValue would replace by a stored value (a
// tree walk's predicate); 0 otherwise.
int CasIsStoredName(const CasNode* node);
// 1 for a name leaf whose stored value is Undefined; reads only (a failed
// lookup counts as 0). Assistant mode leaves names unread, so a judge asks
// this before its operand is worked on.
int CasNameHoldsUndefined(const CasNode* node);
// The value of the stored answer, prepared and evaluated; 0 when there is
// no answer; error node 33 when the answer itself refers to "ans".
CasNode* CasAnswerValue();
// Applied to every value taken from the store or the answer: the degree
// pass in degree mode, reals made exact unless the command runs
// approximately (then kept as the doubles they are), holds released and
// inert forms unwrapped. Takes over the tree.
CasNode* CasPrepareFetchedValue(CasNode* tree);
// A fetched value of the variable name evaluated with the name protected.
// A value that contains the name or holds a call form comes back prepared
// but unevaluated. local: the variable lives in a "@LOCAL" folder; a local
// value whose evaluation contains the name again falls back to the prepared
// value. Takes over value; name is only read.
CasNode* CasEvaluateVariableValue(CasNode* value, const CasNode* name, int local);

// ---- calls ----

// Sizes of the parts of a call name, terminators included. Folder and name
// are cut at 11 bytes; the key is the name, or folder "$" name.
inline constexpr std::size_t kCasCallFolderBytes = 12;
inline constexpr std::size_t kCasCallNameBytes = 12;
inline constexpr std::size_t kCasCallKeyBytes = kCasCallFolderBytes + kCasCallNameBytes;

struct CasCallName {
  char folder[kCasCallFolderBytes];  // empty: no folder named
  char name[kCasCallNameBytes];
  char key[kCasCallKeyBytes];
};

// Splits the name operand of a call form (a name, a qualified name or a
// prime form); 0, or 43 for any other operand.
CasErrorCode CasSplitCallName(const CasNode* nameOperand, CasCallName* out);
// Runs the function or program folder\name for a call. call and arguments
// are taken over; folder, name and key are only read.
CasNode* CasCallUserFunction(const char* folder, const char* name, CasNode* call, CasNode* arguments,
                             const char* key);

// ---- the protected-names table ----

// null after protecting the name leaf; error node 35 for a reserved name
// (not added). A node that is no name leaf raises 156.
CasNode* CasProtectName(const CasNode* name);
// Decrements the name's count: 1 when the entry was removed, else 0.
int CasUnprotectName(const CasNode* name);
// 1 when the name is not in the table.
int CasIsNameUnprotected(const CasNode* name);
// The same on keys given as text.
void CasProtectKey(const char* key);
int CasUnprotectKey(const char* key);
int CasIsKeyProtected(const char* key);
int CasIsKeyUnprotected(const char* key);
// Error node 35 when the text names a system variable, else null.
CasNode* CasCheckReservedName(const char* text);
void CasClearProtectedNames();
// The number of keys in the table (for checks and tests).
int CasProtectedNameCount();
// The key of slot index (from 0) and its count; null past the last key.
const char* CasProtectedKeyAt(int index, int* count);

// A protected name leaf for a one-letter name not protected and not in the
// tree: A to Z, then a to z without e and i; null when none is free; the
// error node of CasProtectName when the chosen letter is reserved.
CasNode* CasPickFreeName(const CasNode* tree);
// Unprotects and frees a leaf from CasPickFreeName.
void CasReleaseFreeName(CasNode* name);

// ---- storing ----

// Writes the tree (taken over) as an expression variable under the name:
// 0, 47 or 4. A tree that contains the name raises 156.
CasErrorCode CasStoreTreeVariable(CasNode* tree, const CasNode* name);
// The same into the given folder; the tree stays the caller's.
CasErrorCode CasStoreTreeInFolder(const CasNode* tree, const CasNode* name, const char* folder);

// ---- tree queries ----

// Clears the final flag of every node of the tree.
void CasClearFinalFlags(CasNode* tree);
// 1 when CasHasNestedList holds or, for a list, an element is a string.
int CasListHasNestedOrString(const CasNode* node);
// A list: 1 when an element is a list or matrix. A matrix: 1 when an
// element of a row is; a matrix without rows or with an empty first row
// raises 156. Other nodes: 0.
int CasHasNestedList(const CasNode* node);
// 1 when a list holds a matrix or a matrix holds a list anywhere, looking
// through other nodes' operands.
int CasMixesListAndMatrix(const CasNode* tree);
// The k-th leaf (from 1, left to right) of the chain that nested and, or
// and xor nodes form: a copy, or error node 16 past the last. A depth or k
// above 32766 raises 4.
CasNode* CasLogicOperandAt(const CasNode* node, std::int32_t k);
