// The sequence stepper: start terms, first rows, one step, the table and
// the sum of one sequence.

#include "backup/apps/graph/sequence/sequence_table.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/decimal_math/bcd_complex.h"
#include "backup/algebra/kernel/service/cas_service.h"
#include "backup/algebra/kernel/stored/cas_stored_expr.h"
#include "backup/apps/graph/sequence/sequence_definitions.h"
#include "backup/apps/graph/settings/graph_settings.h"
#include "backup/apps/graph/settings/graph_store_items.h"
#include "backup/apps/graph/settings/view_window.h"
#include "backup/apps/graph/view/graph_bcd.h"
#include "backup/memstore/program/prg_function_store.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/system/busy_clock.h"
#include "backup/memstore/system/sys_setup_flags.h"
#include "backup/memstore/tokens/tok_expand.h"
#include "backup/memstore/tokens/tok_statement.h"
#include "backup/memstore/variables/mcs_list_items.h"
#include "backup/shell/shell_break.h"

using namespace graphbcd;

namespace {

// Statuses the stepper returns as positive numbers. FirstRows and Step hand them back negated,
// because their results from 0 up are row counts.
constexpr int kSeqRangeError = 118;
constexpr int kSeqMemory = 4;
constexpr int kSeqNotAllowed = 2;
constexpr int kSeqBreak = 1;
constexpr std::uint8_t kSeqReal = 1;
constexpr std::uint32_t kSeqRealBytes = 12;
constexpr int kSeqUndefinedKind = 18;
constexpr char kSeqResultName[] = "\xE4\x47";
constexpr char kSeqWorkFolder[] = "@APLWORK";
constexpr std::uint16_t kSeqStartVar = 0xE445;
constexpr std::uint16_t kSeqEndVar = 0xE446;
constexpr std::uint16_t kSeqIndexVar = 0xE448;
// The row limit comes on top of kSeqMaxSpan. The span is checked first, while still decimal, so
// that its conversion to int and the + 1 stay small. Only then is the count held to 9999.
constexpr int kSeqMaxRows = 9999;
constexpr int kSeqMaxSpan = 32766;

// Work items by index: running sums of recursive a, b, c, of explicit a,
// b, c, and the n of the next term.
constexpr const char* kSeqWorkItems[] = {"rec_as", "rec_bs", "rec_cs", "rec_eas", "rec_ebs", "rec_ecs", "rec_n"};
// Must match the place of "rec_n" in kSeqWorkItems. The six sums before it are in stepper index
// order, so index - 1 picks the right one.
constexpr int kSeqRecN = 6;

// The high byte goes first: 0xE445 becomes the bytes E4 45 and a terminator, so the caller's
// buffer needs three chars.
void SeqCodeName(std::uint16_t code, char name[3]) {
  name[0] = static_cast<char>(code >> 8);
  name[1] = static_cast<char>(code & 0xFF);
  name[2] = '\0';
}

std::uint16_t SeqTermCode(int letter) { return static_cast<std::uint16_t>(0xE4D1 + letter); }           // a(n)
// The letters lie five codes apart: 0xE439, 0xE43E and 0xE443, the same three that ReadVar accepts
// for two-term kinds.
std::uint16_t SeqNextTermCode(int letter) { return static_cast<std::uint16_t>(0xE439 + 5 * letter); }   // a(n+1)
// Three codes per letter, one for each subscript k from 0 to 2: b with k = 2 gives 0xE449 + 3 + 2
// = 0xE44E.
std::uint16_t SeqStartCode(int letter, int k) { return static_cast<std::uint16_t>(0xE449 + 3 * letter + k); }

// Overwrites a real item in place, or makes it: 0 or 4.
int SeqWriteRealItem(const char* folder, const char* name, const BcdReal& value) {
  // Only an item that already is a 12-byte real can be overwritten in place. A missing one, or one
  // of another type or size, goes through the full item write below.
  if (GraphItemType(folder, name) == kSeqReal && GraphItemSize(folder, name) == kSeqRealBytes) {
    return McsWriteItemBytes(folder, name, 0, kSeqRealBytes, value.bytes) == 0 ? 0 : kSeqMemory;
  }
  return McsWriteItem(folder, name, kSeqReal, kSeqRealBytes, value.bytes) == 0 ? 0 : kSeqMemory;
}

const BcdReal& SeqThirteenDigitLimit() {
  // 10^13, multiplied up from small factors because it does not fit a 32-bit int. It is built on
  // first use and kept.
  static const BcdReal limit = Mul(Int(100000), Mul(Int(100000), Int(1000)));
  return limit;
}

BcdReal SeqUndefined() {
  BcdReal v{};
  BcdMakeUndefined(v);
  return v;
}

// A system real, made with the default when missing: 0 or 4 (also for an
// item of another type under the name, which is refused rather than
// overwritten).
int SeqReadSystemOrMake(std::uint16_t code, int made, BcdReal* value) {
  char name[3];
  SeqCodeName(code, name);
  const int status = GraphReadRealItem("system", name, value);
  if (status == 0) return 0;
  // Status 48 is the one answer that leads to making the default. Any other failure stops here, so
  // an existing item is left as it is.
  if (status != 48) return kSeqMemory;
  *value = Int(made);
  return SeqWriteRealItem("system", name, *value);
}

// The explicit kind also gets 0, so SeqCheckRange lets an explicit run start at n = 0.
int SeqKindFirstIndex(int kind) { return (kind == kSeqNext1 || kind == kSeqTwoTerm1) ? 1 : 0; }

// Finite comes first, so an undefined value is never put through the floor comparison.
bool SeqIsWhole(const BcdReal& v) { return Finite(v) && BcdValEqual(BcdValFloor(v), &v) != 0; }

int SeqRecursiveKindNow() {
  const int type = SysGetSetupFlag(30);
  return kSeqNext0 + ((type >= 0 && type <= 3) ? type : 0);
}

// The kind whose formula item a stepper index reads under a run's kind.
int SeqFormulaKind(int index, int kind) {
  // Stepper indexes 1 to 3 are the recursive a, b, c and 4 to 6 the explicit ones. An explicit
  // formula has one kind whatever the run's kind is.
  if (index > 3) return kSeqExplicit;
  // An explicit run can still meet a recursive index, for example while references are gathered.
  // Its own kind names no recursive formula, so the setup flag decides which one is read.
  return kind == kSeqExplicit || !SeqIsKind(kind) ? SeqRecursiveKindNow() : kind;
}

// The formula of a stepper index under a run's kind as stored, converted
// back to display text.
bool SeqFormulaOf(int index, int kind, std::string* display) {
  if (index < 1 || index > 6) return false;
  std::string tokens;
  // Folds the stepper index back to the letter: 2 and 5 both give sequence 2, and SeqFormulaKind
  // tells the two formulas apart.
  if (SeqQueryDefinition(((index - 1) % 3) + 1, &tokens, nullptr, SeqFormulaKind(index, kind)) == 0) return false;
  std::vector<char> text(kTokLineBytes + 1, '\0');
  if (TokTokensToText(tokens.c_str(), text.data(), nullptr) != 0) return false;
  *display = text.data();
  return true;
}

// One run of the stepper: its kind, mask, range, compiled texts and the
// cells of the table being built.
class SeqStepper {
 public:
  SeqStepper(int kind, std::uint32_t mask, bool sums, int viewMode)
      : kind_(kind), mask_(mask), sums_(sums), width_(SeqGroupWidth(viewMode, sums)) {}

  // Order of a run: Prepare, LoadStartTerms, Allocate, FirstRows, then Step until the rows are
  // full, and WriteTable last if a table is wanted. Prepare reads the bounds FirstRows and Step
  // compare with, and LoadStartTerms sets the terms they read.
  int Prepare();
  int LoadStartTerms();
  int FirstRows();
  int Step(int row, bool writeCells);
  // Every cell starts undefined, so one that no step fills is stored as undefined. Allocate(0, 0)
  // gives a run without cells: the row < rows_ tests then keep all cell writes out.
  void Allocate(int rows, int columns) {
    rows_ = rows;
    columns_ = columns;
    cells_.assign(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns), SeqUndefined());
  }
  // Cells lie row by row, with n in column 0 and the groups of the shown sequences after it. There
  // is no bounds check, so callers test the row first.
  BcdReal& Cell(int row, int column) {
    return cells_[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(column)];
  }
  int WriteTable();
  // The value from the latest Step, for stepper index 1 to 6. It means something only for an index
  // in the mask, after a Step that succeeded.
  const BcdReal& LastValue(int index) const { return last_[index - 1]; }
  BcdReal Term(int letter, bool next);
  int GroupOf(int index) const;
  const BcdReal& Start() const { return start_; }
  const BcdReal& End() const { return end_; }

 private:
  int ReadVar(std::uint16_t code, BcdReal* value);
  int WriteVar(std::uint16_t code, const BcdReal& value);
  int ReadWork(int index, BcdReal* value);
  int WriteWork(int index, const BcdReal& value);
  int Evaluate(int index, BcdReal* value);
  void WriteStartRow(int row, bool second);

  int kind_;
  // The low six bits say which stepper indexes are computed. The show bits say which of them get
  // columns, so a sequence can be computed for another's sake without being shown.
  std::uint32_t mask_;
  bool sums_;
  int width_;
  BcdReal start_{};
  BcdReal end_{};
  int rows_ = 0;
  int columns_ = 0;
  std::vector<BcdReal> cells_;
  // Filled by Prepare at index - 1 for the computed indexes; the others stay empty and are not
  // evaluated.
  std::string tokens_[6];
  BcdReal last_[6]{};
};

int SeqStepper::ReadVar(std::uint16_t code, BcdReal* value) {
  const bool two = SeqIsTwoTerm(kind_);
  // Bounds and start terms may be read under every kind. The current terms need a recursive kind
  // and the n+1 terms a two-term kind; anything else is refused with status 2 before the store is
  // touched.
  const bool always = code == kSeqStartVar || code == kSeqEndVar || (code >= 0xE449 && code <= 0xE454);
  const bool recursive = kind_ != kSeqExplicit && (code == kSeqIndexVar || (code >= 0xE4D1 && code <= 0xE4D3));
  const bool next = two && (code == 0xE439 || code == 0xE43E || code == 0xE443);
  const bool explicitN = kind_ == kSeqExplicit && code == kSeqIndexVar;
  if (!always && !recursive && !next && !explicitN) return kSeqNotAllowed;
  char name[3];
  SeqCodeName(code, name);
  return GraphReadRealItem("system", name, value) == 0 ? 0 : kSeqMemory;
}

int SeqStepper::WriteVar(std::uint16_t code, const BcdReal& value) {
  char name[3];
  SeqCodeName(code, name);
  return SeqWriteRealItem("system", name, value);
}

int SeqStepper::ReadWork(int index, BcdReal* value) {
  if (GraphReadRealItem(kSeqWorkFolder, kSeqWorkItems[index], value) == 0) return 0;
  *value = Int(0);
  return SeqWriteRealItem(kSeqWorkFolder, kSeqWorkItems[index], *value);
}

int SeqStepper::WriteWork(int index, const BcdReal& value) {
  return SeqWriteRealItem(kSeqWorkFolder, kSeqWorkItems[index], value);
}

// The translated formulas in token form, once per run.
int SeqStepper::Prepare() {
  for (int index = 1; index <= 6; ++index) {
    if ((mask_ & (1u << (index - 1))) == 0) continue;
    std::string display;
    // The mask can hold a sequence that is merely referred to. If its formula is missing, the
    // whole run ends here rather than at the first step.
    if (!SeqFormulaOf(index, kind_, &display)) return kSeqMemory;
    std::vector<char> tokens(kTokLineBytes, '\0');
    if (const int code = TokTextToTokens(SeqTranslateFormula(display).c_str(), tokens.data(), nullptr, nullptr);
        code != 0) {
      return code;
    }
    tokens_[index - 1] = tokens.data();
  }
  // The bounds are made as 1 and 5 when missing, the same defaults SeqCheckRange and SeqTableSize
  // use.
  if (const int code = SeqReadSystemOrMake(kSeqStartVar, 1, &start_); code != 0) return code;
  return SeqReadSystemOrMake(kSeqEndVar, 5, &end_);
}

int SeqStepper::Evaluate(int index, BcdReal* value) {
  *value = SeqUndefined();
  BcdComplex number{};
  std::uint8_t* slot = nullptr;
  int error = 0;
  const int result = CasEvalText(tokens_[index - 1].c_str(), &number, &slot, &error, 1);
  int code = 0;
  if (result == kCasEvalError) {
    // A failed evaluation that names no error still has to stop the run, so it is reported as 2
    // instead of passing as 0.
    code = error != 0 ? error : 2;
  } else if (result == kCasEvalExpression) {
    // An answer that stays an expression is no term. What it left in the pool is dropped before
    // the run ends with 32.
    CasAppResetPool();
    code = 32;
  } else if (error != 0) {
    code = error;
  } else if (BcdKindOf(number.re) == BcdKind::True) {
    *value = Int(1);
  } else if (BcdKindOf(number.re) == BcdKind::False) {
    *value = Int(0);
  } else if (BcdComplexKind(number) != 1) {
    code = 17;
  } else {
    *value = number.re;
  }
  // Values without a real answer make an undefined term.
  if (code == 3 || code == 14 || code == 17 || code == 18) return 0;
  // The four codes above return 0 with the value still undefined, as set at the start, and the
  // table goes on. Any other code reaches Step, which negates it and ends the run.
  return code;
}

int SeqStepper::LoadStartTerms() {
  // All three letters are loaded, whatever the mask says, so a formula that names another sequence
  // finds its terms set for this run.
  for (int letter = 0; letter < 3; ++letter) {
    BcdReal first{};
    BcdReal second{};
    const int k = SeqKindFirstIndex(kind_);
    switch (kind_) {
      case kSeqNext0:
      case kSeqNext1:
        // A start value that is missing or unreadable counts as 0 and does not stop the run.
        if (ReadVar(SeqStartCode(letter, k), &first) != 0) first = Int(0);
        if (WriteVar(SeqTermCode(letter), first) != 0 || WriteWork(letter, first) != 0) return kSeqMemory;
        break;
      case kSeqTwoTerm0:
      case kSeqTwoTerm1:
        // Kind 3139 has k = 1, so a1 goes to a(n) and a2 to a(n+1); kind 3138 takes a0 and a1.
        if (ReadVar(SeqStartCode(letter, k), &first) != 0) first = Int(0);
        if (ReadVar(SeqStartCode(letter, k + 1), &second) != 0) second = Int(0);
        // The running sum begins with both start terms, because neither passes through Step, which
        // adds the terms from the third on.
        if (WriteVar(SeqTermCode(letter), first) != 0 || WriteVar(SeqNextTermCode(letter), second) != 0 ||
            WriteWork(letter, Add(first, second)) != 0) {
          return kSeqMemory;
        }
        break;
      default:
        // Explicit sequences have no start terms, so their sums begin at 0 and the first Step adds
        // the first term.
        if (WriteWork(3 + letter, Int(0)) != 0) return kSeqMemory;
        break;
    }
  }
  return 0;
}

// The group of a shown sequence (by letter, recursive or explicit alike):
// as many groups before it as earlier letters are shown.
int SeqStepper::GroupOf(int index) const {
  const int letter = (index - 1) % 3;
  int group = 0;
  for (int l = 0; l < letter; ++l) {
    // With a and c shown and b not, c gets group 1 and its columns follow a's directly. Recursive
    // and explicit forms of one letter share a group.
    if ((mask_ & ((kSeqShowRecursive | kSeqShowExplicit) << l)) != 0) ++group;
  }
  return group;
}

BcdReal SeqStepper::Term(int letter, bool next) {
  BcdReal v = SeqUndefined();
  char name[3];
  SeqCodeName(next ? SeqNextTermCode(letter) : SeqTermCode(letter), name);
  GraphReadRealItem("system", name, &v);
  return v;
}

void SeqStepper::WriteStartRow(int row, bool second) {
  // Also the way out for a run without cells, where rows_ is 0.
  if (row >= rows_) return;
  BcdReal n{};
  ReadWork(kSeqRecN, &n);
  Cell(row, 0) = n;
  for (int letter = 0; letter < 3; ++letter) {
    if ((mask_ & (kSeqShowRecursive << letter)) == 0) continue;
    const int column = GroupOf(letter + 1) * width_ + 1;
    const BcdReal term = Term(letter, second);
    Cell(row, column) = term;
    if (sums_) {
      BcdReal sum = term;
      // For a two-term kind the stored sum already covers both start terms, so it belongs to the
      // second row. The first row's sum is its own term: from 1 and 2 the sums read 1, then 3.
      if (second) ReadWork(letter, &sum);
      Cell(row, column + 1) = sum;
    }
  }
}

// Returns how many rows the start terms filled (0 to 2), or a negated status. It leaves rec_n at
// the index the first Step has to compute.
int SeqStepper::FirstRows() {
  if (WriteWork(kSeqRecN, start_) != 0) return -kSeqMemory;
  // Only starts up to first + 1 matter, at most 2, so a larger start becomes -1 without being
  // converted to int.
  const int d = (SeqIsWhole(start_) && Less(start_, Int(10))) ? BcdValToInt(start_) : -1;
  const auto advance = [this]() {
    BcdReal n{};
    ReadWork(kSeqRecN, &n);
    WriteWork(kSeqRecN, Add(n, Int(1)));
  };
  const auto restart = [this](int n) { WriteWork(kSeqRecN, Int(n)); };
  const bool single = BcdValEqual(start_, &end_) != 0;
  switch (kind_) {
    case kSeqNext0:
    case kSeqNext1: {
      const int first = SeqKindFirstIndex(kind_);
      if (d == first) {
        WriteStartRow(0, false);
        advance();
        return 1;
      }
      // A recursion cannot jump to a later start. For kind 3136 and start 4, n goes back to 1, the
      // steps for 1, 2 and 3 give no row, and the step for 4 fills row 0.
      restart(first + 1);
      return 0;
    }
    case kSeqTwoTerm0:
    case kSeqTwoTerm1: {
      const int first = SeqKindFirstIndex(kind_);
      if (d == first) {
        WriteStartRow(0, false);
        advance();
        // When start and end are equal the table has one row. Going on would count a second row,
        // and SeqTableSum would add a term beyond the end.
        if (single) return 1;
        WriteStartRow(1, true);
        advance();
        return 2;
      }
      // The table starts at the second start term, which is held in the a(n+1) item, so that row
      // is written from there.
      if (d == first + 1) {
        WriteStartRow(0, true);
        advance();
        return 1;
      }
      restart(first + 2);
      return 0;
    }
    // An explicit formula needs no earlier terms, so n stays at the start written above and the
    // first Step gives row 0.
    default: return 0;
  }
}

// Returns 1 when the step made a row, 0 when n is still before the start, or a negated status. The
// caller adds the result to its row count.
int SeqStepper::Step(int row, bool writeCells) {
  BcdReal n{};
  if (ReadWork(kSeqRecN, &n) != 0) return -kSeqMemory;
  // From 10^13 on, n + 1 reads as n in 13 digits: the walk would never
  // arrive (n is a whole number here).
  const BcdReal next = Add(n, Int(1));
  if (!Finite(next) || !Less(n, SeqThirteenDigitLimit())) return -kSeqRangeError;
  const bool due = LessEq(start_, n);
  const int e = kind_ == kSeqExplicit ? 0 : (SeqIsTwoTerm(kind_) ? 2 : 1);
  // The formula gives the term e places after its own n, so n is set back: for a two-term kind and
  // row n = 5 the variable is 3, and a(n+2) yields term 5.
  if (WriteVar(kSeqIndexVar, Sub(n, Int(e))) != 0) return -kSeqMemory;
  for (int index = 1; index <= 6; ++index) {
    if ((mask_ & (1u << (index - 1))) == 0) continue;
    BcdReal v{};
    if (const int code = Evaluate(index, &v); code != 0) return -code;
    last_[index - 1] = v;
    BcdReal sum{};
    // Sums grow on steps before the start as well, so a recursive sum column counts from the first
    // index and not from the first row shown.
    if (sums_ && writeCells) {
      if (ReadWork(index - 1, &sum) != 0) return -kSeqMemory;
      sum = Add(sum, v);
      if (WriteWork(index - 1, sum) != 0) return -kSeqMemory;
    }
    const std::uint32_t show = index <= 3 ? (kSeqShowRecursive << (index - 1)) : (kSeqShowExplicit << (index - 4));
    if (due && writeCells && (mask_ & show) != 0 && row < rows_) {
      const int column = GroupOf(index) * width_ + 1;
      Cell(row, column) = v;
      if (sums_) Cell(row, column + 1) = sum;
    }
  }
  if (due && writeCells && row < rows_) Cell(row, 0) = n;
  // Moved on after all formulas succeeded, so a failed evaluation leaves rec_n at the term that
  // failed.
  if (WriteWork(kSeqRecN, next) != 0) return -kSeqMemory;
  // Every term of the step was evaluated before any shift, so sequences
  // that refer to each other see the previous step's terms.
  if (kind_ != kSeqExplicit) {
    for (int letter = 0; letter < 3; ++letter) {
      if ((mask_ & (kSeqComputeRecursive << letter)) == 0) continue;
      const BcdReal& v = last_[letter];
      if (SeqIsTwoTerm(kind_)) {
        // The old a(n+1) must move into a(n) before the new value replaces it. From 1 and 2 with
        // new term 3 the items become 2 and 3; in the other order both would be 3.
        if (WriteVar(SeqTermCode(letter), Term(letter, true)) != 0 || WriteVar(SeqNextTermCode(letter), v) != 0) {
          return -kSeqMemory;
        }
      } else if (WriteVar(SeqTermCode(letter), v) != 0) {
        return -kSeqMemory;
      }
    }
  }
  return due ? 1 : 0;
}

// The stored form of undefined, padded to whole words.
std::vector<std::uint8_t> SeqUndefinedElement() {
  BcdComplex undefined{};
  BcdMakeUndefined(undefined.re);
  std::uint8_t* stored = nullptr;
  // An empty result means failure; WriteTable turns it into a memory status.
  if (CasConvertStoredNumber(&stored, &undefined, 2) != 0 || stored == nullptr) return {};
  const std::uint16_t exact = CasReadStoredExprSize(stored);
  // Rounds the size up to a multiple of four, 13 to 16 for instance, with zero bytes as filling.
  std::vector<std::uint8_t> padded((exact + 3u) & ~3u, 0);
  std::memcpy(padded.data(), stored, exact);
  // The bytes are copied out before the pool they came from is reset.
  CasAppResetPool();
  return padded;
}

int SeqStepper::WriteTable() {
  // The whole table goes out in one write as plain reals. The loop after it then replaces each
  // cell that is not finite by an undefined element, so the order of the two matters.
  if (McsWriteMatrixElements("system", kSeqResultName, kSeqRealBytes, kSeqReal, cells_.data(),
                             static_cast<std::uint32_t>(cells_.size())) != 0) {
    return kSeqMemory;
  }
  std::vector<std::uint8_t> undefined;
  for (int r = 0; r < rows_; ++r) {
    for (int c = 0; c < columns_; ++c) {
      if (Finite(Cell(r, c))) continue;
      // Built at the first undefined cell and reused for the rest; a table without one does not
      // need it.
      if (undefined.empty()) undefined = SeqUndefinedElement();
      if (undefined.empty() ||
          McsSetMatrixElement("system", kSeqResultName, static_cast<std::uint32_t>(undefined.size()),
                              static_cast<std::uint32_t>(r), static_cast<std::uint32_t>(c), kSeqUndefinedKind,
                              undefined.data()) != 0) {
        return kSeqMemory;
      }
    }
  }
  return 0;
}

// Stores each explicit formula, translated, as the function of nSeq that
// formulas naming a(n)E call.
void SeqStoreExplicitFunctions() {
  for (int letter = 0; letter < 3; ++letter) {
    std::string display;
    if (!SeqFormulaOf(4 + letter, kSeqExplicit, &display)) continue;
    char name[3];
    SeqCodeName(static_cast<std::uint16_t>(0xE4D4 + letter), name);
    McsDeleteItem("system", name);
    int position = 0;
    TokStoreFunction("system", name, "nSeq", SeqTranslateFormula(display).c_str(), 0, &position);
  }
}

// The significant digits of an arithmetic result.
constexpr int kSeqResultDigits = 13;

// a - b of two neighbouring terms, on their own digits and rounded once to
// 13. At an exact half the stored digits cannot choose: the terms' own
// rounding, no longer held, would. The double arithmetic's choice, one of
// the two nearest, is kept there, as it always was.
BcdReal SeqTermDifference(const BcdReal& a, const BcdReal& b) {
  bool tie = false;
  const BcdReal exact = DecimalSub(a, b, kSeqResultDigits, &tie);
  return tie ? Sub(a, b) : exact;
}

void SeqExtraColumns(SeqStepper& s, int rows, int shown, int width, int mode, bool* broken) {
  for (int g = 0; g < shown; ++g) {
    const int v = g * width + 1;
    // The extra column closes the group, after the term and any sum. In mode 1 with sums the width
    // is 3, so group 1 has its term in column 4, its sum in 5 and the difference in 6.
    const int last = (g + 1) * width;
    for (int k = 0; k < rows; ++k) {
      if (k == 0) {
        // The first row has no row before it to compare with.
        s.Cell(0, last) = SeqUndefined();
        if (mode == 3) s.Cell(0, last - 1) = SeqUndefined();
      } else {
        const BcdReal p = s.Cell(k - 1, v);
        const BcdReal c = s.Cell(k, v);
        // Differences and sums on the terms' own digits, rounded once to the
        // 13 of every other result: neighbouring terms nearly cancel, and
        // through doubles their binary residue would stand in the shown
        // digits. The quotient of differences takes them at 15.
        switch (mode) {
          case 1: s.Cell(k, last) = SeqTermDifference(c, p); break;
          case 2: s.Cell(k, last) = Div(c, p); break;
          // The sum of neighbours is taken as c - (-p), so it gets the same single rounding and
          // tie rule as the differences.
          case 4: s.Cell(k, last) = SeqTermDifference(c, BcdValNegate(p)); break;
          default:
            s.Cell(k, last - 1) = SeqTermDifference(c, p);
            // The quotient needs three terms, so it starts at row 2. For terms 1, 3, 7 that row
            // holds the difference 4 and the quotient 4 / 2 = 2.
            s.Cell(k, last) = k == 1 ? SeqUndefined() : Div(DecimalSub(c, p), DecimalSub(p, s.Cell(k - 2, v)));
            break;
        }
      }
      if (ShellPollBreak() != 0) {
        *broken = true;
        return;
      }
    }
  }
}

int SeqCountBits(std::uint32_t bits) {
  int n = 0;
  // Each turn clears the lowest set bit, so binary 101 takes two turns and gives 2.
  for (; bits != 0; bits &= bits - 1) ++n;
  return n;
}

}  // namespace

int SeqGroupWidth(int viewMode, bool sums) {
  const int s = sums ? 1 : 0;
  // One column for the term, one for the sum if wanted, one for modes 1, 2 and 4, and two for mode
  // 3. Any other mode adds none, the same as mode 0.
  switch (viewMode) {
    case 1:
    case 2:
    case 4: return 2 + s;
    case 3: return 3 + s;
    default: return 1 + s;
  }
}

int SeqIsSelected(int index, int kind) {
  if (index < 1 || index > 6) return 0;
  int selection = 0;
  if (SeqQueryDefinition(((index - 1) % 3) + 1, nullptr, &selection, SeqFormulaKind(index, kind)) == 0) return 0;
  return selection;
}

std::uint32_t SeqFormulaRefs(int index, int kind) {
  std::string tokens;
  if (index < 1 || index > 6 ||
      SeqQueryDefinition(((index - 1) % 3) + 1, &tokens, nullptr, SeqFormulaKind(index, kind)) == 0) {
    return 0;
  }
  std::uint32_t refs = 0;
  for (std::size_t at = 0; at < tokens.size();) {
    const auto b = static_cast<unsigned char>(tokens[at]);
    // A byte from 0x80 up starts a two-byte token. Taking both bytes together keeps a second byte
    // from being read as a token of its own, and a lone one at the end is passed over.
    if (b < 0x80 || at + 1 >= tokens.size()) {
      ++at;
      continue;
    }
    const unsigned code = (b << 8) | static_cast<unsigned char>(tokens[at + 1]);
    for (int letter = 0; letter < 3; ++letter) {
      // Bits 0 to 2 of the result mark references to the recursive a, b, c and bits 3 to 5 to the
      // explicit ones, the same places as the compute bits of the mask.
      if (code == 0xE436u + 5u * letter || code == 0xE437u + 5u * letter) refs |= 1u << letter;
      if (code == 0xE455u + letter) refs |= 0x08u << letter;
    }
    at += 2;
  }
  return refs;
}

std::uint32_t SeqComputeMask(int kind) {
  std::uint32_t refs[6];
  for (int i = 1; i <= 6; ++i) refs[i - 1] = SeqFormulaRefs(i, kind);
  for (int i = 0; i < 6; ++i) {
    for (int j = 0; j < 6; ++j) {
      if ((refs[i] & (1u << j)) != 0) refs[i] |= refs[j];
    }
  }
  const bool explicitFamily = kind == kSeqExplicit;
  std::uint32_t mask = 0;
  for (int i = explicitFamily ? 4 : 1; i <= (explicitFamily ? 6 : 3); ++i) {
    // A formula that is not selected adds nothing by itself, but it can still enter the mask
    // through the references of a selected one.
    if (SeqIsSelected(i, kind) == 0) continue;
    // A selected sequence brings its show bit and its compute bit; what it refers to is computed
    // without getting columns.
    mask |= (kSeqShowRecursive << (i - 1)) | (1u << (i - 1)) | refs[i - 1];
  }
  return mask;
}

int SeqCheckRange(int kind) {
  BcdReal start{};
  BcdReal end{};
  if (SeqReadSystemOrMake(kSeqStartVar, 1, &start) != 0 || SeqReadSystemOrMake(kSeqEndVar, 5, &end) != 0) return kSeqMemory;
  if (GraphCheckRange(start) != 0 || GraphCheckRange(end) != 0) return kSeqRangeError;
  // n counts terms: a bound between two indexes names no row.
  if (!SeqIsWhole(start) || !SeqIsWhole(end)) return kSeqRangeError;
  if (BcdValSign(start) < 0 || BcdValSign(end) < 0 || Less(end, start)) return kSeqRangeError;
  if (SeqKindFirstIndex(kind) == 1 && (Less(start, Int(1)) || Less(end, Int(1)))) return kSeqRangeError;
  return 0;
}

int SeqTableSize(bool sums, std::uint32_t mask, int* rows, bool create) {
  *rows = 0;
  BcdReal start{};
  BcdReal end{};
  if (SeqReadSystemOrMake(kSeqStartVar, 1, &start) != 0 || SeqReadSystemOrMake(kSeqEndVar, 5, &end) != 0) return kSeqMemory;
  const BcdReal span = Sub(end, start);
  // Rejects undefined, negative and oversized spans before the conversion to int below.
  if (!Finite(span) || BcdValSign(span) < 0 || Less(Int(kSeqMaxSpan), span)) return kSeqRangeError;
  // Both bounds count: 3 to 7 makes five rows.
  const int count = BcdValToInt(span) + 1;
  if (count > kSeqMaxRows) return kSeqRangeError;
  const int columns = SeqCountBits(mask & kSeqShowBits) * SeqGroupWidth(SeqGetViewMode(), sums);
  // Without a shown sequence there is nothing to tabulate, and the run ends with 4 before a matrix
  // is made.
  if (columns == 0) return kSeqMemory;
  // The + 1 is the column for n. SeqTableSum passes create as false, since it needs the row count
  // but no table.
  if (create && McsCreateMatrix("system", kSeqResultName, kSeqRealBytes, static_cast<std::uint32_t>(count),
                                static_cast<std::uint32_t>(columns + 1), kSeqReal) != 0) {
    return kSeqMemory;
  }
  *rows = count;
  return 0;
}

int SeqTableGenerate() {
  // Comes before any evaluation, because a formula that names a(n)E calls the function stored
  // here.
  SeqStoreExplicitFunctions();
  SysBusyClockStart();
  const int kind = SeqCurrentKind();
  const bool sums = SysGetSetupFlag(7) == 1;
  int mode = SeqGetViewMode();
  // SeqTableSize reads the view mode again without this limit. The sizes still agree, because
  // SeqGroupWidth treats an unknown mode like mode 0.
  if (mode < 0 || mode > 4) mode = 0;
  // The old table goes before the checks, so a run that is refused leaves no outdated result
  // behind.
  McsDeleteItem("system", kSeqResultName);
  const std::uint32_t mask = SeqComputeMask(kind);
  if (const int code = SeqCheckRange(kind); code != 0) return code;
  SeqStepper stepper(kind, mask, sums, mode);
  int rows = 0;
  if (const int code = SeqTableSize(sums, mask, &rows, true); code != 0) return code;
  // From here on the result matrix exists, so every failure or break has to remove it.
  const auto fail = [](int code) {
    McsDeleteItem("system", kSeqResultName);
    return code;
  };
  if (const int code = stepper.Prepare(); code != 0) return fail(code);
  if (const int code = stepper.LoadStartTerms(); code != 0) return fail(code);
  const int shown = SeqCountBits(mask & kSeqShowBits);
  const int width = SeqGroupWidth(mode, sums);
  stepper.Allocate(rows, shown * width + 1);
  int row = stepper.FirstRows();
  if (row < 0) return fail(-row);
  while (row < rows) {
    const int r = stepper.Step(row, true);
    if (r < 0) return fail(-r);
    if (ShellPollBreak() != 0) return fail(kSeqBreak);
    // Steps before the start add 0, so the loop ends after the wanted number of rows, however long
    // the walk to the start was.
    row += r;
  }
  if (mode != 0) {
    bool broken = false;
    // Runs after the loop because each row needs the terms of the rows before it.
    SeqExtraColumns(stepper, rows, shown, width, mode, &broken);
    if (broken) return fail(kSeqBreak);
  }
  if (const int code = stepper.WriteTable(); code != 0) return fail(code);
  return 0;
}

namespace {

// Adds a term to the exact sum; a term that is no whole number below 1E12
// (its 13 digits may be rounded) leaves the sum inexact.
void SeqAddExact(SeqExactSum* exact, const BcdReal& term) {
  // Once one term was inexact the flag stays down and the value no longer changes, so read the
  // value only while whole is set.
  if (exact == nullptr || !exact->whole) return;
  const double v = Finite(term) ? BcdToDouble(term) : 0;
  if (!SeqIsWhole(term) || !(std::fabs(v) < 1e12)) {
    exact->whole = false;
    return;
  }
  // Whole numbers below 10^12 are exact in a double, so the rounding changes nothing, and 9999
  // rows keep the total below 10^16.
  exact->value += std::llround(v);
}

}  // namespace

int SeqTableSum(int index, BcdReal* sum, int start, int end, int kind, SeqExactSum* exact) {
  *sum = Int(0);
  SeqExactSum unused;
  if (exact == nullptr) exact = &unused;
  *exact = SeqExactSum{};
  if (index < 1 || index > 6 || !SeqIsKind(kind)) return kSeqNotAllowed;
  SeqStoreExplicitFunctions();
  char name[3];
  // A negative bound means the stored one is used. A given bound is written to the system item and
  // stays there after the call.
  if (start >= 0) {
    SeqCodeName(kSeqStartVar, name);
    if (SeqWriteRealItem("system", name, Int(start)) != 0) return kSeqMemory;
  }
  if (end >= 0) {
    SeqCodeName(kSeqEndVar, name);
    if (SeqWriteRealItem("system", name, Int(end)) != 0) return kSeqMemory;
  }
  SysBusyClockStart();
  const std::uint32_t show = index <= 3 ? (kSeqShowRecursive << (index - 1)) : (kSeqShowExplicit << (index - 4));
  // The summed sequence is computed too, with what its formula refers to.
  const std::uint32_t mask = SeqComputeMask(kind) | show | (1u << (index - 1)) | SeqFormulaRefs(index, kind);
  if (const int code = SeqCheckRange(kind); code != 0) return code;
  int rows = 0;
  if (const int code = SeqTableSize(false, mask, &rows, false); code != 0) return code;
  SeqStepper stepper(kind, mask, false, 0);
  if (const int code = stepper.Prepare(); code != 0) return code;
  if (const int code = stepper.LoadStartTerms(); code != 0) return code;
  // No cells are needed: the terms come from Term and LastValue, and FirstRows still counts its
  // rows.
  stepper.Allocate(0, 0);
  int row = stepper.FirstRows();
  if (row < 0) return -row;
  // The first rows' terms: the start term and, for two-term kinds, the
  // second; with SqStart = SqEnd only the first.
  if (index <= 3 && row >= 1) {
    // The start terms are read here, before the first Step shifts the items.
    const int letter = index - 1;
    const int d = BcdValToInt(stepper.Start());
    // When the range starts at the second index, its first term is in the a(n+1) item. For kind
    // 3138 and start 1 the sum begins with a1, and a0 is left out.
    const bool secondOnly = SeqIsTwoTerm(kind) && d == SeqKindFirstIndex(kind) + 1;
    *sum = stepper.Term(letter, secondOnly);
    SeqAddExact(exact, *sum);
    if (row == 2) {
      const BcdReal second = stepper.Term(letter, true);
      *sum = Add(*sum, second);
      SeqAddExact(exact, second);
    }
  }
  while (row < rows) {
    const int r = stepper.Step(row, false);
    if (r < 0) return -r;
    // A step before the start returns 0; its value served the recursion and is not part of the
    // sum.
    if (r == 1) {
      *sum = Add(*sum, stepper.LastValue(index));
      SeqAddExact(exact, stepper.LastValue(index));
    }
    if (ShellPollBreak() != 0) return kSeqBreak;
    row += r;
  }
  return 0;
}
