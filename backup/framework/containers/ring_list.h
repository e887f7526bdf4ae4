#pragma once
// RingList: a small list of untyped pointers kept as a circle of nodes (the
// tail's next node is the head), for the short ordered lists of the
// framework: windows referring to a work window, the stack of open dialogs,
// links ending at one work item. The list owns its nodes, never the items;
// items are compared by identity. A node that cannot be allocated is simply
// not added (no error). ListIterator walks a list head first, tail last.
// One thread.
#include <cstdint>

struct RingNode {
  RingNode* next;
  void* item;
};

class RingList {
 public:
  RingList() = default;
  virtual ~RingList();
  RingList(const RingList&) = delete;
  RingList& operator=(const RingList&) = delete;

  // A non-null item goes to the head.
  virtual void Add(void* item);
  // A non-null item goes to the tail.
  void Append(void* item);
  // Null when empty.
  void* PopFirst();
  // The tail's item; removes the first node from the head holding it.
  void* PopLast();
  // Unlinks the first node from the head holding the item; nothing when
  // the item is absent.
  void Remove(void* item);
  void Clear();

  // Before the first node holding the anchor; a null anchor, an absent one
  // or an empty list adds at the head.
  void InsertBefore(void* anchor, void* item);
  // After the given node; without a node or in an empty list, at the tail.
  void InsertAfterNode(RingNode* node, void* item);
  // After the first node holding the anchor; answers whether the new item
  // became the tail (a null anchor adds at the head and answers false).
  bool InsertAfter(void* anchor, void* item);
  // The first node holding the old item, looking at the tail first, takes
  // the new one.
  bool Replace(void* oldItem, void* newItem);

  int Contains(void* item) const;
  std::int32_t Count() const { return count_; }
  // Steps from the head, wrapping round; a negative index gives the head.
  void* ItemAt(std::int32_t index) const;
  void* First() const { return tail_ != nullptr ? tail_->next->item : nullptr; }
  void* Last() const { return tail_ != nullptr ? tail_->item : nullptr; }
  RingNode* Tail() const { return tail_; }

 private:
  // Links a node after `after` (or makes it the only node); null when the
  // node cannot be allocated.
  RingNode* LinkAfter(RingNode* after, void* item);
  // Unlinks the node after `previous`; the list must hold more than one node
  // or `previous` must be the only node.
  void UnlinkAfter(RingNode* previous);

  RingNode* tail_ = nullptr;
  std::int32_t count_ = 0;
};

class ListIterator {
 public:
  ListIterator() = default;
  explicit ListIterator(const RingList* list) { Init(list); }

  // Starts a walk: the current node is the list's tail (null when empty).
  void Init(const RingList* list);
  // The next item, head first; null once the walk has ended.
  void* Next();
  // Back to the head's item; null when the walk has ended.
  void* First();

 private:
  RingNode* current_ = nullptr;
  const RingList* list_ = nullptr;
};
