#pragma once
// The calculator's user-visible texts by message number, one table per
// language; the same number means the same message in every language. Texts
// are calculator text (bytes 0x80 to 0xFE lead two-byte characters, 0x0D
// breaks a line); numbers without a message hold "", never null.
// Constant data, constant-initialised: usable from static constructors.
#include <array>

inline constexpr int kMessageCount = 1486;

using MessageTable = std::array<const char*, kMessageCount>;

namespace memstore {

// One data file per language defines each of these.
const MessageTable& MessageTableEnglish();
const MessageTable& MessageTableFrench();
const MessageTable& MessageTableGerman();
const MessageTable& MessageTablePortuguese();
const MessageTable& MessageTableSpanish();

}  // namespace memstore
