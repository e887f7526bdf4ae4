#pragma once
// Calculator text as a sequence of characters: a byte 0x80 to 0xFE leads
// a two-byte character, every other byte (0xFF included) is one.

#include <string>
#include <vector>

// The characters of text, each one or two bytes.
std::vector<std::string> PrgSplitChars(const std::string& text);
// The characters joined again.
std::string PrgJoinChars(const std::vector<std::string>& chars, std::size_t from, std::size_t count);
