/*
 * Keeps a data object's links in step with the data on their far side, and stores and restores the
 * link list. A change goes through Changed, which lets the links update and refresh, drops the
 * dead ones and then tells the main window. Refreshing can lead back into the same object, so the
 * change counter and the link snapshot have to hold up under re-entry. SetActiveWindow starts a
 * new round by resetting the counter and the touched bits here and on the linked partner.
 */
#include "backup/framework/data/shared_data.h"

#include <vector>

#include "backup/framework/data/data_link.h"
#include "backup/framework/windows/app_main_window.h"

AppSharedData::~AppSharedData() { DeleteAllLinks(); }

void AppSharedData::RegisterLink(DataLink* link) {
  if (link != nullptr) links_.Append(link);
}

void AppSharedData::WriteTo(McsStream& stream) {
  // Dead links are dropped here, before the count is written, so that the count matches the links
  // that follow.
  UpdateLinks();
  stream.WriteU32(KindId());
  stream.WriteU16(Version());
  stream.WriteU32(static_cast<std::uint32_t>(links_.Count()));
  ListIterator it(&links_);
  while (void* item = it.Next()) stream.WriteObject(static_cast<DataLink*>(item));
}

void AppSharedData::ReadFrom(McsStream& stream) {
  // The stream's factory has already consumed the kind word that WriteTo puts first, so reading
  // starts at the version.
  storedVersion_ = stream.ReadU16();
  if (stream.Failed()) return;
  if (storedVersion_ > Version()) {
    stream.SetError(-1);
    return;
  }
  const std::uint32_t count = stream.ReadU32();
  if (stream.Failed()) return;
  // Every link takes at least its 4-byte reference: a count beyond what
  // the item still holds is damaged data.
  const std::uint32_t size = stream.Size();
  const std::uint32_t left = size > stream.BytesRead() ? size - stream.BytesRead() : 0;
  // With 10 bytes left, for example, a count of 2 passes and 3 is refused.
  if (count > left / 4) {
    stream.SetError(1);
    return;
  }
  std::vector<DataLink*> read;
  for (std::uint32_t i = 0; i < count; ++i) {
    // Taken before the read so that Made can tell an object created by this read from a back
    // reference to an older one, which must not be deleted here.
    const std::size_t number = stream.NextObjectNumber();
    McsStreamObject* object = stream.ReadObject();
    auto* link = dynamic_cast<DataLink*>(object);
    if (!stream.Failed() && object != nullptr && link == nullptr) stream.SetError(1);
    if (stream.Failed()) {
      if (object != nullptr && stream.Made(number, object)) delete object;
      break;
    }
    if (link != nullptr) read.push_back(link);
  }
  // A failed read leaves the list as it was and frees the links it made.
  if (stream.Failed()) {
    for (DataLink* link : read) delete link;
    return;
  }
  for (DataLink* link : read) links_.Append(link);
}

void AppSharedData::Changed() {
  // The count rises before the links run, so a change that circles back through them stops after
  // 20 calls. Further calls do nothing until SetActiveWindow resets the count.
  if (changes_ >= kMaxChanges) return;
  ++changes_;
  UpdateLinks();
  if (AppMainWindow* main = AppFindMainWindow()) main->DataChanged(this);
}

void AppSharedData::SetActiveWindow(AppWorkWindow* window) {
  activeWindow_ = window;
  changes_ = 0;
  AppSharedData* partner = FindLinkedData();
  ClearTouched();
  if (partner != nullptr) {
    partner->changes_ = 0;
    partner->ClearTouched();
  }
  // The ends' bits are cleared before this update and the values' bits after it, which leaves the
  // values ready for the next round.
  UpdateLinks();
  ClearTouchedTargets();
  if (partner != nullptr) partner->ClearTouchedTargets();
  if (AppMainWindow* main = AppFindMainWindow()) main->PartnerDataChanged(activeWindow_);
}

void AppSharedData::UpdateLinks() {
  {
    ListIterator it(&links_);
    while (void* item = it.Next()) static_cast<DataLink*>(item)->Update();
  }
  // Refreshing may reach other data objects, whose changes come back here:
  // walk a copy, and check each link is still listed before using it.
  std::vector<DataLink*> snapshot;
  {
    ListIterator it(&links_);
    while (void* item = it.Next()) snapshot.push_back(static_cast<DataLink*>(item));
  }
  for (DataLink* link : snapshot) {
    // An earlier Refresh may have deleted this link, so the pointer is compared with the list
    // before it is followed.
    if (links_.Contains(link) == 0) continue;
    if (link->IsDead()) {
      links_.Remove(link);
      delete link;
    } else {
      link->Refresh();
    }
  }
}

AppSharedData* AppSharedData::FindLinkedData() const {
  ListIterator it(&links_);
  while (void* item = it.Next()) {
    auto* link = static_cast<DataLink*>(item);
    // IsLive is true for link ends and false for junctions, which makes the cast below valid. It
    // is not the opposite of IsDead.
    if (!link->IsLive()) continue;
    if (AppSharedData* other = static_cast<LinkEnd*>(link)->OtherData()) return other;
  }
  return nullptr;
}

void AppSharedData::ClearTouched() {
  ListIterator it(&links_);
  while (void* item = it.Next()) {
    auto* link = static_cast<DataLink*>(item);
    if (link->IsLive()) link->SetTouched(false);
  }
}

void AppSharedData::ClearTouchedTargets() {
  ListIterator it(&links_);
  while (void* item = it.Next()) {
    auto* link = static_cast<DataLink*>(item);
    if (!link->IsLive()) continue;
    if (DataValue* value = static_cast<LinkEnd*>(link)->Value()) value->SetTouched(false);
  }
}

DataLink* AppSharedData::FindLinkTo(const AppWorkWindow* window) const {
  ListIterator it(&links_);
  while (void* item = it.Next()) {
    auto* link = static_cast<DataLink*>(item);
    if (!link->IsLive()) continue;
    AppSharedData* far = static_cast<LinkEnd*>(link)->OtherData();
    // A null window matches far data that has no active window.
    if (far != nullptr && far->ActiveWindow() == window) return link;
  }
  return nullptr;
}

void AppSharedData::RemoveLinks(const void* object) {
  // Matches are gathered first, so the list does not change under the iterator.
  std::vector<DataLink*> doomed;
  ListIterator it(&links_);
  while (void* item = it.Next()) {
    auto* link = static_cast<DataLink*>(item);
    if (link->Matches(object)) doomed.push_back(link);
  }
  for (DataLink* link : doomed) {
    links_.Remove(link);
    delete link;
  }
}

void AppSharedData::DeleteAllLinks() {
  while (void* item = links_.PopFirst()) delete static_cast<DataLink*>(item);
}

void SharedDataRef::Init(AppSharedData* data) {
  data_ = data;
  if (data_ != nullptr) ++data_->uses_;
}

void SharedDataRef::Assign(AppSharedData* data) {
  if (data == data_) return;
  // Counting the new object before releasing the old one keeps it alive if deleting the old one
  // drops other references to it.
  if (data != nullptr) ++data->uses_;
  Release();
  data_ = data;
}

void SharedDataRef::Release() {
  AppSharedData* data = data_;
  data_ = nullptr;
  if (data == nullptr) return;
  // The last user deletes without counting down, so a count of 1 or 0 both end here.
  if (data->uses_ < 2) {
    delete data;
    return;
  }
  --data->uses_;
}
