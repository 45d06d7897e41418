#include "app/shell/AuthorLists.h"



namespace tavrel::app {

namespace {

// Parts between separators; empty parts kept except an empty last one.
std::vector<std::u32string> Split(const std::u32string& text, char32_t separator) {
  std::vector<std::u32string> parts;
  if (text.empty()) return parts;
  size_t start = 0;
  for (;;) {
    const size_t at = text.find(separator, start);
    if (at == std::u32string::npos) {
      if (start < text.size()) parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
}

std::u32string ToU32(const std::string& s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = s[i];
    char32_t cp;
    int extra;
    if (c < 0x80) { cp = c; extra = 0; }
    else if ((c >> 5) == 6) { cp = c & 0x1F; extra = 1; }
    else if ((c >> 4) == 14) { cp = c & 0x0F; extra = 2; }
    else if ((c >> 3) == 30) { cp = c & 0x07; extra = 3; }
    else { cp = c; extra = 0; }
    ++i;
    for (int k = 0; k < extra && i < s.size(); ++k, ++i) cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
    out += cp;
  }
  return out;
}

std::string ToU8(const std::u32string& s) {
  std::string out;
  for (char32_t cp : s) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

// Letters of the Latin, Latin-extended, Greek and Cyrillic ranges.
bool IsLetter(char32_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) ||
         (c >= 0x370 && c <= 0x52F);
}

bool IsUpper(char32_t c) {
  if (c >= 'A' && c <= 'Z') return true;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return true;
  if (c >= 0x100 && c <= 0x17F) return (c % 2) == (c >= 0x139 && c <= 0x148 ? 1u : c >= 0x179 ? 1u : 0u);
  if (c >= 0x400 && c <= 0x42F) return true;
  if (c >= 0x391 && c <= 0x3A9) return true;
  return false;
}

bool IsNameWord(const std::u32string& word) {
  int hyphens = 0;
  for (size_t i = 0; i < word.size(); ++i) {
    if (word[i] == U'-') {
      if (++hyphens > 1 || i == 0 || i + 1 == word.size()) return false;
    } else if (!IsLetter(word[i])) {
      return false;
    }
  }
  return true;
}

bool AllLetters(const std::u32string& word) {
  for (char32_t c : word)
    if (!IsLetter(c)) return false;
  return true;
}

bool HasDigit(const std::u32string& s) {
  for (char32_t c : s)
    if (c >= '0' && c <= '9') return true;
  return false;
}

}  // namespace

std::string AbbreviateFirstNames(const std::string& name) {
  const std::u32string text = ToU32(name);
  const auto words = Split(text, U' ');
  if (words.size() < 2) return name;
  int surname = -1;
  for (int i = static_cast<int>(words.size()) - 1; i >= 0; --i) {
    const auto& w = words[static_cast<size_t>(i)];
    if (!w.empty() && IsUpper(w[0]) && IsNameWord(w)) {
      surname = i;
      break;
    }
  }
  if (surname <= 0) return name;
  std::u32string out;
  bool first = true;
  auto append = [&out, &first](const std::u32string& word) {
    if (!first && (out.empty() || out.back() != U' ')) out += U' ';
    first = false;
    out += word;
  };
  for (int i = 0; i < surname; ++i) {
    const auto& w = words[static_cast<size_t>(i)];
    const bool nextIsDash = words[static_cast<size_t>(i + 1)] == U"-";
    if (w.size() > 2 && AllLetters(w) && IsUpper(w[0]) && !nextIsDash)
      append(std::u32string(1, w[0]) + U". ");
    else
      append(w);
  }
  for (size_t i = static_cast<size_t>(surname); i < words.size(); ++i) append(words[i]);
  return ToU8(out);
}

std::string ShortenAuthorList(const std::string& list, bool etAl) {
  const auto elements = Split(ToU32(list), U',');
  std::string result;
  for (size_t i = 0; i < elements.size(); ++i) {
    const std::u32string& element = elements[i];
    if (HasDigit(element)) {
      for (size_t k = i; k < elements.size(); ++k) result += (k == 0 ? "" : ",") + ToU8(elements[k]);
      return result;
    }
    const std::string name = etAl ? ToU8(element) : AbbreviateFirstNames(ToU8(element));
    if (!etAl) {
      result += (i == 0 ? "" : ",") + name;
      if (i == 3) return ShortenAuthorList(list, true);
    } else if (i == 0) {
      result += name;
    } else if (i == 1) {
      result += " et al.";
    }
  }
  return result;
}

void ShortenDescriptionSegments(std::vector<TDescriptionSegment>& segments, std::string& line, bool firstStage) {
  if (firstStage && segments.empty()) return;
  std::string rebuilt;
  bool markedSeen = false;
  for (TDescriptionSegment& segment : segments) {
    if (!segment.link.empty()) {
      if (!firstStage && !segment.display.empty()) {
        const std::u32string text = ToU32(segment.display);
        segment.display = ToU8(text.substr(0, 1)) + "...";
      }
      markedSeen = true;
    } else if (!markedSeen) {
      const std::string shorter = ShortenAuthorList(segment.display, false);
      if (shorter.size() < segment.display.size()) {
        segment.full = segment.display;
        segment.display = shorter;
      }
    }
    rebuilt += segment.display;
  }
  line = rebuilt;
}

}  // namespace tavrel::app
