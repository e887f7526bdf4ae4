#pragma once
// Small text routines of the engine over NUL-terminated calculator text.
// Every routine raises 156 for a null pointer where it reads or writes one,
// except the lengths, which take null as the empty text. A write that would
// run past the end of the shared output buffer raises 4 (the replace
// answers 0) instead of overrunning it.

#include <cstdint>

int CasTextLength(const char* text);
int CasTextLength2(const char* text);
void CasCopyBytes(void* destination, const void* source, int n);
void* CasCopyBlock(void* destination, const void* source, int n);
// Copies the text and its terminator; returns the terminator's position.
char* CasCopyText(char* destination, const char* source);
// At most n bytes, stopping at the source's terminator; writes no terminator.
void CasCopyTextN(char* destination, const char* source, int n);
// Into a field of n bytes: at most n - 1 characters, always terminated.
void CasCopyTextLimited(char* destination, const char* source, int n);
// Unsigned bytewise: -1, 0, 1; a prefix is below the longer text.
int CasCompareText(const char* a, const char* b);
int CasCompareTextN(const char* a, const char* b, int n);
// 1 when equal with A-Z taken as a-z.
int CasTextEqualNoCase(const char* a, const char* b);
// Index of the needle's first occurrence, or -1.
int CasFindText(const char* text, const char* needle);
// Removes n bytes at position, moving the rest of the text left.
void CasDeleteChars(char* position, int n);
// Opens an n-byte gap at position (the text from there, terminator
// included, moves n bytes right).
void CasInsertChars(char* position, int n);
// Moves the text right by n bytes from its second character on.
void CasInsertGap(char* position, int n);
// Replaces every occurrence of old by new, left to right and never inside
// an inserted copy, when the result holds at most capacity characters (its
// buffer keeps one byte more for the terminator); 1 when done, 0 (text
// unchanged) otherwise.
int CasReplaceAllText(char* text, const char* oldText, const char* newText, int capacity);
void* CasFillBytes(void* buffer, std::uint8_t value, int n);
// Replaces each backslash-quote pair by the byte 5 when the text holds such
// a pair after a double quote; 1 when it rewrote.
int CasMarkEscapedQuotes(char* text);
// Removes the product sign 0xEE10 wherever it stands between a digit or
// "." and a letter (A-Z, a-z, or a byte 0xA1-0xA9), in place, walking
// whole characters; answers 1.
int CasDropNumberTimesSign(char* text);
