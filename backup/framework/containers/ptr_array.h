#pragma once
// PtrArray: the growable array of untyped pointers used throughout the
// calculator software (child objects, 2D nodes, boxes to lay out). It owns
// its block of slots, never what the slots point to. A slot made new by
// growth or by raising the count is null. When a block cannot be
// allocated, the operation changes nothing. One thread.
#include <cstdint>

class PtrArray {
 public:
  PtrArray() = default;
  virtual ~PtrArray();
  PtrArray(const PtrArray&) = delete;
  PtrArray& operator=(const PtrArray&) = delete;

  std::int32_t Count() const { return count_; }
  std::int32_t Capacity() const { return capacity_; }
  // Null outside 0..count-1.
  void* At(std::int32_t index) const;

  // The count becomes newSize (0 frees the block). Growth beyond the
  // capacity adds the stored growth step, or count/8 clamped to 4..1024
  // when the step is 0, or exactly what is asked when that is more. A step
  // of -1 keeps the stored one.
  void SetSize(std::int32_t newSize, std::int32_t growthStep = -1);
  // Only inside the count.
  void SetAt(std::int32_t index, void* pointer);
  // Raises the count to index + 1 first when needed; null is ignored.
  void SetAtGrow(std::int32_t index, void* pointer);
  // Null is ignored.
  void Append(void* pointer);
  // n copies of the pointer at index, the slots from index moving up; an
  // index beyond the count leaves null slots between. Null is ignored.
  void InsertAt(std::int32_t index, void* pointer, std::int32_t n = 1);
  void InsertArray(std::int32_t index, const PtrArray* other);
  // The caller keeps index and n inside the count.
  void RemoveAt(std::int32_t index, std::int32_t n = 1);
  // Empties the array, keeping the block.
  void Clear() { RemoveAt(0, count_); }
  // Returns the old count.
  std::int32_t AppendArray(const PtrArray& other);
  void CopyFrom(const PtrArray& other);
  // Shrinks the block to the count.
  void FreeExtra();

 private:
  void** slots_ = nullptr;
  std::int32_t count_ = 0;
  std::int32_t capacity_ = 0;
  std::int32_t growthStep_ = 0;
};
