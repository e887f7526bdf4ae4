#pragma once
// What the LINK registry's resets ask of the graph, 3D graph and sequence
// applications: their function items of folder "system" deleted, and the
// default sheet names. The applications own these items.

#include <cstdint>

// Deletes y<n>, x<n>, r<n>, xt<n> and yt<n> from "system"; a missing item
// is no error. The last deletion's status.
int GraphDeleteFunction(int n);

// Deletes z<n> from "system".
int Graph3DDeleteFunction(int n);

// Message 774 of the current language followed by n in decimal ("Sheet1"
// in English) into a buffer of at least 16 bytes, cut to 15 bytes.
void GraphSheetName(int n, char* buffer);

// Sequence kinds: 3136 and 3137 (a(n+1) from a(n)), 3138 and 3139
// (a(n+2)), 3140 (explicit).
// Deletes the formula item of sequence n (1 to 3) of the kind from
// "system". Writing the kind's default formula (store flag set) is the
// sequence application's; here the flag only deletes too. 0, or the
// deletion's status (48 when missing); 16 for a kind or number outside the
// ranges.
int SeqResetFunction(int n, int kind, int storeFlag);
