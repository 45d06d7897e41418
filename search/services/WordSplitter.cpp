#include "search/services/WordSplitter.h"

#include <cstring>

std::string NextWord(std::string& text, const char*& cursor) {
  const char* const begin = text.c_str();
  const char* const end = begin + text.size();
  if (!cursor) {
    if (text.empty()) {
      cursor = end;
      return std::string();
    }
    if (text[0] != ' ') {
      const char* blank = std::strchr(begin + 1, ' ');
      if (blank && blank < end) {
        cursor = blank;
        return std::string(begin, blank);
      }
      cursor = end;
      return text;
    }
    cursor = begin;
  }
  // Stay inside the text even when called again after the end.
  if (cursor < begin || cursor > end) cursor = end;
  while (cursor < end && cursor[1] == ' ') ++cursor;
  if (cursor >= end || cursor + 1 >= end) {
    cursor = end;
    return std::string();
  }
  const char* start = cursor + 1;
  const char* blank = std::strchr(start, ' ');
  if (blank && blank < end) {
    cursor = blank;
    return std::string(start, blank);
  }
  cursor = end;
  return std::string(start, end);
}
