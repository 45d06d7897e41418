// Reading compositions pasted from problem databases, tourney awards and LaTeX diagram
// sources: position, stipulation, authors, year, source and prize, and their application
// to a problem. The reader recognises what it can and never fails. Texts are UTF-8.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct TChessboard;

struct TImportedComposition {
  uint8_t m_bRecognised = 0;
  std::string m_sFen;      // a FEN or its board part; empty when none
  std::string m_wsAuthors; // joined with ", "
  uint32_t m_nYear = 0;
  int16_t m_nAwardPlace = 0;  // 1, 2, 3 or 0
  uint8_t m_bOtherAward = 0;
  std::string m_wsSource;  // P<digits>, Y<digits>, M<id>, A<id>, joined with ", "
  int32_t m_nStipulation = 0;
};

TImportedComposition& ParsePrizedCompositionText(TChessboard* position, TImportedComposition& record,
                                                 const std::string& text);
// Stipulation, description, prize tag and position into the position's problem; the result of
// reading the FEN (true without one).
bool ApplyImportedComposition(TChessboard* position, const TImportedComposition& composition);

bool IsFenText(const std::string& text, int64_t length = -1);
int64_t FindFenInText(const std::string& line, bool allowPrefix);
int64_t FindYearInText(const std::string& text, size_t start);
std::string ReadDatabaseReference(const std::string& line);
bool ReadSourceReference(const std::string& line, std::string& out);
std::string WordAfterColon(const std::string& line);
std::string FenFromPieceLists(const std::string& white, const std::string& black);
std::string NormaliseAuthorList(const std::string& text);
std::string NormaliseAuthorName(const std::string& text);
bool IsNameWord(const std::string& text);
bool HasCapitalisedWord(const std::string& text);
bool ContainsWholeWord(const std::string& text, const std::string& word);
std::string SubstringUntil(const std::string& text, size_t start, char until);
void SplitWideString(const std::string& text, std::vector<std::string>& out, char separator);
void SplitWideStringAtAny(const std::string& text, std::vector<std::string>& out, const std::string& separators);
