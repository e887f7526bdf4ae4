#pragma once
// The main window's commands: the main menu part that ends every
// application's menu bar, and the message handler of AppMainWindow (its
// screen commands, the close protocol through message 3881, undo, the
// prepared message box, and forwarding the rest to the menu owner).
#include "backup/widgets/menu.h"

// The main menu part (16-byte items, ended): one item, the menu of the
// calculator character EE A0 (id 1900) with Close, Keyboard and Settings.
const MenuFullItem* AppMainMenuPart();

// The command code of a message: its type, or the sender's id for a
// clicked signal (types 128 to 16383 whose low four bits are 8).
std::uint16_t AppCommandCode(std::uint16_t type);
