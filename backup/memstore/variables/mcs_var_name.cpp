/*
 * Decides whether a text may name a variable, testing for reserved names first, then for general
 * name rules, and last for special letters. A lone special letter is accepted and shortened in
 * place, so the caller must pass a writable buffer and use its content afterwards.
 */
#include "backup/memstore/variables/mcs_var_name.h"

#include <cstdint>

#include "backup/memstore/text/char_class.h"
#include "backup/memstore/text/name_check.h"
#include "backup/memstore/tokens/tok_code.h"
#include "backup/memstore/tokens/tok_name_table.h"

namespace {

constexpr int kReservedName = 35;
constexpr int kBadName = 38;

}  // namespace

int McsCheckVarName(char* name) {
  if (name == nullptr) return kBadName;
  const uint16_t code = TokLookupName(name);
  if (code != 0) {
    const int kind = TokCodeKind(code);
    if (kind == memstore::kTokClassFunction || kind == memstore::kTokClassCommand) return kReservedName;
  }
  const int status = TxtCheckNameText(name, nullptr);
  if (status != 0) return status;
  const uint8_t lead = static_cast<uint8_t>(name[0]);
  const uint8_t trail = lead == 0 ? 0 : static_cast<uint8_t>(name[1]);
  // The third byte is looked at only after the first two form a special letter, so a shorter name
  // is not read past its terminator.
  if (memstore::IsSpecialLetter(lead, trail) && name[2] == '\0') {
    name[0] = memstore::SpecialLetterToAscii(lead, trail);
    name[1] = '\0';
    return 0;
  }
  return TxtCheckNoSpecialLetters(name, 8);
}
