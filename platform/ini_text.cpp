/*
 * Parses and edits the text of a profile file as a list of lines. The constructor splits the text,
 * Find and Set walk the lines while tracking the current section, and Text joins them again.
 * HeaderOf and EntryOf classify a line; the encode and decode functions convert the part after the
 * equals sign to and from a typed value. Only the line being set is rebuilt, which is how comments
 * and unknown lines survive an edit.
 */
#include "platform/ini_text.h"

#include <charconv>

#include "platform/profile_names.h"

namespace platform {
namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// The section a header line opens, or nothing for other lines.
std::optional<std::string_view> HeaderOf(std::string_view line) {
  line = Trim(line);
  if (line.size() < 2 || line.front() != '[' || line.back() != ']') return std::nullopt;
  return Trim(line.substr(1, line.size() - 2));
}

// Name and value text of a value line, or nothing for other lines.
std::optional<std::pair<std::string_view, std::string_view>> EntryOf(std::string_view line) {
  // Only the left is trimmed: a text value may end in blanks.
  std::string_view trimmed = line;
  while (!trimmed.empty() && (trimmed.front() == ' ' || trimmed.front() == '\t'))
    trimmed.remove_prefix(1);
  if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '#' ||
      trimmed.front() == '[')
    return std::nullopt;
  // The first equals sign splits the line, so a value may contain more of them: a=sz:b=c gives the
  // name a and the value text sz:b=c.
  const std::size_t eq = trimmed.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  return std::make_pair(Trim(trimmed.substr(0, eq)), trimmed.substr(eq + 1));
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::uint32_t> ParseDword(std::string_view text) {
  text = Trim(text);
  int base = 10;
  // More than two characters are required, so a bare 0x stays decimal and fails below at the x.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  std::uint32_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  // The whole text must be used up: 0x1F gives 31, while 12z, a minus sign, an empty text or
  // 4294967296, which overflows 32 bits, gives nothing.
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

std::string Unescape(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A lone backslash at the very end has nothing to escape and is kept.
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const char c = text[++i];
    switch (c) {
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case '\\': out += '\\'; break;
      case 'x':
        // Here i stands on the x, so both digits must lie within the text: \x1B becomes the single
        // byte 27. With fewer than two hex digits the backslash and x are kept as written.
        if (i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 && HexDigit(text[i + 2]) >= 0) {
          out += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
          i += 2;
          break;
        }
        [[fallthrough]];
      default:  // an unknown escape is kept as written
        out += '\\';
        out += c;
    }
  }
  return out;
}

std::string Escape(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    // The backslash must be escaped too, or a text holding a backslash followed by n would come
    // back as a line feed. Escaping line ends also keeps each value on one line.
    if (c == '\\') out += "\\\\";
    else if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else if (c == '\t') out += "\\t";
    else if (u < 0x20 || u == 0x7F) {
      out += "\\x";
      out += kHex[u >> 4];
      out += kHex[u & 15];
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

std::string EncodeProfileValue(const ProfileValue& value) {
  if (const auto* number = std::get_if<std::uint32_t>(&value))
    return "dword:" + std::to_string(*number);
  return "sz:" + Escape(std::get<std::string>(value));
}

ProfileValue DecodeProfileValue(std::string_view text) {
  std::string_view body = text;
  while (!body.empty() && (body.front() == ' ' || body.front() == '\t')) body.remove_prefix(1);
  // Blanks before the type are skipped, but those after sz: belong to the value and are preserved.
  if (body.substr(0, 3) == "sz:") return Unescape(body.substr(3));
  if (body.substr(0, 6) == "dword:") {
    if (auto number = ParseDword(body.substr(6))) return *number;
    return std::string(Trim(text));  // a broken number stays readable as text
  }
  return std::string(Trim(text));
}

IniText::IniText(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    // Dropped so that a CRLF file does not leave a carriage return at the end of every text value.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines_.emplace_back(line);
    start = end + 1;
  }
}

std::optional<ProfileValue> IniText::Find(std::string_view section, std::string_view name) const {
  const std::string wantSection = FoldCase(section), wantName = FoldCase(name);
  // Starts empty, so lines ahead of the first header belong to the section with the empty name.
  std::string current;
  for (const std::string& line : lines_) {
    if (auto header = HeaderOf(line)) {
      current = FoldCase(*header);
      continue;
    }
    if (current != wantSection) continue;
    if (auto entry = EntryOf(line); entry && FoldCase(entry->first) == wantName)
      return DecodeProfileValue(entry->second);
  }
  return std::nullopt;
}

void IniText::Set(std::string_view section, std::string_view name, const ProfileValue& value) {
  const std::string wantSection = FoldCase(section), wantName = FoldCase(name);
  const std::string newLine = std::string(name) + "=" + EncodeProfileValue(value);
  std::string current;
  // The unnamed section needs no header, so it counts as present from the start, even in an empty
  // file.
  bool inSection = wantSection.empty();
  bool sectionSeen = inSection;
  std::size_t insertAt = 0;  // after the last value line of the section
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (auto header = HeaderOf(lines_[i])) {
      current = FoldCase(*header);
      inSection = current == wantSection;
      if (inSection) {
        sectionSeen = true;
        // A section without values takes the new line directly below its header.
        insertAt = i + 1;
      }
      continue;
    }
    if (!inSection) continue;
    if (auto entry = EntryOf(lines_[i])) {
      // The name views the line being replaced; the new string is complete before it is assigned,
      // so the view is not read after the change.
      if (FoldCase(entry->first) == wantName) {
        // Keep the spelling already on disk.
        lines_[i] = std::string(entry->first) + "=" + EncodeProfileValue(value);
        return;
      }
      insertAt = i + 1;
    }
  }
  if (sectionSeen) {
    // Inserting after the last value, not at the next header, keeps blank lines and comments that
    // trail the section below the new value.
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertAt), newLine);
    return;
  }
  // A blank line sets the new section apart, unless the text is empty or already ends in one.
  if (!lines_.empty() && !Trim(lines_.back()).empty()) lines_.emplace_back();
  lines_.push_back("[" + std::string(section) + "]");
  lines_.push_back(newLine);
}

std::string IniText::Text() const {
  std::string out;
  for (const std::string& line : lines_) {
    out += line;
    out += '\n';
  }
  return out;
}

}  // namespace platform
