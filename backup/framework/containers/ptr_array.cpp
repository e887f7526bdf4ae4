/*
 * Keeps an array of raw pointers in one malloc block, and each rise of the count goes through
 * SetSize. SetSize returns no result, so the inserting, appending and copying methods learn of a
 * failed allocation by looking at the count afterwards, before they touch the new slots.
 */
#include "backup/framework/containers/ptr_array.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

void** AllocateSlots(std::int32_t n) { return static_cast<void**>(std::malloc(sizeof(void*) * static_cast<std::size_t>(n))); }

void ZeroSlots(void** from, std::int32_t n) {
  if (n > 0) std::memset(from, 0, sizeof(void*) * static_cast<std::size_t>(n));
}

void MoveSlots(void** to, void* const* from, std::int32_t n) {
  // memmove, not memcpy: InsertAt and RemoveAt shift slots inside one block, so source and
  // destination can overlap.
  if (n > 0) std::memmove(to, from, sizeof(void*) * static_cast<std::size_t>(n));
}

}  // namespace

PtrArray::~PtrArray() { std::free(slots_); }

void* PtrArray::At(std::int32_t index) const { return index >= 0 && index < count_ ? slots_[index] : nullptr; }

void PtrArray::SetSize(std::int32_t newSize, std::int32_t growthStep) {
  if (growthStep != -1) growthStep_ = growthStep;
  if (newSize <= 0) {
    std::free(slots_);
    slots_ = nullptr;
    count_ = capacity_ = 0;
    return;
  }
  if (slots_ == nullptr) {
    void** block = AllocateSlots(newSize);
    if (block == nullptr) return;
    ZeroSlots(block, newSize);
    slots_ = block;
    count_ = capacity_ = newSize;
    return;
  }
  if (newSize <= capacity_) {
    // Lowering the count leaves old pointers in the slots above it, so slots coming back into use
    // are cleared here.
    if (newSize > count_) ZeroSlots(slots_ + count_, newSize - count_);
    count_ = newSize;
    return;
  }
  // With count and capacity 100 and no stored step, the step is 100 / 8 = 12: asking for 101 gives
  // a capacity of 112, asking for 200 gives exactly 200.
  const std::int32_t step = growthStep_ != 0 ? growthStep_ : std::clamp(count_ / 8, 4, 1024);
  const std::int32_t newCapacity = std::max(capacity_ + step, newSize);
  void** block = AllocateSlots(newCapacity);
  if (block == nullptr) return;
  MoveSlots(block, slots_, count_);
  ZeroSlots(block + count_, newSize - count_);
  std::free(slots_);
  slots_ = block;
  capacity_ = newCapacity;
  count_ = newSize;
}

void PtrArray::SetAt(std::int32_t index, void* pointer) {
  if (index >= 0 && index < count_) slots_[index] = pointer;
}

void PtrArray::SetAtGrow(std::int32_t index, void* pointer) {
  if (pointer == nullptr || index < 0) return;
  // If this growth fails, the range check in SetAt drops the pointer.
  if (index >= count_) SetSize(index + 1);
  SetAt(index, pointer);
}

void PtrArray::Append(void* pointer) { SetAtGrow(count_, pointer); }

void PtrArray::InsertAt(std::int32_t index, void* pointer, std::int32_t n) {
  if (pointer == nullptr || index < 0 || n <= 0) return;
  if (index < count_) {
    const std::int32_t oldCount = count_;
    SetSize(count_ + n);
    if (count_ != oldCount + n) return;  // no room
    // With 5 slots, index 2 and n 2, the 3 slots from 2 move to 4, leaving 2 and 3 free for the
    // new pointer.
    MoveSlots(slots_ + index + n, slots_ + index, oldCount - index);
    ZeroSlots(slots_ + index, n);
  } else {
    SetSize(index + n);
    if (count_ != index + n) return;
  }
  for (std::int32_t i = 0; i < n; ++i) slots_[index + i] = pointer;
}

void PtrArray::InsertArray(std::int32_t index, const PtrArray* other) {
  if (other == nullptr || other->count_ == 0) return;
  const std::int32_t n = other->count_;
  const std::int32_t oldCount = count_;
  InsertAt(index, other->slots_[0], n);
  if (count_ == oldCount) return;
  for (std::int32_t i = 0; i < n; ++i) slots_[index + i] = other->slots_[i];
}

void PtrArray::RemoveAt(std::int32_t index, std::int32_t n) {
  if (n <= 0) return;
  MoveSlots(slots_ + index, slots_ + index + n, count_ - index - n);
  count_ -= n;
}

std::int32_t PtrArray::AppendArray(const PtrArray& other) {
  const std::int32_t oldCount = count_;
  const std::int32_t n = other.count_;
  if (n == 0) return oldCount;
  SetSize(oldCount + n);
  // other.slots_ is read after SetSize, so appending an array to itself copies from the new block,
  // not from the freed one.
  if (count_ == oldCount + n) MoveSlots(slots_ + oldCount, other.slots_, n);
  return oldCount;
}

void PtrArray::CopyFrom(const PtrArray& other) {
  if (&other == this) return;
  SetSize(other.count_);
  if (count_ == other.count_) MoveSlots(slots_, other.slots_, count_);
}

void PtrArray::FreeExtra() {
  if (capacity_ == count_) return;
  void** block = nullptr;
  // An empty array ends with no block at all, which SetSize later takes as its first allocation.
  if (count_ > 0) {
    block = AllocateSlots(count_);
    if (block == nullptr) return;
    MoveSlots(block, slots_, count_);
  }
  std::free(slots_);
  slots_ = block;
  capacity_ = count_;
}
