#pragma once
// The one start call of the program core: after each core start-up it
// installs what the layers below ask of the program language (the
// engine's program services, the framework's statement runner), and
// registers the core's rows of the command table. Core stop puts every
// default back. Returns 1, or 0 when something could not be installed (the
// caller's start-up stops).

int PrgStartProgramCore();
