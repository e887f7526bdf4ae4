#pragma once
// The graph functions as function items of folder "system": y<n>, x<n>,
// r<n>, the parametric pair xt<n> and yt<n> (n = line + 20 x sheet, 1 to
// 100), their plot kinds, line styles and the attribute word at offset 12
// (bytes 0-1 kind, byte 2 line style, byte 3 selected).
//
// Items come from restored backups too, so a reader takes an item only when
// its 16-byte header and both NUL-terminated texts lie inside it and its
// kind and line style are in range; any other counts as missing.

#include <cstdint>

// GraphPlotKind codes.
enum GraphPlotKind : std::uint16_t {
  kPlotY = 3123,
  kPlotParam = 3124,
  kPlotR = 3125,
  kPlotX = 3126,
  kPlotYGreater = 3127,
  kPlotXGreater = 3128,
  kPlotYLess = 3129,
  kPlotXLess = 3130,
  kPlotYGreaterEq = 3131,
  kPlotXGreaterEq = 3132,
  kPlotYLessEq = 3133,
  kPlotXLessEq = 3134,
};
inline constexpr int kGraphLineStyles = 6;  // GraphLineStyle 0..5
inline constexpr int kGraphFunctionCount = 100;

struct GraphFunctionAttr {
  std::uint16_t kind = 0;
  std::uint8_t lineStyle = 0;
  std::uint8_t selected = 0;
};

std::uint32_t GraphAttrWord(const GraphFunctionAttr& attr);
GraphFunctionAttr GraphAttrFromWord(std::uint32_t word);

// The item name of a kind and number into a 12-byte buffer ("y", "xt",
// "r" or "x", then n unless n is 0); another kind gives "".
void GraphFunctionVarName(char out[12], int kind, int n);
// Appends the relation text of the kind ("=", ">", "<", 0xEE13, 0xEE12).
void GraphFunctionRelation(char* text, int kind);

// The body text of a function item of folder "system" whose 16-byte header
// and both NUL-terminated texts lie inside it, with its attribute word as
// stored (not checked); null for any other item or none.
const char* GraphFunctionItemBody(const char* name, GraphFunctionAttr* attr);

// 1 with the body texts (null when absent; valid until the store next
// changes) and the attribute word; 0 with kind, style and selected 0.
int GraphFindFunction(int n, const char** body1, const char** body2, GraphFunctionAttr* attr);

// Deletes y<n>, x<n>, r<n> (and xt<n> / yt<n>); missing items are no error.
int GraphDeleteYXR(int n);
int GraphDeleteForXt(int n);
int GraphDeleteForYt(int n);

// Stores one function from display text: name by kind (the yt part when
// secondPart is set), attribute word, then the text converted to tokens
// before anything is deleted, so a text that does not convert leaves the
// old function as it was. 0, or the conversion's or store's code (with
// *position the error's offset in the text).
int GraphStoreFunction(int n, int kind, int secondPart, const char* text, int lineStyle, int selected,
                       int* position);

// Attribute updates of a stored function (both parts of a parametric one
// for selection and style; the kind only in its own item).
int GraphSetSelected(int n, int selected);
int GraphSetLineStyle(int n, int style);
int GraphSetKind(int n, int kind);
