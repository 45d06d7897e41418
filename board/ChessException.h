// The exception of invalid positions, moves and texts, and small shared helpers.
#pragma once
#include <exception>
#include <string>

class ChessException : public std::exception {
 public:
  explicit ChessException(std::string text) : m_strMessage(std::move(text)) {}
  // Generic handlers print the message too.
  const char* what() const noexcept override { return m_strMessage.c_str(); }

  std::string m_strMessage;
};

// User-interface language: 0 Polish, 1 English, 2 Ukrainian (any other value reads as English).
extern int g_nLanguageId;

// Picks the Polish, English or Ukrainian text by g_nLanguageId; the argument order is fixed.
inline const char* SelectLanguageText(const char* polish, const char* english, const char* ukrainian) {
  const int id = g_nLanguageId;
  return id == 0 ? polish : id == 2 ? ukrainian : english;
}

// Path of the settings file in directory; an empty directory means the current folder.
std::string GetOptionsIniPath(const std::string& directory);

// Upper-cases the ASCII letters of s in place and returns it.
std::string& UpperCaseString(std::string& s);

// A copy of text without leading and trailing blanks (' ' only).
std::string TrimSpaces(const std::string& text);
