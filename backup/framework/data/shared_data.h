#pragma once
// AppSharedData: the base of data objects that several application windows
// show at once. Work windows hold it through the counted SharedDataRef. It
// owns a list of data links (ends and junctions) to other shared data;
// when it changes it updates its links and asks the main window to tell
// the shown windows that use it. Stored as kind, version, link count and
// the links by object reference.
//
// Reading takes outside data: the link count is capped by what the item
// still holds, every object read must be a data link, and a stream error
// leaves the link list as it was. One thread.
#include <cstdint>

#include "backup/framework/containers/ring_list.h"
#include "backup/framework/data/storable_object.h"

class AppWorkWindow;
class DataLink;

class AppSharedData : public StorableObject {
 public:
  static constexpr std::uint16_t kMaxChanges = 20;

  AppSharedData() = default;
  // Deletes every link.
  ~AppSharedData() override;

  void WriteTo(McsStream& stream) override;
  void ReadFrom(McsStream& stream) override;
  virtual void Changed();
  virtual void SetActiveWindow(AppWorkWindow* window);
  virtual std::uint16_t KindId() const = 0;
  virtual std::uint16_t Version() const = 0;
  virtual void Hook() {}

  // Appends a link to the list (owned from then on); null is ignored.
  void RegisterLink(DataLink* link);
  void UpdateLinks();
  AppSharedData* FindLinkedData() const;
  void ClearTouched();
  void ClearTouchedTargets();
  DataLink* FindLinkTo(const AppWorkWindow* window) const;
  void RemoveLinks(const void* object);
  void DeleteAllLinks();

  std::uint16_t UseCount() const { return uses_; }
  std::uint16_t ChangeCount() const { return changes_; }
  std::uint16_t StoredVersion() const { return storedVersion_; }
  AppWorkWindow* ActiveWindow() const { return activeWindow_; }
  const RingList& Links() const { return links_; }

 private:
  friend class SharedDataRef;
  std::uint16_t uses_ = 0;
  RingList links_;
  std::uint16_t changes_ = 0;
  std::uint16_t storedVersion_ = 0;
  AppWorkWindow* activeWindow_ = nullptr;
};

class SharedDataRef {
 public:
  SharedDataRef() = default;
  explicit SharedDataRef(AppSharedData* data) { Init(data); }
  SharedDataRef(const SharedDataRef& other) { Init(other.data_); }
  SharedDataRef& operator=(const SharedDataRef& other) {
    Assign(other.data_);
    return *this;
  }
  ~SharedDataRef() { Release(); }

  void Init(AppSharedData* data);
  void Assign(AppSharedData* data);
  // The last reference deletes the object; the reference is empty afterwards.
  void Release();
  AppSharedData* Get() const { return data_; }

 private:
  AppSharedData* data_ = nullptr;
};
