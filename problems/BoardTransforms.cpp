#include "problems/BoardTransforms.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "board/PieceLetters.h"
#include "board/Validation.h"
#include "problems/Fen.h"
#include "problems/Problem.h"

namespace {

// Derived fields of the transformed start position; an invalid position stays as it is.
void Revalidate(TChessProblem* problem, TChessboard* start) {
  try {
    ValidatePosition(start, true);
  } catch (...) {
  }
  problem->m_Register.SetPosition(start->m_aBoard, problem);
}

bool IsLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

std::vector<std::string> Ranks(const std::string& fen) {
  std::vector<std::string> ranks;
  size_t start = 0;
  for (;;) {
    const size_t slash = fen.find('/', start);
    ranks.push_back(fen.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return ranks;
}

std::string Join(const std::vector<std::string>& ranks) {
  std::string out;
  for (size_t i = 0; i < ranks.size(); ++i) out += (i ? "/" : "") + ranks[i];
  return out;
}

// Reads a whole board part into 64 codes (rank 8 first in the text); false when malformed.
bool ReadFenBoard(const std::string& fen, PieceCode board[64]) {
  int at = 0;
  for (int rank = 7; rank >= 0; --rank) {
    PieceCode row[8];
    at = ReadFenRank(fen, at, row);
    if (at < 0) return false;
    for (int f = 0; f < 8; ++f) board[f + 8 * rank] = row[f];
  }
  return static_cast<size_t>(at) >= fen.size() || fen[static_cast<size_t>(at)] == ' ';
}

uint8_t DirectCount(const PieceCode* position, const std::string& pattern) {
  PieceCode other[64];
  if (!ReadFenBoard(pattern, other)) return 255;
  int count = 0;
  int onlyPosition[256] = {}, onlyPattern[256] = {};
  for (int s = 0; s < 64; ++s) {
    if (position[s] == other[s]) continue;
    ++count;
    if (other[s] == Empty) ++onlyPosition[position[s]];
    if (position[s] == Empty) ++onlyPattern[other[s]];
  }
  for (PieceCode c : {WK, WQ, WR, WB, WN, WP, BK, BQ, BR, BB, BN, BP})
    if (onlyPosition[c] && onlyPattern[c]) count -= std::min(onlyPosition[c], onlyPattern[c]);
  return static_cast<uint8_t>(std::clamp(count, 0, 254));
}

}  // namespace

void SwapBoardColours(PieceCode board[64]) {
  PieceCode out[64];
  for (int s = 0; s < 64; ++s) {
    PieceCode c = board[SquareOf(FileOf(s), 7 - RankOf(s))];
    if (c & WhiteBit) c = static_cast<PieceCode>((c & ~WhiteBit) | BlackBit);
    else if (c & BlackBit) c = static_cast<PieceCode>((c & ~BlackBit) | WhiteBit);
    out[s] = c;
  }
  std::memcpy(board, out, 64);
}

void ShiftBoard(PieceCode board[64], int step) {
  if (step != 1 && step != -1 && step != 8 && step != -8) return;
  PieceCode out[64] = {};
  for (int s = 0; s < 64; ++s) {
    if (board[s] == Empty) continue;
    const int f = FileOf(s) + (step == 1) - (step == -1), r = RankOf(s) + (step == 8) - (step == -8);
    if (f >= 0 && f < 8 && r >= 0 && r < 8) out[SquareOf(f, r)] = board[s];
  }
  std::memcpy(board, out, 64);
}

void RotateBoard90(PieceCode board[64]) {
  PieceCode out[64];
  for (int s = 0; s < 64; ++s) out[SquareOf(RankOf(s), 7 - FileOf(s))] = board[s];
  std::memcpy(board, out, 64);
}

std::string RotatedDescription(const std::string& d) {
  static const std::string prefix = "Rotated ", degree = "\xC2\xB0";  // UTF-8 degree sign
  if (d.compare(0, prefix.size(), prefix) != 0) return "Rotated 90" + degree + ": " + d;
  const size_t deg = d.find(degree, prefix.size());
  int angle = -1;
  if (deg != std::string::npos) {
    const std::string number = d.substr(prefix.size(), deg - prefix.size());
    char* end = nullptr;
    const long v = std::strtol(number.c_str(), &end, 10);
    if (!number.empty() && end && *end == 0) angle = static_cast<int>(v);
  }
  if (angle < 0 || angle % 90 != 0) return "Rotated 90" + degree + ": " + d;
  const size_t colon = d.find(": ");
  if (colon == std::string::npos) return d;
  const std::string rest = d.substr(colon + 2);
  if (angle == 270) return rest;
  return prefix + std::to_string(angle + 90) + degree + ": " + rest;
}

void TChessProblem::SwapColours() {
  TChessboard* start = GetStartPosition();
  SwapBoardColours(start->m_aBoard);
  m_wsDescription = "B&Wh.swapped: " + m_wsDescription;
  Revalidate(this, start);
}

void TChessProblem::ShiftPosition(int step) {
  TChessboard* start = GetStartPosition();
  ShiftBoard(start->m_aBoard, step);
  Revalidate(this, start);
}

void TChessProblem::RotatePosition90() {
  TChessboard* start = GetStartPosition();
  RotateBoard90(start->m_aBoard);
  m_wsDescription = RotatedDescription(m_wsDescription);
  Revalidate(this, start);
}

std::string FindDuplicatePositionText(TProblemCollection* collection, int32_t number) {
  const auto it = collection->m_mapProblems.find(number);
  if (it == collection->m_mapProblems.end() || !it->second) return "";
  const PieceCode* own = it->second->GetStartPosition()->m_aBoard;
  PieceCode mine[64];
  std::memcpy(mine, own, 64);
  for (const auto& [n, p] : collection->m_mapProblems) {
    if (n == number || !p) continue;
    if (std::memcmp(p->GetStartPosition()->m_aBoard, mine, 64) == 0)
      return std::to_string(n) + ". #" + std::to_string((p->m_shPlies + 1) / 2) + " " + p->m_wsDescription;
  }
  return "";
}

int32_t FindProblemIdByBoard(TProblemCollection* collection, const PieceCode board[64]) {
  for (const auto& [n, p] : collection->m_mapProblems)
    if (p && std::memcmp(p->GetStartPosition()->m_aBoard, board, 64) == 0) return n;
  return -1;
}

std::unordered_map<std::string, TChessProblem*> BuildBoardFenIndex(TProblemCollection* collection) {
  std::unordered_map<std::string, TChessProblem*> index;
  for (const auto& [n, p] : collection->m_mapProblems) {
    if (!p) continue;
    char buffer[128];
    WriteFen(p->GetStartPosition(), buffer, true, 1);
    std::string key = buffer;
    if (const size_t blank = key.find(' '); blank != std::string::npos) key.resize(blank);
    index[key] = p;
  }
  return index;
}

int ReadFenRank(const std::string& fen, int at, PieceCode out[8]) {
  if (at < 0) return -1;
  int filled = 0;
  size_t i = static_cast<size_t>(at);
  while (filled < 8) {
    if (i >= fen.size()) return -1;
    const char c = fen[i++];
    if (c >= '1' && c <= '8') {
      const int d = c - '0';
      if (filled + d > 8) return -1;
      for (int k = 0; k < d; ++k) out[filled++] = Empty;
    } else if (std::strchr("KQRBNPkqrbnp", c) && c) {
      out[filled++] = g_aCharToPieceCode[static_cast<unsigned char>(c)];
    } else {
      return -1;
    }
  }
  if (i < fen.size() && fen[i] == '/') ++i;
  return static_cast<int>(i);
}

std::string ShiftFenUp(const std::string& fen, uint8_t* lost) {
  *lost = 0;
  const size_t slash = fen.find('/');
  if (slash == std::string::npos) return "";
  for (size_t i = 0; i < slash; ++i) *lost += IsLetter(fen[i]);
  return fen.substr(slash + 1) + "/8";
}

std::string ShiftFenDown(const std::string& fen, uint8_t* lost) {
  *lost = 0;
  const size_t slash = fen.rfind('/');
  if (slash == std::string::npos) return "";
  for (size_t i = slash + 1; i < fen.size(); ++i) *lost += IsLetter(fen[i]);
  return "8/" + fen.substr(0, slash);
}

std::string ShiftFenRight(const std::string& fen, uint8_t* lost) {
  *lost = 0;
  auto ranks = Ranks(fen);
  for (std::string& r : ranks) {
    if (r.empty() || r == "8" || r.size() == 1) continue;
    std::string out;
    const char first = r[0];
    if (IsLetter(first)) out += std::string("1") + first;
    else out += static_cast<char>(first < '8' ? first + 1 : first);
    out += r.substr(1, r.size() - 2);
    const char last = r.back();
    if (IsLetter(last)) ++*lost;
    else if (last != '1') out += static_cast<char>(last - 1);
    r = out;
  }
  return Join(ranks);
}

std::string ShiftFenLeft(const std::string& fen, uint8_t* lost) {
  *lost = 0;
  auto ranks = Ranks(fen);
  for (std::string& r : ranks) {
    if (r.empty() || r == "8" || r.size() == 1) continue;
    std::string out;
    const char first = r[0];
    if (IsLetter(first)) ++*lost;
    else if (first != '1') out += static_cast<char>(first - 1);
    out += r.substr(1, r.size() - 2);
    const char last = r.back();
    if (std::isdigit(static_cast<unsigned char>(last))) out += static_cast<char>(last + 1);
    else out += std::string(1, last) + "1";
    r = out;
  }
  return Join(ranks);
}

uint8_t SimilarityDistance(const TChessboard* position, const std::string& pattern, bool transforms) {
  uint8_t best = DirectCount(position->m_aBoard, pattern);
  if (!transforms || best == 255) return best;
  auto consider = [&](const std::string& p, int extra) {
    if (p.empty()) return;
    const uint8_t c = DirectCount(position->m_aBoard, p);
    if (c != 255) best = static_cast<uint8_t>(std::min<int>(best, std::min(254, c + extra)));
  };
  std::string mirrored;
  {
    auto ranks = Ranks(pattern);
    for (auto& r : ranks) std::reverse(r.begin(), r.end());
    mirrored = Join(ranks);
  }
  consider(mirrored, 1);
  uint8_t a = 0, b = 0;
  std::string once = ShiftFenLeft(pattern, &a), twice = ShiftFenLeft(once, &b);
  consider(once, a);
  consider(twice, a + b);
  once = ShiftFenRight(pattern, &a);
  twice = ShiftFenRight(once, &b);
  consider(once, a);
  consider(twice, a + b);
  once = ShiftFenUp(pattern, &a);
  consider(once, a);
  once = ShiftFenDown(pattern, &a);
  consider(once, a);
  return best;
}

bool BoardMatchesFenPattern(const PieceCode board[64], const std::string& pattern) {
  size_t i = 0;
  for (int rank = 7; rank >= 0; --rank) {
    int file = 0;
    while (file < 8) {
      if (i >= pattern.size()) return false;
      const char c = pattern[i++];
      if (c >= '0' && c <= '8') {
        const int d = c - '0';
        if (file + d > 8) return false;
        for (int k = 0; k < d; ++k, ++file) {
          const PieceCode s = board[SquareOf(file, rank)];
          if (s != Empty && s != BP) return false;
        }
      } else {
        if (board[SquareOf(file, rank)] != g_aCharToPieceCode[static_cast<unsigned char>(c)]) return false;
        ++file;
      }
    }
    if (rank > 0) ++i;  // the '/'
  }
  return true;
}

uint8_t CountLetters(const char* text) {
  uint8_t n = 0;
  for (; text && *text; ++text) n += IsLetter(*text);
  return n;
}

uint64_t BoardHash(const PieceCode board[64]) {
  uint64_t h = 0;
  for (uint64_t i = 0; i < 64; ++i) h += static_cast<uint64_t>(board[i]) * (i + 1) * (i + 1);
  return h;
}

bool SameMoveSet(const std::vector<TMove>& a, const std::vector<TMove>& b) {
  if (a.size() != b.size()) return false;
  for (const TMove& m : a) {
    const bool found = std::any_of(b.begin(), b.end(), [&](const TMove& n) {
      return n.from == m.from && n.to == m.to && (n.flags & 0x1F) == (m.flags & 0x1F);
    });
    if (!found) return false;
  }
  return true;
}

std::string IntToDecimalString(int32_t value) { return std::to_string(value); }
