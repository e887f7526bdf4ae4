#pragma once
// Evaluating a text straight to a display tree: the applications' result
// rows. The text is evaluated through the bridge (AppEvalText, flags 2);
// its answer becomes a display tree (AppTreeToMathNode). A failure falls
// back to a text node of the input, or, with report set, shows the error
// box (code 134 silently) and gives the error text for codes 4, 15 and 17
// and the shared empty node for any other. A text that starts with the
// printed error prefix is never evaluated. The real-text switch (plain
// numbers) is set only for the call and always put back.
#include "backup/framework/editor_interface.h"

MathNodeHandle AppEvalToMathNode(const CalcString& text, bool plainNumber, bool report, int reset);
// The same, telling the caller whether the text converted: *code is 0 for
// a display tree of the answer, else the evaluation's code (1 for the
// printed form of an error), with *position the offset in the text that
// the evaluation reported (0 when it named none). For callers that must
// keep the input when it does not convert back.
MathNodeHandle AppEvalToMathNode(const CalcString& text, bool plainNumber, bool report, int reset, int* code,
                                 int* position);
// The same in Standard mode: setup flag 4 (Decimal) is cleared for the call
// and restored afterwards on every path.
MathNodeHandle AppEvalToMathNodeStandard(const CalcString& text, bool plainNumber, bool report, int reset);
