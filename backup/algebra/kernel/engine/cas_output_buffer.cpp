/*
 * Keeps one text buffer alive for as long as somebody holds it, and appends text under a running
 * count. The first holder allocates it and the last release frees it, so a pointer into it must
 * not outlive the holders. Both appends pass each byte through one check of the count and of the
 * space left. The count is separate from the write position, which the caller carries from call to
 * call.
 */
#include "backup/algebra/kernel/engine/cas_output_buffer.h"

#include <cstdint>
#include <new>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/engine.h"

namespace {

// Room left for one more byte and its terminator at destination, when the
// destination lies in the output buffer; other destinations belong to
// their callers, who size them by the count limit.
bool RoomForOneMore(const cas::Engine& engine, const char* destination) {
  const char* start = engine.outputBuffer.get();
  if (start == nullptr || destination < start || destination >= start + kCasOutputBufferBytes)
    return true;
  // With 3072 bytes, offset 3070 is the last that passes: its byte goes there and the terminator
  // to 3071. Offset 3071 is refused, as it can only take the terminator.
  return destination + 1 < start + kCasOutputBufferBytes;
}

// Writes one counted byte; on refusal terminates the destination and
// raises 4.
char* PutCounted(cas::Engine& engine, char* destination, char character) {
  // A count of exactly 3070 still passes and becomes 3071; the next byte is refused. Bytes written
  // before the refusal stay, terminated.
  if (engine.outputCount > kCasOutputCountLimit || !RoomForOneMore(engine, destination)) {
    *destination = '\0';  // in the buffer's last byte at worst
    CasRaiseError(kCasErrMemory);
  }
  *destination++ = character;
  ++engine.outputCount;
  return destination;
}

}  // namespace

int CasAcquireOutputBuffer() {
  cas::Engine& engine = cas::TheEngine();
  engine.realTextStandard = false;
  if (engine.outputHolders == 0) {
    engine.outputBuffer.reset(new (std::nothrow) char[kCasOutputBufferBytes]);
    // The holder count is still 0 here, so the next call tries the allocation again.
    if (!engine.outputBuffer) return 0;
    engine.outputBuffer[0] = '\0';
    engine.outputCount = 0;
  }
  return ++engine.outputHolders;
}

int CasReleaseOutputBuffer() {
  cas::Engine& engine = cas::TheEngine();
  // A release without a holder must not take the count below 0, or the next acquire would skip the
  // allocation.
  if (engine.outputHolders == 0) return 0;
  if (--engine.outputHolders == 0) engine.outputBuffer.reset();
  return engine.outputHolders;
}

char* CasOutputBuffer() { return cas::TheEngine().outputBuffer.get(); }

std::uint32_t CasOutputCount() { return cas::TheEngine().outputCount; }

void CasSetOutputCount(std::uint32_t count) { cas::TheEngine().outputCount = count; }

char* CasAppendOutputText(char* destination, const char* text) {
  if (destination == nullptr || text == nullptr) CasRaiseError(kCasErrInternal);
  cas::Engine& engine = cas::TheEngine();
  while (*text != '\0') destination = PutCounted(engine, destination, *text++);
  *destination = '\0';
  return destination;
}

char* CasAppendOutputChar(char* destination, char character) {
  if (destination == nullptr) CasRaiseError(kCasErrInternal);
  cas::Engine& engine = cas::TheEngine();
  destination = PutCounted(engine, destination, character);
  *destination = '\0';
  return destination;
}

namespace cas {

std::size_t OutputBufferRoom(const void* p) {
  const char* start = TheEngine().outputBuffer.get();
  const char* at = static_cast<const char*>(p);
  // The address just past the end counts as outside. An address 3000 bytes in has 72 bytes left.
  if (start == nullptr || at < start || at >= start + kCasOutputBufferBytes) return SIZE_MAX;
  return static_cast<std::size_t>(start + kCasOutputBufferBytes - at);
}

}  // namespace cas

bool CasRealTextStandard() { return cas::TheEngine().realTextStandard; }

void CasSetRealTextStandard(bool on) { cas::TheEngine().realTextStandard = on; }
