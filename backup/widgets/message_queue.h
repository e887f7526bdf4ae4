#pragma once
// The widget kit's message queue: pending messages in arrival order, their
// records taken from a free list that grows by blocks of 40 and never
// shrinks while the queue lives. Records are owned by the queue; a taken
// record stays valid until it is given back with Release.
//
// One thread (the one that runs the calculator code); not thread-safe.
#include <cstddef>
#include <memory>
#include <vector>

#include "backup/widgets/gui_message.h"

class MessageQueue {
 public:
  static constexpr std::size_t kGrowRecords = 40;

  MessageQueue() = default;
  MessageQueue(const MessageQueue&) = delete;
  MessageQueue& operator=(const MessageQueue&) = delete;

  // Copies the message into a free record, clears its link, appends it to
  // the pending list and returns the stored record. Never fails (memory
  // exhaustion ends the program as any allocation does).
  GuiMessage* Push(const GuiMessage& message);

  // The oldest pending record, taken off the list; null when none.
  GuiMessage* Take();
  // Gives a taken record back to the free list.
  void Release(GuiMessage* record);

  std::size_t PendingCount() const;
  std::size_t RecordCount() const { return blocks_.size() * kGrowRecords; }

 private:
  void Grow();

  std::vector<std::unique_ptr<GuiMessage[]>> blocks_;
  GuiMessage* free_ = nullptr;
  GuiMessage* head_ = nullptr;
  GuiMessage* tail_ = nullptr;
};

// The queue singleton: null until the GUI root starts (gui_root.h).
MessageQueue* GuiGetMessageQueue();
