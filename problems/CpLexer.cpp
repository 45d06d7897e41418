#include "problems/CpLexer.h"

#include "board/ChessException.h"

namespace cpfile {
namespace {

bool IsAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool StartsWithNoCase(const std::string& text, const char* prefix) {
  size_t i = 0;
  for (; prefix[i]; ++i) {
    if (i >= text.size()) return false;
    char a = text[i], b = prefix[i];
    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
    if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
    if (a != b) return false;
  }
  return true;
}

void SkipBlanks(const char*& p) {
  while (*p && IsLexerBlank(*p)) ++p;
}

}  // namespace

bool IsLexerBlank(char c) {
  return c == '\t' || c == '\n' || c == '\r' || c == ' ' || static_cast<unsigned char>(c) == 0xA0;
}

std::string NextLexem(const char*& cursor, bool endIsError, bool specialLines) {
  if (!cursor) return std::string();
  const char*& p = cursor;
  for (;;) {
    SkipBlanks(p);
    if (!*p) {
      if (endIsError) throw ChessException("Unexpected end of file.");
      return std::string();
    }
    if (IsAlnum(*p)) {
      const char* begin = p;
      while (IsAlnum(*p) || *p == '_' || *p == '^') ++p;
      return std::string(begin, p);
    }
    if (*p == '/' && p[1] == '*') {
      const char* q = p + 2;
      while (*q && !(q[0] == '*' && q[1] == '/')) ++q;
      if (!*q) {
        p = q;
        if (endIsError) throw ChessException("Unexpected end of file before comment closed.");
        return std::string();
      }
      p = q + 2;
      continue;
    }
    if (*p == '/' && p[1] != '/') throw ChessException("Unexpected lexem (slash).");
    if (*p == '/' && p[1] == '/') {
      if (specialLines && (p[2] == '!' || p[2] == '#' || p[2] == '@')) {
        const char* begin = p;
        while (*p && *p != '\n') ++p;
        std::string line(begin, p);
        if (*p == '\n') ++p;
        if (line[2] != '@' || StartsWithNoCase(line, "//@SortIndications") || StartsWithNoCase(line, "//@tmpreg="))
          return line;
        continue;  // any other //@ line is a comment
      }
      while (*p && *p != '\n') ++p;
      if (!*p) {
        if (endIsError) throw ChessException("Unexpected end of file before comment closed.");
        return std::string();
      }
      ++p;
      continue;
    }
    return std::string(1, *p++);
  }
}

std::string ReadLexemLine(const char*& cursor, bool endIsError, bool specialLines) {
  std::string lexem = NextLexem(cursor, endIsError, specialLines);
  const size_t cr = lexem.find('\r');
  if (cr != std::string::npos) lexem.resize(cr);
  return lexem;
}

std::string ReadIdentifier(const char*& cursor) {
  std::string lexem = ReadLexemLine(cursor, true, false);
  if (lexem.empty() || !IsAlnum(lexem[0])) throw ChessException("Alphanumeric identifier expected. Found: " + lexem);
  return lexem;
}

std::string ReadFenToken(const char*& cursor) {
  const char*& p = cursor;
  SkipBlanks(p);
  if (!*p) throw ChessException("Unexpected end of file.");
  std::string token;
  token.reserve(64);
  while (IsAlnum(*p) || *p == '/') token += *p++;
  SkipBlanks(p);
  if (!*p) throw ChessException("Unexpected end of file.");
  return token;
}

std::string ReadFenText(const char*& cursor) {
  const char*& p = cursor;
  while (*p == ' ' || *p == '\t') ++p;
  const char* begin = p;
  while (*p && *p != ' ' && *p != '\t' && *p != '\n') ++p;
  return std::string(begin, p);
}

bool NextIsClosingBrace(const char* p) {
  if (!p) return false;
  while (*p == '\t' || *p == '\n' || *p == '\r' || *p == ' ') ++p;
  return *p == '}';
}

void SplitString(const std::string& text, char separator, std::vector<std::string>& pieces) {
  pieces.clear();
  size_t begin = 0;
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] == separator) {
      pieces.push_back(text.substr(begin, i - begin));
      begin = i + 1;
    }
  if (begin < text.size()) pieces.push_back(text.substr(begin));
}

}  // namespace cpfile
