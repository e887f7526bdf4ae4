/*
 * Filters PC text, converts it to calculator text and hands it to the GUI through the root's
 * clipboard. The checks for a running GUI, remaining text and convertible characters all come
 * before the first change, so a refused paste leaves the clipboard as it was.
 */
#include "backup/link/desktop/paste_text.h"

#include "backup/framework/windows/app_main_window.h"
#include "backup/link/desktop/gui_push.h"
#include "backup/memstore/text/calc_unicode.h"
#include "backup/widgets/gui_root.h"
#include "backup/widgets/message_queue.h"

namespace desktop {

PasteResult PasteText(std::string_view pcText, std::string* error) {
  GuiRoot* root = GuiGetRoot();
  if (root == nullptr || GuiGetMessageQueue() == nullptr) return PasteResult::kNoGui;
  std::string plain;
  plain.reserve(pcText.size());
  for (char c : pcText) {
    if (c != '\t' && c != '\n') plain.push_back(c);
  }
  if (plain.empty()) return PasteResult::kEmpty;
  std::string calcText;
  size_t offset = 0;
  if (!memstore::Utf8ToCalcText(plain, &calcText, &offset)) {
    if (error != nullptr) *error = "The text cannot be pasted: the character at byte " + std::to_string(offset) +
                                   " has no calculator form.";
    return PasteResult::kNotCalcText;
  }
  if (AppMainWindow* main = AppFindMainWindow()) main->SetClipData(nullptr);
  root->SetClipboardText(calcText.c_str());
  GuiMessage message;
  message.type = GuiMessage::kPaste;
  message.code = GuiMessage::kPaste;
  // The text is taken from the root and not from calcText, which ends with this function while the
  // message may still wait in the queue.
  message.text = root->ClipboardText();
  PushAlways(message);
  return PasteResult::kPasted;
}

}  // namespace desktop
