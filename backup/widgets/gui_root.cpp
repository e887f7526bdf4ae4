#include "backup/widgets/gui_root.h"

#include <algorithm>
#include <cstring>

#include "backup/shell/shell_pump.h"
#include "backup/memstore/text/calc_unicode.h"

namespace {

std::unique_ptr<GuiRoot> theRoot;
std::unique_ptr<MessageQueue> theQueue;

void PushControl(std::uint16_t type) {
  if (theQueue == nullptr) return;
  GuiMessage message;
  message.type = type;
  theQueue->Push(message);
}

}  // namespace

int GuiRoot::SetClipboardText(const char* text) {
  clipText_.reset();
  if (text == nullptr) return 1;
  const size_t length = std::strlen(text);
  if (length == 0) return 0;
  clipText_ = std::make_unique<char[]>(length + 1);
  std::memcpy(clipText_.get(), text, length + 1);
  if (clipboard_ == nullptr) return 0;
  return clipboard_->SetText(memstore::CalcTextToUtf8(text)) ? 1 : 0;
}

void GuiRoot::RemoveChild(Widget* child) {
  children_.erase(std::remove(children_.begin(), children_.end(), child), children_.end());
}

GuiRoot* GuiGetRoot() { return theRoot.get(); }
MessageQueue* GuiGetMessageQueue() { return theQueue.get(); }

void GuiStartRoot(PcClipboard* clipboard) {
  if (theRoot == nullptr) theRoot = std::make_unique<GuiRoot>(clipboard);
  if (theQueue == nullptr) theQueue = std::make_unique<MessageQueue>();
  shell::SetGuiMessagePush(&PushControl);
}

void GuiStopRoot() {
  shell::SetGuiMessagePush(nullptr);
  theQueue.reset();
  theRoot.reset();
}
