#include "backup/widgets/rect.h"

int Rect::ContainsPoint(std::uint32_t point) const {
  const auto x = static_cast<std::int16_t>(point & 0xFFFF);
  const auto y = static_cast<std::int16_t>(point >> 16);
  return (x >= left && x <= right && y >= top && y <= bottom) ? 1 : 0;
}
