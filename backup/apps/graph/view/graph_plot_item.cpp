// Plot items made from function texts.

#include "backup/apps/graph/view/graph_plot_item.h"

#include <cstring>

#include "backup/algebra/kernel/service/cas_service.h"
#include "backup/apps/graph/view/graph_bcd.h"
#include "backup/framework/bridge/app_bridge.h"
#include "backup/framework/bridge/app_text_eval.h"
#include "backup/memstore/system/busy_clock.h"
#include "backup/memstore/system/sys_setup_flags.h"
#include "backup/memstore/variables/mcs_list_items.h"

namespace {


// The number of list elements the text yields for its variable, 0 when it
// is no list or does not compile.
int ListSize(const char* text, const char* variable) {
  // Compiles the text, asks for its list length with the variable, and frees the compiled form
  // again. A text that fails to compile and a length query that fails both end as 0, so callers
  // need only test for a positive count.
  CasErrorCode code = 0;
  std::uint8_t* compiled = AppCompileFunctionText(text, AppHeapAllocate, &code);
  if (compiled == nullptr) return 0;
  int count = 0;
  if (CasResultListLength(compiled, variable, &count) != 0) count = 0;
  AppHeapRelease(compiled);
  return count;
}

// The marks read from a token text, walked character by character.
std::uint32_t TextMarks(const char* text) {
  // Bytes from 0xE0 up lead a two-byte character, which is joined into one code: 0xE0 then 0xA7
  // gives 0xE0A7. The extra step over the second byte keeps a trailing byte equal to '|' from
  // being read as a condition mark. The test of p[1] stops a lone lead byte at the end from
  // carrying the walk past the terminator.
  std::uint32_t flags = 0;
  for (const char* p = text; *p != '\0'; ++p) {
    const auto b = static_cast<unsigned char>(*p);
    if (b >= 0xE0 && p[1] != '\0') {
      const int code = (b << 8) | static_cast<unsigned char>(p[1]);
      if (code == 0xE0A7) flags |= kItemPiecewise;
      if (code == 0xE08A) flags |= kItemTrigToExp;
      ++p;
      continue;
    }
    if (b == '|') flags |= kItemCondition;
  }
  return flags;
}

const char* VariableOfFlags(std::uint32_t flags) {
  // The order decides: y and x items are settled first, parametric needs both the polar and the
  // param bit, and whatever is left, even flags of 0, gets theta.
  if ((flags & kItemY) != 0) return "x";
  if ((flags & kItemX) != 0) return "y";
  if ((flags & (kItemPolar | kItemParam)) == (kItemPolar | kItemParam)) return "t";
  return kGraphThetaName;
}

}  // namespace

// Each value is a sum of GraphItemFlag bits. 3131 gives 0x1b8 = 0x100 + 0x80 + 0x20 + 0x10 + 0x08:
// a shaded y item, greater or equal, that owns its text. 3129 gives 0x188, the same without the
// greater and equal bits.
std::uint32_t GraphFlagsForKind(int kind) {
  switch (kind) {
    case 3123: return 0x108;
    case 3124: return 0x409;
    case 3125: return 0x40a;
    case 3126: return 0x208;
    case 3127: return 0x198;
    case 3128: return 0x298;
    case 3129: return 0x188;
    case 3130: return 0x288;
    case 3131: return 0x1b8;
    case 3132: return 0x2b8;
    case 3133: return 0x1a8;
    case 3134: return 0x2a8;
    default: return 0;
  }
}

const char* GraphItemVariable(const GraphPlotItem& item) { return VariableOfFlags(item.flags); }

std::unique_ptr<GraphPlotItem> GraphPlotItem::FromText(std::uint32_t flags, const char* text, int number,
                                                       int lineStyle) {
  auto item = std::make_unique<GraphPlotItem>();
  item->text = text != nullptr ? text : "";
  item->number = number;
  item->flags = flags;
  item->lineStyle = lineStyle;
  SysBusyClockStart();
  // The probe must use the variable that belongs to the flags. Without a list the count keeps its
  // default of 1.
  const int n = ListSize(item->text.c_str(), VariableOfFlags(flags));
  if (n > 0) {
    item->count = n;
    item->flags |= kItemList;
  }
  item->flags |= TextMarks(item->text.c_str());
  int low = 0;
  // The low byte becomes Kind() and the high byte ReadoutKind(). A number of 0 moves the low byte
  // up by 4: a y item numbered 2 gets 0x101, a polar one with number 0 gets 0x208.
  switch (flags & 0x700) {
    case kItemY: low = number != 0 ? 1 : 5; break;
    case kItemX: low = number != 0 ? 2 : 6; break;
    default: low = number != 0 ? 4 : 8; break;
  }
  const int high = (flags & (kItemY | kItemX)) != 0 ? 1 : 2;
  item->kindWord = static_cast<std::uint16_t>(low | (high << 8));
  return item;
}

std::unique_ptr<GraphPlotItem> GraphPlotItem::FromTexts(std::uint32_t flags, const char* xText, const char* yText,
                                                        int number, int lineStyle) {
  auto item = std::make_unique<GraphPlotItem>();
  item->text = xText != nullptr ? xText : "";
  item->secondText = yText != nullptr ? yText : "";
  item->number = number;
  item->flags = flags;
  item->lineStyle = lineStyle;
  SysBusyClockStart();
  const int n = ListSize(item->text.c_str(), "t");
  if (n > 0) {
    item->count = n;
    // kItemList, not the count, tells whether the item is a list: sizes 3 and 2 leave count at 3
    // with the flag clear.
    if (ListSize(item->secondText.c_str(), "t") == n) item->flags |= kItemList;
  }
  item->flags |= TextMarks(item->text.c_str());
  item->kindWord = static_cast<std::uint16_t>((number != 0 ? 3 : 7) | (3 << 8));
  return item;
}

int GraphMatrixRows(const char* folder, const char* name) {
  std::uint32_t rows = 0;
  std::uint32_t columns = 0;
  if (McsGetMatrixDims(folder, name, nullptr, nullptr, nullptr, nullptr, &rows, &columns) != 0) return 0;
  return static_cast<int>(rows);
}

// Unlike FromText, this does not compile the text or read marks from it. The count holds table
// rows as they stood at creation, and kItemList is not set by it.
std::unique_ptr<GraphPlotItem> GraphPlotItem::TableItem(bool joined, std::uint32_t flags, const char* text,
                                                        int number, int lineStyle) {
  auto item = std::make_unique<GraphPlotItem>();
  item->mark = 5;
  item->count = GraphMatrixRows("system", "\xE4\x2F");
  item->sourceKind = joined ? 20 : 21;
  item->text = text != nullptr ? text : "";
  item->number = number;
  item->lineStyle = lineStyle;
  item->flags = flags | kItemPoints;
  int low = 0;
  switch (flags & 0x700) {
    case kItemY: low = number != 0 ? 1 : 5; break;
    case kItemX: low = number != 0 ? 2 : 6; break;
    default: low = number != 0 ? 4 : 8; break;
  }
  const int high = (flags & (kItemY | kItemX)) != 0 ? 1 : 2;
  item->kindWord = static_cast<std::uint16_t>(low | (high << 8));
  if ((SysGetSetupFlag(22) & 1) != 0) item->extraFlags |= 0x04;
  return item;
}

std::unique_ptr<GraphPlotItem> GraphPlotItem::TableParamItem(bool joined, std::uint32_t flags, const char* xText,
                                                             const char* yText, int number, int lineStyle) {
  auto item = TableItem(joined, flags | kItemOwnsText, xText, number, lineStyle);
  item->secondText = yText != nullptr ? yText : "";
  // Replaces the word set by TableItem, whose switch knows no parametric case and would file flags
  // 0x409 under polar, as 0x204 instead of 0x303 for a numbered item.
  item->kindWord = static_cast<std::uint16_t>((number != 0 ? 3 : 7) | (3 << 8));
  return item;
}

std::unique_ptr<GraphPlotItem> GraphPlotItem::IntegralItem(const char* text, const BcdReal& bound1,
                                                           const BcdReal& bound2) {
  auto item = std::make_unique<GraphPlotItem>();
  item->text = text != nullptr ? text : "";
  item->flags = kItemY | kItemIntegral | kItemOrEqual | kItemOwnsText;
  item->lineStyle = 9;
  // The same word FromText gives a y item with number 0: low byte 5, high byte 1.
  item->kindWord = 0x105;
  // Bounds 3 and 1 are swapped, 1 and 3 are kept; both give upper 3 and lower 1. Equal bounds need
  // no swap.
  const bool ordered = graphbcd::Less(bound2, bound1);
  item->upperBound = ordered ? bound1 : bound2;
  item->lowerBound = ordered ? bound2 : bound1;
  return item;
}
