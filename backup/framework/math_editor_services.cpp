/*
 * Holds the one table of math editor functions that the framework calls through. Installing and
 * resetting overwrite that table in place, so a reference from FwMathEditorServices stays valid
 * and sees later changes.
 */
#include "backup/framework/math_editor_services.h"

#include "backup/core/core_stop_resets.h"
#include "backup/memstore/text/calc_string.h"

namespace {

int NoMathEntryCursorBox(const Widget&, Rect&) { return 0; }

void NoMathNodeText(const MathNode&, CalcString& out) { out.InitFromText(""); }

constexpr MathEditorServices kNoEditor = {NoMathEntryCursorBox, NoMathNodeText};

MathEditorServices& installed() {
  static MathEditorServices services = kNoEditor;
  return services;
}

}  // namespace

const MathEditorServices& FwMathEditorServices() { return installed(); }

int FwInstallMathEditorServices(const MathEditorServices& services) {
  if (SysAddStopReset(FwResetMathEditorServices) == 0) return 0;
  MathEditorServices& s = installed();
  // Each null member is replaced by its default, so callers can call through the table without a
  // null check.
  s.MathEntryCursorBox = services.MathEntryCursorBox != nullptr ? services.MathEntryCursorBox : kNoEditor.MathEntryCursorBox;
  s.MathNodeToLinearText =
      services.MathNodeToLinearText != nullptr ? services.MathNodeToLinearText : kNoEditor.MathNodeToLinearText;
  return 1;
}

void FwResetMathEditorServices() { installed() = kNoEditor; }
