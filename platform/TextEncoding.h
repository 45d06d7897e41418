// Text encodings. The program keeps UTF-8 in std::string; UTF-16 exists only
// at boundaries that need it.
#pragma once
#include <string>
#include <string_view>

namespace platform {

// True when the bytes form well-formed UTF-8 (no overlongs, no surrogates).
bool IsValidUtf8(std::string_view text);

// Number of code points of well-formed UTF-8 text.
size_t CountCodePoints(std::string_view text);

// Conversions; malformed input sequences become U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

// Removes one trailing CR, so CRLF lines read like LF lines.
inline std::string_view StripCR(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

}  // namespace platform
