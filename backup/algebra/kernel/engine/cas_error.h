#pragma once
// Error frames of the algebra engine. A hard failure is raised with
// CasRaiseError and unwinds at once to the innermost guard, which hands the
// code back; soft failures travel inside trees as error nodes (cas_error_node.h).
//
// The stack holds 10 frames. Each guard pushes one; a raise pops the top
// frame and unwinds to its guard by throwing cas::ErrorUnwind, a type that is
// not derived from std::exception and that only cas::RunGuarded catches. A
// raise with no frame pushed is a hard internal error (abort with a
// message): it would otherwise run on past a failed precondition.

#include <exception>
#include <utility>

#include "backup/algebra/kernel/engine/cas_error_codes.h"
#include "backup/algebra/kernel/engine/engine.h"

// 0 and depth + 1; 4 without change when all 10 slots are in use.
CasErrorCode CasPushErrorFrame();
// depth - 1 (not below 0); returns the new depth.
int CasPopErrorFrame();
int CasErrorDepth();

// Pops the top frame, resets the lexer's bracket depth and unwinds to the
// guard of that frame with the code. Never returns.
[[noreturn]] void CasRaiseError(CasErrorCode code);
// Keeps at most 31 characters of text (null: empty) in the message field
// and raises 200.
[[noreturn]] void CasRaiseErrorText(const char* text);
// The message field of the last code-200 raise.
const char* CasErrorMessage();

// Writes the text of a code at the start of buffer, through the counted
// appends of the output buffer (the count is reset first); raises 4 when
// the text would pass the count limit. Returns buffer.
char* CasErrorText(char* buffer, CasErrorCode code);

namespace cas {

// What a raise throws. Only RunGuarded catches it.
class ErrorUnwind {
 public:
  CasErrorCode code() const { return code_; }

 private:
  explicit ErrorUnwind(CasErrorCode code) : code_(code) {}
  CasErrorCode code_;
  friend void ::CasRaiseError(CasErrorCode);
};

// The guarded call: pushes a frame, runs work, pops the frame. Returns 0
// when work finished, the raised code when something below raised (the
// raise has already popped the frame), or 4 when no frame was free. Any
// other exception pops the frame and propagates unchanged. Whether to
// re-raise for an outer guard or reset the pool is the caller's choice.
template <class Work>
CasErrorCode RunGuarded(Work&& work) {
  if (CasPushErrorFrame() != kCasOk) return kCasErrMemory;
  try {
    std::forward<Work>(work)();
  } catch (const ErrorUnwind& unwind) {
    return unwind.code();
  } catch (...) {
    CasPopErrorFrame();
    throw;
  }
  CasPopErrorFrame();
  return kCasOk;
}

}  // namespace cas
