/*
 * Pairs image records with calculator records of the same full name and leaves the outcome in link
 * and state, which BuildNewArea acts on.
 */
#include "updater/area_compare.h"

int CompareAreas(OsAreaList* image, OsAreaList* device) {
  if (!image || !device) return -1;
  if (image->empty()) return 0;
  for (auto* list : {image, device})
    for (auto& r : *list) {
      r.link = kLinkNone;
      r.state = kAreaNew;
    }
  int count = 0;
  for (auto& r : *image) {
    const bool folder = r.entry.isFolder();
    if (!folder && r.entry.allocatedBlocks() == 0) {
      r.state = kAreaSkipped;
      continue;
    }
    bool taken = false;
    for (auto& c : *device) {
      if (c.name != r.name) continue;
      if (folder) {
        // Adding the base keeps folder links apart from file slots; matched folders are not
        // counted.
        r.link = c.slot + kLinkFolderBase;
        taken = true;
        break;
      }
      if (c.link != kLinkNone) return -1;
      if (c.entry.allocatedBlocks() == 0) {
        r.state = kAreaSkipped;
        continue;
      }
      // A file of 1025 bytes needs 3 blocks, so an old place of 2 blocks cannot take it.
      if (c.entry.allocatedBlocks() < blocksFor(r.entry.sizeBytes())) {
        r.state = kAreaTooLarge;
        continue;
      }
      r.link = c.slot;
      c.link = r.slot;
      ++count;
      taken = true;
      break;
    }
    if (!taken && r.state == kAreaNew) ++count;
  }
  return count;
}
