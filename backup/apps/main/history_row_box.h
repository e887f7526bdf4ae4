#pragma once
// HistoryRowBox: one row of the Main history, a math entry box whose edit
// (id 2201) holds the row's tree. An input row is left-aligned and
// editable; a result row is right-aligned and read-only. The answer format
// of an input row says how it evaluates: 0 in the current mode, 1 in the
// other of Standard and Decimal, 2 in Decimal; 3 marks a result inserted
// without evaluation. One thread (the GUI thread).
#include <cstdint>
#include <string>
#include <utility>

#include "backup/matheditor/edit/math_entry_box.h"

class CalcString;
class McsStream;

namespace history {
inline constexpr std::uint16_t kEditId = 2201;
inline constexpr std::uint8_t kRowTypeCode = 82;
}  // namespace history

class HistoryRowBox : public MathEntryBox {
 public:
  // kind 0 input, 1 result.
  HistoryRowBox(const Rect& bounds, int kind);

  std::uint16_t Message(GuiMessage& message) override;

  int Kind() const { return kind_; }
  bool IsResult() const { return kind_ == 1; }
  std::uint8_t Format() const { return format_; }
  void SetFormat(std::uint8_t format) { format_ = format; }

  // 0 -> 1 in Decimal mode else 2; 1 -> 0 in Decimal mode else 2;
  // 2 -> 1 in Decimal mode else 0.
  void CycleFormat();

  // Evaluates the row's text in its format, with the assistant on for the
  // call. 1 when out holds an answer (stored as the Answer) or the error
  // text of codes 4, 15 and 17; 0 for an empty row or another error (shown
  // unless it is 134).
  // rewrite (may be null) changes the row's text before it is evaluated:
  // 0 rewritten, 1 unchanged, another value an error code to show.
  using TextRewriter = int (*)(std::string& text);
  int Evaluate(CalcString& out, bool markSelection, TextRewriter rewrite = nullptr);

  // The row as a stream record: the style word, a byte that is non-zero
  // for an empty edit, the answer format, then the edit's expression.
  void WriteTo(McsStream& stream);
  // Reads such a record; withFormat false reads one written without the
  // format byte (format 0). The style's low two bits become the border
  // kind. 1 when the expression was read and taken, else 0 (a short or
  // broken record leaves the edit as it was).
  int ReadFrom(McsStream& stream, bool withFormat);
  // A new row on the same rectangle with the same kind, style, format and
  // expression (a copy of its own); null, and nothing made, when the
  // expression cannot be copied or the new edit refuses it.
  HistoryRowBox* Clone();

  // The answer in full: of an input row, the text its last evaluation
  // stored as the Answer (empty when it gave none); of a result row, the
  // answer it shows, which Fix and Sci show rounded (the sheet keeps it
  // across a read-back of its history). Empty when unknown (inserted
  // without evaluation, or its record was lost).
  const std::string& AnswerText() const { return answerText_; }
  void SetAnswerText(std::string text) { answerText_ = std::move(text); }

 private:
  int EvaluateText(CalcString& out, bool markSelection, TextRewriter rewrite);
  int kind_ = 0;
  std::uint8_t format_ = 0;
  std::string answerText_;
};
