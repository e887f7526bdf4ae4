#pragma once
// Writing the texts of program and function items ('G'): what the program
// editor saves, and what its view mode keeps as the shown text.

// kindCode as the item header reports it (prg_item_header.h): 2 keeps a
// text only (kind word 0, never compiled); 3 and 4 store a function of one
// expression; every other code stores a program, compiled to token form,
// and 1 then keeps the token form alone. The body and parameter texts are
// calculator text, NUL-terminated (null counts as empty).
//
// A program is first written on trial into @APLWORK under the same name
// and deleted again, so that a failure leaves the stored item as it was.
// A function whose conversion answers 75 gets its old item back.
//
// Returns 0 or a program error: 2 (a function without a body), 4 (no room
// for the item), 42 (a function body of several statements), a memory-store
// status as prg_status_error.h maps it, or the compiler's error.
int PrgStoreProgram(const char* folder, const char* name, int kindCode, const char* body, const char* parameters);
