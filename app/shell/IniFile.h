// A settings file held in memory: [section] headers and key=value lines. Names
// compare without regard to ASCII letter case; lines that are not touched
// (comments, unknown keys, other sections) are written back as they were read.
// Saving rewrites the whole file at once through a temporary file, under an
// advisory lock, so two instances never interleave their writes.
#pragma once
#include <filesystem>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavrel::app {

class TIniDocument {
 public:
  TIniDocument() = default;
  explicit TIniDocument(std::string_view text) { Parse(text); }

  void Parse(std::string_view text);
  // The file's text with the changes, lines ending in "\n".
  std::string Text() const;

  // The trimmed value of the first matching key line, or nothing.
  std::optional<std::string> Get(std::string_view section, std::string_view key) const;
  std::string GetString(std::string_view section, std::string_view key, std::string_view defaultValue) const;
  // Read like atoi: blanks, an optional sign, digits; no digits gives 0. Out of
  // range values are clamped to the 64-bit range.
  int64_t GetInt(std::string_view section, std::string_view key, int64_t defaultValue) const;

  // Replaces the first matching key line in place, or appends the key after the
  // section's last entry (creating the section at the end when missing). Line
  // breaks in the value become blanks.
  void Set(std::string_view section, std::string_view key, std::string_view value);

 private:
  std::vector<std::string> m_Lines;
};

// Reads a settings file; a missing or unreadable file gives an empty document.
TIniDocument LoadIniFile(const std::filesystem::path& path);

// Re-reads the file under its lock, applies edit to it and writes it back in one
// atomic replacement. False when the file could not be written (it is unchanged then).
template <class Edit>
bool UpdateIniFile(const std::filesystem::path& path, Edit edit);

// The non-template part of UpdateIniFile.
bool UpdateIniFileWith(const std::filesystem::path& path, void (*edit)(TIniDocument&, void*), void* context);

template <class Edit>
bool UpdateIniFile(const std::filesystem::path& path, Edit edit) {
  return UpdateIniFileWith(
      path, [](TIniDocument& doc, void* ctx) { (*static_cast<Edit*>(ctx))(doc); }, &edit);
}

// One key written through UpdateIniFile.
bool WriteIniValue(const std::filesystem::path& path, std::string_view section, std::string_view key,
                   std::string_view value);

}  // namespace tavrel::app
