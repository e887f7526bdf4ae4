#pragma once
// ClipData: what was really copied, next to the GUI clipboard's plain text:
// nothing (the base, which may also carry a link to a work item), a text
// (TextClipData) or a 2D expression (NodeClipData). The main window holds
// one; it survives sessions as the memory-store item "ClipData" of
// "@APLWORK" (type 'N'): version 1, kind (0 text, 1 expression, 0xFFFF
// nothing), body. The link is never stored.
//
// The stored item is outside input (restored backups, image files): texts
// are read within the item's size and a damaged body stops the read with
// stream error 1 and gives nothing. One thread.
#include <cstdint>

#include "backup/framework/editor_interface.h"
#include "backup/memstore/text/calc_string.h"

class DataLink;
class LinkEnd;
class McsStream;

namespace clip_format {
inline constexpr int kText = 0;
inline constexpr int kNode = 1;
inline constexpr int kLink = 2;
}  // namespace clip_format

class ClipData {
 public:
  static constexpr std::uint16_t FormatVersion = 1;
  static constexpr std::uint16_t kKindText = 0;
  static constexpr std::uint16_t kKindNode = 1;
  static constexpr std::uint16_t kKindNothing = 0xFFFF;

  ClipData() = default;
  ClipData(const ClipData&) = delete;
  ClipData& operator=(const ClipData&) = delete;
  // Deletes the held link.
  virtual ~ClipData();

  virtual bool HasFormat(int format) const;
  // Format 0: into the CalcString at `out`; 1: into the MathNodeHandle at
  // `out`; 2: a new copy of the link (or null) into the LinkEnd* at `out`.
  virtual void GetData(void* out, int format) const;
  virtual void GetText(CalcString& out) const { out.InitFromText(""); }
  // GetText, ended at its first line break.
  virtual void GetFirstLine(CalcString& out) const;
  virtual void GetNode(MathNodeHandle&) const {}
  // A new copy of the held link (the caller owns it); null without a link.
  virtual LinkEnd* GetLink() const;

  // Takes a link end (owned from then on; the old one is deleted).
  void SetLink(LinkEnd* link);
  const LinkEnd* Link() const { return link_; }

  void WriteTo(McsStream& stream) const;
  // A new clip from the stream, or null (version other than 1, a failed
  // stream, a damaged body, no memory). An unknown kind sets error 1 and
  // still gives an empty clip.
  static ClipData* ReadFrom(McsStream& stream);

 private:
  LinkEnd* link_ = nullptr;
};

class TextClipData : public ClipData {
 public:
  explicit TextClipData(const CalcString& text) : text_(text) {}
  explicit TextClipData(const char* text) : text_(text) {}
  bool HasFormat(int format) const override;
  void GetText(CalcString& out) const override { out.Assign(text_); }

 private:
  CalcString text_;
};

class NodeClipData : public ClipData {
 public:
  explicit NodeClipData(const MathNodeHandle& node) : node_(node) {}
  bool HasFormat(int format) const override;
  void GetText(CalcString& out) const override;
  void GetNode(MathNodeHandle& out) const override { out.Assign(node_); }

 private:
  MathNodeHandle node_;
};

// Stores the clip as "ClipData" of "@APLWORK"; without a clip the item is
// deleted. Answers 1 when stored, 0 otherwise.
int ClipDataSave(const ClipData* clip);
// The stored clip, or null when there is none or it cannot be read.
ClipData* ClipDataLoad();
