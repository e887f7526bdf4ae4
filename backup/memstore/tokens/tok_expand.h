#pragma once
// Token form back to plain text, for display and editing. No state.

// Expands NUL-terminated token form into out (kTokLineBytes bytes): codes
// become their names (0xEE 0x93 for a code with no name), '*' becomes the
// multiplication sign 0xEE 0x10, and the control bytes 1 to 31, 0x7F and
// 0xF8 vanish. 0, or 110 when the text would reach kTokLineBytes bytes; the
// output is NUL-terminated in both cases and *outLength (may be null) is
// its length. Null tokens or out: 110 with nothing written.
int TokTokensToText(const char* tokens, char* out, int* outLength);
