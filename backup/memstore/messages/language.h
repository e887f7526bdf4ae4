#pragma once
// The current language of the user-visible texts and the look-up of a text
// by message number. Language numbers: 0 and 1 English, 2 French, 3 German,
// 4 Portuguese, 5 Spanish; any other number is accepted but makes every
// look-up fail. Process-wide; meant for one thread at a time.

// Mode 1 stores the language and returns 1; any other mode returns 0 and
// keeps the language.
int SysSetLanguage(int language, int mode);

int SysGetLanguage();

// Mode other than 1: 0, *text untouched. Language outside 0 to 5 or number
// outside 0 to 1485: 0 with *text = "". Otherwise 1 with *text = the message
// in the current language ("" for a number without a message). A null text
// pointer only gets the result.
int SysLookupMessage(int number, const char** text, int mode);

// The message in the current language, or null when the look-up fails.
const char* SysMessageText(int number);
