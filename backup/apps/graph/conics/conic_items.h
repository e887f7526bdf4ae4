#pragma once
// The conic equation as plot items: the stored equation ConicsEq (folder
// "system", a text item) read within its size, a text checked to be one
// complete expression before it is spliced into a command text, and the
// plot items that conicsForm makes of an equation (one y=f(x) or x=f(y)
// item, two for a pair of lines, one parametric item for the kinds with a
// centre or a turned axis). Each item carries the conic's kind in its
// number field and its relation text as caption; flag 0x1000 marks it.

#include <cstdint>
#include <string>

#include "backup/framework/bridge/expression_handle.h"

class GraphView;

// The item name of ConicsEq (two-byte token 0xE45C) and its item type.
inline constexpr char kConicsEqName[] = "\xE4\x5C";
inline constexpr std::uint8_t kConicsEqType = 5;

// Kinds of conicsForm's automatic form, first and last drawable.
inline constexpr int kConicFirstDrawable = 2;
inline constexpr int kConicLastKind = 17;

enum class ConicsEqStatus { kFound, kMissing, kNotText };

// The stored equation's text: the bytes before the first NUL inside the
// item's data (all of them when there is none). kNotText for an item of
// another type; kMissing without an item.
ConicsEqStatus ConicsReadEquation(std::string* text);
// The stored equation's checks on raw item bytes, for the reader and its
// fuzz target.
ConicsEqStatus ConicsEquationFromBytes(std::uint8_t type, const std::uint8_t* data, std::uint32_t size,
                                       std::string* text);

// True when the display text tokenises and forms one complete expression:
// brackets balanced, no comma outside brackets, no ':' or line end, no
// store arrow. A text that passes cannot change the shape of a command
// text it is spliced into.
bool ConicsIsOneExpression(const std::string& text);

// Builds the plot items of the equation text (display form) and pushes
// them onto the view's stack, neither clearing it nor drawing. 0 when the
// items were pushed, else the error code to show: 2 for a text that is not
// one expression or a kind below 2, the engine's code for a failed
// evaluation. *kind (may be null) gets the conic's kind.
int GraphConicItemsFromText(GraphView& view, const std::string& text, int* kind = nullptr);

// What a command text keeps symbolic while it is evaluated.
enum class ConicsProtect { kNone, kXY, kT };

// The display text evaluated to a handle; *code 0 or the tokeniser's,
// parser's or engine's code (the handle is empty then).
ExpressionHandle ConicsEvaluate(const std::string& text, ConicsProtect protect, int* code);
// The handle's linear text (empty for an empty handle).
std::string ConicsText(const ExpressionHandle& handle);

// The relation text of the first conic item on the stack (empty when there
// is none) and its index (-1 when none).
int ConicsFindItem(GraphView& view);
