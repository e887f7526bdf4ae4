#pragma once
// Picture items (memory-store type 77): a 16-byte header (flags, bits per
// pixel, 16-bit width and height at bytes 2 and 4, the transparent colour
// at byte 8; bytes 12-15 written 0 and never read), then the rows of one
// bit per pixel, (width + 7) / 8 bytes each, top row first.
//
// Pictures arrive in restored backups, so a reader takes one only with
// type 77, 1 bit per pixel, width at most 160, height at most 177 and the
// item at least 16 + height x rows bytes long, and lays it onto at most
// the 156 x 177 of the graph picture.

#include <cstdint>

#include "backup/apps/graph/view/graph_picture.h"

inline constexpr int kGraphPictureWidth = 156;
inline constexpr std::uint8_t kPictureItemType = 77;

// Writes main | overlay as a picture item: 0, or 47 (locked), 64 (in use),
// 4 (no room).
int GraphStorePicture(const char* folder, const char* name, const GraphPicture& picture);
// ORs a stored picture into the main picture: 0, or 32 for an item that is
// missing or no well-formed picture (nothing changes).
int GraphRecallPicture(const char* folder, const char* name, GraphPicture& picture);
// The background picture of setup flags 19 and 20: the folder and item
// named by elements 0 and 1 of the list StupPict (12-byte names that may
// lack their NUL). Skipped silently when anything is missing or malformed.
void GraphDrawBackgroundPicture(GraphPicture& picture);
