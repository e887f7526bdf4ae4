// The parser's outside services and their defaults.

#include "backup/algebra/kernel/cas_parse_services.h"

#include "backup/algebra/kernel/cas_error.h"

namespace {

// Holds the callbacks the parser uses for variables and name checks; installing a set fills its
// null members with defaults, which raise undefined variable for lookups and refuse certain names,
// and returns the previous set so that a caller can put it back.
CasNode* NoVariable(const char*, const char*) { CasRaiseError(kCasErrUndefinedVariable); }

CasErrorCode NoStringVariable(const char*, const char*, const char**) {
  CasRaiseError(kCasErrUndefinedVariable);
}

CasErrorCode RefuseSystemVariables(const CasNode* name) {
  // The cast matters where char is signed: byte 0xE4 would then read as -28 and never match.
  if (name != nullptr && name->opcode == kOpName && static_cast<unsigned char>(name->u.name.bytes[0]) == 0xE4)
    return kCasErrReservedName;
  return kCasOk;
}

constexpr cas::ParserServices kDefaults = {NoVariable, NoStringVariable, RefuseSystemVariables};
cas::ParserServices current = kDefaults;

}  // namespace

namespace cas {

const ParserServices& CurrentParserServices() { return current; }

ParserServices InstallParserServices(const ParserServices& services) {
  const ParserServices previous = current;
  // A null member selects the default, not the service in force before.
  current.fetchVariable = services.fetchVariable != nullptr ? services.fetchVariable : kDefaults.fetchVariable;
  current.readStringVariable =
      services.readStringVariable != nullptr ? services.readStringVariable : kDefaults.readStringVariable;
  current.protectName = services.protectName != nullptr ? services.protectName : kDefaults.protectName;
  return previous;
}

}  // namespace cas
