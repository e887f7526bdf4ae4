#pragma once
// Matching the image's file-area records against the calculator's by full
// name. Links and states are written into both lists. Pure, no I/O.
#include "updater/area_entry.h"

// Number of image entries that need writing, 0 when the image list is
// empty, or -1 when a list is missing or two image files claim the same
// calculator file.
int CompareAreas(OsAreaList* image, OsAreaList* device);
