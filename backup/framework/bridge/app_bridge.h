#pragma once
// The applications' way into the algebra engine. Trees never stay in the
// engine's node pool across calls: answers are copied out into memory from
// the caller's allocator (AppCopyTree, AppFreeTree of the kernel), and every
// entry runs the engine under its own error frame, so an engine error comes
// back as a code. When the entry is itself called from inside another
// guarded engine call, the code is raised on to that outer frame instead.
//
// One thread, the calculator thread; nothing here is re-entrant.

#include <cstdint>

#include "backup/algebra/kernel/engine/cas_error_codes.h"
#include "backup/algebra/kernel/nodes/app_tree_copy.h"
#include "backup/algebra/kernel/nodes/cas_node.h"

// The process heap's routines, which every application passes.
void* AppHeapAllocate(std::size_t bytes);
void AppHeapRelease(void* block);

// Result words that are answers rather than failures: 18 No Solution, 106
// done, 201 Undefined, 246 TRUE and 247 FALSE become a new pool node (83,
// 220, 85, 212, 211) and *code becomes 0. Any other code: null, *code kept.
// Needs room in the pool (raises 4 otherwise).
CasNode* AppResultWordToNode(CasErrorCode* code);

// Flags of AppEvalText.
inline constexpr int kAppEvalStatement = 1;    // run the text as a program statement
inline constexpr int kAppEvalDisplayTree = 2;  // hand the answer back in display form

// Evaluates calculator text. Answer mode parses the text (an answer printed
// earlier) without evaluating it; statement mode runs it through the
// applications' statement runner. Returns 0 with *answer set (a tree from
// allocate), or an error code with *answer untouched: 2 for an empty text;
// the tokeniser's or parser's code with *errorPosition set. On most failures
// text[0] becomes 0, so callers that must keep their text pass a copy.
// When the previous call ran a statement, a failure of this call is
// returned as 0 with an error-node answer and the code in *errorPosition.
// A failed copy out of the pool gives 4. `reset` drops the state of an
// earlier statement run first.
CasErrorCode AppEvalText(char* text, CasNode** answer, AppAllocateFn allocate, AppReleaseFn release, int flags,
                         int* errorPosition, int reset);

// 1 while the answer of a statement run is waiting to be read back.
int AppStatementAnswerPending();

// Rewrites quotes, byte 0x05 and backslashes in every string leaf of a pool
// tree. Mode 0 unescapes (quote and 0x05 become a quote, a backslash is
// dropped and the next character kept as it is); mode 1 escapes quotes,
// 0x05 and backslashes; mode 2 escapes quotes and 0x05 only.
void AppFixStringEscapes(CasNode* tree, int mode);

// For the Fix and Sci number formats: gives names, imaginary parts and
// products without a decimal factor a real coefficient 1 (or -1), so they
// print with the format's digits. Takes over the pool tree.
CasNode* AppAddDecimalCoefficients(CasNode* tree);

namespace fw::bridge {

// The guard of every bridge entry: runs work under a new error frame and
// returns 0 or the code (4 when no frame is free). A failing code is raised
// on when an outer frame is waiting; it is returned only to an entry that
// was called outside any guarded call.
template <class Work>
CasErrorCode Guarded(Work&& work);

// Raises the code to the outer frame when there is one; else returns it.
CasErrorCode PassOutward(CasErrorCode code);

}  // namespace fw::bridge

#include "backup/algebra/kernel/engine/cas_error.h"

template <class Work>
CasErrorCode fw::bridge::Guarded(Work&& work) {
  return PassOutward(cas::RunGuarded(std::forward<Work>(work)));
}
