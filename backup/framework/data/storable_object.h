#pragma once
// StorableObject: the base of the framework's objects that a memory-store
// stream writes and reads through its object references. Its record is
// written by WriteTo (kind word first) and read back by ReadFrom once the
// stream's factory has read the kind and made the object. Both do nothing
// here.
#include "backup/memstore/files/mcs_stream.h"

class StorableObject : public McsStreamObject {
 public:
  virtual void WriteTo(McsStream&) {}
  virtual void ReadFrom(McsStream&) {}

  // The stream's object protocol.
  void Write(McsStream& stream) final { WriteTo(stream); }
  void Read(McsStream& stream) final { ReadFrom(stream); }
};
