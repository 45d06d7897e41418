#include "problems/ProblemText.h"

#include <cctype>
#include <cstring>

#include "board/ChessException.h"
#include "board/PieceLetters.h"
#include "board/Validation.h"
#include "problems/CpLexer.h"
#include "problems/CpParser.h"
#include "problems/Fen.h"
#include "problems/Problem.h"
#include "problems/ProblemCollection.h"
#include "problems/ProblemFile.h"

namespace {

constexpr size_t MaxDescription = 512;

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string Trim(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && cpfile::IsLexerBlank(s[a])) ++a;
  while (b > a && cpfile::IsLexerBlank(s[b - 1])) --b;
  return s.substr(a, b - a);
}

// Cuts to n code points.
std::string CutCodePoints(const std::string& s, size_t n) {
  size_t points = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
      if (points == n) return s.substr(0, i);
      ++points;
    }
  }
  return s;
}


std::string BoardFen(const TChessboard* b) {
  char buffer[128];
  WriteFen(b, buffer, true, 1);
  std::string s = buffer;
  return s.substr(0, s.find(' '));
}

bool StartsWith(const std::string& s, const char* prefix) { return s.compare(0, std::strlen(prefix), prefix) == 0; }

}  // namespace

int MovesMarkerPlies(const std::string& d, size_t* markerEnd) {
  const size_t after = d.find("After ");
  if (after == std::string::npos) return 0;
  size_t end = std::string::npos, endLength = 0;
  for (const char* word : {" move(s): ", " moves: "}) {
    const size_t at = d.find(word);
    if (at != std::string::npos && at >= after + 6 && at < end) end = at, endLength = std::strlen(word);
  }
  if (end == std::string::npos) return 0;
  std::string number = d.substr(after + 6, end - after - 6);
  const bool star = !number.empty() && number.back() == '*';
  if (star) number.pop_back();
  if (number.empty() || number.size() > 6) return 0;
  for (char c : number)
    if (!std::isdigit(static_cast<unsigned char>(c))) return 0;
  const int k = std::stoi(number);
  if (k == 0 && !star) return 0;
  if (markerEnd) *markerEnd = end + endLength;
  return star ? 2 * k - 1 : 2 * k;
}

std::string DescriptionWithMoveMarker(const std::string& description, int pliesAtRoot, int pliesLeft) {
  size_t end = 0;
  const int old = MovesMarkerPlies(description, &end);
  const std::string rest = old ? description.substr(end) : description;
  const int n = pliesAtRoot + old - pliesLeft;
  return CutCodePoints("After " + std::to_string((n + 1) / 2) + ((n & 1) ? "*" : "") + " move(s): " + rest,
                       MaxDescription);
}

std::string ProblemToText(TChessboard* position, bool variants, bool variantComments, bool tags) {
  TChessProblem* p = position->m_pProblem;
  const bool atStart = position->m_shPliesLeft == position->m_shPliesAtRoot;
  std::string out = "#" + std::to_string(position->m_shPliesLeft / 2 + 1) + "\n";
  if (p) {
    if (tags) out += WriteTagsSection(*p);
    if (variants && atStart) {
      out += WriteVariantsSection(p->m_Variants, true, variantComments);
      if (!p->m_SortIndications.Empty()) out += "//@SortIndications: " + p->m_SortIndications.ToText() + "\n";
    }
    if (!p->m_wsPinnedRegisterPath.empty())
      out += "//@tmpreg=" + std::to_string(p->m_nPinnedRegisterNumber) + "," + p->m_wsPinnedRegisterPath + "\n";
  }
  const std::string description = p ? p->m_wsDescription : "";
  out += "{";
  out += "  Description: " +
         (atStart ? CutCodePoints(description, MaxDescription)
                  : DescriptionWithMoveMarker(description, position->m_shPliesAtRoot, position->m_shPliesLeft)) +
         "\n";
  out += "  FEN: " + BoardFen(position) + "\n";
  out += "}";
  return out;
}

std::string PositionAfterMovesToText(const PieceCode squares[64], int pliesPlayed, int pliesRemaining,
                                     const std::string& description) {
  try {
    TChessProblem problem;
    TChessboard* start = problem.GetStartPosition();
    std::memcpy(start->m_aBoard, squares, 64);
    start->m_shPliesLeft = start->m_shPliesAtRoot = static_cast<uint16_t>(pliesRemaining);
    problem.m_shPlies = static_cast<uint16_t>(pliesRemaining | 1);
    problem.m_wsDescription = "After " + std::to_string((pliesPlayed + 1) / 2) + ((pliesRemaining & 1) ? "" : "*") +
                              " move(s): " + description;
    return ProblemToText(start, true, true, true);
  } catch (...) {
    return "";
  }
}

std::string ParseProblemText(TChessboard* position, const std::string& text) {
  TChessProblem* p = position->m_pProblem;
  PieceCode savedSquares[64];
  std::memcpy(savedSquares, position->m_aBoard, 64);
  const uint16_t savedLeft = position->m_shPliesLeft, savedRoot = position->m_shPliesAtRoot;
  std::set<std::string> savedTags;
  std::map<std::string, TVariant> savedVariants;
  SortIndications savedSort;
  std::string savedPinnedPath;
  int32_t savedPinnedNumber = 0;
  if (p) {
    savedTags = p->m_Tags;
    savedVariants = p->m_Variants;
    savedSort = p->m_SortIndications;
    savedPinnedPath = p->m_wsPinnedRegisterPath;
    savedPinnedNumber = p->m_nPinnedRegisterNumber;
    p->m_Tags.clear();
    p->m_Variants.clear();
    p->m_SortIndications.Clear();
  }
  std::string description;
  std::memset(position->m_aBoard, 0, 64);
  try {
    const char* cursor = text.c_str();
    if (cpfile::NextLexem(cursor, false, false) != "#") throw ChessException("Invalid chessboard definition");
    const std::string number = cpfile::NextLexem(cursor, true, false);
    char* end = nullptr;
    const long moves = std::strtol(number.c_str(), &end, 10);
    if (number.empty() || *end || moves < 1 || moves > 127) throw ChessException("Invalid chessboard definition");
    position->m_shPliesLeft = position->m_shPliesAtRoot = static_cast<uint16_t>(2 * moves - 1);
    std::string lexem = cpfile::ReadLexemLine(cursor, true, p != nullptr);
    if (p) {
      if (lexem == "//#TAGS") {
        while (StartsWith(lexem = cpfile::ReadLexemLine(cursor, true, true), "//#")) {
          const std::string tag = lexem.substr(3);
          p->m_Tags.insert(tag);
          g_setAllTags.insert(tag);
        }
      }
      if (lexem == "//!VARIANTS") {
        while (StartsWith(lexem = cpfile::ReadLexemLine(cursor, true, true), "//!") && lexem != "//!ENDVARIANTS") {
          TVariant variant;
          ParseVariantLine(variant, lexem.substr(3), true);
          p->m_Variants[variant.m_wsName] = std::move(variant);
        }
        if (lexem == "//!ENDVARIANTS") lexem = cpfile::ReadLexemLine(cursor, true, true);
      }
      if (StartsWith(lexem, "//@SortIndications: ")) {
        p->m_SortIndications.Parse(lexem.substr(20));
        lexem = cpfile::ReadLexemLine(cursor, true, true);
      }
      // The copy writes the pinned register of the problem; read it the way a problem file does.
      if (StartsWith(lexem, "//@tmpreg=")) {
        const std::string rest = lexem.substr(10);
        const long pinned = std::strtol(rest.c_str(), nullptr, 10);
        const size_t comma = rest.find(',');
        if (pinned > 0 && pinned <= INT32_MAX && comma != std::string::npos) {
          p->m_wsPinnedRegisterPath = Trim(rest.substr(comma + 1));
          p->m_nPinnedRegisterNumber = static_cast<int32_t>(pinned);
        }
        lexem = cpfile::ReadLexemLine(cursor, true, true);
      }
    }
    if (lexem != "{") throw ChessException("Opening bracket expected.");
    std::string id = Upper(cpfile::ReadIdentifier(cursor));
    if (id == "D" || id == "DESC" || id == "DESCRIPTION") {
      if (cpfile::ReadLexemLine(cursor, true, false) != ":")
        throw ChessException("Colon ':' expected after description identifier.");
      const char* lineEnd = std::strchr(cursor, '\n');
      if (!lineEnd) throw ChessException("Invalid data");
      description = Trim(std::string(cursor, lineEnd));
      cursor = lineEnd + 1;
      id = Upper(cpfile::ReadIdentifier(cursor));
    }
    std::string next;
    if (id == "FEN") {
      if (cpfile::ReadLexemLine(cursor, true, false) != ":")
        throw ChessException("Colon ':' expected after FEN identifier.");
      const std::string fen = cpfile::ReadFenText(cursor);
      if (!fen.empty()) ParseFen(position, fen, nullptr, nullptr, true);
      next = cpfile::ReadLexemLine(cursor, true, false);
    } else {
      if (id != "W" && id != "WH" && id != "WHITE")
        throw ChessException("White figures identifier expected (W, WH or WHITE).");
      if (cpfile::ReadLexemLine(cursor, true, false) != ":")
        throw ChessException("Colon ':' expected after white figures identifier.");
      next = ReadFigureList(cursor, position->m_aBoard, true);
      next = Upper(next);
      if (next != "B" && next != "BL" && next != "BLACK")
        throw ChessException("Black figures identifier expected (B, BL or BLACK).");
      if (cpfile::ReadLexemLine(cursor, true, false) != ":")
        throw ChessException("Colon expected after black figures identifier.");
      next = ReadFigureList(cursor, position->m_aBoard, false);
    }
    if (next != "}") throw ChessException("Closing bracket expected.");
    position->m_shPliesLeft = position->m_shPliesAtRoot = static_cast<uint16_t>(2 * moves - 1);
    ValidatePosition(position, true);
    if (p) {
      p->SetStipulationMoves(position->m_shPliesAtRoot / 2 + 1);
      p->m_Register.SetPosition(position->m_aBoard, p);
    }
  } catch (...) {
    std::memcpy(position->m_aBoard, savedSquares, 64);
    position->m_shPliesLeft = savedLeft;
    position->m_shPliesAtRoot = savedRoot;
    if (p) {
      p->m_Tags = std::move(savedTags);
      p->m_Variants = std::move(savedVariants);
      p->m_SortIndications = std::move(savedSort);
      p->m_wsPinnedRegisterPath = savedPinnedPath;
      p->m_nPinnedRegisterNumber = savedPinnedNumber;
    }
    throw;
  }
  return description;
}
