#pragma once
// The catalog's sort order and its key letters. Names sort letter by letter
// without regard to case (upper case first at the first difference), ASCII
// letters before the display-page letters, letters before other characters;
// the exponent mark, e to a power, the imaginary unit and the listed symbol
// names have fixed places. No state; never reads past a NUL.

// Catalog sort order of two NUL-terminated names: negative, 0 or positive.
int TokCatalogOrder(const char* a, const char* b);

// The character-by-character comparison under TokCatalogOrder.
int TokCatalogCompare(const char* a, const char* b);

// 0 when the name belongs under the key character ('A' to 'Z', '*' for
// names that start with no letter, 0 for the empty name), 100 when it
// sorts after the key, -100 before.
int TokCatalogKeyMatch(const char* name, int key);
