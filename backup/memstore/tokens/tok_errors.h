#pragma once
// Error codes that the text services return (never raise). They are the
// numbers the applications turn into their messages, so the values are
// fixed.

namespace memstore {

constexpr int kTokOk = 0;
constexpr int kTokErrSyntax = 2;                // "Invalid Syntax"
constexpr int kTokErrItem = 4;                  // item missing or a store write failed
constexpr int kTokErrJump = 5;                  // "Incorrect Jump"
constexpr int kTokErrStack = 7;                 // "Stack"
constexpr int kTokErrArgument = 8;              // "Incorrect Argument"
constexpr int kTokErrNotProgram = 32;           // the item is neither a program nor a function
constexpr int kTokErrNumberInput = 34;          // "Not Appropriate Numerical Value Input"
constexpr int kTokErrReservedName = 35;         // "Reserved Name or System Variable"
constexpr int kTokErrParenthesis = 36;          // "Incorrect Number of Parenthesis"
constexpr int kTokErrInvalidCode = 37;          // "Invalid Code"
constexpr int kTokErrInvalidName = 38;          // "Invalid Name"
constexpr int kTokErrNameTooLong = 39;          // "Name is up to 8 bytes"
constexpr int kTokErrMissingQuote = 40;         // "Missing " and a double quote
constexpr int kTokErrOutsideProgram = 41;       // "Invalid Outside Function or Program"
constexpr int kTokErrArgumentCount = 45;        // "Incorrect Number of Arguments"
constexpr int kTokErrLabelAtProgramEnd = 104;   // the program's end byte right after a label
constexpr int kTokErrInvalidPath = 109;         // "Invalid Path"
constexpr int kTokErrLineTooLong = 110;         // "Exceeds Maximum Length of Line"

}  // namespace memstore
