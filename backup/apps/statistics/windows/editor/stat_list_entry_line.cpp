#include "backup/apps/statistics/windows/editor/stat_list_entry_line.h"

#include <cstring>

#include "backup/widgets/gui_message.h"
#include "backup/widgets/text_mixin.h"

namespace statwin {

StatListEntryLine::StatListEntryLine(const Rect& bounds, std::uint16_t id)
    : EditString(bounds, "", id, kStyle, kMaxBytes, 1) {}

std::uint16_t StatListEntryLine::Message(GuiMessage& m) {
  if (m.type == GuiMessage::kKey && m.code == 27) editing_ = false;
  // Enter is the owner's: it commits the entry.
  if (m.type == GuiMessage::kKey && m.code == 13 && parent != nullptr) {
    GuiMessage enter(GuiMessage::SignalType(Id(), 13), parent);
    enter.source = this;
    return parent->Message(enter);
  }
  // Focus changes select the whole text; the rest is the common handling
  // (called directly: the kit's entry handler would come back here).
  if (m.type == GuiMessage::kFocusGained || m.type == GuiMessage::kFocusLost) return SelectOnFocusMessage(m);
  return EditString::Message(m);
}

void StatListEntryLine::BeginEdit() {
  if (!editMode_) SaveText();
  editMode_ = true;
}

void StatListEntryLine::EndEdit() {
  DropSavedText();
  editMode_ = false;
  editing_ = false;
}

void StatListEntryLine::SetCaret(int byteOffset) {
  const char* text = Text() != nullptr ? Text() : "";
  const int length = static_cast<int>(std::strlen(text));
  const int limit = byteOffset < 0 || byteOffset > length ? length : byteOffset;
  int characters = 0;
  // Only characters wholly inside the first bytes count: an offset inside
  // a two-byte character puts the caret before it.
  for (int i = 0; i < limit;) {
    const int step = GuiIsLeadByte(static_cast<std::uint8_t>(text[i])) && i + 1 < length ? 2 : 1;
    if (i + step > limit) break;
    i += step;
    ++characters;
  }
  SetCaretToCharacter(characters);
  InvalidateClient();
  Draw();
}

}  // namespace statwin
