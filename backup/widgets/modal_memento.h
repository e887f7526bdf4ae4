#pragma once
// What a widget may leave behind when a modal loop takes the focus from it
// (message 51, save state): a memento that puts its state back when the
// loop returns the focus. The holder belongs to the modal loop and deletes
// the memento afterwards.
#include <memory>

class GuiMemento {
 public:
  virtual ~GuiMemento() = default;
  virtual void Restore() = 0;
};

struct GuiMementoHolder {
  std::unique_ptr<GuiMemento> memento;
};
