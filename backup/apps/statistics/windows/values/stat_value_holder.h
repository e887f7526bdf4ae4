#pragma once
// StatValueHolder: one list element of any kind held by value (a real, a
// complex number, a string or a stored expression), with its full display
// text for the entry line and a short text that fits a list column; and
// the element helpers that read an element of a store list into a holder
// and write a holder back.
//
// The holder keeps string and expression data zero-padded to the rounded
// size the store writes (a multiple of 4), so a write never reads past the
// copy. Element reads are bounded by the element's size in the store: an
// expression whose size word claims more than its element, or a string
// without its terminator, is taken no further than the element.

#include <cstdint>
#include <string>
#include <vector>

#include "backup/algebra/kernel/decimal_math/bcd_complex.h"
#include "backup/apps/statistics/calc/record/stat_real.h"

namespace statwin {

class StatValueHolder {
 public:
  static constexpr uint8_t kNone = 0, kReal = 1, kComplex = 2, kString = 5, kExpression = 18;

  StatValueHolder() = default;
  StatValueHolder(const uint8_t* source, bool isExpression, uint32_t sourceBytes) {
    SetText(source, isExpression, sourceBytes);
  }

  void SetReal(const statcalc::Real& value);
  void SetComplex(const BcdComplex& value);
  // A string (text up to its NUL, at most sourceBytes) or a stored
  // expression (its size word, at most sourceBytes); false and no value
  // when an expression's size word is impossible.
  bool SetText(const uint8_t* source, bool isExpression, uint32_t sourceBytes);

  uint8_t Kind() const { return kind_; }
  // 12, 24, the string's length + 2, the expression's size, or 0.
  uint32_t DataSize() const;
  // The bytes a store write takes: DataSize rounded up to 4, zero-padded.
  const std::vector<uint8_t>& Data() const { return data_; }
  const BcdReal& RealValue() const { return value_.re; }
  const BcdComplex& ComplexValue() const { return value_; }

  // Full text: the number's standard form, the string in double quotes,
  // the expression's linear text; empty without a value (or when the
  // engine gives no text).
  const std::string& DisplayText();
  // Fitted to the column of the width class (class 2: 9 digits and 54
  // pixels, class 3: 6 and 36, others 4 and 24).
  const std::string& ShortText(int widthClass);

  static int ColumnWidth(int widthClass);
  struct FormatParams {
    int digits;
    int characters;
    int displayMode;
    int setupFlag1;
    int angleFlag;
  };
  static FormatParams Format(int widthClass);

 private:
  void Clear();
  std::string ExpressionText() const;

  uint8_t kind_ = kNone;
  BcdComplex value_{};
  std::vector<uint8_t> data_;
  uint32_t dataSize_ = 0;
  std::string display_;
  std::string short_;
};

// Element j (1-based) of a list into the holder: 1, or 0 for a missing
// element or a kind other than real, complex, string or expression.
int StatListGetValue(const char* folder, const char* name, int j, StatValueHolder& holder);
int StatSlotGetValue(int slot, int j, StatValueHolder& holder);
// Writes the holder's value as element j, padding a shorter list with
// undefined reals; 1 on success, 0 (nothing written) for an empty holder
// or a missing list.
int StatListPutValue(const char* folder, const char* name, int j, const StatValueHolder& holder);
int StatSlotPutValue(int slot, int j, const StatValueHolder& holder);

}  // namespace statwin
