#pragma once
// Which data lengths a receiver accepts for each command, given its capacity.
#include <cstddef>
#include <cstdint>

// 0x00 any; 0x01 and 0x81 at most capacity; 0x04 exactly 12; 0x05 exactly
// 16; 0x07, 0x08, 0x86, 0x89 exactly 4; 0x82, 0x83 exactly 0; others refused.
bool LengthRuleOk(uint8_t command, size_t length, size_t capacity);
