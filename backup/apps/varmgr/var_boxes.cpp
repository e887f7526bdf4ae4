/*
 * Sends refusals and error-code boxes through a replaceable table of two functions, which starts
 * out as the pair that opens windows on the screen.
 */
#include "backup/apps/varmgr/var_boxes.h"

#include <new>

#include "backup/framework/ui/message_boxes.h"
#include "backup/memstore/messages/language.h"
#include "backup/widgets/message_window.h"

namespace {

std::uint16_t ScreenRefusal(int titleMessage, const char* name, int textMessage, std::uint16_t style) {
  auto* box = new (std::nothrow)
      MessageWindow(SysMessageText(titleMessage), name, SysMessageText(textMessage), style, 0, nullptr, 1);
  // 1005 is the answer when the box can't be allocated. It differs from the 1002 that OK gives, so
  // a question counts as not confirmed.
  return box != nullptr ? box->RunModalAndDestroy() : 1005;
}

const VarBoxRunner kScreenBoxes = {&ScreenRefusal, &AppShowErrorCodeBox};
const VarBoxRunner* runner = &kScreenBoxes;

}  // namespace

std::uint16_t VarRefusal(int titleMessage, const char* name, int textMessage, std::uint16_t style) {
  return runner->refusal(titleMessage, name, textMessage, style);
}

std::uint16_t VarErrorCodeBox(std::uint32_t code) { return runner->errorCode(code); }

// Keeps the pointer and makes no copy, so the table must outlive its use here.
void VarSetBoxRunner(const VarBoxRunner* r) { runner = r != nullptr ? r : &kScreenBoxes; }
