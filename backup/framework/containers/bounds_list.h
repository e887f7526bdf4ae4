#pragma once
// Box layout for the math editor's two-dimensional nodes: a BoundsList is a
// PtrArray of MathBounds (not owned) that can be measured and arranged as a
// column (fractions, stacked parts), a row, or a row on one baseline.
// BoundsGroup moves a set of boxes as one. The "max" and "span" operations
// read slot 0 and need a list that is not empty; on ties the first index
// wins. One thread.
#include <cstdint>

#include "backup/framework/containers/math_bounds.h"
#include "backup/framework/containers/ptr_array.h"

class BoundsList : public PtrArray {
 public:
  MathBounds* BoxAt(std::int32_t index) const { return static_cast<MathBounds*>(At(index)); }

  std::int32_t WidestIndex(std::int16_t* width) const;
  std::int32_t TallestIndex(std::int16_t* height) const;
  std::int32_t MaxAscentIndex(std::int16_t* ascent) const;
  std::int32_t MaxDescentIndex(std::int16_t* descent) const;
  std::int16_t TotalWidth() const;
  // Bottom of the last box minus top of the first.
  std::int16_t VerticalSpan() const;
  MathBounds ColumnBounds(MathPoint origin) const;
  MathBounds RowBounds(MathPoint origin) const;

  // Alignment 1 right, 2 centred, anything else left. With the stack flag
  // the boxes go one below the other from the origin; without it they only
  // move sideways to the origin's x.
  MathBounds StackColumn(MathPoint origin, int alignment, bool stack);
  // Alignment 2 centred, 4 bottom, anything else tops on the origin line.
  // With the advance flag each box starts where the one before ended.
  MathBounds PlaceRow(MathPoint origin, int alignment, bool advance);
  // Side by side with all baselines on one line; the result's descent is
  // the largest descent.
  MathCellBounds PlaceOnBaseline(MathPoint origin);
};

class BoundsGroup : public MathBounds {
 public:
  // Its box is the union of the listed boxes ((0,0,0,0) for none). The list
  // is not owned and must outlive the group.
  explicit BoundsGroup(const BoundsList* list);
  // Moves its own box and every listed box.
  void Offset(std::int16_t dx, std::int16_t dy) override;

 private:
  const BoundsList* list_;
};
