/*
 * Builds drop-down boxes from text labels and turns the chosen label back into a value. For lists,
 * Fill numbers the candidates and shows them through StatListDisplayName, and GetSelection later
 * parses the label's text into folder and name, so the "folder\name" form written by one must stay
 * readable by the other. Text is cut by whole characters throughout, because a character may take
 * two bytes. Items put in at the front are added in reverse order of display.
 */
#include "backup/apps/statistics/windows/choices/stat_choice_lists.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "backup/apps/statistics/calc/items/stat_list_slots.h"
#include "backup/core/stat_items.h"
#include "backup/memstore/messages/language.h"
#include "backup/memstore/text/calc_text.h"
#include "backup/memstore/tokens/tok_expand.h"
#include "backup/memstore/tokens/tok_name_table.h"
#include "backup/memstore/tokens/tok_statement.h"
#include "backup/widgets/buttons.h"
#include "backup/widgets/gui_message.h"
#include "backup/widgets/text_mixin.h"

namespace statwin {

namespace {

constexpr std::uint16_t kItemStyle = 0xA041;
constexpr int kOnMessage = 141, kOffMessage = 140;
// The six system lists have consecutive codes, 0xE45D to 0xE462, so the lead byte is 0xE4 for all
// six and only the low byte changes.
constexpr std::uint16_t kFirstSystemList = 0xE45D;

// An item that can't be allocated is left out silently. Without atEnd the item goes to the front
// of the box.
void AddItem(DropDownSelectionBox& box, const char* text, std::uint16_t id, bool atEnd) {
  auto* item = new (std::nothrow) TextLabel(0, 0, text, id, kItemStyle, nullptr);
  if (item == nullptr) return;
  if (atEnd) {
    box.AddToEnd(item, 0);
  } else {
    box.Add(item, 0);
  }
}

// The array ends at the first 0, so 0 can't be used as a skipped id. A null array skips nothing.
bool Skipped(const std::uint16_t* skipped, std::uint16_t id) {
  for (const std::uint16_t* s = skipped; s != nullptr && *s != 0; ++s) {
    if (*s == id) return true;
  }
  return false;
}

// Copies at most 8 bytes of whole characters.
void CopyName(char out[9], const char* text, size_t length) {
  size_t n = 0;
  while (n < length && text[n] != '\0') {
    const size_t step = GuiIsLeadByte(static_cast<std::uint8_t>(text[n])) && n + 1 < length ? 2 : 1;
    // After seven single bytes a two-byte character would end at 9, so the copy stops at 7 rather
    // than split it.
    if (n + step > 8) break;
    n += step;
  }
  std::memcpy(out, text, n);
  out[n] = '\0';
}

}  // namespace

std::uint16_t StatChoiceBox::Message(GuiMessage& m) {
  const std::uint16_t answer = DropDownSelectionBox::Message(m);
  const bool ownItemSignal = GuiMessage::IsSignal(m.type) && m.target == this;
  // Only the answer 1 to a signal aimed at this box becomes 0; other answers pass through
  // unchanged.
  return ownItemSignal && answer == 1 ? 0 : answer;
}

// The result lies in a static buffer that the next call overwrites, so it must be used or copied
// before then.
const char* StatListDisplayName(const char* folder, const char* name, bool withFolder) {
  static char shown[40];
  static char expanded[kTokLineBytes];
  if (TokTokensToText(name, expanded, nullptr) != 0) expanded[0] = '\0';
  std::string text = withFolder ? std::string(folder) + "\\" + expanded : std::string(expanded);
  size_t n = 0;
  while (n < text.size()) {
    const size_t step = GuiIsLeadByte(static_cast<std::uint8_t>(text[n])) && n + 1 < text.size() ? 2 : 1;
    // Stops at 39 bytes at most, which leaves room for the closing zero.
    if (n + step >= sizeof shown) break;
    n += step;
  }
  std::memcpy(shown, text.data(), n);
  shown[n] = '\0';
  return shown;
}

// Off is added first and On then goes in front of it, so initial 1 selects index 0 (On) and 2
// selects index 1 (Off).
StatOnOffChoice::StatOnOffChoice(const Rect& bounds, int initial) : StatChoiceBox(bounds, 0, 2) {
  AddItem(*this, SysMessageText(kOffMessage), 2, false);
  AddItem(*this, SysMessageText(kOnMessage), 1, false);
  SetScrollMode(1);
  SelectIndex(static_cast<std::uint16_t>(initial - 1));
}

bool StatOnOffChoice::IsOn() {
  auto* item = dynamic_cast<TextLabel*>(CurrentItem());
  return item != nullptr && item->Text() != nullptr && TxtCompare(item->Text(), SysMessageText(kOnMessage)) == 0;
}

StatMarkChoice::StatMarkChoice(const Rect& bounds, int initial, std::uint16_t id) : StatChoiceBox(bounds, id, 2) {
  // Counting down while adding at the front leaves the marks in the order 1 to 4, so mark n stands
  // at index n - 1.
  for (int mark = 4; mark >= 1; --mark) AddItem(*this, SysMessageText(648 + mark), static_cast<std::uint16_t>(mark), false);
  SetScrollMode(1);
  SelectIndex(static_cast<std::uint16_t>(initial - 1));
}

StatListChoice::StatListChoice(const Rect& bounds, int initialPosition, bool withOne, std::uint16_t id,
                               const std::uint16_t* skipped)
    : StatChoiceBox(bounds, id, 2) {
  // With an empty name no candidate counts as current, so initialPosition decides the selection.
  Fill(initialPosition, withOne, skipped, "", "", true);
}

StatListChoice::StatListChoice(const Rect& bounds, const char* folder, const char* name, bool withOne,
                               std::uint16_t id, bool withFolder, const std::uint16_t* skipped)
    : StatChoiceBox(bounds, id, 2) {
  Fill(0, withOne, skipped, folder != nullptr ? folder : "", name != nullptr ? name : "", withFolder);
}

void StatListChoice::Fill(int initialPosition, bool withOne, const std::uint16_t* skipped, const char* folder,
                          const char* name, bool withFolder) {
  std::uint16_t nextId = 1;
  int selectedId = 0;
  count_ = 0;
  // The number is used up before the skip test, so ids name candidates and not positions: with id
  // 2 skipped, list1 has id 1 and list3 has id 3. A skipped candidate never becomes the selected
  // one, and the first match wins.
  auto candidate = [&](const char* shown, bool current) {
    const std::uint16_t id = nextId++;
    if (Skipped(skipped, id)) return;
    AddItem(*this, shown, id, true);
    ++count_;
    if (current && selectedId == 0) selectedId = id;
  };
  for (int k = 0; k < 6; ++k) {
    const char code[3] = {static_cast<char>(0xE4), static_cast<char>((kFirstSystemList + k) & 0xFF), 0};
    const bool current = name[0] != '\0' && TxtCompareNoCase(folder, "system") == 0 && std::strcmp(name, code) == 0;
    candidate(("list" + std::to_string(k + 1)).c_str(), current);
  }
  const int slots = static_cast<int>(ListSysCount());
  for (int s = 1; s <= slots && s <= 99; ++s) {
    char f[9], n[9];
    if (!statcalc::ListSysGetSlot(s, f, n)) continue;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(n);
    const unsigned code = bytes[0] == 0xE4 && bytes[1] != 0 && bytes[2] == 0 ? 0xE400u | bytes[1] : 0u;
    // The system lists were offered above, so their slots are passed over without using up a
    // number.
    if (code >= kFirstSystemList && code < kFirstSystemList + 6) continue;
    const bool current = name[0] != '\0' && TxtCompareNoCase(folder, f) == 0 && TxtCompareNoCase(name, n) == 0;
    candidate(StatListDisplayName(f, n, withFolder), current);
  }
  // Reached when the current list matched nothing or its candidate was skipped; it is then
  // appended under a fresh id and selected.
  if (name[0] != '\0' && selectedId == 0) candidate(StatListDisplayName(folder, name, withFolder), true);
  if (withOne) {
    AddItem(*this, "1", nextId++, false);
    ++count_;
  }
  SetScrollMode(1);
  int position = initialPosition;
  if (selectedId != 0) {
    // The position among the items shown: skipped candidates take no place.
    position = 0;
    // For selected id 3 with id 2 skipped, only id 1 counts and the position is 1; a "1" in front
    // of the lists makes it 2.
    for (std::uint16_t id = 1; id < selectedId; ++id) position += Skipped(skipped, id) ? 0 : 1;
    if (withOne) ++position;
  }
  SelectIndex(static_cast<std::uint16_t>(position));
}

bool StatListChoice::GetSelection(char folder[9], char name[9]) {
  folder[0] = name[0] = '\0';
  auto* item = dynamic_cast<TextLabel*>(CurrentItem());
  const char* text = item != nullptr && item->Text() != nullptr ? item->Text() : "";
  const size_t length = std::strlen(text);
  size_t slash = length;
  // Walks by characters, because the second byte of a two-byte character may equal the backslash.
  for (size_t i = 0; i < length;) {
    if (text[i] == '\\') {
      slash = i;
      break;
    }
    i += GuiIsLeadByte(static_cast<std::uint8_t>(text[i])) && i + 1 < length ? 2 : 1;
  }
  const char* namePart = text;
  size_t nameLength = length;
  if (slash < length) {
    CopyName(folder, text, slash);
    namePart = text + slash + 1;
    nameLength = length - slash - 1;
  } else {
    // Text without a backslash, including "1" and an empty choice, is given the folder "system".
    std::strcpy(folder, "system");
  }
  char plain[64];
  const size_t plainLength = std::min(nameLength, sizeof plain - 1);
  std::memcpy(plain, namePart, plainLength);
  plain[plainLength] = '\0';
  const std::uint16_t code = TokLookupName(plain);
  // A two-byte token code is stored high byte first, so 0xE45D becomes E4 5D, the form Fill
  // compares against.
  if (code >= 0x100) {
    name[0] = static_cast<char>(code >> 8);
    name[1] = static_cast<char>(code & 0xFF);
    name[2] = '\0';
  } else {
    CopyName(name, plain, plainLength);
  }
  return std::strcmp(name, "1") == 0;
}

// The constant "1" counts as no list here, so both names come back empty for it too.
bool StatListChoice::GetSelectedList(char folder[9], char name[9]) {
  if (GetSelection(folder, name)) {
    folder[0] = name[0] = '\0';
    return false;
  }
  if (!statcalc::StatIsListItem(folder, name)) {
    folder[0] = name[0] = '\0';
    return false;
  }
  return true;
}

}  // namespace statwin
