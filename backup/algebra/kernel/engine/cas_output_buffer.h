#pragma once
// The engine's one shared 3072-byte text buffer, taken and released with a
// holder count, and its counted appends. The printer writes its output here
// with a running character count; the text entry points use its start as
// scratch. Core start-up takes it and core stop releases it.
//
// Counted appends: before each character is written, a count above 3070
// terminates the destination there and raises 4; and no append ever writes
// past the buffer's last byte when the destination lies in the buffer,
// whatever the count says (it can be reset or saved while a destination
// stays deep in the buffer).

#include <cstddef>
#include <cstdint>

// First call allocates the buffer (start as write pointer, count 0); later
// calls add a holder. Every call clears the standard-real-text switch.
// Returns the new holder count, 0 when the allocation failed.
int CasAcquireOutputBuffer();
// Drops a holder; the last one frees the buffer. Returns the holders left.
int CasReleaseOutputBuffer();

// The buffer's start (the write pointer), null while nobody holds it.
char* CasOutputBuffer();
std::uint32_t CasOutputCount();
void CasSetOutputCount(std::uint32_t count);

// Appends text at destination, counting every byte; returns the position
// of the new terminator. Null destination or text raises 156.
char* CasAppendOutputText(char* destination, const char* text);
// Appends one byte and a terminator, counted; returns the position after
// the byte.
char* CasAppendOutputChar(char* destination, char character);

namespace cas {
// Bytes from p to the end of the output buffer when p lies in it; SIZE_MAX
// for any other address. Writers that may reach the buffer check their
// exact size (terminator included) against it.
std::size_t OutputBufferRoom(const void* p);
}  // namespace cas

// The switch that makes reals print in the standard display form.
bool CasRealTextStandard();
void CasSetRealTextStandard(bool on);
