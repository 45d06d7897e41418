// The ANSI code page of problem files that carry no "UTF-8" mark: Windows-1250
// (Central European), the code page of the program's Polish origin.
#pragma once
#include <string>
#include <string_view>

namespace platform {

// Converts text in the ANSI code page to UTF-8 (ASCII stays as it is).
std::string AnsiToUtf8(std::string_view text);

}  // namespace platform
