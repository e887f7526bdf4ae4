#pragma once
// The Main work area's menus: Interactive (a command applied to the
// selected part of an input, which the work area then evaluates), Action
// (a command name pasted at the cursor) and Edit (the history's own
// commands). An item's signal is the clicked signal of its id. Interactive
// ids 500 to 564 ask for further arguments in a parameter dialog, 565 to
// 619 have none; Action ids are 300 to 414.
#include <cstdint>
#include <string>

#include "backup/widgets/menu.h"

class Widget;

// The whole menu bar description (Interactive, Action, Edit).
const MenuFullItem* MainMenuDescription();
const MenuFullItem* MainInteractiveMenu();
const MenuFullItem* MainActionMenu();

// The item of the tree whose signal type is signalType (its submenus
// searched first); null when there is none.
const MenuFullItem* InteractiveFindItem(const MenuFullItem* items, std::uint16_t signalType);

// Handles an Action signal: pastes the command name and "(" (or the name
// between blanks for xor, or and and) at the cursor of a focused edit.
// True when the signal was an Action signal, whatever happened.
bool ActionCommand(Widget* focus, std::uint16_t signalType);

// Handles an Interactive signal: the selection of the focused input edit
// becomes name(selection). True when the input was rewritten and is to be
// evaluated. No focused edit or no selection shows error 116; a result row
// is ignored. Commands with arguments ask for them in their parameter
// dialog first; Cancel leaves the input as it was.
bool InteractiveCommand(Widget* focus, std::uint16_t signalType);

// The text with "select(" ... ")" (the selection mark) replaced by
// before + the selected text + after; the text unchanged without a mark.
std::string InteractiveWrapMarked(const std::string& marked, const std::string& before, const std::string& after);
