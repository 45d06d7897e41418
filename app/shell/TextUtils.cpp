#include "app/shell/TextUtils.h"

#include <map>

namespace tavrel::app {

std::string IntToString(int32_t value, int16_t width) {
  std::string text = std::to_string(value);
  if (width > 0 && static_cast<size_t>(width) > text.size()) text.insert(0, size_t(width) - text.size(), '0');
  return text;
}

std::string PadLeftTwoDigits(const std::string& text) {
  if (text.empty()) return "00";
  if (text.size() == 1) return "0" + text;
  return text;
}

std::string TrimChars(const std::string& text, char c) {
  const size_t first = text.find_first_not_of(c);
  if (first == std::string::npos) return std::string();
  const size_t last = text.find_last_not_of(c);
  return text.substr(first, last - first + 1);
}

void SplitString(std::string_view text, char separator, std::vector<std::string>& out) {
  const size_t nul = text.find('\0');
  if (nul != std::string_view::npos) text = text.substr(0, nul);
  size_t start = 0;
  for (;;) {
    const size_t at = text.find(separator, start);
    if (at == std::string_view::npos) {
      out.emplace_back(text.substr(start));
      return;
    }
    out.emplace_back(text.substr(start, at - start));
    start = at + 1;
  }
}

void SplitAtDelimiters(std::string_view text, std::string_view delimiters, std::vector<std::string>& out) {
  out.clear();
  std::string field;
  for (char c : text) {
    if (delimiters.find(c) != std::string_view::npos) {
      out.push_back(field);
      field.clear();
    } else {
      field += c;
    }
  }
  if (!field.empty()) out.push_back(field);
}

namespace {

// Decodes one code point at text[i], advancing i; malformed bytes stand for themselves.
uint32_t NextCodePoint(std::string_view text, size_t& i) {
  const unsigned char c = static_cast<unsigned char>(text[i]);
  int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
  if (c < 0x80 || i + static_cast<size_t>(extra) >= text.size()) {
    ++i;
    return c;
  }
  uint32_t cp = c & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    const unsigned char d = static_cast<unsigned char>(text[i + k]);
    if ((d & 0xC0) != 0x80) {
      ++i;
      return c;
    }
    cp = (cp << 6) | (d & 0x3F);
  }
  i += static_cast<size_t>(extra) + 1;
  return cp;
}

const std::map<uint32_t, const char*>& SortKeys() {
  static const std::map<uint32_t, const char*> keys = [] {
    std::map<uint32_t, const char*> m;
    auto add = [&](const char* key, std::initializer_list<uint32_t> cps) {
      for (uint32_t cp : cps) m[cp] = key;
    };
    add("Azzz", {0xC0, 0xC1, 0xC5, 0x102, 0x104, 0x18F});
    add("azzz", {0xE1, 0xE4, 0x103, 0x105});
    add("Czzz", {0x106, 0x108, 0x10C});
    add("czzz", {0x107});
    add("Dzzz", {0x110});
    add("Ezzz", {0xC9, 0x114, 0x118});
    add("ezzz", {0x119});
    add("Kzzz", {0x136});
    add("Lzzz", {0x141});
    add("\xC5\x82zzz", {0x142});
    add("Ozzz", {0xD3, 0xD6});
    add("ozzz", {0xF3});
    add("Szzz", {0x15A, 0x15E, 0x160});
    add("szzz", {0x15B, 0x15D, 0x15F});
    add("uzzz", {0xFC});
    add("Zzzz", {0x179, 0x17B, 0x17D});
    add("zzzz", {0x17A, 0x17C, 0x17E});
    return m;
  }();
  return keys;
}

}  // namespace

std::string MakePolishSortKey(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    const size_t start = i;
    const uint32_t cp = NextCodePoint(text, i);
    auto it = SortKeys().find(cp);
    if (it != SortKeys().end())
      out += it->second;
    else
      out.append(text.substr(start, i - start));
  }
  return out;
}

void CutSegmentsToText(std::vector<TTextSegment>& segments, const std::string& text) {
  std::string running;
  for (size_t k = 0; k < segments.size(); ++k) {
    const size_t prefix = running.size();
    running += segments[k].display;
    if (running.size() <= text.size() && text.compare(0, running.size(), running) == 0) continue;
    segments[k].display = prefix <= text.size() ? text.substr(prefix) : std::string();
    segments.erase(segments.begin() + static_cast<std::ptrdiff_t>(k) + 1, segments.end());
    return;
  }
}

size_t CodePointCount(std::string_view text) {
  size_t n = 0;
  for (char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

std::string StripControlCharacters(std::string_view text) {
  std::string out;
  for (char c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    if ((u < 0x20 && c != '\t') || u == 0x7F) continue;
    out += c;
  }
  return out;
}

}  // namespace tavrel::app
