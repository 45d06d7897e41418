#include "platform/PrivateProfile.h"

#include <cctype>
#include <climits>
#include <mutex>

#include "platform/AtomicFile.h"

namespace platform {
namespace {

// Every read-modify-write of a profile file in this process runs under it.
std::mutex g_profileMutex;

constexpr size_t MaxProfileBytes = size_t(64) << 20;

std::string_view Trim(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

bool UsableName(std::string_view name) {
  if (Trim(name).empty()) return false;
  for (char c : name)
    if (c == '[' || c == ']' || c == '=' || c == '\n' || c == '\r') return false;
  return true;
}

struct Line {
  std::string text;  // without the line end
};

// One parsed line: a section header, a key line, or anything else.
struct LineInfo {
  enum Kind { Other, Section, Key } kind = Other;
  std::string_view name;   // section or key name, trimmed
  std::string_view value;  // key value, trimmed
};

LineInfo Classify(std::string_view text) {
  LineInfo info;
  std::string_view t = Trim(text);
  if (t.empty() || t.front() == ';' || t.front() == '#') return info;
  if (t.front() == '[') {
    const size_t close = t.find(']');
    if (close != std::string_view::npos) {
      info.kind = LineInfo::Section;
      info.name = Trim(t.substr(1, close - 1));
    }
    return info;
  }
  const size_t eq = t.find('=');
  if (eq == std::string_view::npos) return info;
  info.kind = LineInfo::Key;
  info.name = Trim(t.substr(0, eq));
  info.value = Trim(t.substr(eq + 1));
  return info;
}

std::vector<Line> SplitLines(const std::string& content) {
  std::vector<Line> lines;
  size_t pos = 0;
  // A UTF-8 byte-order mark at the start is not part of the first line.
  if (content.compare(0, 3, "\xEF\xBB\xBF") == 0) pos = 3;
  while (pos < content.size()) {
    size_t end = content.find('\n', pos);
    if (end == std::string::npos) end = content.size();
    std::string text = content.substr(pos, end - pos);
    if (!text.empty() && text.back() == '\r') text.pop_back();
    lines.push_back({std::move(text)});
    pos = end + 1;
  }
  return lines;
}

std::vector<Line> ReadLines(const std::filesystem::path& file) {
  std::string content;
  if (!ReadWholeFile(file, content, MaxProfileBytes)) return {};
  return SplitLines(content);
}

bool WriteLines(const std::filesystem::path& file, const std::vector<Line>& lines) {
  std::string content;
  for (const Line& l : lines) {
    content += l.text;
    content += '\n';
  }
  return WriteFileAtomically(file, content);
}

// Finds the value of the first matching key; false when there is none.
bool Lookup(const std::vector<Line>& lines, std::string_view section, std::string_view key, std::string& value) {
  bool inSection = false;
  for (const Line& l : lines) {
    const LineInfo info = Classify(l.text);
    if (info.kind == LineInfo::Section) {
      inSection = EqualsNoCase(info.name, section);
    } else if (inSection && info.kind == LineInfo::Key && EqualsNoCase(info.name, key)) {
      std::string_view v = info.value;
      if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
      value.assign(v);
      return true;
    }
  }
  return false;
}

}  // namespace

std::string GetPrivateProfileString(std::string_view section, std::string_view key, std::string_view defaultValue,
                                    const std::filesystem::path& file) {
  std::lock_guard<std::mutex> lock(g_profileMutex);
  std::string value;
  if (Lookup(ReadLines(file), Trim(section), Trim(key), value)) return value;
  return std::string(defaultValue);
}

int GetPrivateProfileInt(std::string_view section, std::string_view key, int defaultValue,
                         const std::filesystem::path& file) {
  std::string value;
  {
    std::lock_guard<std::mutex> lock(g_profileMutex);
    if (!Lookup(ReadLines(file), Trim(section), Trim(key), value)) return defaultValue;
  }
  size_t i = 0;
  while (i < value.size() && (value[i] == ' ' || value[i] == '\t')) ++i;
  bool negative = false;
  if (i < value.size() && (value[i] == '-' || value[i] == '+')) negative = value[i++] == '-';
  long long n = 0;
  while (i < value.size() && value[i] >= '0' && value[i] <= '9') {
    n = n * 10 + (value[i++] - '0');
    if (n > static_cast<long long>(INT_MAX) + 1) n = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) n = -n;
  if (n > INT_MAX) n = INT_MAX;
  if (n < INT_MIN) n = INT_MIN;
  return static_cast<int>(n);
}

std::vector<std::string> GetPrivateProfileKeys(std::string_view section, const std::filesystem::path& file) {
  std::lock_guard<std::mutex> lock(g_profileMutex);
  std::vector<std::string> keys;
  bool inSection = false;
  for (const Line& l : ReadLines(file)) {
    const LineInfo info = Classify(l.text);
    if (info.kind == LineInfo::Section)
      inSection = EqualsNoCase(info.name, Trim(section));
    else if (inSection && info.kind == LineInfo::Key)
      keys.emplace_back(info.name);
  }
  return keys;
}

bool WritePrivateProfileString(std::string_view section, std::string_view key, std::string_view value,
                               const std::filesystem::path& file) {
  if (!UsableName(section) || !UsableName(key)) return false;
  section = Trim(section);
  key = Trim(key);
  std::string cleanValue(value);
  for (char& c : cleanValue)
    if (c == '\n' || c == '\r') c = ' ';
  std::string newLine(key);
  newLine.push_back('=');
  newLine.append(cleanValue);

  std::lock_guard<std::mutex> lock(g_profileMutex);
  std::vector<Line> lines = ReadLines(file);
  bool inSection = false;
  bool sectionFound = false;
  size_t insertAt = 0;  // behind the last entry of the first matching section
  for (size_t i = 0; i < lines.size(); ++i) {
    const LineInfo info = Classify(lines[i].text);
    if (info.kind == LineInfo::Section) {
      if (inSection) break;  // end of the first matching section
      inSection = EqualsNoCase(info.name, section);
      if (inSection) {
        sectionFound = true;
        insertAt = i + 1;
      }
    } else if (inSection) {
      if (info.kind == LineInfo::Key && EqualsNoCase(info.name, key)) {
        lines[i].text = newLine;
        return WriteLines(file, lines);
      }
      if (!Trim(lines[i].text).empty()) insertAt = i + 1;
    }
  }
  if (sectionFound) {
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insertAt), Line{newLine});
  } else {
    if (!lines.empty() && !Trim(lines.back().text).empty()) lines.push_back(Line{""});
    std::string header(1, '[');
    header.append(section);
    header.push_back(']');
    lines.push_back(Line{std::move(header)});
    lines.push_back(Line{newLine});
  }
  return WriteLines(file, lines);
}

bool DeletePrivateProfileKey(std::string_view section, std::string_view key, const std::filesystem::path& file) {
  std::lock_guard<std::mutex> lock(g_profileMutex);
  std::vector<Line> lines = ReadLines(file);
  std::vector<Line> kept;
  bool inSection = false;
  bool changed = false;
  for (Line& l : lines) {
    const LineInfo info = Classify(l.text);
    if (info.kind == LineInfo::Section) inSection = EqualsNoCase(info.name, Trim(section));
    if (inSection && info.kind == LineInfo::Key && EqualsNoCase(info.name, Trim(key))) {
      changed = true;
      continue;
    }
    kept.push_back(std::move(l));
  }
  return !changed || WriteLines(file, kept);
}

bool DeletePrivateProfileSection(std::string_view section, const std::filesystem::path& file) {
  std::lock_guard<std::mutex> lock(g_profileMutex);
  std::vector<Line> lines = ReadLines(file);
  std::vector<Line> kept;
  bool inSection = false;
  bool changed = false;
  for (Line& l : lines) {
    const LineInfo info = Classify(l.text);
    if (info.kind == LineInfo::Section) inSection = EqualsNoCase(info.name, Trim(section));
    if (inSection) {
      changed = true;
      continue;
    }
    kept.push_back(std::move(l));
  }
  return !changed || WriteLines(file, kept);
}

}  // namespace platform
