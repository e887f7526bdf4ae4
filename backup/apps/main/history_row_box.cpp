#include "backup/apps/main/history_row_box.h"

#include <new>

#include "backup/apps/main/work_rows.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_var_bridge.h"
#include "backup/framework/bridge/app_text_eval.h"
#include "backup/framework/bridge/expression_handle.h"
#include "backup/framework/editor_interface.h"
#include "backup/framework/ui/message_boxes.h"
#include "backup/matheditor/edit/math_edit.h"
#include "backup/memstore/files/mcs_stream.h"
#include "backup/memstore/system/sys_setup_flags.h"
#include "backup/memstore/text/calc_string.h"

namespace {

constexpr std::uint16_t kEditEnter = GuiMessage::SignalType(history::kEditId, gui_signal::kClicked);

void SetDecimal(int on) {
  CasSetDecimalMode(on);
  SysSetSetupFlag(kSetupDecimalMode, static_cast<std::uint8_t>(on));
}

}  // namespace

HistoryRowBox::HistoryRowBox(const Rect& b, int kind)
    : MathEntryBox(GuiPoint{b.left, b.top}, GuiPoint{b.right, b.bottom}, kind, history::kEditId, 0x0C00, kind == 1,
                   3072, 3072),
      kind_(kind) {
  typeCode = history::kRowTypeCode;
  // Enter (8) in the edit reaches the sheet through this box.
  if (MathEdit* edit = Edit()) edit->SetSignalMask(static_cast<std::uint16_t>(edit->signalMask | 0x0100));
}

std::uint16_t HistoryRowBox::Message(GuiMessage& m) {
  if (m.type == kEditEnter && Parent() != nullptr) {
    GuiMessage forwarded(m.type, Parent());
    forwarded.code = history::kEditId;
    return Parent()->Message(forwarded);
  }
  // The sheet hears which line took the focus (the sequence history copies
  // its text into its edit line).
  if (m.type == math_edit_msg::kFocusIn && Parent() != nullptr) Parent()->Message(m);
  return MathEntryBox::Message(m);
}

void HistoryRowBox::CycleFormat() {
  const int d = CasGetDecimalMode();
  switch (format_) {
    case 0: format_ = d == 1 ? 1 : 2; break;
    case 1: format_ = d == 1 ? 0 : 2; break;
    default: format_ = d != 0 ? 1 : 0; break;
  }
}

int HistoryRowBox::Evaluate(CalcString& out, bool markSelection, TextRewriter rewrite) {
  CasEnableAssistMode();
  const int result = EvaluateText(out, markSelection, rewrite);
  CasDisableAssistMode();
  return result;
}

int HistoryRowBox::EvaluateText(CalcString& out, bool markSelection, TextRewriter rewrite) {
  out = CalcString("");
  answerText_.clear();
  MathEdit* edit = Edit();
  if (edit == nullptr) return 0;
  CalcString text;
  edit->GetFullText(text, markSelection);
  if (text.ByteLength() == 0) return 0;
  const int decimal = CasGetDecimalMode();
  bool switched = false;
  if (format_ == 1) {
    SetDecimal(decimal != 0 ? 0 : 1);
    switched = true;
  } else if (format_ == 2 && decimal == 0) {
    SetDecimal(1);
    switched = true;
  }
  if (rewrite != nullptr) {
    std::string rewritten = text.Text();
    if (const int status = rewrite(rewritten); status == 0) {
      text = CalcString(rewritten.c_str());
    } else if (status != 1) {
      if (switched) SetDecimal(decimal);
      AppShowCalcError(static_cast<CasErrorCode>(status));
      return 0;
    }
  }
  ExpressionHandle answer;
  CasErrorCode code = kCasOk;
  int position = -1;
  answer.InitFromStringErr(text, &code, 1, &position, 1);
  CalcString full;
  if (code == kCasOk) {
    out = answer.ToText();
    // The answer that ans reads keeps every digit of its reals: the shown
    // ten are a rounding, and 2/3. less a rounded ans is not 0.
    AppPlainNumberScope plain(true);
    full = answer.ToText();
    // In Decimal mode the row's text is read back for the display; a
    // relation read back from rounded reals is another relation.
    if (decimal != 0 && AppAnswerHoldsRelation(answer.Tree()) && full.ByteLength() != 0) out = full;
  }
  // The mode the calculator was in comes back whichever way it was
  // switched, so a row evaluated the other way never changes the setup.
  if (switched) SetDecimal(decimal);
  if (code == kCasOk && out.ByteLength() != 0) {
    if (full.ByteLength() == 0) full = out;
    CasStoreAnswerText(full.Text());
    answerText_.assign(full.Text(), static_cast<std::size_t>(full.ByteLength()));
    return 1;
  }
  if (code == kCasOk) return 0;
  if (code == 134) return 0;
  if (AppShowCalcError(code) == 1000) return 0;
  if (position >= 0) edit->PlaceCursorAt(position, true);
  if (code == 4 || code == 15 || code == 17) {
    char buffer[256] = {};
    CasErrorText(buffer, code);
    out = CalcString(buffer);
    return 1;
  }
  return 0;
}

void HistoryRowBox::WriteTo(McsStream& stream) {
  MathEdit* edit = Edit();
  MathNodeHandle tree;
  if (edit != nullptr) edit->GetRoot(tree);
  CalcString text;
  if (edit != nullptr) edit->GetFullText(text, false);
  stream.WriteU16(style);
  stream.WriteByte(text.ByteLength() == 0 ? 1 : 0);
  stream.WriteByte(format_);
  if (tree.IsSet()) tree->Save(stream);
}

int HistoryRowBox::ReadFrom(McsStream& stream, bool withFormat) {
  const std::uint16_t word = stream.ReadU16();
  stream.ReadByte();  // the empty mark: the expression below says as much
  const std::uint8_t format = withFormat ? stream.ReadByte() : 0;
  if (stream.Failed()) return 0;
  MathNode* node = MathNodeLoad(stream);
  if (node == nullptr || stream.Failed()) {
    MathNodeHandle dropped(node);
    return 0;
  }
  MathNodeHandle tree(node);
  MathEdit* edit = Edit();
  if (edit == nullptr || !edit->InsertNode(tree, false)) return 0;
  // An answer format beyond the known ones evaluates as format 0.
  format_ = format <= 3 ? format : 0;
  SetBorderKind(static_cast<std::uint16_t>(word & 0x3));
  FitToContent();
  return 1;
}

HistoryRowBox* HistoryRowBox::Clone() {
  auto* copy = new (std::nothrow) HistoryRowBox(bounds, kind_);
  if (copy == nullptr) return nullptr;
  copy->SetStyle(style);
  copy->format_ = format_;
  copy->answerText_ = answerText_;
  if (!CopyEntryTree(*this, *copy)) {
    delete copy;
    return nullptr;
  }
  copy->FitToContent();
  return copy;
}
