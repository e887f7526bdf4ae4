/*
 * Holds the current language number and turns a message number into text from that language's
 * table.
 */
#include "backup/memstore/messages/language.h"

#include "backup/memstore/messages/message_table.h"

namespace {

int g_language = 0;

const MessageTable* tableFor(int language) {
  switch (language) {
    case 0:
    case 1:
      return &memstore::MessageTableEnglish();
    case 2:
      return &memstore::MessageTableFrench();
    case 3:
      return &memstore::MessageTableGerman();
    case 4:
      return &memstore::MessageTablePortuguese();
    case 5:
      return &memstore::MessageTableSpanish();
    default:
      return nullptr;
  }
}

}  // namespace

int SysSetLanguage(int language, int mode) {
  if (mode != 1) {
    return 0;
  }
  // Stored unchecked: a number such as 9 makes tableFor return null, and look-ups then fail until
  // a known language is set.
  g_language = language;
  return 1;
}

int SysGetLanguage() { return g_language; }

int SysLookupMessage(int number, const char** text, int mode) {
  if (mode != 1) {
    return 0;
  }
  const MessageTable* table = tableFor(g_language);
  // The range test must come before the indexing below, because operator[] of the array does not
  // check its index.
  const bool found = table != nullptr && number >= 0 && number < kMessageCount;
  if (text != nullptr) {
    *text = found ? (*table)[static_cast<unsigned>(number)] : "";
  }
  return found ? 1 : 0;
}

const char* SysMessageText(int number) {
  const char* text = nullptr;
  return SysLookupMessage(number, &text, 1) == 1 ? text : nullptr;
}
