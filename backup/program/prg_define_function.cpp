// Storing functions defined by an expression.

#include "backup/program/prg_define_function.h"

#include <cstring>
#include <vector>

#include "backup/algebra/kernel/service/cas_service.h"
#include "backup/memstore/program/prg_item_header.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/store/mcs_le_bytes.h"
#include "backup/memstore/system/sys_setup_flags.h"
#include "backup/memstore/tokens/tok_graph_function.h"
#include "backup/program/prg_errors.h"
#include "backup/program/prg_graph_services.h"
#include "backup/program/prg_status_error.h"
#include "backup/program/prg_value.h"
#include "backup/program/prg_var_ref.h"

namespace {

constexpr int kMaxNames = 99;
constexpr int kGraphTypeFlag = 31;
constexpr char kSystem[] = "system";

// A graph-function name split into its form and number: y1 → ("y", 1).
bool SplitGraphName(const char* name, std::string* form, int* number) {
  std::size_t digits = 0;
  const std::size_t n = std::strlen(name);
  while (digits < n && name[n - 1 - digits] >= '0' && name[n - 1 - digits] <= '9') ++digits;
  // Both parts must be there: "12" has no form and "y" has no number. The final test also turns
  // down number 0, so y0 fails too.
  if (digits == 0 || digits == n) return false;
  form->assign(name, n - digits);
  *number = std::atoi(name + n - digits);
  return *number > 0;
}

// The attribute word of a new graph function: graph-type code, 0, selected.
std::uint32_t GraphAttribute(const std::string& form) {
  const int type = SysGetSetupFlag(kGraphTypeFlag);
  int code = 3123;
  // Only the listed types shift the code: y under type 4 gives 3123 + 4 = 3127, while under type 5
  // it stays 3123.
  if (form == "y") code = (type == 4 || type == 6 || type == 8 || type == 10) ? 3123 + type : 3123;
  if (form == "x") code = (type == 5 || type == 7 || type == 9 || type == 11) ? 3123 + type : 3126;
  if (form == "r") code = 3125;
  if (form == "xt" || form == "yt") code = 3124;
  // The code sits in the low 24 bits. The byte above them is 1, the selected byte that
  // DeselectOtherSurfaces tests and clears.
  return static_cast<std::uint32_t>(code) | (1u << 24);
}

// The graph-function rules: the parameter must be the function's variable;
// the sheet becomes active and the other forms of the same number go.
int PrepareGraphFunction(const char* name, const std::string& list, int editor, std::uint32_t* attribute) {
  const char* variable = TokFunctionVariable(name);
  // The list must equal the variable's name exactly, so a second parameter is refused, and this
  // happens before a sheet or an item is touched.
  if (variable == nullptr || list != variable) return prg::kArgument;
  std::string form;
  int number = 0;
  if (!SplitGraphName(name, &form, &number)) return prg::kArgument;
  // Twenty numbers share a sheet and sheets count from 0: 1 to 20 give sheet 0, 21 gives sheet 1.
  const int sheet = (number - 1) / 20;
  if (editor == 0) *attribute = form == "z" ? (1u << 24) : GraphAttribute(form);
  if (form == "z") {
    PrgGraph().Graph3DSetActiveSheet(sheet);
    return 0;
  }
  PrgGraph().GraphSetActiveSheet(sheet);
  for (const char* other : {"y", "x", "r", "xt", "yt"}) {
    // xt and yt of one number form a pair and spare each other. The form being defined is in the
    // list as well, so defining y3 removes an old y3 along with x3, r3, xt3 and yt3.
    if ((form == "xt" && std::strcmp(other, "yt") == 0) || (form == "yt" && std::strcmp(other, "xt") == 0)) continue;
    const std::string item = other + std::to_string(number);
    McsDeleteItem(kSystem, item.c_str());
  }
  return 0;
}

// A selected z function is the only selected one of its 3D sheet: the
// others of the sheet (z1–z20, z21–z40, ...) lose their selected byte.
// Only functions defined by an expression carry the attribute word.
void DeselectOtherSurfaces(const char* name, std::uint32_t attribute) {
  std::string form;
  int number = 0;
  if ((attribute >> 24) == 0 || !SplitGraphName(name, &form, &number) || form != "z") return;
  // Integer division finds the first number of the sheet: for z25, 24 / 20 * 20 + 1 = 21, so z21
  // to z40 are visited.
  const int first = (number - 1) / 20 * 20 + 1;
  for (int other = first; other < first + 20; ++other) {
    if (other == number) continue;
    const std::string item = "z" + std::to_string(other);
    int kind = 0;
    std::uint32_t word = 0;
    if (TokFunctionKind(kSystem, item.c_str(), nullptr, nullptr, &kind) != 0 ||
        kind != memstore::kProgramKindExpression || TokReadItemWord12(kSystem, item.c_str(), &word) != 0)
      continue;
    if ((word >> 24) != 0) TokWriteItemWord12(kSystem, item.c_str(), word & 0x00FFFFFFu);
  }
}

// The item's bytes kept in memory while the name is redefined.
struct Backup {
  // Set only when the old value was not a function; otherwise restore writes nothing back.
  bool held = false;
  std::uint8_t type = 0;
  std::vector<std::uint8_t> data;
};

}  // namespace

int PrgNormaliseVariableList(const char* text, int length, bool keepReserved, std::string* out) {
  out->clear();
  if (length <= 0) return 0;
  int names = 1;
  for (int i = 0; i < length; ++i)
    if (text[i] == ',') ++names;
  // Names are counted as commas plus one before the first is checked, so a list of 100 names
  // answers 45 even if one of them is also badly formed.
  if (names > kMaxNames) return prg::kArgumentCount;
  int start = 0;
  // The loop goes one step past the text so that its end closes the last name as a comma would: in
  // "a,b" the names close at 1 and 3.
  for (int i = 0; i <= length; ++i) {
    if (i < length && text[i] != ',') continue;
    char name[9];
    const int code = PrgCheckName(text + start, i - start, name);
    // The names before the reserved one have passed the check, those after it are not looked at,
    // and the whole text replaces what was joined so far.
    if (code == prg::kReservedName && keepReserved) {
      out->assign(text, static_cast<std::size_t>(length));
      return 0;
    }
    if (code != 0) return code;
    if (!out->empty()) *out += ',';
    *out += name;
    start = i + 1;
  }
  return 0;
}

int PrgDefineFunction(const char* folder, const char* name, const char* parameters, const char* body,
                      int parameterLength, int bodyLength, std::uint32_t attribute, int editor) {
  std::string list;
  if (const int code = PrgNormaliseVariableList(parameters, parameterLength, editor != 0, &list); code != 0)
    return code;
  const std::string text(body, static_cast<std::size_t>(bodyLength));
  if (TokFunctionVariable(name) != nullptr)
    if (const int code = PrepareGraphFunction(name, list, editor, &attribute); code != 0) return code;

  Backup backup;
  std::uint8_t type = 0;
  std::uint8_t* data = nullptr;
  std::uint32_t size = 0;
  if (McsFindItem(folder, name, &type, nullptr, &data, &size) == 0) {
    if (type != memstore::kItemTypeFunction) {
      backup.held = true;
      backup.type = type;
      backup.data.assign(data, data + size);
    }
    // The name is emptied before the test evaluation, so the body is not worked out with the value
    // the name held until now. From here on, error exits go through restore.
    if (const int status = McsDeleteItem(folder, name); status != 0) return PrgMcsStatusToError(status);
  }
  auto restore = [&](int code) {
    if (backup.held)
      McsWriteItem(folder, name, backup.type, static_cast<std::uint32_t>(backup.data.size()), backup.data.data());
    return code;
  };

  // The evaluation serves to notice a break and a body that depends on its own name. Other errors
  // are dropped and the function is stored all the same; a numeric result has no expression to
  // search.
  if (editor == 0) {
    BcdComplex number{};
    std::vector<std::uint8_t> expr(kPrgExprBytes, 0);
    int kind = 0;
    const int code = PrgEvaluateText(text.c_str(), bodyLength, &number, expr.data(), kPrgExprBytes, &kind, 0);
    if (code == prg::kBreak) return restore(code);
    if (code == 0 && kind != kValueReal && kind != kValueComplex && CasExprDependsOn(expr.data(), name) != 0)
      return restore(prg::kCircular);
  }

  const auto listLength = static_cast<std::uint32_t>(list.size());
  const auto areaLength = listLength + 1 + static_cast<std::uint32_t>(bodyLength) + 1;
  // The size is rounded up to a multiple of four. List "x" with a three-byte body gives an area of
  // 1 + 1 + 3 + 1 = 6 and an item of 24 bytes instead of 22; the zero fill supplies both NULs and
  // the padding.
  const std::uint32_t itemSize = (16 + areaLength + 3) & ~3u;
  std::vector<std::uint8_t> item(itemSize, 0);
  memstore::StoreLe32(item.data() + 4, areaLength);
  memstore::StoreLe32(item.data() + 8, 3);
  memstore::StoreLe32(item.data() + 12, attribute);
  std::memcpy(item.data() + 16, list.data(), listLength);
  std::memcpy(item.data() + 16 + listLength + 1, text.data(), text.size());
  if (const int status = McsWriteItem(folder, name, memstore::kItemTypeFunction, itemSize, item.data()); status != 0) {
    // Whatever the failed write left under the name goes first, then the earlier value is put
    // back.
    McsDeleteItem(folder, name);
    return restore(PrgMcsStatusToError(status));
  }
  // Done only after the write succeeded, so a failed store leaves the other surfaces of the sheet
  // selected.
  if (std::strcmp(folder, kSystem) == 0) DeselectOtherSurfaces(name, attribute);
  return 0;
}
