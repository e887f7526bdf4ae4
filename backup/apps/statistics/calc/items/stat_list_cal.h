#pragma once
// LISTCAL: the list editor's column formulas, a list of text elements in
// folder "system"; element s - 1 holds the formula of slot s (empty: no
// formula). Each element's size is the text's bytes plus its NUL rounded
// up to 4. The item may come from a restored backup, so a text is read
// only when it ends inside its element.

#include <cstddef>

namespace statcalc {

// Copies the formula of slot s (1..99) into text (capacity bytes, NUL
// included); false when the slot is outside 1..99, the element is missing
// or no text, its text does not end inside the element, or it does not
// fit the buffer.
bool ListCalGet(int slot, char* text, size_t capacity);

// Sets the formula of slot s (null: the empty text), creating LISTCAL and
// padding it with empty texts as needed; 1 on success, 0 on failure.
int ListCalSet(int slot, const char* text);

void ListCalDelete();

}  // namespace statcalc
