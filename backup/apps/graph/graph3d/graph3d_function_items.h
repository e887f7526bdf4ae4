#pragma once
// The 3D surfaces as function items z<n> of folder "system" (n = line +
// 20 x sheet, 1 to 100) with the variables "x,y" and an attribute word
// whose kind and line style are 0 and whose byte 3 is the selected flag.
//
// Items come from restored backups too: a reader takes one only when its
// 16-byte header and both NUL-terminated texts lie inside it and its kind
// and style are 0; any other counts as missing.

#include "backup/apps/graph/editor/graph_function_items.h"

// "z" + n into a 12-byte buffer.
void Graph3DFunctionName(char out[12], int n);
// 1 with the body (token form; valid until the store next changes) and
// the attribute word, 0 with body null and the selected byte 0.
int Graph3DFindFunction(int n, const char** body, GraphFunctionAttr* attr);
// Stores z<n> from display text, converted to tokens before the old item
// is deleted. 0 (also for an empty text, which stores nothing), or the
// conversion's or store's code with *position the error's offset.
int Graph3DStoreFunction(int n, const char* text, int selected, int* position);
// The number of the first selected surface of a sheet (0..4), or 0.
int Graph3DFirstSelected(int sheet);
// Byte 3 of z<n>'s attribute word (the selected flag); 0, or the store's
// code (48 when z<n> is missing or malformed).
int Graph3DSetSelected(int n, int selected);
