// The mapping between positions and position indexes, for plain, promotion and
// custom registers. The index is the address of a value in the data files.
#include <algorithm>
#include <cstring>

#include "registers/GlobalRegister.h"
#include "registers/PositionType.h"

uint8_t PieceLetterCodes[256] = {};

namespace {

const bool g_bLetterCodesFilled = [] {
  const char* letters = "KQRBNP";
  const PieceCode kinds[] = {KindKing, KindQueen, KindRook, KindBishop, KindKnight, KindPawn};
  for (int i = 0; i < 6; ++i) {
    PieceLetterCodes[static_cast<uint8_t>(letters[i])] = static_cast<uint8_t>(WhiteBit | kinds[i]);
    PieceLetterCodes[static_cast<uint8_t>(letters[i] | 0x20)] = static_cast<uint8_t>(BlackBit | kinds[i]);
  }
  return true;
}();

constexpr uint8_t TriangleCodeSquare[10] = {0, 1, 2, 3, 9, 10, 11, 18, 19, 27};
int TriangleSquareCode(int square) {
  for (int i = 0; i < 10; ++i)
    if (TriangleCodeSquare[i] == square) return i;
  return 255;
}

constexpr uint64_t NoIndex = ~0ull;

bool IsPawnLetter(char c) { return c == 'P' || c == 'p'; }
bool IsPromotionLetter(char c) { return c == 'X' || c == 'x'; }
int FlipFile(int s) { return s - 2 * (s & 7) + 7; }
int FlipRank(int s) { return (s & 7) + 56 - 8 * (s >> 3); }
int SwapFileRank(int s) { return 8 * (s & 7) + (s >> 3); }

// The square of the promotion that the position follows, or -1.
int PromotionSquare(const TChessboard* board) {
  if (board->m_LastMove.Promotion()) return board->m_LastMove.to;
  if (board->WhiteToMove() && board->m_pParent && board->m_pParent->m_LastMove.Promotion())
    return board->m_pParent->m_LastMove.to;
  return -1;
}

}  // namespace

// Squares of the letters in name order (kings from the king fields); false when a
// letter's piece is missing.
static bool LocateSquares(const TGlobalRegister& reg, const TChessboard* board, uint8_t* squares) {
  const std::string& name = reg.m_sTypeName;
  for (size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    int found = -1;
    if (c == 'K') {
      found = board->WhiteKingSquare();
    } else if (c == 'k') {
      found = board->BlackKingSquare();
    } else if (c == 'X') {
      for (int s = 56; s < 64 && found < 0; ++s)
        if (board->m_aBoard[s] == WP) found = s;
    } else if (c == 'x') {
      for (int s = 0; s < 8 && found < 0; ++s)
        if (board->m_aBoard[s] == BP) found = s;
    } else {
      const PieceCode code = PieceLetterCodes[static_cast<uint8_t>(c)];
      // The k-th letter of a run of equal letters takes the k-th square.
      const int after = i > 0 && name[i - 1] == c ? squares[i - 1] + 1 : 0;
      for (int s = after; s < 64 && found < 0; ++s)
        if (board->m_aBoard[s] == code && (!IsPawnLetter(c) || (s >= 8 && s < 56))) found = s;
    }
    if (found < 0 || found == NoSquare) return false;
    squares[i] = static_cast<uint8_t>(found);
  }
  return true;
}

static void SortGroups(const TGlobalRegister& reg, uint8_t* squares) {
  for (size_t s = 0; s < reg.m_sTypeName.size(); ++s)
    if (reg.m_vMappings[s]) std::sort(squares + s, squares + s + reg.m_vGroupSizes[s]);
}

// H over the letters, first letter most significant.
static uint64_t HighDigits(const TGlobalRegister& reg, const uint8_t* squares) {
  const std::string& name = reg.m_sTypeName;
  uint64_t h = 0;
  for (size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    if (reg.m_bUseCombinations && reg.m_vMappings[i]) {
      h = h * reg.m_vGroupCounts[i] + reg.m_vMappings[i]->GetIndexOfSet(squares + i);
      i += reg.m_vGroupSizes[i] - 1;
    } else if (IsPromotionLetter(c)) {
      h = h * 8 + (squares[i] & 7);
    } else if (IsPawnLetter(c)) {
      h = h * 48 + squares[i] - 8;
    } else {
      h = h * 64 + squares[i];
    }
  }
  return h;
}

uint64_t TGlobalRegister::PositionToIndexOfPromotionType(TChessboard* board) const {
  if (IsCustom()) return GetCustomIndex(board);
  uint8_t squares[8];
  int wk = board->WhiteKingSquare(), bk = board->BlackKingSquare();
  if (m_sTypeName.size() > 8 || wk == NoSquare || bk == NoSquare || !LocateSquares(*this, board, squares))
    return NoIndex;
  if ((wk & 7) >= 4) {
    wk = FlipFile(wk);
    bk = FlipFile(bk);
    for (size_t i = 0; i < m_sTypeName.size(); ++i) squares[i] = static_cast<uint8_t>(FlipFile(squares[i]));
    if (m_bUseCombinations) SortGroups(*this, squares);
  }
  const uint64_t firstKing = static_cast<uint64_t>((wk & 7) + 4 * (wk >> 3));
  return firstKing + 32 * (static_cast<uint64_t>(bk) + 64 * HighDigits(*this, squares));
}

// A promotion type: the pawn goes back on the promotion square for the count.
static uint64_t PromotionTypeIndex(const TGlobalRegister& reg, TChessboard* board) {
  const int square = PromotionSquare(board);
  if (square < 0) return reg.PositionToIndexOfPromotionType(board);  // the pawn already stands there
  const PieceCode before = board->m_aBoard[square];
  board->m_aBoard[square] = square >= 56 ? WP : BP;
  const uint64_t index = reg.PositionToIndexOfPromotionType(board);
  board->m_aBoard[square] = before;
  return index;
}

uint64_t TGlobalRegister::PositionToIndexWithPawns(TChessboard* board) const {
  if (IsCustom()) return GetCustomIndex(board);
  if (m_bHasPromotion) return PromotionTypeIndex(*this, board);
  uint8_t squares[8];
  int wk = board->WhiteKingSquare(), bk = board->BlackKingSquare();
  if (m_sTypeName.size() > 8 || wk == NoSquare || bk == NoSquare || !LocateSquares(*this, board, squares))
    return NoIndex;
  if ((wk & 7) >= 4) {
    wk = FlipFile(wk);
    bk = FlipFile(bk);
    for (size_t i = 0; i < m_sTypeName.size(); ++i) squares[i] = static_cast<uint8_t>(FlipFile(squares[i]));
    if (m_bUseCombinations) SortGroups(*this, squares);
  }
  const uint64_t firstKing = static_cast<uint64_t>((wk & 7) + 4 * (wk >> 3));
  const uint64_t g = m_bHasPawns ? 32 : 10;
  return firstKing + g * (static_cast<uint64_t>(bk) + 64 * HighDigits(*this, squares));
}

uint64_t TGlobalRegister::PositionToIndexWithoutPawns(TChessboard* board) const {
  if (IsCustom()) return GetCustomIndex(board);
  if (m_bHasPromotion) return PromotionTypeIndex(*this, board);
  uint8_t squares[8];
  int wk = board->WhiteKingSquare(), bk = board->BlackKingSquare();
  if (m_sTypeName.size() > 8 || wk == NoSquare || bk == NoSquare || !LocateSquares(*this, board, squares))
    return NoIndex;
  const int f = wk & 7, r = wk >> 3;
  const bool a = f >= 4, b = r >= 4;
  const int ff = f > 3 ? 7 - f : f, fr = r > 3 ? 7 - r : r;
  const bool c = fr > ff;
  auto transform = [&](int s) {
    if (a) s = FlipFile(s);
    if (b) s = FlipRank(s);
    if (c) s = SwapFileRank(s);
    return s;
  };
  wk = transform(wk);
  bk = transform(bk);
  for (size_t i = 0; i < m_sTypeName.size(); ++i) squares[i] = static_cast<uint8_t>(transform(squares[i]));
  if (m_bUseCombinations && (a || b || c)) SortGroups(*this, squares);
  const uint64_t firstKing = static_cast<uint64_t>(TriangleSquareCode(wk));
  const uint64_t g = m_bHasPawns ? 32 : 10;
  return firstKing + g * (static_cast<uint64_t>(bk) + 64 * HighDigits(*this, squares));
}

uint64_t TGlobalRegister::PositionToIndex(TChessboard* board) const {
  return m_bHasPawns ? PositionToIndexWithPawns(board) : PositionToIndexWithoutPawns(board);
}

// ---- Inverse mapping ----

// Places the letters from rest (last letter least significant); false on a collision.
static bool PlaceLetters(const TGlobalRegister& reg, uint64_t rest, TChessboard* board, uint8_t* used, int usedCount,
                         bool tracked) {
  const std::string& name = reg.m_sTypeName;
  int rooks = 0, bishops = 0, knights = 0;
  auto put = [&](char letter, int square) {
    for (int u = 0; u < usedCount; ++u)
      if (used[u] == square) return false;
    used[usedCount++] = static_cast<uint8_t>(square);
    const PieceCode code = PieceLetterCodes[static_cast<uint8_t>(letter)];
    board->m_aBoard[square] = code;
    if (tracked) {
      if (code == WR) board->m_aTracked[rooks++ ? TrkRook2 : TrkRook1] = static_cast<uint8_t>(square);
      if (code == WB) board->m_aTracked[bishops++ ? TrkBishop2 : TrkBishop1] = static_cast<uint8_t>(square);
      if (code == WN) board->m_aTracked[knights++ ? TrkKnight2 : TrkKnight1] = static_cast<uint8_t>(square);
      if (code == WQ) board->m_aTracked[TrkQueen] = static_cast<uint8_t>(square);
    }
    return true;
  };
  for (int i = static_cast<int>(name.size()) - 1; i >= 0; --i) {
    const char c = name[i];
    if (reg.m_bUseCombinations && i > 0 && name[i - 1] == c) {
      int start = i;
      while (start > 0 && !reg.m_vMappings[start]) --start;
      if (!reg.m_vMappings[start]) return false;
      const uint64_t count = reg.m_vGroupCounts[start];
      const uint8_t* set = reg.m_vMappings[start]->GetSetByIndex(rest % count);
      rest /= count;
      for (int j = 0; j < reg.m_vGroupSizes[start]; ++j)
        if (!put(c, set[j] + (IsPawnLetter(c) ? 8 : 0))) return false;
      i = start;
      continue;
    }
    int square;
    if (c == 'X') {
      square = 56 + static_cast<int>(rest % 8);
      rest /= 8;
    } else if (c == 'x') {
      square = static_cast<int>(rest % 8);
      rest /= 8;
    } else if (IsPawnLetter(c)) {
      square = static_cast<int>(rest % 48) + 8;
      rest /= 48;
    } else {
      square = static_cast<int>(rest % 64);
      rest /= 64;
    }
    if (!put(c, square)) return false;
  }
  return true;
}

static bool DecodePlain(const TGlobalRegister& reg, uint64_t index, TChessboard* board, bool pawns, bool tracked) {
  std::memset(board->m_aBoard, 0, sizeof board->m_aBoard);
  int wk, bk;
  uint64_t rest;
  if (pawns) {
    wk = static_cast<int>(index % 4) + 8 * static_cast<int>((index / 4) % 8);
    bk = static_cast<int>((index / 32) % 64);
    rest = index / 2048;
  } else {
    wk = TriangleCodeSquare[index % 10];
    bk = static_cast<int>((index / 10) % 64);
    rest = index / 640;
  }
  board->m_aBoard[wk] = WK;
  if (std::max(std::abs((wk & 7) - (bk & 7)), std::abs((wk >> 3) - (bk >> 3))) < 2) return false;
  board->m_aBoard[bk] = BK;
  board->m_nWhiteKingFile = static_cast<uint8_t>(wk & 7);
  board->m_nWhiteKingRank = static_cast<uint8_t>(wk >> 3);
  board->m_nBlackKingFile = static_cast<uint8_t>(bk & 7);
  board->m_nBlackKingRank = static_cast<uint8_t>(bk >> 3);
  uint8_t used[10] = {static_cast<uint8_t>(wk), static_cast<uint8_t>(bk)};
  return PlaceLetters(reg, rest, board, used, 2, tracked);
}

bool TGlobalRegister::IndexToPositionWithPawns(uint64_t index, TChessboard* board) const {
  return !IsCustom() && m_sTypeName.size() <= 8 && DecodePlain(*this, index, board, true, true);
}
bool TGlobalRegister::IndexToPositionWithoutPawns(uint64_t index, TChessboard* board) const {
  return !IsCustom() && m_sTypeName.size() <= 8 && DecodePlain(*this, index, board, false, true);
}

namespace {

// Designated square of an annotated pawn at name[i] ("p(e5)"), or -1.
int AnnotatedSquare(const std::string& letters, size_t i) {
  if (i + 4 >= letters.size() + 0 || letters[i + 1] != '(' || letters[i + 4] != ')') return -1;
  const int file = letters[i + 2] - 'a', rank = letters[i + 3] - '1';
  if (file < 0 || file > 7 || rank < 0 || rank > 7) return -1;
  return file + 8 * rank;
}

uint64_t PawnRange(const std::set<uint8_t>& fixed, int top) {
  uint64_t range = 1;
  for (int s = top - 8; s > 0 && !fixed.count(static_cast<uint8_t>(s)); s -= 8) ++range;
  return range;
}

}  // namespace

static bool DecodeCustom(const TGlobalRegister& reg, uint64_t index, TChessboard* board) {
  std::memset(board->m_aBoard, 0, sizeof board->m_aBoard);
  const std::string letters = reg.m_sTypeName.substr(0, reg.m_sTypeName.find('+'));
  std::vector<uint8_t> freeSquares;
  for (int s = 0; s < 64; ++s)
    if (!reg.m_setFixedSquares.count(static_cast<uint8_t>(s))) freeSquares.push_back(static_cast<uint8_t>(s));
  // Letter positions in name order, annotations skipped.
  std::vector<size_t> positions;
  for (size_t i = 0; i < letters.size(); ++i) {
    positions.push_back(i);
    if (i + 1 < letters.size() && letters[i + 1] == '(') i += 4;
  }
  std::vector<uint8_t> used;
  uint64_t rest = index;
  for (auto it = positions.rbegin(); it != positions.rend(); ++it) {
    const size_t i = *it;
    int square;
    const int top = AnnotatedSquare(letters, i);
    if (top >= 0) {
      const uint64_t h = PawnRange(reg.m_setFixedSquares, top);
      square = top - 8 * static_cast<int>(rest % h);
      rest /= h;
    } else {
      if (freeSquares.empty()) return false;
      square = freeSquares[rest % freeSquares.size()];
      rest /= freeSquares.size();
    }
    const PieceCode code = PieceLetterCodes[static_cast<uint8_t>(letters[i])];
    board->m_aBoard[square] = code;
    if (code == WK) {
      board->m_nWhiteKingFile = static_cast<uint8_t>(square & 7);
      board->m_nWhiteKingRank = static_cast<uint8_t>(square >> 3);
    } else if (code == BK) {
      board->m_nBlackKingFile = static_cast<uint8_t>(square & 7);
      board->m_nBlackKingRank = static_cast<uint8_t>(square >> 3);
    }
    used.push_back(static_cast<uint8_t>(square));
  }
  return reg.PlaceFixedPieces(board, &used);
}

bool TGlobalRegister::IndexToBoardWithPawns(uint64_t index, TChessboard* board) const {
  if (IsCustom()) return DecodeCustom(*this, index, board);
  return m_sTypeName.size() <= 8 && DecodePlain(*this, index, board, true, false);
}
bool TGlobalRegister::IndexToBoardWithoutPawns(uint64_t index, TChessboard* board) const {
  if (IsCustom()) return DecodeCustom(*this, index, board);
  return m_sTypeName.size() <= 8 && DecodePlain(*this, index, board, false, false);
}
bool TGlobalRegister::IndexToBoard(uint64_t index, TChessboard* board) const {
  return UsesPawnLayout() ? IndexToBoardWithPawns(index, board) : IndexToBoardWithoutPawns(index, board);
}

bool TGlobalRegister::PlaceFixedPieces(TChessboard* board, std::vector<uint8_t>* used) const {
  const size_t plus = m_sTypeName.find('+');
  if (plus == std::string::npos) return false;
  char letter = 0;
  for (size_t i = plus; i < m_sTypeName.size(); ++i) {
    const char c = m_sTypeName[i];
    // The kind letter follows the '+'; a 'b' after it is the file of a square.
    if (c == '+') {
      if (i + 1 >= m_sTypeName.size() || !std::strchr("KQRBNPkqrbnp", m_sTypeName[i + 1])) return false;
      letter = m_sTypeName[++i];
      continue;
    }
    if (!letter || i + 1 >= m_sTypeName.size() || c < 'a' || c > 'h' || m_sTypeName[i + 1] < '1' ||
        m_sTypeName[i + 1] > '8')
      return false;
    const uint8_t square = static_cast<uint8_t>(8 * (m_sTypeName[i + 1] - '1') + (c - 'a'));
    ++i;
    if (std::find(used->begin(), used->end(), square) != used->end()) return false;
    used->push_back(square);
    const PieceCode code = PieceLetterCodes[static_cast<uint8_t>(letter)];
    board->m_aBoard[square] = code;
    if (code == WK) {
      board->m_nWhiteKingFile = static_cast<uint8_t>(square & 7);
      board->m_nWhiteKingRank = static_cast<uint8_t>(square >> 3);
    } else if (code == BK) {
      board->m_nBlackKingFile = static_cast<uint8_t>(square & 7);
      board->m_nBlackKingRank = static_cast<uint8_t>(square >> 3);
    }
  }
  return true;
}

// ---- Custom index ----

uint8_t TGlobalRegister::GetCustomPieceSquare(const TChessboard* board, size_t letter) const {
  const char c = m_sTypeName[letter];
  if (c == 'K') return board->WhiteKingSquare();
  if (c == 'k') return board->BlackKingSquare();
  // Equal letters directly before this one (annotations between them do not count).
  int before = 0;
  for (size_t i = letter; i > 0;) {
    --i;
    if (m_sTypeName[i] == ')') {
      if (i < 4) break;
      i -= 4;  // back over "p(e5" to the letter
      if (m_sTypeName[i] != c) break;
      ++before;
      continue;
    }
    if (m_sTypeName[i] != c) break;
    ++before;
  }
  const PieceCode code = PieceLetterCodes[static_cast<uint8_t>(c)];
  auto fixed = [&](int s) { return m_setFixedSquares.count(static_cast<uint8_t>(s)) != 0; };
  int seen = 0;
  if (code == BP) {
    for (int file = 0; file < 8; ++file)
      for (int rank = 6; rank >= 1; --rank) {
        const int s = file + 8 * rank;
        if (board->m_aBoard[s] == BP && !fixed(s) && seen++ == before) return static_cast<uint8_t>(s);
      }
    return NoSquare;
  }
  for (int s = 0; s < 64; ++s)
    if (code && board->m_aBoard[s] == code && !fixed(s) && seen++ == before) return static_cast<uint8_t>(s);
  return NoSquare;
}

uint64_t TGlobalRegister::GetCustomIndex(const TChessboard* board) const {
  if (!m_pSquareIndex) return NoIndex;
  const std::string letters = m_sTypeName.substr(0, m_sTypeName.find('+'));
  const uint64_t freeCount = 64 - m_setFixedSquares.size();
  uint64_t index = 0;
  for (size_t i = 0; i < letters.size(); ++i) {
    const uint8_t square = GetCustomPieceSquare(board, i);
    if (square == NoSquare) return NoIndex;
    const int top = AnnotatedSquare(letters, i);
    if (top >= 0) {
      if (square > top || (top - square) % 8 != 0) return NoIndex;
      index = index * PawnRange(m_setFixedSquares, top) + static_cast<uint64_t>((top - square) / 8);
      i += 4;
    } else {
      if (m_pSquareIndex[square] == 255) return NoIndex;
      index = index * freeCount + m_pSquareIndex[square];
    }
  }
  return index;
}

// ---- Custom names and keys ----

int GetFreeBlackPawnTopRank(const TChessboard* board, uint8_t square, const TSquareList* fixed,
                            std::vector<uint8_t>* tops) {
  int s = square;
  const int file = s & 7;
  while ((s >> 3) < 6) {
    const int above = s + 8;
    if (IsSquareInList(fixed, static_cast<uint8_t>(above))) break;
    if (std::find(tops->begin(), tops->end(), above) != tops->end()) break;
    auto fixedWhite = [&](int t) { return IsSquareInList(fixed, static_cast<uint8_t>(t)) && IsWhitePiece(board->m_aBoard[t]); };
    if ((file != 0 && fixedWhite(above - 9)) || (file != 7 && fixedWhite(above - 7))) break;
    s = above;
  }
  tops->push_back(static_cast<uint8_t>(s));
  return s >> 3;
}

namespace {

std::string SquareName(int s) { return std::string{static_cast<char>('a' + (s & 7)), static_cast<char>('1' + (s >> 3))}; }

// Free black pawns in name order: files a to h, within a file from rank 8 down.
std::vector<uint8_t> FreeBlackPawns(const TChessboard* board, const TSquareList* fixed) {
  std::vector<uint8_t> pawns;
  for (int file = 0; file < 8; ++file)
    for (int rank = 7; rank >= 0; --rank) {
      const int s = file + 8 * rank;
      if (board->m_aBoard[s] == BP && !IsSquareInList(fixed, static_cast<uint8_t>(s))) pawns.push_back(static_cast<uint8_t>(s));
    }
  return pawns;
}

}  // namespace

std::string GetCustomRegisterName(const TChessboard* board, const TSquareList* fixed, bool annotations) {
  static const char order[] = "KQRBNPkqrbn";
  std::string name;
  for (const char* l = order; *l; ++l) {
    const PieceCode code = PieceLetterCodes[static_cast<uint8_t>(*l)];
    for (int s = 0; s < 64; ++s)
      if (board->m_aBoard[s] == code && !IsSquareInList(fixed, static_cast<uint8_t>(s))) name += *l;
  }
  std::vector<uint8_t> tops;
  for (uint8_t s : FreeBlackPawns(board, fixed)) {
    name += 'p';
    const int top = GetFreeBlackPawnTopRank(board, s, fixed, &tops);
    if (annotations) name += "(" + std::string(1, static_cast<char>('a' + (s & 7))) + std::to_string(top + 1) + ")";
  }
  static const char fixedOrder[] = "KQRBNPkqrbnp";
  for (const char* l = fixedOrder; *l; ++l) {
    const PieceCode code = PieceLetterCodes[static_cast<uint8_t>(*l)];
    std::string part;
    for (int s = 0; s < 64; ++s)
      if (board->m_aBoard[s] == code && IsSquareInList(fixed, static_cast<uint8_t>(s))) part += SquareName(s);
    if (!part.empty()) name += "+" + std::string(1, *l) + part;
  }
  return name;
}

uint64_t GetCustomRegisterKey(const TChessboard* board, const TSquareList* fixed, const TSquareList* keyPawns) {
  int units = 0;
  for (int s = 0; s < 64; ++s)
    if (board->m_aBoard[s] != Empty) ++units;
  if (units - fixed->m_nCount > 7) return 0;
  uint64_t k = fixed->m_nCount;
  bool whiteQueen = false;
  for (int s = 0; s < 64; ++s) {
    if (board->m_aBoard[s] == WQ) whiteQueen = true;
    if (board->m_aBoard[s] != WK) continue;
    k = IsSquareInList(fixed, static_cast<uint8_t>(s)) ? k * 64 + static_cast<uint64_t>(s) : k * 16 + 2;
  }
  uint64_t t = k * 2 + (whiteQueen ? 1 : 0);
  static const PieceCode kinds[] = {WR, WB, WN, WP, BQ, BR, BB, BN};
  static const uint64_t freeCodes[] = {4, 5, 6, 7, 9, 10, 11, 12};
  static const uint64_t keyCodes[] = {32, 40, 48, 56, 24, 32, 40, 48};
  for (int kind = 0; kind < 8; ++kind)
    for (int s = 0; s < 64; ++s) {
      if (board->m_aBoard[s] != kinds[kind]) continue;
      if (!IsSquareInList(fixed, static_cast<uint8_t>(s)))
        t = t * 16 + freeCodes[kind];
      else if (IsSquareInList(keyPawns, static_cast<uint8_t>(s)))
        t = (t * 64 + keyCodes[kind] + static_cast<uint64_t>(s & 7)) * 9 + static_cast<uint64_t>(s >> 3);
    }
  std::vector<uint8_t> tops;
  for (int file = 0; file < 8; ++file)
    for (int rank = 7; rank >= 0; --rank) {
      const int s = file + 8 * rank;
      if (board->m_aBoard[s] != BP) continue;
      if (!IsSquareInList(fixed, static_cast<uint8_t>(s))) {
        const int top = GetFreeBlackPawnTopRank(board, static_cast<uint8_t>(s), fixed, &tops);
        t = (t * 128 + 104 + static_cast<uint64_t>(file)) * 9 + static_cast<uint64_t>(top);
      } else if (IsSquareInList(keyPawns, static_cast<uint8_t>(s))) {
        t = (t * 64 + 56 + static_cast<uint64_t>(file)) * 9 + static_cast<uint64_t>(rank);
      }
    }
  // Every fixed unit with its square: the data of one setup must never answer another.
  for (int s = 0; s < 64; ++s)
    if (IsSquareInList(fixed, static_cast<uint8_t>(s)))
      t = (t ^ (static_cast<uint64_t>(board->m_aBoard[s]) << 6 | static_cast<uint64_t>(s))) * 0x100000001B3ull;
  return t | (1ull << 63);
}
