/*
 * Converts between the text in a Numeric Solve row and the numbers in the variable store. Reading
 * looks a name up in the current folder and formats a real directly, while other printable types
 * get their text from the engine. Storing runs the other way: typed text is tokenised, evaluated
 * to a number, checked to be real and only then written to a variable or a bound. Each stage
 * returns its own error code before anything is written.
 */
#include "backup/apps/numsolve/num_solve_values.h"

#include <cstring>
#include <vector>

#include "backup/algebra/kernel/decimal_math/bcd_complex.h"
#include "backup/algebra/kernel/number_text/txt_number_format.h"
#include "backup/algebra/kernel/service/cas_service.h"
#include "backup/memstore/store/mcs_folders.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/store/mcs_status.h"
#include "backup/memstore/tokens/tok_statement.h"
#include "backup/memstore/variables/mcs_var_numbers.h"

namespace {

constexpr int kErrSyntax = 2;
constexpr int kValuesErrNoMemory = 4;
constexpr int kValuesErrLocked = 47;
constexpr int kErrNonAlgebraic = 58;
constexpr int kValuesErrInUse = 64;
constexpr int kErrDataType = 32;

std::string CurrentFolder() {
  // The length is capped at 8, so a name filling all eight characters is still read within the
  // buffer.
  char name[9] = {};
  McsGetCurrentFolder(name, nullptr, nullptr);
  return std::string(name, strnlen(name, 8));
}

// Call this only with a failed status: anything but locked or in use, kOk included, comes out as
// 4.
int StoreStatusToError(int status) {
  if (status == memstore::kItemLocked) return kValuesErrLocked;
  if (status == memstore::kItemInUse) return kValuesErrInUse;
  return kValuesErrNoMemory;
}

}  // namespace

std::string NumSolveRealText(const BcdReal& value) {
  char out[64] = {};
  TxtFormatReal(value, out);
  return out;
}

int NumSolveValueText(const std::string& name, std::string* text) {
  // Cleared first, so a variable without an item returns 0 with an empty row text.
  text->clear();
  const std::string folder = CurrentFolder();
  std::uint8_t type = 0;
  std::uint8_t* data = nullptr;
  std::uint32_t size = 0;
  if (McsFindItem(folder.c_str(), name.c_str(), &type, nullptr, &data, &size) != memstore::kOk) return 0;
  switch (type) {
    case 1:
      // The size must match exactly before the copy below, which always reads a whole BcdReal from
      // the item.
      if (size != sizeof(BcdReal)) return kErrNonAlgebraic;
      {
        BcdReal value;
        std::memcpy(value.bytes, data, sizeof value.bytes);
        *text = NumSolveRealText(value);
      }
      return 0;
    case 2:
    case 5:
    case 6:
    case 10:
    case 12:
    case 18:
      if (const char* printed = CasVariableText(folder.c_str(), name.c_str())) *text = printed;
      return 0;
    default:
      return kErrNonAlgebraic;
  }
}

int NumSolveStoreValue(const std::string& typed, const NumSolveTarget& target, std::string* shown) {
  std::vector<char> tokens(kTokLineBytes, 0);
  if (TokTextToTokens(typed.c_str(), tokens.data(), nullptr, nullptr) != 0) return kErrSyntax;
  BcdComplex number{};
  std::uint8_t* slot = nullptr;
  int error = 0;
  // Approximately: a field holds a number, and 1/4 typed in Standard mode
  // means 0.25, not a fraction to refuse.
  const int result = CasEvalText(tokens.data(), &number, &slot, &error, 1);
  // An engine failure that carries no code of its own is reported as 2, since returning 0 would
  // mean success.
  if (result == kCasEvalError) return error != 0 ? error : kErrSyntax;
  // A non-numeric result, a number the engine could not convert and a
  // complex number are all refused: storing nothing while reporting
  // success would leave the row showing a value the variable does not hold.
  if (result != kCasEvalNumber || error != 0) return kErrDataType;
  if (BcdComplexKind(number) != BcdComplexIsReal) return kErrDataType;
  int status = 0;
  if (target.kind == NumSolveTarget::kVariable) {
    char folder[16] = {};
    char name[16] = {};
    const std::string current = CurrentFolder();
    // At most 8 of 16 zeroed bytes are filled, so the folder stays terminated.
    std::memcpy(folder, current.data(), std::min<std::size_t>(current.size(), 8));
    if (target.name.empty() || target.name.size() > 8) return 104;
    std::memcpy(name, target.name.data(), target.name.size());
    status = McsStoreReal(folder, name, number.re.bytes);
  } else {
    status = McsWriteItem("system", target.kind == NumSolveTarget::kLower ? "SolveLwr" : "SolveUpr", 1, 12,
                          number.re.bytes);
  }
  if (status != 0) return StoreStatusToError(status);
  // Formatted from the stored number, not the typed text; the window puts it in the field and
  // remembers it as the row's stored text.
  if (shown != nullptr) *shown = NumSolveRealText(number.re);
  return 0;
}
