/*
 * Keeps only a pointer to the tail of a circle of nodes, so both ends are reached without a
 * search: the head is the tail's next node. Insertions go through LinkAfter and removals through
 * UnlinkAfter, which also keep the count. LinkAfter leaves the tail pointer alone, so its callers
 * move it when the new node belongs last.
 */
#include "backup/framework/containers/ring_list.h"

#include <new>

RingList::~RingList() { Clear(); }

RingNode* RingList::LinkAfter(RingNode* after, void* item) {
  auto* node = new (std::nothrow) RingNode{nullptr, item};
  if (node == nullptr) return nullptr;
  if (after == nullptr) {
    node->next = node;
  } else {
    node->next = after->next;
    after->next = node;
  }
  ++count_;
  return node;
}

void RingList::UnlinkAfter(RingNode* previous) {
  RingNode* node = previous->next;
  // A node that is its own successor is the only one, so the list becomes empty.
  if (node == previous) {
    tail_ = nullptr;
  } else {
    previous->next = node->next;
    if (node == tail_) tail_ = previous;
  }
  delete node;
  --count_;
}

void RingList::Add(void* item) {
  if (item == nullptr) return;
  RingNode* node = LinkAfter(tail_, item);
  // Linking after the tail already makes the node the head; the tail changes only for the first
  // node.
  if (node != nullptr && tail_ == nullptr) tail_ = node;
}

void RingList::Append(void* item) {
  if (item == nullptr) return;
  RingNode* node = LinkAfter(tail_, item);
  // The same link as in Add, but moving the tail onto the new node makes it last instead of first.
  if (node != nullptr) tail_ = node;
}

void* RingList::PopFirst() {
  if (tail_ == nullptr) return nullptr;
  void* item = tail_->next->item;
  UnlinkAfter(tail_);
  return item;
}

void* RingList::PopLast() {
  if (tail_ == nullptr) return nullptr;
  void* item = tail_->item;
  Remove(item);
  return item;
}

void RingList::Remove(void* item) {
  if (tail_ == nullptr) return;
  // Starting at the tail makes the head the first node tested, and its predecessor is at hand for
  // unlinking.
  RingNode* previous = tail_;
  do {
    if (previous->next->item == item) {
      UnlinkAfter(previous);
      return;
    }
    previous = previous->next;
  } while (previous != tail_);
}

void RingList::Clear() {
  while (tail_ != nullptr) UnlinkAfter(tail_);
}

void RingList::InsertBefore(void* anchor, void* item) {
  if (item == nullptr) return;
  if (anchor != nullptr && tail_ != nullptr) {
    RingNode* previous = tail_;
    do {
      if (previous->next->item == anchor) {
        // If the anchor is the head, previous is the tail and the new node becomes the head, so
        // the tail stays right.
        LinkAfter(previous, item);
        return;
      }
      previous = previous->next;
    } while (previous != tail_);
  }
  Add(item);
}

void RingList::InsertAfterNode(RingNode* node, void* item) {
  if (item == nullptr) return;
  if (node == nullptr || tail_ == nullptr) {
    Append(item);
    return;
  }
  RingNode* added = LinkAfter(node, item);
  if (added != nullptr && node == tail_) tail_ = added;
}

bool RingList::InsertAfter(void* anchor, void* item) {
  if (item == nullptr) return false;
  if (anchor == nullptr) {
    Add(item);
    return false;
  }
  if (tail_ != nullptr) {
    RingNode* node = tail_->next;
    do {
      if (node->item == anchor) {
        // Read before the insertion, which may move the tail.
        const bool atTail = node == tail_;
        InsertAfterNode(node, item);
        return atTail;
      }
      node = node->next;
    } while (node != tail_->next);
  }
  Append(item);
  return true;
}

bool RingList::Replace(void* oldItem, void* newItem) {
  if (oldItem == nullptr || newItem == nullptr || tail_ == nullptr) return false;
  if (tail_->item == oldItem) {
    tail_->item = newItem;
    return true;
  }
  for (RingNode* node = tail_->next; node != tail_; node = node->next) {
    if (node->item == oldItem) {
      node->item = newItem;
      return true;
    }
  }
  return false;
}

int RingList::Contains(void* item) const {
  ListIterator walk(this);
  // Null can end the walk because no method stores a null item.
  for (void* each = walk.Next(); each != nullptr; each = walk.Next()) {
    if (each == item) return 1;
  }
  return 0;
}

void* RingList::ItemAt(std::int32_t index) const {
  if (tail_ == nullptr) return nullptr;
  RingNode* node = tail_->next;
  // Whole turns of the circle change nothing.
  for (std::int32_t step = 0; step < index % count_; ++step) node = node->next;
  return node->item;
}

void ListIterator::Init(const RingList* list) {
  list_ = list;
  current_ = list != nullptr ? list->Tail() : nullptr;
}

void* ListIterator::Next() {
  if (current_ == nullptr) return nullptr;
  current_ = current_->next;
  void* item = current_->item;
  // Reaching the tail ends the walk, so the following call returns null. Until then the walk
  // continues from the node last returned, which must therefore stay in the list.
  if (current_ == list_->Tail()) current_ = nullptr;
  return item;
}

void* ListIterator::First() {
  if (current_ == nullptr) return nullptr;
  current_ = list_->Tail();
  return Next();
}
