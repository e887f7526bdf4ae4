#include "backup/widgets/message_queue.h"

void MessageQueue::Grow() {
  auto block = std::make_unique<GuiMessage[]>(kGrowRecords);
  for (std::size_t i = 0; i < kGrowRecords; ++i) {
    block[i].link = free_;
    free_ = &block[i];
  }
  blocks_.push_back(std::move(block));
}

GuiMessage* MessageQueue::Push(const GuiMessage& message) {
  if (free_ == nullptr) Grow();
  GuiMessage* record = free_;
  free_ = record->link;
  *record = message;
  record->link = nullptr;
  if (tail_ != nullptr) {
    tail_->link = record;
  } else {
    head_ = record;
  }
  tail_ = record;
  return record;
}

GuiMessage* MessageQueue::Take() {
  GuiMessage* record = head_;
  if (record == nullptr) return nullptr;
  head_ = record->link;
  if (head_ == nullptr) tail_ = nullptr;
  record->link = nullptr;
  return record;
}

void MessageQueue::Release(GuiMessage* record) {
  if (record == nullptr) return;
  record->link = free_;
  free_ = record;
}

std::size_t MessageQueue::PendingCount() const {
  std::size_t n = 0;
  for (const GuiMessage* r = head_; r != nullptr; r = r->link) ++n;
  return n;
}
