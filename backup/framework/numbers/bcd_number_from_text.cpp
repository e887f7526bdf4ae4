// BcdNumber from text, through the expression handle (kept apart from the
// arithmetic so that the number class alone needs no engine bridge).

#include "backup/framework/bridge/expression_handle.h"
#include "backup/framework/numbers/bcd_number.h"

BcdNumber BcdNumber::FromText(const CalcString& text) {
  ExpressionHandle handle;
  handle.InitFromString(text, 1);
  const BcdNumber value = handle.ToNumber();
  handle.Release();
  return value;
}
