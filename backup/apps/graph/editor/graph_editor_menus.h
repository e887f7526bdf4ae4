#pragma once
// The menus of the Graph & Table editor: Edit, Type, GMem, and the menu of
// the Built-In templates and the sheet commands. Captions are message
// numbers of the current language, except the Built-In templates' texts.
#include "backup/widgets/menu.h"

const MenuFullItem* GraphEditorMenus();
