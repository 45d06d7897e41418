#include "app/shell/IniFile.h"

#include <cctype>
#include <climits>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <unistd.h>

#include "platform/AtomicFile.h"

namespace tavrel::app {
namespace {

std::string_view Trim(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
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

// The section named by a header line, or nothing for other lines.
std::optional<std::string_view> SectionOf(std::string_view line) {
  const std::string_view t = Trim(line);
  if (t.empty() || t.front() != '[') return std::nullopt;
  const size_t close = t.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  return Trim(t.substr(1, close - 1));
}

// Key and value of a key line (not a comment, not a header).
bool KeyLine(std::string_view line, std::string_view* key, std::string_view* value) {
  const std::string_view t = Trim(line);
  if (t.empty() || t.front() == ';' || t.front() == '#' || t.front() == '[') return false;
  const size_t eq = t.find('=');
  if (eq == std::string_view::npos) return false;
  *key = Trim(t.substr(0, eq));
  *value = Trim(t.substr(eq + 1));
  return true;
}

std::mutex g_writeMutex;

}  // namespace

void TIniDocument::Parse(std::string_view text) {
  m_Lines.clear();
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string line(text.substr(pos, end - pos));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    m_Lines.push_back(std::move(line));
    pos = end + 1;
  }
}

std::string TIniDocument::Text() const {
  std::string out;
  for (const std::string& line : m_Lines) out += line + "\n";
  return out;
}

std::optional<std::string> TIniDocument::Get(std::string_view section, std::string_view key) const {
  bool inSection = false;
  for (const std::string& line : m_Lines) {
    if (auto name = SectionOf(line)) {
      inSection = EqualsNoCase(*name, section);
      continue;
    }
    std::string_view k, v;
    if (inSection && KeyLine(line, &k, &v) && EqualsNoCase(k, key)) return std::string(v);
  }
  return std::nullopt;
}

std::string TIniDocument::GetString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue) const {
  auto v = Get(section, key);
  return v ? *v : std::string(defaultValue);
}

int64_t TIniDocument::GetInt(std::string_view section, std::string_view key, int64_t defaultValue) const {
  auto v = Get(section, key);
  if (!v) return defaultValue;
  std::string_view s = *v;
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  int64_t value = 0;
  for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i) {
    const int d = s[i] - '0';
    if (value > (INT64_MAX - d) / 10) {
      value = INT64_MAX;
      break;
    }
    value = value * 10 + d;
  }
  return negative ? -value : value;
}

void TIniDocument::Set(std::string_view section, std::string_view key, std::string_view value) {
  std::string clean(value);
  for (char& c : clean)
    if (c == '\n' || c == '\r') c = ' ';
  const std::string newLine = std::string(key) + "=" + clean;
  bool inSection = false;
  size_t lastEntry = std::string::npos;  // insertion point after the section's last non-blank line
  for (size_t i = 0; i < m_Lines.size(); ++i) {
    if (auto name = SectionOf(m_Lines[i])) {
      inSection = EqualsNoCase(*name, section);
      if (inSection && lastEntry == std::string::npos) lastEntry = i + 1;
      continue;
    }
    if (!inSection) continue;
    std::string_view k, v;
    if (KeyLine(m_Lines[i], &k, &v) && EqualsNoCase(k, key)) {
      m_Lines[i] = newLine;
      return;
    }
    if (!Trim(m_Lines[i]).empty()) lastEntry = i + 1;
  }
  if (lastEntry != std::string::npos) {
    m_Lines.insert(m_Lines.begin() + static_cast<std::ptrdiff_t>(lastEntry), newLine);
    return;
  }
  m_Lines.push_back("[" + std::string(section) + "]");
  m_Lines.push_back(newLine);
}

TIniDocument LoadIniFile(const std::filesystem::path& path) {
  std::string text;
  if (!platform::ReadWholeFile(path, text, size_t(16) << 20)) text.clear();
  return TIniDocument(text);
}

bool UpdateIniFileWith(const std::filesystem::path& path, void (*edit)(TIniDocument&, void*), void* context) {
  std::lock_guard<std::mutex> guard(g_writeMutex);
  // The lock file serialises the read-modify-write with other instances.
  std::filesystem::path lockPath = path;
  lockPath += ".lock";
  const int lockFd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (lockFd >= 0) ::flock(lockFd, LOCK_EX);
  TIniDocument doc = LoadIniFile(path);
  edit(doc, context);
  const bool ok = platform::WriteFileAtomically(path, doc.Text());
  if (lockFd >= 0) {
    ::flock(lockFd, LOCK_UN);
    ::close(lockFd);
  }
  return ok;
}

bool WriteIniValue(const std::filesystem::path& path, std::string_view section, std::string_view key,
                   std::string_view value) {
  return UpdateIniFile(path, [&](TIniDocument& doc) { doc.Set(section, key, value); });
}

}  // namespace tavrel::app
