#pragma once
// The window makers by type code: each application registers the maker of
// its work window at start-up (203 Main, 217 Numeric Solve, ...), so that a
// window can open another application's window without including it.
// AppOpenWindow focuses a pane that already shows the type, else makes the
// window in the active pane; an unregistered type opens nothing. Core stop
// forgets every maker. One thread (the calculator thread).
#include <cstdint>

#include "backup/widgets/rect.h"

class AppMainWindow;
class AppWorkWindow;

// Makes a work window of the maker's type over rect for the main window;
// data is the opener's argument (may be null). Null when it cannot.
using AppWindowMaker = AppWorkWindow* (*)(AppMainWindow* main, const Rect& rect, void* data);

// Registers (null: removes) the maker of a type. Returns 0 when core stop
// could not take the reset (nothing registered), else 1.
int AppRegisterWindowMaker(std::uint8_t type, AppWindowMaker maker);

// The registered maker, or null.
AppWindowMaker AppFindWindowMaker(std::uint8_t type);

// Opens the window of the type in the main window: 1 when a pane shows it
// afterwards (focused when focus is set), 0 for a type without a maker,
// without a main window, or when the maker gave nothing.
int AppOpenWindow(int type, void* data, int focus);

// Forgets every maker (core stop).
void AppResetWindowMakers();
