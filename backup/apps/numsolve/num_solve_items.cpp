/*
 * Moves the equation, the search bounds and the variable names of a numeric solve between the
 * store and plain C++ values. Reads check an item's type before using its bytes. Listing variables
 * goes from text to tokens, then to a list item the engine writes, and from there into the
 * caller's vector. That list stays in the store until NumSolveForgetVariables deletes it, after
 * failed calls too.
 */
#include "backup/apps/numsolve/num_solve_items.h"

#include <cstring>
#include <vector>

#include "backup/algebra/kernel/service/cas_service.h"
#include "backup/core/solve_link_defaults.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/store/mcs_status.h"
#include "backup/memstore/tokens/tok_statement.h"
#include "backup/memstore/variables/mcs_list_items.h"

namespace {

constexpr char kSystem[] = "system";
constexpr char kWork[] = "@APLWORK";
constexpr char kListName[] = "num_vlst";
constexpr int kErrNoMemory = 4;
constexpr int kErrNoVariable = 20;
constexpr int kErrTooManyVariables = 74;

int ReadReal(const char* name, BcdReal* out) {
  std::uint8_t type = 0;
  std::uint8_t* data = nullptr;
  std::uint32_t size = 0;
  const int status = McsFindItem(kSystem, name, &type, nullptr, &data, &size);
  if (status != memstore::kOk) return status;
  // An item of the wrong type or size is reported as missing, so callers need only one way to
  // recover.
  if (type != 1 || size != sizeof(BcdReal) || data == nullptr) return memstore::kItemNotFound;
  std::memcpy(out->bytes, data, sizeof out->bytes);
  return 0;
}

}  // namespace

int NumSolveInitBounds() { return NumSolveDefaults() == 0 ? 0 : kErrNoMemory; }

int NumSolveReadBounds(BcdReal* lower, BcdReal* upper) {
  // If the second read fails, lower has already been overwritten, so neither output should be used
  // on a nonzero status.
  if (const int status = ReadReal("SolveLwr", lower); status != 0) return status;
  return ReadReal("SolveUpr", upper);
}

std::string NumSolveReadEquation() {
  std::uint8_t type = 0;
  std::uint8_t* data = nullptr;
  std::uint32_t size = 0;
  if (McsFindItem(kSystem, "SolveEq", &type, nullptr, &data, &size) != memstore::kOk || type != 5 || data == nullptr) {
    return std::string();
  }
  const auto* text = reinterpret_cast<const char*>(data);
  return std::string(text, strnlen(text, size));
}

int NumSolveWriteEquation(const std::string& text) {
  // Room for the NUL is added before rounding: 5 characters take 8 bytes, 8 take 12, and an empty
  // text takes 4. The zero fill therefore always leaves a terminator.
  std::vector<char> bytes((text.size() + 1 + 3) & ~static_cast<std::size_t>(3), 0);
  std::memcpy(bytes.data(), text.data(), text.size());
  return McsWriteItem(kSystem, "SolveEq", 5, static_cast<std::uint32_t>(bytes.size()), bytes.data()) == 0
             ? 0
             : kErrNoMemory;
}

int NumSolveListVariables(const std::string& equation, std::vector<std::string>* names) {
  names->clear();
  if (equation.empty()) return 0;
  std::vector<char> tokens(kTokLineBytes, 0);
  if (const int code = TokTextToTokens(equation.c_str(), tokens.data(), nullptr, nullptr); code != 0) return code;
  if (const CasErrorCode code = CasListVariableNames(tokens.data(), kWork, kListName); code != kCasOk) return code;
  std::uint32_t count = 0;
  if (const int status = McsGetListHeader(kWork, kListName, nullptr, nullptr, nullptr, nullptr, &count); status != 0) {
    return status;
  }
  // 99 names pass and 100 are refused, before any is copied.
  if (count > kNumSolveMaxVariables) return kErrTooManyVariables;
  if (count == 0) return kErrNoVariable;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint32_t size = 0;
    std::uint8_t* data = nullptr;
    int kind = 0;
    // A failure here leaves the names read so far in the vector.
    if (const int status = McsLocateListElement(kWork, kListName, i, &size, &data, &kind); status != 0) return status;
    const auto* text = reinterpret_cast<const char*>(data);
    // At most 8 bytes are read, so an element without a NUL is cut there and never read past its
    // size.
    names->emplace_back(text, strnlen(text, std::min<std::uint32_t>(size, 8)));
  }
  return 0;
}

void NumSolveForgetVariables() { McsDeleteItem(kWork, kListName); }
