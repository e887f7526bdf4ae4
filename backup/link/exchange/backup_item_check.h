#pragma once
// The dry run of a restore's memory image: every item the restore would
// send is read as the PC endpoint reads it and converted to the
// calculator's byte order, on a copy, with the conversion the link applies
// at the send. An item that cannot be read or will not convert is found
// before the calculator hears from the PC, instead of half-way through the
// restore.
#include <optional>
#include <string>

class ComputerMemoryImage;

struct UnsendableItem {
  std::string kind;  // "variable", or "folder" for a folder whose name is refused
  std::string name;  // "folder\item", or the folder's name
  std::string why;   // "cannot be read", "cannot be converted for the Tesselon"
};

// The first item (or folder) the restore could not send, or nothing when every item
// can go. The image must be open; its contents are not changed.
std::optional<UnsendableItem> FirstUnsendableItem(ComputerMemoryImage& image);
