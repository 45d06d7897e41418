// Private-profile (.ini) files: [section] headers and key=value lines, UTF-8.
// Section and key names compare without regard to ASCII letter case. Writes
// rewrite the whole file through a temporary file in the same folder, so a
// failed write leaves the old file whole. Lines the functions do not change
// (comments, other sections, unknown lines) are kept as they are.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The value of key in section, or defaultValue when the file, the section or
// the key is missing. Blanks around the value are removed, and so is one pair
// of matching quotes (' or ") around it. The first matching line counts.
std::string GetPrivateProfileString(std::string_view section, std::string_view key, std::string_view defaultValue,
                                    const std::filesystem::path& file);

// The value read as a decimal integer: blanks, an optional sign, then digits
// (reading stops at the first other character; no digits gives 0). Values out
// of the int range are clamped. defaultValue when the key is missing.
int GetPrivateProfileInt(std::string_view section, std::string_view key, int defaultValue,
                         const std::filesystem::path& file);

// The key names of a section in file order (empty when missing).
std::vector<std::string> GetPrivateProfileKeys(std::string_view section, const std::filesystem::path& file);

// Sets key=value in section, creating the file and the section when needed: an
// existing key line is replaced in place, a new key goes after the section's
// last entry. Line breaks in the value become blanks. Returns false when the
// names are unusable (empty, or holding '[', ']', '=' or a line break) or the
// file cannot be written.
bool WritePrivateProfileString(std::string_view section, std::string_view key, std::string_view value,
                               const std::filesystem::path& file);

// Removes the key's lines from the section. True when the file is as asked
// afterwards (also when there was nothing to remove).
bool DeletePrivateProfileKey(std::string_view section, std::string_view key, const std::filesystem::path& file);

// Removes the whole section (every header of that name and its lines).
bool DeletePrivateProfileSection(std::string_view section, const std::filesystem::path& file);

}  // namespace platform
