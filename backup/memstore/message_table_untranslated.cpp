// Stand-in: the French, German, Portuguese and Spanish texts are not written
// yet, so until each language gets a data file of its own (the same shape as
// message_table_english.cpp, replacing its function here) these tables share
// the English texts.
#include "backup/memstore/message_table.h"

namespace memstore {

const MessageTable& MessageTableFrench() { return MessageTableEnglish(); }
const MessageTable& MessageTableGerman() { return MessageTableEnglish(); }
const MessageTable& MessageTablePortuguese() { return MessageTableEnglish(); }
const MessageTable& MessageTableSpanish() { return MessageTableEnglish(); }

}  // namespace memstore
