#pragma once
// Calculator text: NUL-terminated byte strings in the calculator's own
// character set. For these routines a byte from 0x80 to 0xFE leads a
// two-byte character (code = lead * 256 + trail); 0xFF and bytes below 0x80
// stand alone. The letters come in two pages that fold onto each other:
// 0xEC (upper case) and 0xED (lower case), trail bytes 0x01 to 0xDF.
//
// No routine here allocates, does I/O or reads past a terminating NUL, even
// when a lead byte is directly followed by it (malformed text).
// Null pointers are accepted where the comments say so.

#include <cstdint>

// Copies source into destination; a lead byte always takes its trail.
// Null destination: nothing. Null source: destination becomes "".
void TxtCopy(char* destination, const char* source);

// Appends source at destination's NUL. Null destination: nothing.
// Null source: destination becomes "".
void TxtAppend(char* destination, const char* source);

// Copies at most n bytes. The NUL is written only when fewer than n bytes
// were copied, so an 8-byte store name fills an 8-byte field exactly.
// Null source: destination becomes "" (when n > 0).
void TxtCopyN(char* destination, const char* source, int n);

// Appends at most n bytes of source and always writes the NUL.
// Null source: destination becomes "".
void TxtAppendN(char* destination, const char* source, int n);

// Unsigned difference of the first differing bytes, 0 when equal.
// Null a gives -1, null b gives 1.
int TxtCompare(const char* a, const char* b);

// 0 when a and b are equal after folding ASCII A-Z to lower case and the
// 0xEC letters (trail 0x01-0xDF) onto the 0xED page; non-zero otherwise.
// Null a gives -1, null b gives 1.
int TxtCompareNoCase(const char* a, const char* b);

// Compares at most n bytes as unsigned bytes, stopping at a NUL in either.
// Null a gives -1, null b gives 1; n <= 0 gives n.
int TxtCompareN(const char* a, const char* b, int n);

// Compares at most n characters, a two-byte character counting once.
// Null a gives -1, null b gives 1.
int TxtCompareChars(const char* a, const char* b, int n);

// Number of characters (0 for null).
int TxtCharCount(const char* text);

// Number of bytes before the NUL (0 for null).
int TxtByteLength(const char* text);

// Decimal integer: spaces and tabs, then any run of '+' and '-' (each '-'
// flips the sign), then digits up to the first non-digit. No digits or
// null text give 0. Overflow wraps modulo 2^32.
int32_t TxtParseInt(const char* text);

// Decimal text of value ("-" for negatives, no leading zeros). The buffer
// must hold 12 bytes. Returns the buffer.
char* TxtFormatInt(int32_t value, char* buffer);

// Decimal text of the low 16 bits taken as signed (buffer of 7 bytes).
char* TxtFormatShort(int32_t value, char* buffer);

// 8, 4 or 2 upper-case hexadecimal digits of the low 32, 16 or 8 bits,
// leading zeros kept (buffer of 9, 5 or 3 bytes).
char* TxtFormatHex8(uint32_t value, char* buffer);
char* TxtFormatHex4(uint32_t value, char* buffer);
char* TxtFormatHex2(uint32_t value, char* buffer);

// In place on the character at pointer: ASCII letters change case, and a
// letter of the 0xEC/0xED pages (trail 0x01-0xDF) moves to the other page.
// Null pointer: nothing.
void TxtUpperChar(char* pointer);
void TxtLowerChar(char* pointer);

// lead * 256 + trail.
int TxtMakeCharCode(uint8_t lead, uint8_t trail);

// Pointer to character i, where only 0xEC to 0xEE lead two-byte characters.
// Null for i < 0 or null text; an i past the end gives the NUL.
const char* TxtCharPointer(const char* text, int i);
char* TxtCharPointer(char* text, int i);

// Number of characters that start in the first n bytes (stops at a NUL).
int TxtCountCharsInRange(const char* text, int n);

// Fill and copy n bytes (the copy may overlap). n <= 0 or null: nothing.
void SysFillBytes(void* destination, uint8_t byte, int n);
void SysCopyBytes(void* destination, const void* source, int n);

namespace memstore {

// True for a byte that leads a two-byte character in calculator text.
constexpr bool IsLeadByte(uint8_t byte) { return byte >= 0x80 && byte <= 0xFE; }

// Lead bytes of the display letter pages and the symbol page.
constexpr uint8_t kUpperPage = 0xEC;
constexpr uint8_t kLowerPage = 0xED;
constexpr uint8_t kSymbolPage = 0xEE;

}  // namespace memstore
