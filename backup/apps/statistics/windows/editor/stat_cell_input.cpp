/*
 * Turns typed text into a list name, an element or a column formula, and turns a cell back into
 * the text to edit. StatCommitCell picks the path by row; data and formula text is converted to
 * tokens, evaluated by the CAS and stored only if the result has a fitting kind and lies in the
 * real range. A second, decimal evaluation finds overflows that the exact result hides. The
 * dialogs installed through StatSetCellDialogs and the flag for the open redefine question are
 * shared by the whole module. A dropped matrix takes its own path through a work variable into the
 * system lists.
 */
#include "backup/apps/statistics/windows/editor/stat_cell_input.h"

#include <cstring>
#include <vector>

#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/decimal_math/bcd_complex.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/service/cas_service.h"
#include "backup/algebra/kernel/stored/cas_stored_expr.h"
#include "backup/apps/statistics/calc/items/stat_list_cal.h"
#include "backup/apps/statistics/calc/items/stat_list_slots.h"
#include "backup/apps/statistics/windows/values/stat_value_holder.h"
#include "backup/core/stat_items.h"
#include "backup/memstore/store/mcs_folders.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/system/busy_clock.h"
#include "backup/memstore/system/sys_setup_flags.h"
#include "backup/memstore/variables/mcs_list_items.h"
#include "backup/memstore/text/calc_text.h"
#include "backup/memstore/tokens/tok_expand.h"
#include "backup/memstore/tokens/tok_name_table.h"
#include "backup/memstore/tokens/tok_statement.h"
#include "backup/program/prg_var_ref.h"

namespace statwin {

namespace {

// Its members may be null, so each use tests the pointer first.
StatCellDialogs g_dialogs;
bool g_redefineOpen = false;

// These type numbers are compared both with the type of a stored expression and with the type of
// an item in the variable store.
constexpr std::uint8_t kListType = 10;
constexpr std::uint8_t kMatrixType = 12;

bool SlotNamesList(int column, char folder[9], char name[9]) { return statcalc::ListSysGetSlot(column, folder, name) != 0; }

// Token form of the typed text; 0 or the conversion's code with *caret.
std::uint16_t ToTokens(const std::string& text, std::vector<char>& tokens, int* caret) {
  // One byte more than a full token line, all zero, so the text stays terminated. Callers rely on
  // this when they take strlen of the buffer.
  tokens.assign(kTokLineBytes + 1, 0);
  int consumed = 0;
  const int e = TokTextToTokens(text.c_str(), tokens.data(), nullptr, &consumed);
  if (e != 0) {
    *caret = consumed;
    return static_cast<std::uint16_t>(e);
  }
  return 0;
}

// Owns the pool block in stored and frees it at the end of the scope, so early returns need no
// cleanup. Pass it by reference: a copy would free the same block twice.
struct Evaluated {
  int kind = kCasEvalError;
  BcdComplex number{};
  std::uint8_t* stored = nullptr;  // pool block
  int error = 0;
  ~Evaluated() {
    if (stored != nullptr) CasFree(stored);
  }
};

void Evaluate(const char* tokens, Evaluated& out) {
  // Setup flag 4 chooses the decimal evaluation (1) over the exact one (0). The callers that store
  // a list or a matrix pass the same choice to the store call.
  out.kind = CasEvalText(tokens, &out.number, &out.stored, &out.error, SysGetSetupFlag(4) != 0 ? 1 : 0);
}

void ClearFormula(int column) { statcalc::ListCalSet(column, nullptr); }

// Binds the slot to the named list, creating the list first when the parser answers 1. The formula
// is cleared only after the slot is set, since it belonged to the list shown before; a failure
// with 4 keeps it. A cancelled redefine question counts as success and changes nothing.
std::uint16_t CommitName(int column, const std::string& text) {
  char folder[9] = {}, name[9] = {};
  std::uint16_t error = 0;
  switch (StatParseListName(text, folder, name, &error)) {
    case 0:
      if (!statcalc::ListSysSetSlot(column, folder, name)) return 4;
      ClearFormula(column);
      return 0;
    case 1:
      if (!statcalc::StatCreateEmptyList(folder, name)) return 4;
      if (!statcalc::ListSysSetSlot(column, folder, name)) return 4;
      ClearFormula(column);
      return 0;
    case 3:
      return 32;
    case 4:
      return 0;
    default:
      return error != 0 ? error : 33;
  }
}

constexpr std::uint16_t kOverflow = 15;

bool OutOfRealRange(const BcdComplex& z) {
  for (const BcdReal* part : {&z.re, &z.im}) {
    // Only finite parts are tested. An undefined or infinite part is not out of range here;
    // undefined values are left to DecimalInstead.
    if (BcdKindOf(*part) == BcdKind::Finite && !BcdInRealRange(*part)) return true;
  }
  return false;
}

// An exact value that no decimal real holds comes back undefined without a
// code: a literal beyond the range (1E500) or a computed one ((1E-100)^4 is
// 1/10^400). The decimal evaluation of the text decides: Overflow refuses
// the input (0, else), its number in range replaces the stand-in, anything
// else keeps the undefined value (0/0 is undefined either way).
std::uint16_t DecimalInstead(const char* tokens, BcdComplex& number) {
  if (BcdKindOf(number.re) != BcdKind::Undefined) return 0;
  Evaluated decimal;
  decimal.kind = CasEvalText(tokens, &decimal.number, &decimal.stored, &decimal.error, 1);
  if (decimal.kind == kCasEvalError) return decimal.error == kOverflow ? kOverflow : 0;
  if (decimal.kind != kCasEvalNumber) return 0;
  // A number that comes with a code counts as overflow too, whatever the code is.
  if (decimal.error != 0 || OutOfRealRange(decimal.number)) return kOverflow;
  // Only kinds 1 and 2 replace the caller's number; any other kind, such as an undefined result,
  // leaves it as it was.
  if (BcdComplexKind(decimal.number) == 1 || BcdComplexKind(decimal.number) == 2) number = decimal.number;
  return 0;
}

// A decimal list's element beyond the real range.
bool ElementBeyondTheRange(const char* folder, const char* name, std::uint32_t index) {
  std::uint32_t size = 0;
  std::uint8_t* data = nullptr;
  int kind = 0;
  if (McsLocateListElement(folder, name, index, &size, &data, &kind) != 0 || data == nullptr) return false;
  BcdComplex z{};
  // A real takes 12 bytes, a complex number 24, with the real part first. The size is tested
  // before the copy, and elements of other kinds, such as expressions, count as within the range.
  if (kind == 1 && size >= 12) {
    std::memcpy(z.re.bytes, data, 12);
  } else if (kind == 2 && size >= 24) {
    std::memcpy(z.re.bytes, data, 12);
    std::memcpy(z.im.bytes, data + 12, 12);
  } else {
    return false;
  }
  return OutOfRealRange(z);
}

// A column formula's list holds no value beyond the range either: the
// exact list keeps such a value as an exact number (1000·1E300 as the
// integer 10^303), which no cell or calculation can take as a real. The
// decimal evaluation, stored in a work list, shows it.
bool FormulaOverflows(const char* tokens) {
  // Evaluates in decimal whatever setup flag 4 says, because this result serves only as a check
  // and is never written to the column's list.
  Evaluated decimal;
  decimal.kind = CasEvalText(tokens, &decimal.number, &decimal.stored, &decimal.error, 1);
  if (decimal.error == kOverflow) return true;
  if (decimal.kind != kCasEvalExpression || decimal.stored == nullptr ||
      CasStoredExprVarType(decimal.stored) != kListType) {
    return false;
  }
  constexpr const char* kFolder = "@APLWORK";
  constexpr const char* kCheck = "sta_chk";
  bool beyond = false;
  if (CasStoreListVariable(kFolder, kCheck, decimal.stored, 1) == 0) {
    std::uint32_t count = 0;
    if (McsGetListHeader(kFolder, kCheck, nullptr, nullptr, nullptr, nullptr, &count) == 0) {
      // Stops at the first element beyond the range. The index starts at 0 here, unlike the row
      // numbers of the editor.
      for (std::uint32_t i = 0; i < count && !beyond; ++i) beyond = ElementBeyondTheRange(kFolder, kCheck, i);
    }
  }
  // Runs after a failed store as well, so no work list is left in the folder.
  McsDeleteItem(kFolder, kCheck);
  return beyond;
}

// Stores one element. Numbers go in as real or complex values, other expressions in stored form,
// and a list or matrix is refused with 32 because a cell holds a single value. Nothing is written
// before the last check has passed, so a failed commit leaves the cell's old value.
std::uint16_t CommitData(int column, int row, const std::string& text, int* caret) {
  std::vector<char> tokens;
  if (std::uint16_t e = ToTokens(text, tokens, caret)) return e;
  Evaluated v;
  Evaluate(tokens.data(), v);
  StatValueHolder holder;
  if (v.kind == kCasEvalNumber) {
    // A number outside the real range must not be stored as the stand-in
    // the engine answers with (0, undefined, or the literal's own digits):
    // the commit fails with Overflow and the typed text stays.
    if (v.error != 0) return static_cast<std::uint16_t>(v.error);
    if (BcdComplexKind(v.number) == 240) return 32;
    if (OutOfRealRange(v.number)) return kOverflow;
    // May replace the number, so it has to run before the test below that chooses between real and
    // complex.
    if (const std::uint16_t e = DecimalInstead(tokens.data(), v.number)) return e;
    if (BcdComplexKind(v.number) == 2) {
      holder.SetComplex(v.number);
    } else {
      holder.SetReal(statcalc::Real(v.number.re));
    }
    return StatSlotPutValue(column, row, holder) ? 0 : 4;
  }
  if (v.kind == kCasEvalExpression && v.stored != nullptr) {
    const int type = CasStoredExprVarType(v.stored);
    if (type == kListType || type == kMatrixType) return 32;
    // The holder is used up before v goes out of scope and frees the stored block.
    holder.SetText(v.stored, true, CasReadStoredExprSize(v.stored));
    // A value that cannot be written is a failed commit: the text stays.
    return StatSlotPutValue(column, row, holder) ? 0 : 4;
  }
  if (v.kind == kCasEvalError) return static_cast<std::uint16_t>(v.error != 0 ? v.error : 32);
  return 32;
}

// Fills the slot's list with the result of the formula and remembers the typed text. A slot that
// names no list accepts the text and does nothing.
std::uint16_t CommitFormula(int column, const std::string& text, int* caret) {
  char folder[9], name[9];
  if (!SlotNamesList(column, folder, name)) return 0;
  std::vector<char> tokens;
  if (std::uint16_t e = ToTokens(text, tokens, caret)) return e;
  // The access word only opens its dialog on the way; the text is then evaluated like any other
  // formula.
  if (StatIsNumberBaseWord(tokens.data()) && g_dialogs.runNumberBase != nullptr) g_dialogs.runNumberBase();
  Evaluated v;
  Evaluate(tokens.data(), v);
  // Beyond the range the exact answer may be an error of its own (Invalid
  // Data Type for list1*1E10 with 1E300 in list1): Overflow names it.
  if (FormulaOverflows(tokens.data())) return kOverflow;
  if (v.kind == kCasEvalNumber) return 32;
  if (v.kind == kCasEvalExpression && v.stored != nullptr) {
    if (CasStoredExprVarType(v.stored) != kListType) return 32;
    // The list is stored first, and the formula is remembered only when that worked, so a refused
    // result does not replace the column's earlier formula.
    if (const CasErrorCode e = CasStoreListVariable(folder, name, v.stored, SysGetSetupFlag(4) != 0 ? 1 : 0)) {
      return static_cast<std::uint16_t>(e);
    }
    // Keeps the typed text, not the tokens, because StatEntryText hands it back to the entry line
    // as it is.
    return statcalc::ListCalSet(column, text.c_str()) ? 0 : 4;
  }
  return static_cast<std::uint16_t>(v.error != 0 ? v.error : 32);
}

}  // namespace

void StatSetCellDialogs(const StatCellDialogs& dialogs) { g_dialogs = dialogs; }

bool StatRedefineQuestionOpen() { return g_redefineOpen; }

std::string StatEntryPrefix(int row, bool slotEmpty) {
  if (row == kStatNameRow) return "list=";
  if (slotEmpty) return std::string();
  if (row >= kStatCalRow) return "Cal=";
  // Pads the row number to four places: row 42 gets two spaces and gives "[  42]=", row 1234 gets
  // none.
  const int spaces = row < 10 ? 3 : row < 100 ? 2 : row < 1000 ? 1 : 0;
  return "[" + std::string(static_cast<size_t>(spaces), ' ') + std::to_string(row) + "]=";
}

// An empty slot gives an empty text on every row, and so does a data row whose value cannot be
// read.
std::string StatEntryText(int column, int row) {
  char folder[9], name[9];
  if (!SlotNamesList(column, folder, name)) return std::string();
  if (row == kStatNameRow) {
    // The slot keeps the name in token form, so it has to be expanded before it is shown.
    std::vector<char> shown(kTokLineBytes, 0);
    if (TokTokensToText(name, shown.data(), nullptr) != 0) shown[0] = '\0';
    // Names in "system" are shown without a folder; any other name gets its folder in front, as in
    // main\abc, so that committing the unchanged text finds the same list again.
    if (TxtCompareNoCase(folder, "system") == 0) return shown.data();
    return std::string(folder) + "\\" + shown.data();
  }
  if (row >= kStatCalRow) {
    char formula[kTokLineBytes];
    return statcalc::ListCalGet(column, formula, sizeof formula) ? formula : std::string();
  }
  StatValueHolder holder;
  if (!StatListGetValue(folder, name, row, holder)) return std::string();
  return holder.DisplayText();
}

bool StatIsNumberBaseWord(const char* tokens) { return tokens != nullptr && TxtCompareNoCase(tokens, "QUILT4") == 0; }

// Does more than parse: when the user agrees to redefine a variable, it deletes that variable and
// answers 1, so that the caller creates the list. On answer 2 the folder and name may already be
// partly filled and must not be used.
int StatParseListName(const std::string& text, char folder[9], char name[9], std::uint16_t* error) {
  *error = 0;
  folder[0] = name[0] = '\0';
  std::vector<char> tokens;
  int caret = -1;
  if (std::uint16_t e = ToTokens(text, tokens, &caret)) {
    *error = e;
    return 2;
  }
  PrgVarRef ref{};
  if (const int e = PrgParseVarRef(tokens.data(), static_cast<int>(std::strlen(tokens.data())), &ref, kUsageStore, false)) {
    *error = static_cast<std::uint16_t>(e);
    return 2;
  }
  // A folder typed by the user must already exist; it is not created here. Without a typed folder
  // the test is skipped.
  if (ref.folder[0] != '\0' && McsFindFolder(ref.folder, nullptr, nullptr) != 0) {
    *error = 111;
    return 2;
  }
  // A system name must already exist and be a list. It cannot be created or redefined from the
  // name row.
  if (ref.kind == kRefSystem) {
    std::strcpy(folder, "system");
    std::memcpy(name, ref.name, 9);
    std::uint8_t type = 0;
    if (McsFindItem("system", name, &type, nullptr, nullptr, nullptr) != 0) {
      *error = 33;
      return 2;
    }
    if (type != kListType) {
      *error = 47;
      return 2;
    }
    return 0;
  }
  if (ref.kind != kRefPlain) {
    *error = 47;
    return 2;
  }
  std::memcpy(folder, ref.folder, 9);
  std::memcpy(name, ref.name, 9);
  folder[8] = name[8] = '\0';
  if (folder[0] == '\0') {
    char current[8] = {};
    McsGetCurrentFolder(current, nullptr, nullptr);
    std::memcpy(folder, current, 8);
    folder[8] = '\0';
    // Without a typed folder the current folder wins. "library" is taken only when the name is
    // missing in the current folder and present there; a name found in neither stays in the
    // current folder, where the new list is then created.
    if (McsFindItem(folder, name, nullptr, nullptr, nullptr, nullptr) != 0 &&
        McsFindItem("library", name, nullptr, nullptr, nullptr, nullptr) == 0) {
      std::strcpy(folder, "library");
    }
  }
  // A plain word can also be the spelling of a system variable. Its two-byte code becomes the
  // name, high byte first: 0xE45D gives the bytes E4 5D, the name SplitStatMat uses for its first
  // list.
  if (const std::uint16_t code = TokLookupName(name); code >= 0x100) {
    name[0] = static_cast<char>(code >> 8);
    name[1] = static_cast<char>(code & 0xFF);
    name[2] = '\0';
    std::strcpy(folder, "system");
    std::uint8_t type = 0;
    if (!StatSysVarFind(code, &type)) return 2;  // error 0: 33
    return type == kListType ? 0 : 3;
  }
  std::uint8_t type = 0;
  if (McsFindItem(folder, name, &type, nullptr, nullptr, nullptr) != 0) return 1;
  if (type == kListType) return 0;
  std::uint8_t flags = 0;
  // Tested before the question, so the user is not asked about a variable that may not be
  // replaced.
  if (McsGetItemFlags(folder, name, &flags) == 0 && (flags & 1) != 0) {
    *error = 47;
    return 2;
  }
  // Set only while the question runs, since the editor can be activated again during that time and
  // asks StatRedefineQuestionOpen whether to leave its state alone.
  g_redefineOpen = true;
  const int answer = g_dialogs.confirmRedefine != nullptr ? g_dialogs.confirmRedefine() : 1003;
  g_redefineOpen = false;
  if (answer != 1002) return 4;
  McsDeleteItem(folder, name);
  return 1;
}

std::uint16_t StatCommitCell(int column, int row, const std::string& text, int* caret) {
  *caret = -1;
  // Empty text clears the slot and its formula on the name row and only the formula on the Cal
  // row. On a data row it does nothing, so the element keeps its value.
  if (text.empty()) {
    if (row == kStatNameRow) {
      statcalc::ListSysClearSlot(column);
      ClearFormula(column);
    } else if (row >= kStatCalRow) {
      ClearFormula(column);
    }
    return 0;
  }
  SysBusyClockStart();
  // The name row is exempt: a read-only list may be taken out of its slot by naming another one,
  // as this does not change its elements.
  if (row != kStatNameRow && statcalc::ListSysIsSlotReadOnly(column)) return 47;
  if (row == kStatNameRow) return CommitName(column, text);
  if (row >= kStatCalRow) return CommitFormula(column, text, caret);
  return CommitData(column, row, text, caret);
}

namespace {

// Element (row, column) of @APLWORK\_STATMAT into element `row` of the
// list: reals and complex numbers by value, strings and stored
// expressions as they are; any other kind, or a failed write, is 4.
std::uint16_t CopyMatrixElement(std::uint32_t row, std::uint32_t column, const char* list) {
  std::uint32_t size = 0;
  std::uint8_t* data = nullptr;
  int kind = 0;
  if (McsLocateMatrixElement("@APLWORK", "_STATMAT", row, column, &size, &data, &kind) != 0 || data == nullptr) return 4;
  StatValueHolder holder;
  if (kind == 1 && size >= 12) {
    statcalc::Real value;
    std::memcpy(value.v.bytes, data, 12);
    holder.SetReal(value);
  } else if (kind == 2 && size >= 24) {
    BcdComplex value{};
    std::memcpy(value.re.bytes, data, 12);
    std::memcpy(value.im.bytes, data + 12, 12);
    holder.SetComplex(value);
  } else if (kind == 5 || kind == 18) {
    // Kind 18 is passed on as a stored expression, kind 5 as a string.
    if (!holder.SetText(data, kind == 18, size)) return 4;
  } else {
    return 4;
  }
  // Matrix rows count from 0 and list rows from 1, hence the added 1.
  return StatListPutValue("system", list, static_cast<int>(row) + 1, holder) ? 0 : 4;
}

std::uint16_t SplitStatMat() {
  std::uint32_t rows = 0, columns = 0;
  if (McsGetMatrixDims("@APLWORK", "_STATMAT", nullptr, nullptr, nullptr, nullptr, &rows, &columns) != 0) return 4;
  // Comes before the first delete, so a matrix that is too wide leaves all the system lists as
  // they were.
  if (columns > 6) return 9;
  for (std::uint32_t i = 0; i < columns; ++i) {
    // The second byte counts up with the column: column 0 gives E4 5D (list1), column 5 gives E4
    // 62 (list6). A matrix of two columns replaces only list1 and list2.
    const char list[3] = {static_cast<char>(0xE4), static_cast<char>(0x5D + i), '\0'};
    McsDeleteItem("system", list);
    if (McsCreateList("system", list, 12, 0, 1) != 0) return 4;
    for (std::uint32_t j = 0; j < rows; ++j) {
      // An error ends the split at once. The lists of earlier columns keep their new content, and
      // this one holds the rows copied so far.
      if (const std::uint16_t e = CopyMatrixElement(j, i, list)) return e;
    }
  }
  return 0;
}

}  // namespace

std::uint16_t StatDropMatrixText(const std::string& text) {
  std::vector<char> tokens;
  int caret = 0;
  // Text that cannot be converted counts as no matrix, so the drop gives 0 and the conversion's
  // code is not passed on.
  if (ToTokens(text, tokens, &caret) != 0) return 0;
  Evaluated v;
  Evaluate(tokens.data(), v);
  if (v.kind != kCasEvalExpression || v.stored == nullptr || CasStoredExprVarType(v.stored) != kMatrixType) return 0;
  // Removes a work matrix left from before, so that the store starts with a free name.
  McsDeleteItem("@APLWORK", "_STATMAT");
  if (CasStoreMatrixVariable("@APLWORK", "_STATMAT", v.stored, SysGetSetupFlag(4) != 0 ? 1 : 0) != 0) return 4;
  // The result is held back so that the work matrix is deleted whether the split worked or not.
  const std::uint16_t e = SplitStatMat();
  McsDeleteItem("@APLWORK", "_STATMAT");
  return e;
}

}  // namespace statwin
