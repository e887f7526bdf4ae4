#include "backup/framework/editor_interface.h"

#include <new>

#include "backup/core/core_stop_resets.h"
#include "backup/memstore/files/mcs_stream.h"

namespace {

MathNode* StandInEmptyTextNode() { return new (std::nothrow) PlainTextNode(""); }

// Without the editor only text-node images can be read back.
MathNode* StandInNodeLoad(McsStream& stream) {
  if (stream.Failed()) return nullptr;
  const std::uint8_t type = stream.ReadByte();
  if (stream.Failed()) return nullptr;
  if (type != PlainTextNode::kTypeId) {
    stream.SetError(1);
    return nullptr;
  }
  stream.ReadByte();  // always 1
  stream.ReadByte();  // font index: the stand-in has one font
  CalcString text;
  text.ReadFrom(stream);
  if (stream.Failed()) return nullptr;
  MathNode* node = new (std::nothrow) PlainTextNode(text);
  if (node == nullptr) stream.SetError(1);
  return node;
}

MathNode* NoProductTemplate(const MathNodeHandle&, const MathNodeHandle&, const MathNodeHandle&,
                            const MathNodeHandle&) {
  return nullptr;
}

int NoMathEntryCursorBox(const Widget&, Rect&) { return 0; }

constexpr MathEditorServices kStandIn = {StandInEmptyTextNode, StandInNodeLoad, NoProductTemplate,
                                         NoMathEntryCursorBox};

MathEditorServices& installed() {
  static MathEditorServices services = kStandIn;
  return services;
}

MathNodeHandle& sharedEmpty() {
  static MathNodeHandle handle;
  return handle;
}

}  // namespace

void MathNodeHandle::Init(MathNode* node) {
  node_ = node;
  if (node_ != nullptr) ++node_->refs_;
}

void MathNodeHandle::Assign(const MathNodeHandle& other) {
  if (node_ == other.node_) return;
  MathNode* incoming = other.node_;
  if (incoming != nullptr) ++incoming->refs_;
  Release();
  node_ = incoming;
}

void MathNodeHandle::Release() {
  MathNode* node = node_;
  node_ = nullptr;
  if (node == nullptr) return;
  if (node->refs_ > 1) {
    --node->refs_;
    return;
  }
  delete node;
}

MathNode* MathNodeHandle::NodeOrNull() const { return node_ != nullptr ? node_ : MathEmptyNodeGet(); }

bool MathNodeHandle::IsSet() const { return node_ != nullptr && node_ != MathEmptyNodeGet(); }

int MathNodeHandle::Detach() {
  if (node_ == nullptr) return 1;
  MathNode* copy = node_->Clone();
  if (copy == nullptr) return 0;
  MathNodeHandle fresh(copy);
  Assign(fresh);
  return 1;
}

void MathEmptyNodeCreate() {
  if (sharedEmpty().Get() != nullptr) return;
  sharedEmpty().Init(FwMathEditorServices().MakeEmptyTextNode());
}

void MathEmptyNodeRelease() { sharedEmpty().Release(); }

MathNode* MathEmptyNodeGet() { return sharedEmpty().Get(); }

void PlainTextNode::Save(McsStream& stream) const {
  stream.WriteByte(kTypeId);
  stream.WriteByte(1);
  stream.WriteByte(0);
  text_.WriteTo(stream);
}

MathNode* PlainTextNode::Clone() const { return new (std::nothrow) PlainTextNode(text_); }

const MathEditorServices& FwMathEditorServices() { return installed(); }

int FwInstallMathEditorServices(const MathEditorServices& services) {
  if (SysAddStopReset(FwResetMathEditorServices) == 0) return 0;
  MathEditorServices& s = installed();
  s.MakeEmptyTextNode = services.MakeEmptyTextNode != nullptr ? services.MakeEmptyTextNode : kStandIn.MakeEmptyTextNode;
  s.MathNodeLoad = services.MathNodeLoad != nullptr ? services.MathNodeLoad : kStandIn.MathNodeLoad;
  s.MathProductNode = services.MathProductNode != nullptr ? services.MathProductNode : kStandIn.MathProductNode;
  s.MathEntryCursorBox =
      services.MathEntryCursorBox != nullptr ? services.MathEntryCursorBox : kStandIn.MathEntryCursorBox;
  return 1;
}

void FwResetMathEditorServices() { installed() = kStandIn; }

MathNode* MathNodeLoad(McsStream& stream) { return FwMathEditorServices().MathNodeLoad(stream); }

int MathEntryCursorBox(const Widget& entry, Rect& box) { return FwMathEditorServices().MathEntryCursorBox(entry, box); }
