#pragma once
// Helpers shared by the bridge's value conversion and variable fetch.

#include <cstdint>
#include <string>

#include "backup/algebra/kernel/decimal/bcd_real.h"
#include "backup/algebra/kernel/engine/cas_error_codes.h"
#include "backup/algebra/kernel/nodes/cas_node.h"

namespace cas::varbridge {

BcdReal RealAt(const std::uint8_t* data);
// A real by its kind; an error value gives null with its code, 31 becoming
// undefinedVariableCode and 3 becoming 33.
CasNode* NodeFromReal(const BcdReal& value, CasErrorCode* code, CasErrorCode undefinedVariableCode);
// A complex node of two real leaves; a real part that is not finite is
// taken as NodeFromReal takes it.
CasNode* NodeFromComplex(const std::uint8_t* data, CasErrorCode* code, CasErrorCode undefinedVariableCode);
std::string BoundedText(const std::uint8_t* data, std::uint32_t size);
// 1 for a number node that no operation builds: a complex number with a
// part that is not a real number, or a matrix of rows of different lengths.
int IsMalformedNumber(const CasNode* node);

}  // namespace cas::varbridge
