/*
 * Holds copied content that can be asked for as text, as a math node or as a link, and keeps it in
 * a stored item between runs. HasFormat tells which forms a clip offers, with the derived clips
 * adding theirs to the base's link. WriteTo stores one form behind a version and a kind, and
 * ReadFrom uses these to choose the clip to build. A link is not part of the stored image.
 */
#include "backup/framework/input/clip_data.h"

#include <new>

#include "backup/framework/data/data_link.h"
#include "backup/memstore/files/mcs_stream.h"

namespace {

// Saving and loading must use the same name, folder and type, or the item is not found again.
constexpr const char* kItemName = "ClipData";
constexpr const char* kFolder = "@APLWORK";
constexpr std::uint8_t kItemType = 78;

bool IsLeadByte(unsigned char byte) { return byte >= 0xEC && byte <= 0xEE; }

}  // namespace

ClipData::~ClipData() { delete link_; }

bool ClipData::HasFormat(int format) const { return format == clip_format::kLink && link_ != nullptr; }

// The format decides what out must point to: a CalcString, a MathNodeHandle or a LinkEnd pointer.
// An unknown format leaves it untouched.
void ClipData::GetData(void* out, int format) const {
  if (out == nullptr) return;
  switch (format) {
    case clip_format::kText:
      GetText(*static_cast<CalcString*>(out));
      break;
    case clip_format::kNode:
      GetNode(*static_cast<MathNodeHandle*>(out));
      break;
    case clip_format::kLink:
      *static_cast<LinkEnd**>(out) = GetLink();
      break;
    default:
      break;
  }
}

void ClipData::GetFirstLine(CalcString& out) const {
  GetText(out);
  const char* text = out.Text();
  for (int i = 0; text[i] != '\0'; ++i) {
    const unsigned char byte = static_cast<unsigned char>(text[i]);
    // A 0D or 0A after a lead byte is the second half of a character, not a line end. The bytes 41
    // EC 0D 42 0A are cut at index 4, which keeps 41 EC 0D 42.
    if ((byte == 0x0D || byte == 0x0A) && (i == 0 || !IsLeadByte(static_cast<unsigned char>(text[i - 1])))) {
      CalcString first;
      out.Left(first, i);
      out.Assign(first);
      return;
    }
  }
}

// Asking for a link that is not there gives null, not a copy of nothing.
LinkEnd* ClipData::GetLink() const { return link_ != nullptr ? link_->Clone() : nullptr; }

void ClipData::SetLink(LinkEnd* link) {
  // Takes ownership. Without this test, setting the same link again would delete it and keep a
  // dangling pointer.
  if (link == link_) return;
  delete link_;
  link_ = link;
}

bool TextClipData::HasFormat(int format) const { return format == clip_format::kText || ClipData::HasFormat(format); }

bool NodeClipData::HasFormat(int format) const {
  return format == clip_format::kText || format == clip_format::kNode || ClipData::HasFormat(format);
}

void NodeClipData::GetText(CalcString& out) const {
  if (MathNode* node = node_.NodeOrNull()) {
    node->ToLinearText(out);
  } else {
    out.InitFromText("");
  }
}

void ClipData::WriteTo(McsStream& stream) const {
  stream.WriteU16(FormatVersion);
  if (HasFormat(clip_format::kNode)) {
    MathNodeHandle node;
    GetNode(node);
    // An empty node is not stored as a node; the clip falls through to the text form.
    if (node.IsSet()) {
      stream.WriteU16(kKindNode);
      node.Get()->Save(stream);
      return;
    }
  }
  if (HasFormat(clip_format::kText)) {
    CalcString text;
    GetText(text);
    stream.WriteU16(kKindText);
    text.WriteTo(stream);
    return;
  }
  stream.WriteU16(kKindNothing);
}

ClipData* ClipData::ReadFrom(McsStream& stream) {
  const std::uint16_t version = stream.ReadU16();
  const std::uint16_t kind = stream.ReadU16();
  if (version != FormatVersion || stream.Failed()) return nullptr;
  switch (kind) {
    case kKindText: {
      CalcString text;
      text.ReadFrom(stream);
      if (stream.Failed()) return nullptr;
      return new (std::nothrow) TextClipData(text);
    }
    case kKindNode: {
      // The handle takes the new node's first count, so the early return below frees it.
      MathNodeHandle node(MathNodeLoad(stream));
      if (stream.Failed() || node.Get() == nullptr) {
        if (!stream.Failed()) stream.SetError(1);
        return nullptr;
      }
      return new (std::nothrow) NodeClipData(node);
    }
    case kKindNothing:
      return new (std::nothrow) ClipData();
    default:
      // An unknown kind marks the stream failed but still answers an empty clip, not null.
      stream.SetError(1);
      return new (std::nothrow) ClipData();
  }
}

int ClipDataSave(const ClipData* clip) {
  McsStream stream;
  stream.InitWriter(kItemName, kFolder, kItemType);
  if (clip == nullptr) {
    stream.Delete();
    return 0;
  }
  clip->WriteTo(stream);
  stream.Finish();
  if (stream.IsWriting() == 0) return 0;
  // Second pass over the same content, made when the stream still reports writing after Finish; a
  // change to WriteTo affects both passes.
  clip->WriteTo(stream);
  return stream.Ok();
}

ClipData* ClipDataLoad() {
  McsStream stream;
  stream.InitReader(kItemName, kFolder, kItemType);
  return ClipData::ReadFrom(stream);
}
