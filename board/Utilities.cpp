#include "board/ChessException.h"

#include <cctype>

int g_nLanguageId = 1;

std::string GetOptionsIniPath(const std::string& directory) {
  if (directory.empty()) return "options.ini";
  const char last = directory.back();
  if (last == '/' || last == '\\') return directory + "options.ini";
  return directory + "/options.ini";
}

std::string& UpperCaseString(std::string& s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string TrimSpaces(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  const size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}
