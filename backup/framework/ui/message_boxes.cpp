/*
 * Turns error codes into modal boxes by mapping a code to a message number, the number to text in
 * the current language, and the text to a MessageWindow. AppErrorMessageNumber is the table behind
 * AppShowError, which also serves AppShowCalcError for codes below 150. Most boxes run through
 * RunBox; the engine error text and one of the Clear All questions go through the shared helpers
 * in app_ui_helpers instead. No state is kept between calls.
 */
#include "backup/framework/ui/message_boxes.h"

#include <cstring>
#include <new>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/framework/ui/app_ui_helpers.h"
#include "backup/memstore/messages/language.h"
#include "backup/memstore/variables/mcs_var_name.h"
#include "backup/widgets/message_window.h"

namespace {

constexpr int kErrorTitle = 340;
constexpr int kErrorPrefix = 341;
constexpr int kException = 415;
constexpr std::uint16_t kBoxStyle = gui_msgbox::kOk | gui_border::kThin;

// A message without text becomes the empty string, so the callers can hand the result to strlen
// and to the boxes unchecked.
const char* Text(int message) {
  const char* text = SysMessageText(message);
  return text != nullptr ? text : "";
}

// Takes the result of a non-throwing new directly: null means that the allocation failed and gives
// 1005 without a box.
std::uint16_t RunBox(MessageWindow* box) {
  if (box == nullptr) return 1005;
  return box->RunModalAndDestroy();
}

}  // namespace

// The numbers follow no formula, so a new code needs its own entry; until then it falls to the
// default, as 3 and 14 do. Returning 0 is reserved for codes that show no box.
int AppErrorMessageNumber(int code) {
  switch (code) {
    case 0: case 135: return 0;
    case 1: return 376; case 2: return 345; case 4: return 353; case 5: return 419;
    case 6: return 355; case 7: return 356; case 8: return 348; case 9: return 351;
    case 10: return 374; case 11: return 371; case 12: return 372; case 13: return 373;
    case 15: return 342; case 16: return 349; case 17: return 352; case 18: return 344;
    case 20: return 369; case 21: return 370; case 24: return 358; case 27: return 454;
    case 28: return 360; case 29: return 457; case 32: return 366; case 33: return 367;
    case 34: return 397; case 35: return 361; case 36: return 396; case 37: return 389;
    case 38: return 399; case 39: return 398; case 40: return 354; case 41: return 378;
    case 42: return 379; case 43: return 347; case 44: return 343; case 45: return 346;
    case 46: return 350; case 47: return 357; case 48: return 359; case 49: return 362;
    case 50: return 363; case 51: return 364; case 52: return 365; case 53: return 418;
    case 54: return 368; case 57: return 377; case 58: return 380; case 59: return 381;
    case 60: return 382; case 61: return 383; case 62: return 384; case 63: return 385;
    case 64: return 386; case 65: return 387; case 66: return 388; case 67: return 121;
    case 68: return 390; case 69: return 391; case 70: return 392; case 72: return 394;
    case 73: return 395; case 74: return 400; case 75: return 401; case 76: return 402;
    case 77: return 403; case 78: return 404; case 79: return 405; case 80: return 406;
    case 81: return 407; case 82: return 408; case 83: return 409; case 84: return 410;
    case 85: return 411; case 88: return 414; case 89: return 416; case 90: return 417;
    case 91: return 420; case 92: return 453; case 94: return 456; case 95: return 458;
    case 98: return 461; case 99: return 462; case 100: return 463; case 103: return 468;
    case 107: return 421; case 108: return 426; case 109: return 423; case 110: return 422;
    case 111: return 424; case 112: return 425; case 114: return 470; case 115: return 471;
    case 116: return 427; case 117: return 428; case 118: return 429; case 119: return 472;
    case 120: return 430; case 121: return 431; case 123: return 432; case 124: return 433;
    case 125: return 434; case 126: return 435; case 127: return 436; case 128: return 437;
    case 129: return 473; case 130: return 438; case 131: return 439; case 132: return 440;
    case 133: return 474; case 136: return 441; case 137: return 475;
    default: return kException;
  }
}

std::uint16_t AppShowError(int code, int goTo) {
  const int message = AppErrorMessageNumber(code);
  // With nothing to report, the caller gets the same answer as if the user had pressed OK.
  if (message == 0) return gui_id::kOk;
  return RunBox(new (std::nothrow) MessageWindow(Text(kErrorTitle), nullptr, Text(message), kBoxStyle,
                                                 goTo != 0 ? gui_msgbox::kGoto : 0, nullptr, 0));
}

std::uint16_t AppShowCalcError(int code) {
  // Negative codes also take this way and end at the table's default message.
  if (code < 150) return AppShowError(code, 0);
  char buffer[52] = {};
  CasErrorText(buffer, static_cast<CasErrorCode>(code));
  const char* text = buffer;
  const char* prefix = Text(kErrorPrefix);
  const std::size_t n = std::strlen(prefix);
  // Skips the standard prefix when the engine's text begins with it: a prefix of 7 bytes moves
  // text on by 7. The pointer still lies inside buffer, which outlives the modal run below.
  if (n > 0 && std::strncmp(text, prefix, n) == 0) text += n;
  return AppShowMessage(Text(kErrorTitle), text, 0);
}

int AppShowNameError(char* name) {
  const int code = McsCheckVarName(name);
  if (code == 0) return 0;
  // Codes 38 and 39 have their own messages, the same ones the table gives them; any other failure
  // is reported with 361.
  const int message = code == 38 ? 399 : (code == 39 ? 398 : 361);
  RunBox(new (std::nothrow) MessageWindow(Text(399), name, Text(message), kBoxStyle, 0, nullptr, 1));
  return 1;
}

std::uint16_t AppShowErrorCodeBox(std::uint32_t code) {
  if (code == 0) return 0;
  static const char kHex[] = "0123456789ABCDEF";
  char text[40] = "ErrorCode = 0x";
  char* p = text + std::strlen(text);
  // Writes eight hex digits from the highest four bits down, leading zeros included: code 0x1A
  // gives "ErrorCode = 0x0000001A". That is 14 + 8 characters and a terminator, well within the 40
  // bytes.
  for (int shift = 28; shift >= 0; shift -= 4) *p++ = kHex[(code >> shift) & 0xF];
  *p = '\0';
  return RunBox(
      new (std::nothrow) MessageWindow(Text(kErrorTitle), text, Text(kException), kBoxStyle, 0, nullptr, 1));
}

// Asks with the same text 161 as AppAskClearAll but under title 48 instead of 160, and runs the
// box without a ModalBoxHolder.
std::uint16_t AppConfirmClearAll() {
  return RunBox(new (std::nothrow) MessageWindow(Text(48), Text(161), gui_msgbox::kOk | gui_msgbox::kCancel | gui_border::kThin,
                                                 0, nullptr, nullptr));
}

std::uint16_t AppAskClearAll() { return AppShowOkCancel(Text(160), Text(161)); }
