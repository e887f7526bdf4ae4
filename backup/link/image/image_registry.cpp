/*
 * Splits path texts at their last separator and keeps single profile values in memory in step with
 * a profile store. The text and number classes work alike: construction and each change of key or
 * name read the value again, and an assignment writes it through. The store is held by reference
 * and must outlive them.
 */
#include "backup/link/image/image_registry.h"

namespace link_image {

namespace {

size_t LastSeparator(const std::string& text) { return text.find_last_of("\\/"); }

}  // namespace

std::string RegistryPath::FileName() const {
  const size_t at = LastSeparator(text_);
  // "a\b/c.mcs" gives "c.mcs"; a text that ends in a separator gives "".
  return at == std::string::npos ? text_ : text_.substr(at + 1);
}

std::string RegistryPath::Directory() const {
  const size_t at = LastSeparator(text_);
  // The separator itself is dropped, so "/save.mcs" gives "".
  return at == std::string::npos ? std::string() : text_.substr(0, at);
}

RegistryString::RegistryString(platform::ProfileStore& store, std::string_view key, std::string_view name,
                               std::string_view defaultText)
    : store_(store), key_(key), name_(name), value_(defaultText), default_(defaultText) {
  Read();
}

void RegistryString::Read() {
  // The default goes in first, so each way out below leaves a valid value.
  value_ = default_;
  if (name_.Length() == 0) return;
  const std::optional<std::string> text = store_.ReadString(key_.Text(), "", name_.Text());
  // 1023 characters are taken, 1024 are not; an empty stored text also counts as missing.
  if (text.has_value() && !text->empty() && text->size() <= kRegistryMaxTextChars) value_ = *text;
}

bool RegistryString::Assign(std::string_view text) {
  // The new value holds in memory even when there is no name or the write fails; only the result
  // tells.
  value_ = text;
  if (name_.Length() == 0) return false;
  return store_.WriteString(key_.Text(), "", name_.Text(), value_.Text());
}

void RegistryString::SetKey(std::string_view key) {
  key_ = key;
  Read();
}

void RegistryString::SetName(std::string_view name) {
  name_ = name;
  Read();
}

RegistryDword::RegistryDword(platform::ProfileStore& store, std::string_view key, std::string_view name,
                             uint32_t defaultValue)
    : store_(store), key_(key), name_(name), value_(defaultValue), default_(defaultValue) {
  Read();
}

void RegistryDword::Read() {
  value_ = default_;
  if (name_.Length() == 0) return;
  const std::optional<uint32_t> value = store_.ReadDword(key_.Text(), "", name_.Text());
  // Unlike an empty text, a stored 0 is a real value and replaces the default.
  if (value.has_value()) value_ = *value;
}

bool RegistryDword::Assign(uint32_t value) {
  value_ = value;
  if (name_.Length() == 0) return false;
  return store_.WriteDword(key_.Text(), "", name_.Text(), value_);
}

void RegistryDword::SetKey(std::string_view key) {
  key_ = key;
  Read();
}

void RegistryDword::SetName(std::string_view name) {
  name_ = name;
  Read();
}

}  // namespace link_image
