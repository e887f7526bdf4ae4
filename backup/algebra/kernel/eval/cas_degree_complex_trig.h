#pragma once
// sin, cos and tan in degrees of a complex angle a + bi whose parts are
// numbers, in a decimal command. The whole quarter turns of a are taken off
// exactly first and put back by the quarter-turn rules (sin(w+90) is
// cos(w), tan(w+90) is -1/tan(w)), as the real degree functions take them
// off: scaled to radians whole, 90+0.7i took a 13-digit pi/2 and tan of it
// kept a real part of -6.9E-10 where it is 0.

#include <cstdint>

#include "backup/algebra/kernel/nodes/cas_node.h"

// The value of sin, cos or tan (opcode) of the complex angle in degrees,
// the angle taken over; null, with the angle kept, for an angle that is no
// complex number of numbers or whose real part is past the degree
// functions' reach.
CasNode* CasDegreeTrigOfComplex(std::uint8_t opcode, CasNode* degrees);
