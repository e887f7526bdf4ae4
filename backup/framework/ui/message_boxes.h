#pragma once
// How every application reports engine and memory-store errors: a modal
// box titled "ERROR!" (message 340) with the text that belongs to the
// error code in the current language, the variants for codes without a
// table entry, invalid variable names and raw exception codes, and the two
// "Clear All" confirmations. Every box is run modally and destroyed; its
// result (the id of the button that closed it) is the answer.
#include <cstdint>

// The message number of an error code (415 for codes without an entry; 0
// for codes 0 and 135, which show nothing).
int AppErrorMessageNumber(int code);

// 1002 at once for codes 0 and 135; with goTo the box has a Goto button
// (1024).
std::uint16_t AppShowError(int code, int goTo);
// Codes below 150 as AppShowError; others show the engine's error text.
std::uint16_t AppShowCalcError(int code);
// 0 for a valid name (which may be rewritten in place into its stored
// form); else 1 after the box.
int AppShowNameError(char* name);
// 0 without a box for code 0.
std::uint16_t AppShowErrorCodeBox(std::uint32_t code);
std::uint16_t AppConfirmClearAll();
std::uint16_t AppAskClearAll();
