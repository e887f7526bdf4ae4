#pragma once
// The algebra engine's one state object: node pool, error-frame stack,
// output buffer, mode switches, the break-poll hook and the stack-depth
// guard. The engine is single-threaded and not re-entrant by design: all of
// its routines read the current engine through CurrentEngine().
//
// Core start-up owns the engine: it constructs one (which installs it as
// the current engine, then has the kernel, the simplifier, the function
// library and the calculus code make their parts and register their
// handlers) and destroys it at core stop. Tests make a fresh one
// per test. Only one engine may be current at a time; constructing a second
// while one is current is a hard internal error.
//
// Calling an engine routine with no current engine is a hard internal error
// (message on stderr, then std::abort), never silent.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "backup/algebra/kernel/engine/cas_error_codes.h"
#include "backup/algebra/kernel/nodes/cas_node.h"

// Byte size of the node pool. Nodes here are 24 bytes with native pointers,
// kept 8-aligned in 40-byte heap blocks; 256 KB holds more nodes than the
// original 128 KB pool of 16-byte nodes in 28-byte blocks (about 4,680).
inline constexpr std::uint32_t kCasPoolBytes = 262144;

// Size of the shared text buffer; appends stop at kCasOutputCountLimit.
inline constexpr std::uint32_t kCasOutputBufferBytes = 3072;
inline constexpr std::uint32_t kCasOutputCountLimit = 3070;

// Frames of the error stack.
inline constexpr int kCasErrorFrameSlots = 10;
// Bytes of the code-200 message field (31 characters and a terminator):
// room for "No <command> yet" with the longest program command name.
inline constexpr std::size_t kCasErrorMessageBytes = 32;

// Machine stack that the engine's recursive routines may use below the
// outermost one before they raise 157; well inside the 8 MB main-thread
// stack, sanitizer frames included.
inline constexpr std::size_t kCasStackBudgetBytes = 1u << 20;

namespace cas {

struct HandlerTable;
struct SimplifyState;
struct CalculusState;

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // ---- node pool (work heap inside `poolStorage`) ----
  // The heap starts 4 bytes into 8-aligned storage: its 12-byte block
  // headers then put every payload of a size 8k+4 on an 8-aligned address.
  std::unique_ptr<std::uint64_t[]> poolStorage;
  std::uint8_t* poolBase = nullptr;  // the work heap itself
  bool freeSuppressed = false;       // set by a pool reset, cleared by an allocation
  // Net bytes a bounded piece of work may still take from the pool
  // (cas::PoolBudget); negative while no budget is set.
  std::int64_t poolBudgetBytes = -1;
  // cas::PoolMark objects alive: blocks made now may be given back by one.
  int livePoolMarks = 0;

  // ---- mode switches ----
  bool approxArith = false;       // cleared by a pool reset
  bool realTextStandard = false;  // cleared whenever the output buffer is taken
  bool assistEnabled = false;     // setup flag 5 counts only while this is on
  // Set by the command driver for each command: 1 while the command is
  // evaluated approximately (exact results that overflow turn decimal).
  bool decimalCommand = false;
  // Depth of relation sides being evaluated: there a
  // constant beside a real stays symbolic for the relation to decide.
  int relationSideDepth = 0;
  // Depth of relations in a decimal command being decided whose sides were
  // typed with a constant beside a real: a number there is exact.
  int exactSideDepth = 0;
  // Depth of decimal commands whose relation or sign operand reads back a
  // stored value or ans: a rounded decimal beside its source.
  int readBackDepth = 0;
  // Depth of the bodies of seq, sums, products and integrals being
  // evaluated in such a command: there an angle in degrees with the free
  // index in it stays whole until the index has its value.
  int indexedBodyDepth = 0;
  // Of those, the bodies of seq and with, whose names get values.
  int valueBodyDepth = 0;
  // The indices of the sums and products whose bodies are being
  // evaluated, innermost last: each gets its values after its body. An
  // integral's variable is among them, marked: it gets its values by
  // solving for the pieces, not by being put in.
  struct SignIndex {
    CasName name;
    bool integral;
  };
  std::vector<SignIndex> signIndexNames;
  // Depth of function texts being compiled for point evaluation (and of
  // with bodies whose names get values): there a name stands for any real,
  // not for an integer.
  int realNamesDepth = 0;
  // Depth of number parts (mod, int, intg, frac) of a decimal command that
  // are worked out exactly: there the typed decimals have been made exact,
  // and a real met is a value read back in its 13-digit rounding.
  int roundedRealsDepth = 0;
  // Depth of numeric solves: there sin, cos and tan of a real take radian
  // angles past 5E7 pi (to 1E12), where such equations have their roots.
  int wideRadiansDepth = 0;
  // Whether a non-real result is allowed (set from setup flag 3 per command).
  bool complexAllowed = false;
  // One-shot: 1 makes the next evaluation pick the numeric method of
  // solve, fMin and fMax; every evaluation entry clears it when it ends.
  std::int32_t numericRequest = 0;

  // ---- stored expressions ----
  // Read and write stored expressions in the calculator's big-endian form.
  bool storeSwap = false;
  // Set by the parser: only some system variables may be fetched.
  bool sysVarRestricted = false;

  // ---- display form ----
  int displayAssist = 0;  // the display pipeline's Assistant form
  int approxDisplay = 0;  // set by the Assistant evaluator: show the result approximated
  int displayDone = 0;    // the result is already in display form

  // ---- command driver ----
  int toFracCommand = 0;  // the running command is "toFrac"
  int fullDisplay = 1;    // argument of the last display pass of an executed command
  // The solve command answered No Solution in this command: that answer
  // is a word, not the truth value FALSE that a refuted relation reads as.
  bool solveAnsweredNone = false;
  // Counts the piecewise and judge calls that could not decide their
  // condition (a piecewise that fell to its last value, a judge that gave
  // Undefined): an exact try that meets one gives way to the decimal one.
  unsigned undecidedChoices = 0;

  // ---- ordering ----
  // How numbers compare in the term order: 0 all equal, 1 by signed value
  // (display ordering), 2 by magnitude (the product simplifier).
  int productSortMode = 0;
  // Set at the start of some service entry points; nothing reads it.
  bool serviceCallMarker = false;

  // ---- the parts of the engine ----
  // The handler of every opcode, filled as the engine starts.
  std::unique_ptr<HandlerTable> handlers;
  // State of the simplifier and of the calculus code, made and used by
  // them alone (simplify/cas_simplify_start.h, calculus/cas_calculus_start.h).
  std::unique_ptr<SimplifyState> simplify;
  std::unique_ptr<CalculusState> calculus;

  // ---- symbol evaluation ----
  // The protected-names table: whole keys with their protection counts, in
  // the order they entered, at most 50 (cas_protected_names.cpp).
  std::vector<std::pair<std::string, std::uint8_t>> protectedNames;

  // ---- error frames ----
  int errorDepth = 0;
  char errorMessage[kCasErrorMessageBytes] = {};
  // The lexer's bracket depth; a raise resets it.
  int lexerBracketDepth = 0;

  // ---- output buffer ----
  int outputHolders = 0;
  std::unique_ptr<char[]> outputBuffer;
  std::uint32_t outputCount = 0;

  // ---- break poll ----
  // Asked by PollForBreak(); answering true raises code 1 (Break). Empty:
  // no break is ever reported.
  std::function<bool()> breakPoll;

  // ---- stack-depth guard ----
  int recursionDepth = 0;
  std::uintptr_t stackBase = 0;
  std::size_t stackBudgetBytes = kCasStackBudgetBytes;
};

namespace detail {
// The engine installed by its constructor; read on every node allocation
// and recursion step, so the accessors below are inline.
extern Engine* currentEngine;
[[noreturn]] void NoCurrentEngine();
[[noreturn]] void RecursionTooDeep();
}  // namespace detail

// The current engine, or null when none is installed.
inline Engine* CurrentEngine() { return detail::currentEngine; }
// The current engine; a hard internal error when none is installed.
inline Engine& TheEngine() {
  if (detail::currentEngine == nullptr) detail::NoCurrentEngine();
  return *detail::currentEngine;
}

// Asks the break-poll hook; raises code 1 when it reports a break.
void PollForBreak();

// Placed at the top of every recursive engine routine: raises 157 when the
// recursion has used more than the engine's stack budget. The budget is
// measured from the outermost guard that is alive.
class RecursionGuard {
 public:
  // Inline, so the frame measured is that of the routine it guards.
  __attribute__((always_inline)) RecursionGuard() {
    Engine& engine = TheEngine();
    const auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    if (engine.recursionDepth == 0) engine.stackBase = here;
    ++engine.recursionDepth;
    // The stack grows down; a frame above the base (a shallower caller after
    // the outermost guard) counts as no use.
    if (engine.stackBase > here && engine.stackBase - here > engine.stackBudgetBytes) detail::RecursionTooDeep();
  }
  ~RecursionGuard() { --TheEngine().recursionDepth; }
  RecursionGuard(const RecursionGuard&) = delete;
  RecursionGuard& operator=(const RecursionGuard&) = delete;
};

// Prints "algebra engine: <what>" to stderr and aborts: the engine found a
// state that must never occur (a raise with no frame, no current engine).
[[noreturn]] void FatalInternalError(const char* what);

}  // namespace cas
