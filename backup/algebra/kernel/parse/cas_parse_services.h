#pragma once
// What the parser needs from outside the kernel: the values of variables
// named as folder\name or #name at parse time, and the protected-names
// table of symbol evaluation. Each service is a replaceable function; the
// variable bridge and symbol evaluation install theirs at core start-up.
//
// Until they do, the defaults stand in: no variable is found (raise 65,
// "Undefined Variable"), and protecting a name only refuses the system
// variables (two-byte names with lead 0xE4, error 35) without recording it.

#include "backup/algebra/kernel/engine/cas_error_codes.h"
#include "backup/algebra/kernel/nodes/cas_node.h"

namespace cas {

struct ParserServices {
  // The value of folder\name (folder null: the current folder) as a tree;
  // raises 65 for a missing variable, other store errors as they are.
  CasNode* (*fetchVariable)(const char* folder, const char* name);
  // The text of the string held by folder\name (folder may be null):
  // returns 0 with *text set, 32 when the variable holds no string; raises
  // 65 for a missing variable. The text stays valid until the next call.
  CasErrorCode (*readStringVariable)(const char* folder, const char* name, const char** text);
  // Enters a name leaf in the protected-names table for the rest of the
  // command: 0, or 35 for a system variable.
  CasErrorCode (*protectName)(const CasNode* name);
};

// The services in use; never null members.
const ParserServices& CurrentParserServices();
// Installs services; a null member keeps the default for it. Returns the
// services that were in use.
ParserServices InstallParserServices(const ParserServices& services);

// The engine's own services: variables fetched from the memory store
// through the variable bridge (a variable without a value raises 65, other
// store codes as they come) and names protected in the protected-names
// table. Core start-up installs them; returns the services that were in use.
ParserServices InstallStoreParserServices();

}  // namespace cas
