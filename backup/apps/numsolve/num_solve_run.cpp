/*
 * Solves an equation for one variable and writes the result back into it. The run checks the name
 * and the lock, finds a start value and bounds, turns the text into tokens, has the engine prepare
 * both sides, and then solves. Each step relies on the one before, and a failure returns at once
 * with its code in the outcome. Only a found or unconverged result gets text lines and is stored.
 */
#include "backup/apps/numsolve/num_solve_run.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "backup/algebra/kernel/decimal/bcd_add.h"
#include "backup/algebra/kernel/number_text/txt_number_format.h"
#include "backup/algebra/kernel/numeric/num_solve.h"
#include "backup/algebra/kernel/numeric/num_stored_expr_point.h"
#include "backup/algebra/kernel/service/cas_service.h"
#include "backup/apps/numsolve/num_solve_items.h"
#include "backup/memstore/messages/language.h"
#include "backup/memstore/store/mcs_folders.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/store/mcs_marks.h"
#include "backup/memstore/store/mcs_status.h"
#include "backup/memstore/system/sys_setup_flags.h"
#include "backup/memstore/tokens/tok_statement.h"
#include "backup/memstore/variables/mcs_var_numbers.h"

namespace {

constexpr int kRunErrNoMemory = 4;
constexpr int kErrLocked = 47;
constexpr int kErrInUse = 64;
constexpr int kLeftRightMessage = 869;

// The real zero, as the engine writes it.
bool Zero(BcdReal* out) {
  BcdComplex number{};
  int error = 0;
  char text[2] = {'0', 0};
  // Anything other than a plain number without an error counts as failure, and out is left
  // untouched.
  if (CasEvalText(text, &number, nullptr, &error, 0) != kCasEvalNumber || error != 0) return false;
  *out = number.re;
  return true;
}

// Owns the three blocks CasPrepareNumSolve hands out and frees them on every way out of the run.
// It must not be copied, or the same blocks would be freed twice.
struct HeapBlocks {
  std::uint8_t* left = nullptr;
  std::uint8_t* right = nullptr;
  std::uint8_t* name = nullptr;
  ~HeapBlocks() {
    std::free(left);
    std::free(right);
    std::free(name);
  }
};

}  // namespace

std::string NumSolveShortText(const BcdReal& value) {
  char out[64] = {};
  TxtFormatRealAs(value, out, 9, kTxtModeNorm1, 0);
  return out;
}

NumSolveOutcome NumSolveRun(const std::string& equation, const std::string& variable) {
  NumSolveOutcome outcome;
  char folder[16] = {};
  McsGetCurrentFolder(folder, nullptr, nullptr);
  char name[16] = {};
  // The limit of 8 keeps the 16-byte zeroed buffer terminated after the plain memcpy below.
  if (variable.empty() || variable.size() > 8) {
    outcome.code = 39;
    return outcome;
  }
  std::memcpy(name, variable.data(), variable.size());
  if (McsIsItemLocked(folder, name) != 0) {
    outcome.code = kErrLocked;
    return outcome;
  }
  BcdReal start{};
  // Any failed recall leads here, whatever its cause. The 0 is stored at once and stays in the
  // variable if a later step fails.
  if (McsRecallReal(folder, name, start.bytes) != 0) {
    if (!Zero(&start) || McsStoreReal(folder, name, start.bytes) != 0) {
      outcome.code = kRunErrNoMemory;
      return outcome;
    }
    std::memcpy(name, variable.data(), variable.size());
    McsGetCurrentFolder(folder, nullptr, nullptr);
  }
  BcdReal lower{}, upper{};
  if (NumSolveReadBounds(&lower, &upper) != 0) {
    // One unreadable bound is enough to have the defaults made again. The read is then tried once
    // more, and a second failure gives 4.
    if (const int code = NumSolveInitBounds(); code != 0 || NumSolveReadBounds(&lower, &upper) != 0) {
      outcome.code = code != 0 ? code : kRunErrNoMemory;
      return outcome;
    }
  }
  std::vector<char> tokens(kTokLineBytes, 0);
  if (const int code = TokTextToTokens(equation.c_str(), tokens.data(), nullptr, nullptr); code != 0) {
    outcome.code = code;
    return outcome;
  }
  HeapBlocks blocks;
  std::int16_t error = 0;
  if (CasPrepareNumSolve(tokens.data(), variable.c_str(), &blocks.left, &blocks.right, &blocks.name, &error) != 1) {
    // A failure that sets no error of its own is reported as 2.
    outcome.code = error != 0 ? error : 2;
    return outcome;
  }
  BcdReal lhsValue{}, rhsValue{};
  {
    // Both points are built on the blocks, and this scope ends them before the blocks are freed
    // and before the result is stored.
    NumStoredExprPoint lhs(blocks.left, variable.c_str());
    NumStoredExprPoint rhs(blocks.right, variable.c_str());
    outcome.code = NumSolveEquation(lhs, rhs, lower, upper, SysGetSetupFlag(kSetupAngleUnit),
                                    SysGetSetupFlag(kSetupComplexFormat), start, outcome.result, lhsValue, rhsValue);
  }
  // Code 29 goes on like 0, so an unconverged result also replaces the variable's value. Other
  // codes leave both lines empty.
  if (outcome.code != 0 && outcome.code != 29) return outcome;
  outcome.leftMinusRight = lhsValue;
  // BcdSub works in place, which is why the left value was copied in first.
  BcdSub(outcome.leftMinusRight, rhsValue);
  outcome.resultLine = variable + "=" + NumSolveShortText(outcome.result);
  outcome.differenceLine = std::string(SysMessageText(kLeftRightMessage)) + NumSolveShortText(outcome.leftMinusRight);
  // Cleared first because the memcpy brings no NUL of its own.
  std::memset(name, 0, sizeof name);
  std::memcpy(name, variable.data(), variable.size());
  std::memset(folder, 0, sizeof folder);
  McsGetCurrentFolder(folder, nullptr, nullptr);
  const int stored = McsStoreReal(folder, name, outcome.result.bytes);
  if (stored != 0) {
    // Kept apart from code, which stays 0 or 29, so the caller can still show the result when
    // storing it failed.
    outcome.storeError = stored == memstore::kItemLocked ? kErrLocked : stored == memstore::kItemInUse ? kErrInUse
                                                                                                         : kRunErrNoMemory;
  }
  return outcome;
}
