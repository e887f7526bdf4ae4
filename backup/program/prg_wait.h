#pragma once
// The waits of a running program: Wait's seconds and the 500 ms key and
// pen polls. Time is the platform's tick counter (a test clock makes them
// instant); while waiting the host's messages are pumped, and a host quit
// ends the wait (the next statement then breaks).

#include <cstdint>

// Waits seconds × 1000 ms; 0.
int PrgWaitSeconds(std::int32_t seconds);
// Up to 500 ms for a key of index 8 to 41: its code into *code (left as it
// was without a key); 0.
int PrgPollKey(std::int32_t* code);
// Up to 500 ms for a touch: the pen position, (0,0) untouched; 0.
int PrgPollPen(std::int32_t* x, std::int32_t* y);
