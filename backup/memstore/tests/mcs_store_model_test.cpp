// Random sequences of store operations checked against a plain model of
// folders and items: after every operation the arena passes its check and
// every item holds exactly the model's bytes, type and order.

#include <gtest/gtest.h>

#include <map>
#include <random>

#include "backup/memstore/store/mcs_folder_slots.h"
#include "backup/memstore/tests/store_fixture.h"

namespace {

using namespace memstore;
using storetest::StoreTest;

struct ModelItem {
  uint8_t type = 5;
  std::vector<uint8_t> data;
};
using Model = std::map<std::string, std::map<std::string, ModelItem>>;

class StoreModelTest : public StoreTest, public ::testing::WithParamInterface<unsigned> {
 protected:
  // Checks the structure first, then names, then contents, because a lookup in a damaged arena
  // proves nothing. ASSERT leaves this helper alone, so the caller has to ask HasFatalFailure.
  void ExpectMatchesModel(const Model& model, int step) {
    ASSERT_EQ(storetest::Check(), 0) << "step " << step;
    for (const auto& [folder, items] : model) {
      std::vector<std::string> expected;
      // std::map orders std::string keys by unsigned bytes, as the store orders names, so 0xEC
      // needs no special comparison.
      for (const auto& [name, item] : items) expected.push_back(name);
      ASSERT_EQ(Names(folder.c_str()), expected) << folder << " step " << step;
      for (const auto& [name, item] : items) {
        uint8_t type = 0;
        uint8_t* data = nullptr;
        uint32_t size = 0;
        ASSERT_EQ(McsFindItem(folder.c_str(), name.c_str(), &type, nullptr, &data, &size), 0);
        ASSERT_EQ(type, item.type);
        ASSERT_EQ(std::vector<uint8_t>(data, data + size), item.data) << folder << "/" << name << " step " << step;
      }
    }
  }
};

TEST_P(StoreModelTest, RandomOperationsKeepStoreAndModelEqual) {
  // mt19937 yields the same numbers for a seed everywhere and pick reduces them with %, so a
  // failing seed and step can be repeated.
  std::mt19937 random(GetParam());
  const std::vector<std::string> folders = {"@APLWORK", "main", "f1", "f2", "@LOCAL1", "system"};
  ASSERT_EQ(McsCreateFolder("f1", nullptr), 0);
  ASSERT_EQ(McsCreateFolder("f2", nullptr), 0);
  Model model;
  // Enters the folders while they are empty, so that an item landing in an untouched folder is
  // noticed.
  for (const std::string& f : folders) model[f];
  const auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
  // Draws one to three of seven letters; sizeof counts the closing zero, hence the - 1. A final
  // 0xEC gets an A behind it, so no name ends in a lead byte without its second byte. At most four
  // bytes result, below the eight-byte cut, so store and model use the same key.
  const auto randomName = [&] {
    static const char letters[] = "abcABC\xEC";
    std::string name;
    const size_t length = 1 + pick(3);
    for (size_t i = 0; i < length; ++i) name += letters[pick(sizeof letters - 1)];
    if (name.back() == '\xEC') name += 'A';
    return name;
  };
  const auto randomData = [&](uint32_t size) {
    std::vector<uint8_t> bytes(size);
    for (auto& b : bytes) b = static_cast<uint8_t>(random());
    return bytes;
  };

  for (int step = 0; step < 1500; ++step) {
    const std::string& folder = folders[pick(folders.size())];
    auto& items = model[folder];
    const std::string name = randomName();
    const auto it = items.find(name);
    // Two of the six values write, which keeps the folders filled against deletions. The cases
    // from 3 on skip a name that is absent.
    switch (pick(6)) {
      case 0:
      case 1: {  // write (create or replace)
        const uint32_t size = 4 * static_cast<uint32_t>(1 + pick(40));
        const std::vector<uint8_t> data = randomData(size);
        const uint8_t type = static_cast<uint8_t>(pick(2) ? 5 : 12);
        ASSERT_EQ(McsWriteItem(folder.c_str(), name.c_str(), type, size, data.data()), 0) << step;
        items[name] = ModelItem{type, data};
        break;
      }
      case 2:
        ASSERT_EQ(McsDeleteItem(folder.c_str(), name.c_str()), it == items.end() ? kItemNotFound : kOk) << step;
        items.erase(name);
        break;
      case 3: {
        if (it == items.end()) break;
        auto& data = it->second.data;
        // The + 1 lets the offset equal the size: an 8-byte item allows 0, 4 and 8, where 8
        // appends.
        const uint32_t offset = 4 * static_cast<uint32_t>(pick(data.size() / 4 + 1));
        const std::vector<uint8_t> extra = randomData(4 * static_cast<uint32_t>(1 + pick(8)));
        ASSERT_EQ(McsInsertData(folder.c_str(), name.c_str(), offset, static_cast<uint32_t>(extra.size()), extra.data()), 0);
        data.insert(data.begin() + offset, extra.begin(), extra.end());
        break;
      }
      case 4: {
        if (it == items.end()) break;
        auto& data = it->second.data;
        const uint32_t offset = 4 * static_cast<uint32_t>(pick(data.size() / 4));
        // Takes at least 4 bytes and at most the rest: with 12 bytes and offset 4, pick(2) leads
        // to 4 or 8. Model items hold at least 4 bytes, so pick does not get 0.
        const uint32_t count = 4 * static_cast<uint32_t>(1 + pick((data.size() - offset) / 4));
        // Removing the whole content makes the store drop the item, so the model erases the name
        // instead of keeping an empty value.
        if (offset == 0 && count == data.size()) {
          ASSERT_EQ(McsRemoveBytes(folder.c_str(), name.c_str(), offset, count), 0);
          items.erase(it);
        } else {
          ASSERT_EQ(McsRemoveBytes(folder.c_str(), name.c_str(), offset, count), 0);
          data.erase(data.begin() + offset, data.begin() + offset + count);
        }
        break;
      }
      case 5: {  // move to another folder, or rename
        if (it == items.end()) break;
        const std::string& to = folders[pick(folders.size())];
        const std::string newName = randomName();
        if (to == folder) {
          // An item's own name counts as taken too, because count finds the item itself.
          const int expected = items.count(newName) ? kItemNameExists : kOk;
          ASSERT_EQ(McsRenameItem(folder.c_str(), name.c_str(), newName.c_str()), expected) << step;
          if (expected == kOk) {
            // Copied before the erase, which destroys the element that it points to.
            ModelItem moved = it->second;
            items.erase(it);
            items[newName] = moved;
          }
        } else {
          // Unlike a rename, a move onto a taken name succeeds and replaces the item there, as the
          // model's assignment does.
          ASSERT_EQ(McsMoveItem(folder.c_str(), name.c_str(), to.c_str(), newName.c_str()), 0) << step;
          ModelItem moved = it->second;
          items.erase(it);
          model[to][newName] = moved;
        }
        break;
      }
    }
    ExpectMatchesModel(model, step);
    if (HasFatalFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, StoreModelTest, ::testing::Values(1u, 2u, 3u, 20240601u));

}  // namespace
