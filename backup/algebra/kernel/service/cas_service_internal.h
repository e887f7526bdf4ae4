#pragma once
// Helpers shared by the service entry points: small tests on result trees,
// reading and writing stored expressions, names from caller text, and the
// per-call switches.

#include <cstdint>

#include "backup/algebra/kernel/engine/cas_error_codes.h"
#include "backup/algebra/kernel/nodes/cas_node.h"
#include "backup/algebra/kernel/nodes/cas_opcode.h"

namespace cas::service {

inline bool IsRealLeaf(const CasNode* node) { return node != nullptr && node->opcode == kOpReal; }

// The two parts of a complex node, or null when node is not one.
inline const CasNode* ComplexRe(const CasNode* node) {
  return node != nullptr && node->opcode == kOpComplex && node->count == 2 ? node->u.links.first : nullptr;
}
inline const CasNode* ComplexIm(const CasNode* node) {
  return ComplexRe(node) != nullptr ? node->u.links.cells->operand : nullptr;
}

// The first failure code of an error node, 0 for anything else.
CasErrorCode ErrorNodeFailure(const CasNode* node);
// A relation in which no name occurs.
bool IsNameFreeRelation(const CasNode* node);

// A tree from a caller's stored expression, bounded by its own size word
// (156 for a malformed one; null raises 156 too).
CasNode* ReadStored(const std::uint8_t* stored);
// The tree (only read) as a stored expression in a new pool block.
std::uint8_t* WriteStoredToPool(const CasNode* tree);
// A copy of the text in a new pool block.
char* TextToPool(const char* text);
// The tree (taken over) in display form, printed into a new pool block;
// raises 4 when the text passes the output limit.
char* PrintToPool(CasNode* tree);
// A name leaf from caller text: null or more than 8 bytes raises 39.
CasNode* NameFromText(const char* text);
// The memory store's refusal as an engine code: 47 for '2', '4' and '5'
// (locked, in use, a type that may not be replaced), 4 for anything else.
CasErrorCode StoreRefusal(int status);
// Raises the code again when an outer error frame is waiting for it;
// otherwise returns it.
CasErrorCode RaiseAgainIfNested(CasErrorCode code);
// The degree pass in degree mode, and its undoing.
CasNode* DegreePass(CasNode* tree);
CasNode* UndoDegreePass(CasNode* tree);
// Evaluates a tree not yet through the degree pass, in degree mode: each
// sin, cos and tan whose argument evaluates to a finite real takes its
// value from the angle in degrees reduced exactly (whole and quarter turns
// taken off before the rest becomes radians; a tangent pole is Undefined),
// every other one the usual scaling. Takes over the tree.
CasNode* EvaluateInDegrees(CasNode* tree);
// A word node (TRUE, FALSE, Undefined, No Solution), flagged final.
CasNode* NewWord(std::uint8_t opcode);
// The tree stands for No Solution: an error node carrying 18, or the word.
bool IsNoSolution(const CasNode* tree);
// The tree stands for FALSE: an error node carrying 247, or the word.
bool IsFalse(const CasNode* tree);
// "LU" or "QR" anywhere in the tree.
bool HasFactorisation(const CasNode* tree);

// Command text copied to the start of the shared output buffer, the
// engine's 3072-byte scratch area (taken for the call when nobody holds
// it). Raises 4 for a text that does not fit with its terminator.
class ScratchText {
 public:
  explicit ScratchText(const char* text);
  ~ScratchText();
  ScratchText(const ScratchText&) = delete;
  ScratchText& operator=(const ScratchText&) = delete;
  char* text() const { return text_; }

 private:
  char* text_ = nullptr;
  bool held_ = false;
};

// The parse under the Assistant setting; a syntax error is raised with its
// code.
CasNode* ParseByMode(const char* text);
// In Real mode a result that is not real becomes error node 17.
CasNode* RealModeCheck(CasNode* tree);

// Sets the decimal-command switch for a call when it was off, and puts it
// back afterwards.
class DecimalCommandScope {
 public:
  DecimalCommandScope();
  ~DecimalCommandScope();
  DecimalCommandScope(const DecimalCommandScope&) = delete;
  DecimalCommandScope& operator=(const DecimalCommandScope&) = delete;

 private:
  bool wasOn_;
};

}  // namespace cas::service
