#pragma once
// Walking statements in token form: where a statement ends and where one
// argument ends. Bytes 0x80 to 0xFE lead a two-byte character (a token or
// a display character) and always take the next byte; 0xFF ends a body.
// Structural bytes: 0x00 end of text, 0x01 and one byte a statement
// separator, 0x02 and the two-byte arrow token the store arrow, and in a
// compiled body 0xE8 0x01 to 0xE8 0x0A the internal block codes.

#include <cstdint>

namespace prg {

// Scan modes: 0 stops at the end, a separator and the body end; 1 also at
// the store arrow; 2 also where an internal block code starts.
enum ScanMode : int { kScanPlain = 0, kScanArrow = 1, kScanBlock = 2 };

// Terminator classes.
enum Terminator : int {
  kTermNone = 0,
  kTermEnd = 1,
  kTermSeparator = 2,
  kTermBodyEnd = 3,
  kTermComma = 4,
  kTermArrow = 5,
  kTermBlockCode = 6,
};

inline constexpr std::uint8_t kStoreArrowMark = 0x02;
inline constexpr std::uint8_t kSeparatorMark = 0x01;
inline constexpr std::uint8_t kBodyEnd = 0xFF;
inline constexpr int kStoreArrowBytes = 3;

constexpr bool IsLead(std::uint8_t b) { return b >= 0x80 && b <= 0xFE; }

// Moves past one character (two bytes after a lead byte, never past a NUL).
void SkipChar(const char** cursor);
// Moves past count characters.
void Advance(const char** cursor, int count);
// Skips blanks.
void SkipBlanks(const char** cursor);

// The class of the terminator at text in this scan mode, 0 when none.
int TerminatorAt(const char* text, int mode);
// Scans to the next terminator: its class, *length the bytes before it.
int ScanToTerminator(const char* text, int mode, int* length);
// Bytes a terminator takes: 1 for 0x00, 2 for a separator, 3 for the arrow.
int TerminatorLength(const char* text);
// Finds the end of one argument: 4 at a top-level comma outside quotes,
// else the plain terminator's class; *offset the bytes before it.
int ArgumentEnd(const char* text, int* offset);

// The two-byte code at text (lead × 256 + trail), 0 unless text holds a
// token lead 0xE0 to 0xEB.
std::uint16_t TokenAt(const char* text);

}  // namespace prg
