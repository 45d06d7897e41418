// The lexer of problem files: free functions over a cursor into the whole
// zero-terminated file text. Comments are skipped, except the special comment
// lines (//! //# and //@SortIndications, //@tmpreg=) when they are asked for.
// Errors are thrown as ChessException with the message text.
#pragma once
#include <string>
#include <vector>

namespace cpfile {

// Tab, line feed, carriage return, space and the byte 0xA0.
bool IsLexerBlank(char c);

// The next lexem; empty at the end of the text unless endIsError (then
// "Unexpected end of file." is thrown). With specialLines a special comment
// line comes back whole (up to, not including, its line feed).
std::string NextLexem(const char*& cursor, bool endIsError, bool specialLines);

// NextLexem cut at its first carriage return.
std::string ReadLexemLine(const char*& cursor, bool endIsError, bool specialLines);

// A lexem that must begin with a letter or digit.
std::string ReadIdentifier(const char*& cursor);

// A FEN token of a pasted problem: a run of letters, digits and '/', with the
// blanks after it skipped; the text must go on after it.
std::string ReadFenToken(const char*& cursor);

// The FEN of a body line: after tabs and spaces, up to the next tab, line feed
// or space (or the end of the text).
std::string ReadFenText(const char*& cursor);

// Whether the next character after blanks is '}' (the cursor is not moved).
bool NextIsClosingBrace(const char* position);

// Splits text at every separator; an empty piece between two separators is
// kept, an empty piece after the last one is not; empty text gives nothing.
void SplitString(const std::string& text, char separator, std::vector<std::string>& pieces);

}  // namespace cpfile
