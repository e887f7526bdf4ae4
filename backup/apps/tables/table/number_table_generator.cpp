// Collecting the number table's column sources and generating FResult.

#include "backup/apps/tables/table/number_table_generator.h"
#include "backup/apps/graph/view/graph_exact_decimal.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "backup/apps/graph/editor/graph_function_items.h"
#include "backup/apps/graph/settings/graph_settings.h"
#include "backup/apps/graph/settings/graph_store_items.h"
#include "backup/apps/graph/settings/view_window.h"
#include "backup/apps/graph/view/graph_bcd.h"
#include "backup/apps/graph/view/graph_engine_slope.h"
#include "backup/apps/graph/view/graph_fixed_digits.h"
#include "backup/apps/graph/view/graph_settled_value.h"
#include "backup/apps/graph/view/graph_slopes.h"
#include "backup/apps/graph/view/graph_trace_eval.h"
#include "backup/apps/graph/view/graph_view.h"
#include "backup/framework/bridge/app_bridge.h"
#include "backup/framework/bridge/app_text_eval.h"
#include "backup/framework/bridge/expression_handle.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/system/busy_clock.h"
#include "backup/memstore/system/sys_setup_flags.h"
#include "backup/memstore/variables/mcs_list_items.h"

using namespace graphbcd;

namespace {

// These codes travel unchanged from the fill routines through Generate to its caller, so their
// values are part of the interface described in the header.
constexpr int kRangeError = 118;
// Besides a matrix that cannot be created or written, this code also reports a list that is not
// named or cannot be found.
constexpr int kMemory = 4;
constexpr int kDimension = 9;
constexpr int kArgumentType = 43;
constexpr std::uint32_t kElementBytes = 12;
constexpr int kRealKind = 1;
constexpr char kTable[] = "\xE4\x2F";  // FResult
// Upper limit given to the step count. The tighter kTableMaxRows test comes afterwards and gives
// the same range error.
constexpr int kMaxQuotient = 32766;
// The one evaluation code that does not end a generation: FillRow turns it into error cells.
constexpr int kOverflow = 15;

// Looks for a real "|" character, not a byte that merely has its value. A byte from 0xE0 up leads
// a two-byte character, so in E5 7C the 7C is skipped with its lead. A lead byte with nothing
// after it is not skipped, which keeps the loop from stepping over the terminator. Null text has
// no bar.
bool HasBar(const char* text) {
  for (const char* p = text; p != nullptr && *p != '\0'; ++p) {
    const auto b = static_cast<unsigned char>(*p);
    if (b >= 0xE0 && p[1] != '\0') {
      ++p;
      continue;
    }
    if (b == '|') return true;
  }
  return false;
}

// The value is made undefined before the read, whose result is not checked, so a read that stores
// nothing leaves an undefined value and not blank bytes.
BcdReal ReadSystem(std::uint16_t code) {
  BcdReal v{};
  BcdMakeUndefined(v);
  GraphReadSystemReal(code, &v);
  return v;
}

// A value cell as Main works f|x=s (GraphSettleTrigValue).
int ExactCell(const std::string& tokenText, const char* variable, const BcdReal& at, BcdReal* value) {
  // With no text there is nothing to rework: the caller's value stays as the graph engine gave it
  // and counts as success.
  if (tokenText.empty()) return 0;
  return GraphSettleTrigValue(GraphEngineText(tokenText), variable, at, value);
}

// A type outside 0 to 3 gives 0, which CollectSources takes to mean that there is nothing to
// collect.
std::uint32_t FlagsOfTableType(int type) {
  switch (type) {
    case 0: return 0x108;
    case 1: return 0x409;
    case 2: return 0x40A;
    case 3: return 0x208;
    default: return 0;
  }
}


}  // namespace

// kItemParam counts only together with kItemPolar. A parametric source thus takes 2 columns, or 5
// with derivatives, while a plain function takes 1 or 2. FillSource, IsDerivativeColumn and
// Recount all rely on these widths, so a change here must be made in each of them.
int NumberTableGenerator::ColumnsPerSource(std::uint32_t flags, bool derivatives) {
  const bool polar = (flags & kItemPolar) != 0;
  const bool param = polar && (flags & kItemParam) != 0;
  if (!derivatives) return param ? 2 : 1;
  if (!polar) return 2;
  return param ? 5 : 3;
}

void NumberTableGenerator::AddSource(std::unique_ptr<GraphPlotItem> source) {
  // A source that is null or one too many is dropped without notice; the unique_ptr taken by value
  // frees it.
  if (SourceCount() >= kTableMaxSources || source == nullptr) return;
  sources_.push_back(std::move(source));
}

void NumberTableGenerator::ClearSources() {
  while (!sources_.empty()) sources_.pop_back();
}

void NumberTableGenerator::CollectSources() {
  const int type = SysGetSetupFlag(31);
  // Relies on the plot kinds being numbered from kPlotY in the same order as the values of setup
  // flag 31.
  const int wanted = kPlotY + type;
  // Cleared before the type is tested, so an unsupported type leaves an empty set and not the
  // previous sources.
  ClearSources();
  const std::uint32_t flags = FlagsOfTableType(type);
  if (flags == 0) return;
  const int sheet = GraphGetActiveSheet();
  for (int i = 1; i <= 20; ++i) {
    // Each sheet owns twenty consecutive function numbers: slot 3 of sheet 1 is function 23.
    const int n = i + 20 * sheet;
    const char* body1 = nullptr;
    const char* body2 = nullptr;
    GraphFunctionAttr attr;
    if (GraphFindFunction(n, &body1, &body2, &attr) == 0) continue;
    if (attr.kind != wanted || attr.selected != 1) continue;
    if (wanted == kPlotParam) {
      if (HasBar(body1) || HasBar(body2)) return;
      AddSource(GraphPlotItem::FromTexts(flags, body1 != nullptr ? body1 : "", body2 != nullptr ? body2 : "", n, 0));
    } else {
      if (HasBar(body1)) return;
      AddSource(GraphPlotItem::FromText(flags, body1 != nullptr ? body1 : "", n, 0));
    }
  }
}

int NumberTableGenerator::FixedDigits(int row, int column, const BcdReal& value) const {
  if (!GraphMayShowFalseZeros(value)) return 0;
  // The remembered count is good only for the exact value it was stored with, so the bytes are
  // compared as well as the position. A recount of 0 is remembered too, which keeps a cell without
  // a count from being evaluated at each display.
  auto found = fixed_.find({row, column});
  if (found == fixed_.end() || std::memcmp(found->second.first.bytes, value.bytes, sizeof value.bytes) != 0) {
    // The count lives only in memory: a stored table shown again would
    // read its rounding zeros as digits.
    found = fixed_.insert_or_assign({row, column}, std::pair{value, Recount(row, column, value)}).first;
  }
  return GraphShowsFalseZeros(value, found->second.second) ? found->second.second : 0;
}

// The first source's flags decide the layout for the whole table, so the sources must all be of
// one kind. For polar sources, 3 columns each, column 6 gives k = 4 / 3 = 1 and within = 4 % 3 =
// 1: the second source's dr, a derivative.
bool NumberTableGenerator::IsDerivativeColumn(int column) const {
  if (!derivatives_ || SourceCount() == 0 || column < 2) return false;
  const std::uint32_t flags = Source(0).flags;
  const int perSource = ColumnsPerSource(flags, true);
  const int k = (column - 2) / perSource;
  const int within = (column - 2) % perSource;
  if (k >= SourceCount()) return false;
  // y=f(x) and x=f(y): value, slope; r=f(theta): r, dr, dy/dx; parametric:
  // x, y, dx/dt, dy/dt, dy/dx.
  return (flags & kItemPolar) != 0 && (flags & kItemParam) != 0 ? within >= 2 : within >= 1;
}

int NumberTableGenerator::Recount(int row, int column, const BcdReal& value) const {
  std::uint32_t rows = 0;
  std::uint32_t columns = 0;
  // The stored matrix must have the width the present sources would give, or its columns cannot be
  // matched to them. Two functions with slopes need 1 + 2 * 2 = 5 columns; any other width means
  // no count.
  if (!IsDerivativeColumn(column) ||
      McsGetMatrixDims("system", kTable, nullptr, nullptr, nullptr, nullptr, &rows, &columns) != 0 ||
      row < 1 || static_cast<std::uint32_t>(row) > rows ||
      static_cast<int>(columns) != 1 + ColumnsPerSource(Source(0).flags, true) * SourceCount()) {
    return 0;
  }
  std::uint32_t size = 0;
  std::uint8_t* data = nullptr;
  int kind = 0;
  // Column index 0 holds the row's independent value. The size is tested before the copy so that a
  // short element is never read past its end.
  if (McsLocateMatrixElement("system", kTable, static_cast<std::uint32_t>(row - 1), 0, &size, &data, &kind) != 0 ||
      kind != kRealKind || size < sizeof(BcdReal::bytes)) {
    return 0;
  }
  BcdReal x{};
  std::memcpy(x.bytes, data, sizeof x.bytes);
  // A row whose independent value is not finite has no point at which to work out a slope.
  if (!Finite(x)) return 0;
  const std::uint32_t flags = Source(0).flags;
  const int perSource = ColumnsPerSource(flags, true);
  const GraphPlotItem& source = Source((column - 2) / perSource);
  const int within = (column - 2) % perSource;
  // The same angle setting that FillSource passes; if it has changed since the table was filled, a
  // slope may come out different and then fails the comparison at the end.
  const int angle = SysGetSetupFlag(2);
  GraphCompileScope compiled;
  // A display must not move the trace point, nor mark the store changed
  // (the window would take that for a reason to generate again).
  GraphQuietTraceScope quiet;
  GraphSlopes s;
  BcdReal shown{};
  int digits = 0;
  int code = 0;
  if ((source.flags & (kItemY | kItemX)) != 0) {
    code = GraphSlopeFromPoint(source, x, 0, &s);
    // A source giving x in terms of y shows dx/dy as its slope; the others of this group show
    // dy/dx.
    const bool xFunction = (source.flags & kItemX) != 0;
    shown = xFunction ? s.dxdy : s.dydx;
    digits = xFunction ? s.dxdyDigits : s.dydxDigits;
  } else if (source.IsParametric()) {
    code = GraphSlopeParametric(source, x, 0, angle, &s);
    shown = within == 2 ? s.dxdt : within == 3 ? s.dydt : s.dydx;
    digits = within == 2 ? s.dxdtDigits : within == 3 ? s.dydtDigits : s.dydxDigits;
  } else {
    code = GraphSlopePolar(source, x, 0, angle, &s);
    shown = within == 1 ? s.drdt : s.dydx;
    digits = within == 1 ? s.drdtDigits : s.dydxDigits;
  }
  // The digits belong to the slope just computed, so they are used only if it equals the cell byte
  // for byte. A function edited since the table was stored normally fails here and gets 0.
  if (code != 0 || std::memcmp(shown.bytes, value.bytes, sizeof value.bytes) != 0) return 0;
  return digits;
}

// Keeps the digit count in step with the cell, then stores the value either in the gathered cells
// or straight in FResult. A value that needs no count erases the old entry, so a count from the
// cell's former content cannot linger.
void NumberTableGenerator::Put(int row, int column, const BcdReal& value, int fixed) {
  if (IsDerivativeColumn(column) && GraphMayShowFalseZeros(value)) {
    fixed_[{row, column}] = {value, fixed};
  } else {
    fixed_.erase({row, column});
  }
  if (gathering_) {
    // Cells lie row after row: with 5 columns, row 3 column 2 is at 2 * 5 + 1 = 11.
    const std::size_t at = static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(cellColumns_) +
                           static_cast<std::size_t>(column - 1);
    if (column >= 1 && column <= cellColumns_ && at < cells_.size()) cells_[at] = value;
    return;
  }
  // Outside a generation a refilled row goes directly into the existing matrix, whose indices
  // start at 0.
  McsSetMatrixElement("system", kTable, kElementBytes, static_cast<std::uint32_t>(row - 1),
                      static_cast<std::uint32_t>(column - 1), kRealKind, value.bytes);
}

int NumberTableGenerator::FillRow(const BcdReal& value, int row) {
  Put(row, 1, value);
  for (int k = 0; k < SourceCount(); ++k) {
    const int code = FillSource(value, row, k);
    if (code == kOverflow) {
      // A value past the number range at this point: the source's cells of
      // this row show it, and the rest of the table stands.
      BcdReal overflow{};
      BcdMakeError(kOverflow, overflow);
      // With 3 columns per source, the second source (k = 1) fills columns 5 to 7.
      for (int c = 0; c < columnsPerSource_; ++c) Put(row, 2 + columnsPerSource_ * k + c, overflow);
      continue;
    }
    if (code != 0) return code;
  }
  return 0;
}

// Every evaluation comes before the first Put, so a nonzero code means that none of this source's
// cells in the row were written. FillRow can then write its overflow cells or give up without a
// half-filled source.
int NumberTableGenerator::FillSource(const BcdReal& value, int row, int k) {
  const int angle = SysGetSetupFlag(2);
  const GraphPlotItem& source = Source(k);
  // Generate refuses sources flagged kItemList, so no other member is asked for.
  const int member = 0;
  GraphSlopes s;
  if ((source.flags & (kItemY | kItemX)) != 0) {
    const char* variable = (source.flags & kItemX) != 0 ? "y" : "x";
    if (derivatives_) {
      if (const int code = GraphSlopeFromPoint(source, value, member, &s); code != 0) return code;
      // Replaces only the function value; the slopes and their digit counts have already been
      // worked out and stay as they are.
      if (const int code = ExactCell(source.text, variable, value, &s.value); code != 0) return code;
      Put(row, 2 + 2 * k, s.value);
      const bool xFunction = (source.flags & kItemX) != 0;
      Put(row, 3 + 2 * k, xFunction ? s.dxdy : s.dydx, xFunction ? s.dxdyDigits : s.dydxDigits);
    } else {
      BcdReal v{};
      if (const int code = GraphTraceFunction(source, value, member, &v); code != 0) return code;
      if (const int code = ExactCell(source.text, variable, value, &v); code != 0) return code;
      Put(row, 2 + k, v);
    }
    return 0;
  }
  if (source.IsParametric()) {
    if (derivatives_) {
      if (const int code = GraphSlopeParametric(source, value, member, angle, &s); code != 0) return code;
    } else {
      if (const int code = GraphTracePolarParam(source, value, member, angle, &s.x, &s.y); code != 0) return code;
    }
    if (const int code = ExactCell(source.text, "t", value, &s.x); code != 0) return code;
    if (const int code = ExactCell(source.secondText, "t", value, &s.y); code != 0) return code;
    if (derivatives_) {
      // The order x, y, dx/dt, dy/dt, dy/dx is what Recount expects for positions 0 to 4. The
      // second source occupies columns 7 to 11.
      Put(row, 2 + 5 * k, s.x);
      Put(row, 3 + 5 * k, s.y);
      Put(row, 4 + 5 * k, s.dxdt, s.dxdtDigits);
      Put(row, 5 + 5 * k, s.dydt, s.dydtDigits);
      Put(row, 6 + 5 * k, s.dydx, s.dydxDigits);
    } else {
      Put(row, 2 + 2 * k, s.x);
      Put(row, 3 + 2 * k, s.y);
    }
    return 0;
  }
  if (derivatives_) {
    if (const int code = GraphSlopePolar(source, value, member, angle, &s); code != 0) return code;
  } else {
    // The trace delivers x and y as well, but the table shows only r.
    if (const int code = GraphTracePolarParam(source, value, member, angle, &s.x, &s.y, &s.r); code != 0) {
      return code;
    }
  }
  if (const int code = ExactCell(source.text, kGraphThetaName, value, &s.r); code != 0) return code;
  if (derivatives_) {
    Put(row, 2 + 3 * k, s.r);
    Put(row, 3 + 3 * k, s.drdt, s.drdtDigits);
    Put(row, 4 + 3 * k, s.dydx, s.dydxDigits);
  } else {
    Put(row, 2 + k, s.r);
  }
  return 0;
}

// Settles the layout first, then fills from the range or the list. Both routes check their input,
// create FResult, gather rows through FillRow and Put, and write the cells in one go.
int NumberTableGenerator::Generate() {
  SysBusyClockStart();
  for (const auto& source : sources_) {
    if ((source->flags & (kItemList | kItemCondition)) != 0) return kArgumentType;
  }
  // Must come before the column width is computed, since the width depends on the switch. The
  // counts of the previous table are dropped next, as their positions would be read against the
  // new one.
  CopyDerivativeSwitch();
  fixed_.clear();
  // Each source's text is compiled once for the whole table.
  GraphCompileScope compiled;
  columnsPerSource_ = sources_.empty() ? 1 : ColumnsPerSource(sources_[0]->flags, derivatives_);
  // Setup flag 8 picks the input: 0 is the range, 1 to 6 a numbered list, 7 a list named in
  // StupList.
  const int result = SysGetSetupFlag(8) == 0 ? FillFromRange() : FillFromList();
  // The matrix is created before the rows are evaluated, so a failure midway would otherwise leave
  // an FResult whose cells were never written.
  if (result != 0) McsDeleteItem("system", kTable);
  return result;
}

void NumberTableGenerator::CopyDerivativeSwitch() { derivatives_ = SysGetSetupFlag(22) == 1; }

// Needs cells_ to hold rows times cellColumns_ values. Gathering ends even if the write fails, and
// any failure of the store is reported as kMemory.
int NumberTableGenerator::WriteGathered(int rows) {
  gathering_ = false;
  const int status = McsWriteMatrixElements("system", kTable, kElementBytes, kRealKind, cells_.data(),
                                            static_cast<std::uint32_t>(rows * cellColumns_));
  cells_.clear();
  return status == 0 ? 0 : kMemory;
}

int NumberTableGenerator::FillFromRange() {
  const BcdReal start = ReadSystem(0xE42C);
  const BcdReal end = ReadSystem(0xE42D);
  BcdReal step = ReadSystem(0xE42E);
  if (GraphCheckRange(start) != 0 || GraphCheckRange(end) != 0 || GraphCheckRange(step) != 0 || IsZero(step)) {
    return kRangeError;
  }
  // Turns the step towards the end: from 5 to 1 with step 1, the step becomes -1. The stored step
  // variable is changed as well, so the user sees the sign that was used. Equal ends leave the
  // sign alone.
  if ((Less(end, start) && BcdValSign(step) > 0) || (Less(start, end) && BcdValSign(step) < 0)) {
    step = BcdValNegate(step);
    GraphWriteSystemReal(0xE42E, step);
  }
  // On the typed digits, not the engine's 13-digit binary arithmetic: that
  // one loses a last row, or snaps a tiny start's quotient to one row more.
  int steps = 0;
  if (!GraphExactStepCount(start, end, step, kMaxQuotient, &steps)) return kRangeError;
  // Both ends of the count are rows: 0 to 10 by 2 is 5 steps and 6 rows. The limit of 9999 rows
  // therefore allows 9998 steps.
  const int rows = steps + 1;
  if (rows > kTableMaxRows) return kRangeError;
  const int columns = 1 + columnsPerSource_ * SourceCount();
  if (McsCreateMatrix("system", kTable, kElementBytes, static_cast<std::uint32_t>(rows),
                      static_cast<std::uint32_t>(columns), kRealKind) != 0) {
    return kMemory;
  }
  cellColumns_ = columns;
  cells_.assign(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns), BcdReal{});
  gathering_ = true;
  for (int i = 0; i < rows; ++i) {
    // Exact and rounded once, so row x keeps the digits the range gives it.
    BcdReal value = GraphExactAffine(start, step, i);
    if (BcdCheckError(value) != 0) {
      gathering_ = false;
      // An error value may carry no code of its own; returning its 0 would report success.
      return BcdErrorCode(value) != 0 ? BcdErrorCode(value) : kRangeError;
    }
    // The first row is left out so that the start value stands as given, even when it is tiny
    // beside the step.
    if (i > 0) value = GraphSnapToZero(value, step);
    if (const int code = FillRow(value, i + 1); code != 0) {
      // Each way out after gathering began must switch it off, or a later FillRow would put its
      // cells in the buffer and not in FResult.
      gathering_ = false;
      return code;
    }
  }
  return WriteGathered(rows);
}

int NumberTableGenerator::FillFromList() {
  const int source = SysGetSetupFlag(8);
  std::string listName;
  std::string folder = "system";
  std::string item;
  if (source == 7) {
    // Only with flag 9 set does StupList name the list; otherwise there is
    // no list to read.
    if (SysGetSetupFlag(9) != 1) return kMemory;
    // A name may fill all 12 bytes without a terminator. The extra zero byte and the strnlen limit
    // of 12 cover that case.
    char folderName[13] = {};
    char itemName[13] = {};
    int kind = 0;
    if (McsGetListElement("system", "StupList", 12, 0, &kind, folderName) != 0 ||
        McsGetListElement("system", "StupList", 12, 1, &kind, itemName) != 0) {
      return kMemory;
    }
    folder.assign(folderName, strnlen(folderName, 12));
    item.assign(itemName, strnlen(itemName, 12));
    // Two forms of the name are kept: folder and item for looking up the header, and this joined
    // text for the evaluator.
    listName = folder + "\\" + item;
  } else if (source >= 1 && source <= 6) {
    // List 3 is stored under the bytes E4 5F (0x5D + 2), while the evaluator is given "list3".
    const char name[3] = {static_cast<char>(0xE4), static_cast<char>(0x5D + source - 1), '\0'};
    item = name;
    listName = "list" + std::to_string(source);
  } else {
    return kMemory;
  }
  std::uint32_t count = 0;
  if (McsGetListHeader(folder.c_str(), item.c_str(), nullptr, nullptr, nullptr, nullptr, &count) != 0) return kMemory;
  // Tested before the matrix is created, so an empty list has its own code and no matrix without
  // rows is asked for.
  if (count == 0) return kDimension;
  if (count > kTableMaxRows) return kRangeError;
  const int columns = 1 + columnsPerSource_ * SourceCount();
  if (McsCreateMatrix("system", kTable, kElementBytes, count, static_cast<std::uint32_t>(columns), kRealKind) != 0) {
    return kMemory;
  }
  cellColumns_ = columns;
  cells_.assign(static_cast<std::size_t>(count) * static_cast<std::size_t>(columns), BcdReal{});
  gathering_ = true;
  for (std::uint32_t i = 1; i <= count; ++i) {
    // Elements are numbered from 1 in the text, as in "list3[1]", and the same number serves as
    // the table row.
    const std::string text = listName + "[" + std::to_string(i) + "]";
    CasErrorCode code = 0;
    CasNode* tree = AppEvalTextToTree(text.c_str(), AppHeapAllocate, AppHeapRelease, &code);
    if (tree == nullptr) {
      gathering_ = false;
      // A missing tree is a failure even when the evaluator sets no code, so 0 is replaced and
      // cannot pass for success.
      return code != 0 ? code : kMemory;
    }
    ExpressionHandle handle;
    handle.SetTree(tree);
    if (const int fill = FillRow(handle.ToReal(), static_cast<int>(i)); fill != 0) {
      gathering_ = false;
      return fill;
    }
  }
  return WriteGathered(static_cast<int>(count));
}
