#pragma once
// Registry values of the user's profile as small objects: a path string
// with the product's root key as its default text, a text value and a
// number value that read themselves when made and write themselves when
// assigned. They go through the profile store they are given; a missing,
// wrongly typed or unreadable value silently leaves the default.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/profile_store.h"

namespace link_image {

// The product's root key.
constexpr char kRegistryRootKey[] = "Software\\Zorva Inc.\\Tesselon\\";
// Longest text value read (longer ones read as missing).
constexpr size_t kRegistryMaxTextChars = 1023;

class RegistryPath {
 public:
  RegistryPath() : text_(kRegistryRootKey) {}
  explicit RegistryPath(std::string_view text) : text_(text) {}

  RegistryPath& operator=(std::string_view text) {
    text_.assign(text);
    return *this;
  }
  void Append(std::string_view text) { text_.append(text); }
  // Room for at least the current length + 1 characters before a write.
  void ReserveForWriting(size_t characters) { text_.reserve(characters > text_.size() ? characters : text_.size() + 1); }
  void ShrinkToFit() { text_.shrink_to_fit(); }
  size_t Length() const { return text_.size(); }
  const std::string& Text() const { return text_; }

  // The parts after and before the last path separator ('\' or '/'); the
  // whole text and "" when there is none.
  std::string FileName() const;
  std::string Directory() const;

 private:
  std::string text_;
};

class RegistryString {
 public:
  RegistryString(platform::ProfileStore& store, std::string_view key, std::string_view name,
                 std::string_view defaultText);

  const std::string& Value() const { return value_.Text(); }
  // Takes the text and writes it: true when the profile kept it.
  bool Assign(std::string_view text);
  bool Assign(const RegistryString& other) { return Assign(other.Value()); }
  // Changing where the value lives reads it again from there.
  void SetKey(std::string_view key);
  void SetName(std::string_view name);

 private:
  void Read();

  platform::ProfileStore& store_;
  RegistryPath key_;
  RegistryPath name_;
  RegistryPath value_;
  std::string default_;
};

class RegistryDword {
 public:
  RegistryDword(platform::ProfileStore& store, std::string_view key, std::string_view name, uint32_t defaultValue);

  uint32_t Value() const { return value_; }
  bool Assign(uint32_t value);
  void SetKey(std::string_view key);
  void SetName(std::string_view name);

 private:
  void Read();

  platform::ProfileStore& store_;
  RegistryPath key_;
  RegistryPath name_;
  uint32_t value_;
  uint32_t default_;
};

}  // namespace link_image
