#pragma once
// The small pictures of the soft keyboard: the tiled page background, the
// paging keys of the symbol rows, the template set key, the catalog's
// letter-page keys and the cut, copy and paste keys. One-bit pictures draw
// set bits in colour 1 and clear bits in colour 0.
#include "backup/widgets/draw/screen.h"

// 16 x 4, 8 bits a pixel.
const GuiBitmap& KeyPadBackground();
// 9 x 18: up or down, with or without a page to go to.
const GuiBitmap& KeyPagePicture(bool down, bool available);
// 9 x 11: template set 1 or 2.
const GuiBitmap& KeyTemplateSetPicture(int set);
// Catalog letter-page keys, numbered 1 to 4: left without and with a
// previous page, right with and without a next page.
const GuiBitmap& KeyLetterPagePicture(int number);
// Cut (8 x 6), copy (7 x 6), paste (7 x 6).
const GuiBitmap& KeyCutPicture();
const GuiBitmap& KeyCopyPicture();
const GuiBitmap& KeyPastePicture();
