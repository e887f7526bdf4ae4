/*
 * Holds one list element by value and moves it between the store and the statistics windows. A
 * read locates the element, checks its size against its kind and hands the bytes to a setter,
 * which clears the old value first; a write pads the list if needed and stores the number's bytes
 * or the rounded data copy. Numbers live in the complex value, strings and expressions in the byte
 * vector, and the kind decides which of the two counts. Both texts are built from that state on
 * each call.
 */
#include "backup/apps/statistics/windows/values/stat_value_holder.h"

#include <cstring>

#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/number_text/txt_complex_format.h"
#include "backup/algebra/kernel/number_text/txt_number_format.h"
#include "backup/algebra/kernel/service/cas_service.h"
#include "backup/algebra/kernel/stored/cas_stored_expr.h"
#include "backup/apps/statistics/calc/items/stat_list_slots.h"
#include "backup/apps/statistics/calc/record/stat_lists.h"
#include "backup/framework/ui/fitted_text.h"
#include "backup/memstore/system/busy_clock.h"
#include "backup/memstore/system/sys_setup_flags.h"
#include "backup/memstore/variables/mcs_list_items.h"
#include "backup/widgets/text_mixin.h"

namespace statwin {

namespace {

// Adds 3 and clears the two low bits: 5 becomes 8, while 0 and 8 stay as they are.
uint32_t RoundUp4(uint32_t n) { return (n + 3u) & ~3u; }

}  // namespace

// Each setter starts here, so data and texts of an earlier kind cannot outlive a change of value.
// Zeroing the number also gives a later real an imaginary part of zero bytes.
void StatValueHolder::Clear() {
  display_.clear();
  short_.clear();
  data_.clear();
  dataSize_ = 0;
  value_ = BcdComplex{};
  kind_ = kNone;
}

void StatValueHolder::SetReal(const statcalc::Real& value) {
  Clear();
  value_.re = value.v;
  kind_ = kReal;
}

void StatValueHolder::SetComplex(const BcdComplex& value) {
  Clear();
  value_ = value;
  kind_ = kComplex;
}

// Clears first, so a refused expression leaves the holder empty rather than with its former value.
// The source must not point into this holder's own data, which is overwritten here.
bool StatValueHolder::SetText(const uint8_t* source, bool isExpression, uint32_t sourceBytes) {
  Clear();
  if (isExpression) {
    // The size word may only be read once two bytes are known to be there.
    if (source == nullptr || sourceBytes < 2) return false;
    const uint32_t size = CasReadStoredExprSize(source);
    // The size counts from the start of the size word, because the copy below starts there too. In
    // a 4-byte element a claim of 200 is refused, so the copy stays within the source.
    if (size < 2 || size > sourceBytes) return false;
    dataSize_ = size;
    kind_ = kExpression;
  } else {
    kind_ = kString;
    // A null source gives a string without data: it displays as two quotes, its size is 0, and
    // StatListPutValue refuses it.
    if (source == nullptr) return true;
    uint32_t length = 0;
    while (length < sourceBytes && source[length] != 0) ++length;
    dataSize_ = length + 2;
  }
  // The whole rounded block is zeroed before the copy. That supplies the terminator even when the
  // source has none: "wxyz" in 4 bytes gets size 6 and a block of 8, whose last four bytes stay
  // zero.
  data_.assign(RoundUp4(dataSize_), 0);
  // A string's two extra bytes are not taken from the source, which may end right after the last
  // character.
  const uint32_t copied = isExpression ? dataSize_ : dataSize_ - 2;
  std::memcpy(data_.data(), source, copied);
  return true;
}

uint32_t StatValueHolder::DataSize() const {
  switch (kind_) {
    case kReal:
      return 12;
    case kComplex:
      return 24;
    case kString:
    case kExpression:
      return dataSize_;
    default:
      return 0;
  }
}

// Break is held only around the conversion and released before the null check, so both ways out
// leave it released. The engine's text is copied and then given back with CasFree.
std::string StatValueHolder::ExpressionText() const {
  if (data_.empty()) return std::string();
  SysHoldBreak(1);
  char* text = CasStoredExprToText(data_.data());
  SysHoldBreak(0);
  if (text == nullptr) return std::string();
  std::string out(text);
  CasFree(text);
  return out;
}

// Rebuilds the text on each call; the returned reference shows the new text after the next call
// and an empty one after a setter. The buffer has room for the two numbers of a complex value.
const std::string& StatValueHolder::DisplayText() {
  display_.clear();
  char buffer[2 * kTxtNumberBytes + 2] = {};
  switch (kind_) {
    case kReal:
      TxtFormatReal(value_.re, buffer);
      display_ = buffer;
      break;
    case kComplex:
      TxtFormatComplex(value_, buffer);
      display_ = buffer;
      break;
    case kString:
      display_ = "\"" + std::string(data_.empty() ? "" : reinterpret_cast<const char*>(data_.data())) + "\"";
      break;
    case kExpression:
      display_ = ExpressionText();
      break;
    default:
      break;
  }
  return display_;
}

int StatValueHolder::ColumnWidth(int widthClass) { return widthClass == 2 ? 54 : widthClass == 3 ? 36 : 24; }

// Digits and characters come from the width class, the rest from the setup flags at the moment of
// the call, so a changed setup shows in the next text without touching the holder.
StatValueHolder::FormatParams StatValueHolder::Format(int widthClass) {
  FormatParams p{};
  p.digits = p.characters = widthClass == 2 ? 9 : widthClass == 3 ? 6 : 4;
  const int flag0 = SysGetSetupFlag(0);
  p.setupFlag1 = SysGetSetupFlag(1);
  if (flag0 == 1) {
    p.displayMode = 0;
  } else if (flag0 == 2) {
    p.displayMode = 1;
  } else {
    p.displayMode = p.setupFlag1 == 1 ? 2 : 3;
  }
  p.angleFlag = SysGetSetupFlag(2) == 1 ? 1 : 0;
  return p;
}

// Numbers are rounded to the class's digit count and returned without measuring pixels. Strings
// and expressions are built in full and then fitted to the column's pixel width.
const std::string& StatValueHolder::ShortText(int widthClass) {
  short_.clear();
  if (kind_ == kReal || kind_ == kComplex) {
    const FormatParams p = Format(widthClass);
    char buffer[2 * kTxtNumberBytes + 2] = {};
    // Rounded, not cut: a cell never shows digits the value does not have.
    if (kind_ == kReal) {
      TxtFormatRealRoundedAs(value_.re, buffer, p.digits, p.displayMode, p.setupFlag1);
    } else {
      TxtFormatComplexRoundedAs(value_, buffer, p.digits, p.displayMode, p.setupFlag1);
    }
    short_ = buffer;
    return short_;
  }
  std::string full;
  if (kind_ == kExpression) {
    full = ExpressionText();
    // An expression the engine gives no text for yields an empty cell; no label is needed.
    if (full.empty()) return short_;
  } else if (kind_ == kString && !data_.empty()) {
    full = "\"" + std::string(reinterpret_cast<const char*>(data_.data())) + "\"";
  }
  FittedTextWidget label("", nullptr);
  label.SetText(full.c_str());
  const char* fitted = label.FittedText(ColumnWidth(widthClass), GuiDefaultFont());
  // The label is local, so its fitted text is copied before the label goes away.
  short_ = fitted != nullptr ? fitted : "";
  return short_;
}

// A missing element, an unknown kind or a number element that is too small leaves the holder as it
// was; a refused expression leaves it empty. Callers should look at the result before using the
// holder.
int StatListGetValue(const char* folder, const char* name, int j, StatValueHolder& holder) {
  if (j < 1) return 0;
  uint32_t size = 0;
  uint8_t* data = nullptr;
  int kind = 0;
  if (McsLocateListElement(folder, name, static_cast<uint32_t>(j - 1), &size, &data, &kind) != 0 || data == nullptr) {
    return 0;
  }
  switch (kind) {
    case StatValueHolder::kReal: {
      // The size is checked before the copy, so a shorter element is never read past its end.
      if (size < 12) return 0;
      statcalc::Real v;
      std::memcpy(v.v.bytes, data, 12);
      holder.SetReal(v);
      return 1;
    }
    case StatValueHolder::kComplex: {
      if (size < 24) return 0;
      BcdComplex z{};
      std::memcpy(z.re.bytes, data, 12);
      std::memcpy(z.im.bytes, data + 12, 12);
      holder.SetComplex(z);
      return 1;
    }
    case StatValueHolder::kString:
      return holder.SetText(data, false, size) ? 1 : 0;
    case StatValueHolder::kExpression:
      return holder.SetText(data, true, size) ? 1 : 0;
    default:
      return 0;
  }
}

int StatSlotGetValue(int slot, int j, StatValueHolder& holder) {
  char folder[9], name[9];
  if (!statcalc::ListSysGetSlot(slot, folder, name)) return 0;
  return StatListGetValue(folder, name, j, holder);
}

// Existing elements are overwritten and missing ones appended. The checks for an empty holder, an
// index below 1 and a missing list come before the first store call that changes anything.
int StatListPutValue(const char* folder, const char* name, int j, const StatValueHolder& holder) {
  const uint8_t kind = holder.Kind();
  if (j < 1 || kind == StatValueHolder::kNone) return 0;
  int32_t n = statcalc::StatListLength({folder, name});
  if (n < 0) return 0;
  const statcalc::Real undefined = statcalc::Real::Undefined();
  // Fills up to the element before j. With length 2 and j = 4 it adds index 2 and stops at n = 3,
  // leaving index 3 to the insert below.
  for (; n < j - 1; ++n) {
    if (McsInsertListElement(folder, name, 12, static_cast<uint32_t>(n), 1) != 0) return 0;
    if (McsSetListElement(folder, name, 12, static_cast<uint32_t>(n), 1, undefined.v.bytes) != 0) return 0;
  }
  uint8_t inline24[24];
  const void* source = nullptr;
  uint32_t size = 0;
  // Both halves are copied for either kind; the size then limits a real to the first 12 bytes.
  if (kind == StatValueHolder::kReal || kind == StatValueHolder::kComplex) {
    std::memcpy(inline24, holder.ComplexValue().re.bytes, 12);
    std::memcpy(inline24 + 12, holder.ComplexValue().im.bytes, 12);
    source = inline24;
    size = kind == StatValueHolder::kReal ? 12 : 24;
  } else {
    source = holder.Data().data();
    size = static_cast<uint32_t>(holder.Data().size());  // the rounded, zero-padded copy
    if (source == nullptr || size == 0) return 0;
  }
  // After the padding, n < j means that exactly element j is missing, so it is inserted first. An
  // element that exists is only set, even if its kind or size changes.
  if (n < j && McsInsertListElement(folder, name, size, static_cast<uint32_t>(j - 1), kind) != 0) return 0;
  return McsSetListElement(folder, name, size, static_cast<uint32_t>(j - 1), kind, source) == 0 ? 1 : 0;
}

int StatSlotPutValue(int slot, int j, const StatValueHolder& holder) {
  char folder[9], name[9];
  if (!statcalc::ListSysGetSlot(slot, folder, name)) return 0;
  return StatListPutValue(folder, name, j, holder);
}

}  // namespace statwin
