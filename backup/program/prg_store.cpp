// Storing values into variables and elements.

#include "backup/program/prg_store.h"

#include <cstring>
#include <string>
#include <vector>

#include "backup/algebra/kernel/eval/cas_var_bridge.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/service/cas_service.h"
#include "backup/algebra/kernel/stored/cas_stored_expr.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/store/mcs_le_bytes.h"
#include "backup/memstore/variables/mcs_list_items.h"
#include "backup/memstore/variables/mcs_var_numbers.h"
#include "backup/memstore/variables/mcs_var_resolve.h"
#include "backup/program/prg_errors.h"
#include "backup/program/prg_graph_services.h"
#include "backup/program/prg_status_error.h"
#include "backup/program/prg_value.h"

namespace {

constexpr char kSystemFolder[] = "system";
constexpr char kStoreWorkFolder[] = "@APLWORK";
constexpr char kListCheckItem[] = "prg_k1";
constexpr std::uint8_t kTypeSixKindBit = 0x08;
constexpr std::uint32_t kMaxElements = 9999;
constexpr std::uint8_t kListType = 10;

bool IsNumber(int kind) { return kind == kValueReal || kind == kValueComplex; }

// Item data is sized in whole 4-byte words: 5 becomes 8, and 8 stays 8.
std::uint32_t RoundUp4(std::uint32_t n) { return (n + 3) & ~3u; }

// Writes a plain variable by value kind.
int StoreWhole(const char* folder, const char* name, const BcdComplex& number, const std::uint8_t* expr, int kind) {
  // The names are copied into zeroed 9-byte buffers, at most 8 characters each, so both end in NUL
  // whatever the caller passed. Store statuses from the Mcs calls are mapped to program errors,
  // while results of the Cas calls are returned as they come.
  char f[9] = {};
  char n[9] = {};
  std::memcpy(f, folder, strnlen(folder, 8));
  std::memcpy(n, name, strnlen(name, 8));
  switch (kind) {
    case kValueReal:
      return PrgMcsStatusToError(McsStoreReal(f, n, number.re.bytes));
    case kValueComplex:
      return PrgMcsStatusToError(McsStoreComplex(f, n, reinterpret_cast<const std::uint8_t*>(&number)));
    case kValueString:
      return CasStoreStringVariable(f, n, expr);
    case kValueList:
      return CasStoreListVariable(f, n, expr, 0);
    case kValueMatrix:
      return CasStoreMatrixVariable(f, n, expr, 0);
    default:
      // Other kinds are written as a stored expression, whose length is read from the expression
      // itself.
      return CasWriteExprItem(expr, f, n, CasReadStoredExprSize(expr));
  }
}

// The data and element kind of one element of a list or matrix.
int ElementData(const BcdComplex& number, const std::uint8_t* expr, int kind, bool matrix,
                std::vector<std::uint8_t>* data, int* elementKind) {
  // Numbers are copied as raw bytes: 12 for a real, 24 for a complex. Strings are accepted for
  // lists but not for matrices, and a list or matrix cannot be an element of either; those cases
  // end in the data type error.
  if (kind == kValueReal) {
    data->assign(number.re.bytes, number.re.bytes + 12);
  } else if (kind == kValueComplex) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(&number);
    data->assign(p, p + 24);
  } else if (kind == kValueString && !matrix) {
    char* text = CasStoredStringText(expr, 1);
    if (text == nullptr) return prg::kMemory;
    const std::uint32_t length = static_cast<std::uint32_t>(std::strlen(text));
    // Room for the text and at least one NUL, rounded to whole words and zero-filled: length 3
    // gives 4 bytes, length 4 gives 8.
    data->assign((length + 4) & ~3u, 0);
    std::memcpy(data->data(), text, length);
    // The text belongs to this function, so it is released once its bytes are in data.
    CasFree(text);
  } else if (kind == kValueExpression) {
    const std::uint32_t size = CasReadStoredExprSize(expr);
    // The padding after the expression is zero, so a size of 10 is stored as 12 bytes with two
    // zero bytes at the end.
    data->assign(RoundUp4(size), 0);
    std::memcpy(data->data(), expr, size);
  } else {
    return prg::kDataType;
  }
  *elementKind = kind;
  return 0;
}

// The element count of a list item read from its first word, when the
// item is found in a named folder as a list of at least that word.
bool ListCount(const char* folder, const char* name, std::uint32_t* count) {
  if (folder[0] == 0) return false;
  std::uint8_t type = 0;
  std::uint8_t* data = nullptr;
  std::uint32_t size = 0;
  // The size test must pass before the count word is read. A false answer is not an error in
  // itself: the caller then asks McsGetListHeader, which supplies the status or the count.
  if (McsFindItem(folder, name, &type, nullptr, &data, &size) != 0 || type != kListType || size < 4) return false;
  *count = memstore::LoadLe16(data);
  return true;
}

// Replaces an existing element or appends one directly after the last. The value is turned into
// element data first, so a kind that cannot be stored fails before the list is looked at.
int StoreListElement(const char* folder, const char* name, std::int32_t index, const BcdComplex& number,
                     const std::uint8_t* expr, int kind) {
  std::vector<std::uint8_t> data;
  int elementKind = 0;
  if (const int code = ElementData(number, expr, kind, false, &data, &elementKind); code != 0) return code;
  // The count word decides the bounds; the full check of the list (every
  // element offset) runs in the element writers anyway, and before a
  // bounds error, so that a damaged list still answers its own status.
  std::uint32_t count = 0;
  if (!ListCount(folder, name, &count))
    if (const int status = McsGetListHeader(folder, name, nullptr, nullptr, nullptr, nullptr, &count); status != 0)
      return PrgMcsStatusToError(status);
  // The index becomes unsigned, so a negative one turns into a huge number and fails the limit
  // test below: -1 becomes 0xFFFFFFFF, far above 9999.
  const auto at = static_cast<std::uint32_t>(index);
  // One past the end is allowed, because that appends. With 5 elements, index 6 goes on and index
  // 7 is a dimension error.
  if (at > kMaxElements || at > count + 1) {
    if (const int status = McsGetListHeader(folder, name, nullptr, nullptr, nullptr, nullptr, &count); status != 0)
      return PrgMcsStatusToError(status);
    return prg::kDimension;
  }
  const auto size = static_cast<std::uint32_t>(data.size());
  // Appending takes two steps: a slot of the right size and kind is inserted, then the common call
  // below fills it. With count 5 and index 6, the slot goes in at zero-based position 5, which is
  // also at - 1.
  if (at == count + 1) {
    if (const int status = McsInsertListElement(folder, name, size, count, elementKind); status != 0)
      return PrgMcsStatusToError(status);
  }
  return PrgMcsStatusToError(McsSetListElement(folder, name, size, at - 1, elementKind, data.data()));
}

int StoreMatrixElement(const char* folder, const char* name, std::int32_t row, std::int32_t column,
                       const BcdComplex& number, const std::uint8_t* expr, int kind) {
  std::vector<std::uint8_t> data;
  int elementKind = 0;
  if (const int code = ElementData(number, expr, kind, true, &data, &elementKind); code != 0) return code;
  // The program counts rows and columns from 1 and the store from 0. Unlike a list, a matrix is
  // not extended here; the bounds are left to the writer, whose status is mapped.
  return PrgMcsStatusToError(McsSetMatrixElement(folder, name, static_cast<std::uint32_t>(data.size()),
                                                 static_cast<std::uint32_t>(row - 1),
                                                 static_cast<std::uint32_t>(column - 1), elementKind, data.data()));
}

// A statistics list may hold no element of type 6: the list is written to
// a work item first and looked at there.
int CheckStatisticsList(const std::uint8_t* expr) {
  if (const int code = CasStoreListVariable(kStoreWorkFolder, kListCheckItem, expr, 0); code != 0) return code;
  std::uint8_t kinds = 0;
  const int status = McsListKinds(kStoreWorkFolder, kListCheckItem, &kinds);
  // Deleted before the status is looked at, so the work item goes away on the error path too.
  McsDeleteItem(kStoreWorkFolder, kListCheckItem);
  if (status != 0) return PrgMcsStatusToError(status);
  return (kinds & kTypeSixKindBit) != 0 ? prg::kDataType : 0;
}

// Each variable class accepts one kind of value: class 0 a real, class 3 a string, class 9 a list;
// other classes are refused. number is taken by value because the conversion below may overwrite
// it.
int StoreSystemVariable(const PrgVarRef& ref, BcdComplex number, const std::uint8_t* expr, int kind) {
  const std::uint16_t token = PrgNameToken(ref.name);
  if (const int code = PrgSystemVariableWritable(token); code != 0) return code;
  switch (PrgSystemVariableClass(token)) {
    case 0: {
      // An expression is accepted if it converts to a number. The conversion works on a local copy
      // because expr is const, and it updates number and kind, so a complex result is still
      // refused by the next test.
      if (kind == kValueExpression) {
        std::uint8_t copy[kPrgExprBytes];
        const std::uint32_t size = PrgStoredSize(expr, kPrgExprBytes);
        if (size == 0) return prg::kDataType;
        std::memcpy(copy, expr, size);
        if (PrgConvertValue(&number, copy, sizeof copy, &kind) != 0) return prg::kDataType;
      }
      if (kind != kValueReal) return prg::kDataType;
      return StoreWhole(kSystemFolder, ref.name, number, expr, kind);
    }
    case 3:
      if (kind != kValueString) return prg::kDataType;
      return StoreWhole(kSystemFolder, ref.name, number, expr, kind);
    case 9:
      if (kind != kValueList) return prg::kDataType;
      if (const int code = CheckStatisticsList(expr); code != 0) return code;
      return StoreWhole(kSystemFolder, ref.name, number, expr, kind);
    default:
      return prg::kDataType;
  }
}

int StoreByKind(const PrgVarRef& ref, const char* folder, const char* name, const BcdComplex& number,
                const std::uint8_t* expr, int kind) {
  switch (ref.kind) {
    case kRefPlain:
      return StoreWhole(folder, name, number, expr, kind);
    case kRefSystem: {
      const int code = StoreSystemVariable(ref, number, expr, kind);
      // The graph side is told only after a store that succeeded.
      if (code == 0) PrgGraph().SeqSelectStored(ref.name);
      return code;
    }
    case kRefSystemElement: {
      // Elements are accepted just for class 9, the class whose whole value is a list, and the
      // write permission is checked before the class.
      const std::uint16_t token = PrgNameToken(ref.name);
      if (const int code = PrgSystemVariableWritable(token); code != 0) return code;
      if (PrgSystemVariableClass(token) != 9) return prg::kDataType;
      return StoreListElement(folder, name, ref.index1, number, expr, kind);
    }
    case kRefSystemMatrixElement:
      return PrgSystemVariableWritable(PrgNameToken(ref.name));
    case kRefElement:
      return StoreListElement(folder, name, ref.index1, number, expr, kind);
    case kRefMatrixElement:
      return StoreMatrixElement(folder, name, ref.index1, ref.index2, number, expr, kind);
    default:
      return prg::kLocked;
  }
}

}  // namespace

// Works in a fixed order: check the value's kind, settle the folder, refuse circular definitions,
// store by reference kind, then notify the graph side. The folder must be settled before the
// circular test, which treats local folders differently.
int PrgStoreValue(const BcdComplex& number, const std::uint8_t* expr, const PrgVarRef& ref, int kind) {
  if (!IsNumber(kind)) {
    if (kind != kValueString && kind != kValueList && kind != kValueMatrix && kind != kValueExpression)
      return prg::kDataType;
    if (expr == nullptr) return prg::kMemory;
  }
  char folder[9] = {};
  char name[9] = {};
  std::memcpy(folder, ref.folder, 9);
  std::memcpy(name, ref.name, 9);
  if (ref.kind == kRefGraphFunction) return prg::kLocked;
  if (ref.kind == kRefSystem || ref.kind == kRefSystemElement || ref.kind == kRefSystemMatrixElement) {
    std::strcpy(folder, kSystemFolder);
  } else if (folder[0] == 0) {
    if (const int status = McsResolveWriteFolder(folder, name); status != 0) return PrgMcsStatusToError(status);
  } else {
    const int status = McsFindItem(folder, name, nullptr, nullptr, nullptr, nullptr);
    // Status '0', item not found, is fine because the store creates the variable; any other status
    // stops here.
    if (status != 0 && status != '0') return PrgMcsStatusToError(status);
  }
  // Storing x+1 into x would make x refer to itself, so it is refused. Numbers contain no names
  // and skip the test, and so do targets in a folder whose name starts with @LOCAL.
  if (!IsNumber(kind) && std::strncmp(folder, "@LOCAL", 6) != 0 && CasExprDependsOn(expr, name) != 0)
    return prg::kCircular;
  const int code = StoreByKind(ref, folder, name, number, expr, kind);
  const bool systemValue = kind == kValueReal || kind == kValueString || kind == kValueExpression;
  const std::uint16_t token = PrgNameToken(name);
  // Lists and complex values do not trigger the update, nor do the names with tokens 0xE45D to
  // 0xE462.
  if (std::strncmp(folder, kSystemFolder, 6) == 0 && systemValue && !(token >= 0xE45D && token <= 0xE462))
    PrgGraph().GraphBroadcastUpdate(0);
  return code;
}
