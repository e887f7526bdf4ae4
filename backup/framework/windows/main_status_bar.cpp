/*
 * Turns the engine's current modes into message texts for four status fields; the fields change
 * only when Update is called, not when a mode changes.
 */
#include "backup/framework/windows/main_status_bar.h"

#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/memstore/messages/language.h"

namespace {

// A missing message becomes an empty string, so the field setters are not handed null.
const char* Text(int message) {
  const char* text = SysMessageText(message);
  return text != nullptr ? text : "";
}

}  // namespace

MainStatusBar::MainStatusBar() {
  AddField(33, 1, nullptr);
  AddField(48, 2, nullptr);
  AddField(24, 3, nullptr);
  AddField(22, 4, nullptr);
}

void MainStatusBar::Update() {
  SetField4(Text(CasGetAngleMode() != 0 ? 68 : 67));
  SetField3(Text(CasGetComplexMode() == 1 ? 76 : 75));
  const bool algebra = CasIsAlgebraMode() != 0;
  SetField1(Text(algebra ? 73 : 74));
  if (algebra) {
    SetField2(Text(CasGetDecimalMode() != 0 ? 70 : 69));
  } else {
    SetField2("");
    CasSetDecimalMode(0);
  }
}
