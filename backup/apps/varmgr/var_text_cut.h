#pragma once
// Copies calculator text into a fixed field without splitting a two-byte
// character: the copy stops at the last whole character that fits. No
// state; never writes past the field.
#include <cstddef>

// Copies at most maxBytes bytes of text (stopping at its NUL) into out and
// terminates it, so out must hold maxBytes + 1 bytes. Returns the length.
std::size_t VarCopyCut(char* out, const char* text, std::size_t maxBytes);
