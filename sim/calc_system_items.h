#pragma once
// The system items every calculator carries in its own memory: the
// applications' LINK records and the settings and state items its start-up
// writes. A calculator whose memory is full holds them beside the user's
// items, and so does the PC's copy of it. calcsim keeps its own copy of
// their bytes (calculator byte order); nothing here converts them.
#include <cstddef>

#include "sim/calc_contents.h"

namespace calcsim {

// Puts every system item that contents does not hold yet (an item of the
// same folder and name is left as it is); returns the memory bytes added.
std::size_t AddSystemItems(CalcContents& contents);

}  // namespace calcsim
