#pragma once
// Real and complex variables: 12-byte decimal reals (item type 1) and
// 24-byte complex pairs (type 2), stored and recalled by variable name with
// the folder resolution of mcs_var_resolve.h. The values are raw bytes here;
// their arithmetic belongs to the engine.
//
// Folder and name are buffers of at least 9 bytes, rewritten by the
// resolution.

#include <cstdint>

constexpr int kRecallNotReal = 128;  // the item is not type 1
constexpr int kRecallNotTwelve = 129;  // the item is not 12 bytes

// Resolve for writing (115), then write a type-1 item of 12 bytes: 0 or a
// store status.
int McsStoreReal(char* folder, char* name, const uint8_t value[12]);

// Resolve for writing (115), then write a type-2 item of 24 bytes.
int McsStoreComplex(char* folder, char* name, const uint8_t value[24]);

// Resolve for reading (48); 128 when the item is not type 1, 129 when it is
// not 12 bytes; else the value is copied out and 0 returned.
int McsRecallReal(char* folder, char* name, uint8_t out[12]);
