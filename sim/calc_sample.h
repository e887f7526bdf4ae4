#pragma once
// The contents calcsim starts with when no file is given: several folders
// (one locked, one empty, one whose name starts with '@'), items of several
// types with data in calculator byte order, written out byte by byte here
// and not produced by any converter, and storage containers with member
// files (one empty, one longer than a block, one holding every byte value).
#include <cstddef>

#include "sim/calc_contents.h"

namespace calcsim {

CalcContents SampleContents();

// Adds items to folder "bulk" (type 5, up to 16 KiB each) until their data
// reaches sizeBytes or the memory is full; returns the bytes added.
std::size_t FillMemory(CalcContents& contents, std::size_t sizeBytes);
// Adds members to container "bulk.WLR" (up to 64 KiB each) until their data
// reaches sizeBytes or the storage is full; returns the bytes added.
std::size_t FillStorage(CalcContents& contents, std::size_t sizeBytes);

// An item "ODD" in folder "main" of type 7, which no byte-order converter
// knows: the PC cannot take it over.
void AddUnconvertibleItem(CalcContents& contents);

}  // namespace calcsim
