#include "registers/PositionType.h"

#include <atomic>

#include "board/MoveGen.h"
#include "board/PromotionTypeCode.h"

const char PositionTypeLetters[13] = "QRBNPqrbnpXx";

namespace {

// Counters in key order: white Q R B N P, black q r b n p.
constexpr int KeyOrder[10] = {CntWhiteQueens, CntWhiteRooks, CntWhiteBishops, CntWhiteKnights, CntWhitePawns,
                              CntBlackQueens, CntBlackRooks, CntBlackBishops, CntBlackKnights, CntBlackPawns};

int CounterSum(const TChessboard* position) {
  int sum = 0;
  for (int i = 0; i < 10; ++i) sum += position->m_aCounts[i];
  return sum;
}

bool HasPawnOnPromotionRank(const TChessboard* position) {
  for (int s = 0; s < 8; ++s)
    if (position->m_aBoard[s] == BP) return true;
  for (int s = 56; s < 64; ++s)
    if (position->m_aBoard[s] == WP) return true;
  return false;
}

void AppendPawnLetters(std::string& name, const TChessboard* position, PieceCode pawn, int firstPromotionSquare,
                       int counter, char pawnLetter, char promotionLetter) {
  bool onPromotionRank = false;
  for (int s = firstPromotionSquare; s < firstPromotionSquare + 8; ++s)
    if (position->m_aBoard[s] == pawn) onPromotionRank = true;
  if (!onPromotionRank) {
    name.append(position->m_aCounts[counter], pawnLetter);
    return;
  }
  name += promotionLetter;
  for (int s = 8; s < 56; ++s)
    if (position->m_aBoard[s] == pawn) name += pawnLetter;
}

}  // namespace

std::string GetPositionTypeName(const TChessboard* position) {
  const uint8_t* c = position->m_aCounts;
  std::string name;
  name.append(c[CntWhiteQueens], 'Q');
  name.append(c[CntWhiteRooks], 'R');
  name.append(c[CntWhiteBishops], 'B');
  name.append(c[CntWhiteKnights], 'N');
  AppendPawnLetters(name, position, WP, 56, CntWhitePawns, 'P', 'X');
  name.append(c[CntBlackQueens], 'q');
  name.append(c[CntBlackRooks], 'r');
  name.append(c[CntBlackBishops], 'b');
  name.append(c[CntBlackKnights], 'n');
  AppendPawnLetters(name, position, BP, 0, CntBlackPawns, 'p', 'x');
  return name;
}

uint64_t GetPositionTypeKey(TChessboard* position) {
  if (CounterSum(position) > 5) return 0;
  if (HasPawnOnPromotionRank(position)) return PromotionPositionTypeCode(position);
  uint64_t value = 0;
  for (int i = 0; i < 10; ++i)
    for (int k = 0; k < position->m_aCounts[KeyOrder[i]]; ++k) value = value * 16 + static_cast<uint64_t>(i + 1);
  return value * 2;
}

std::string KeyToPositionTypeName(uint64_t key) {
  char buffer[8] = {};
  int at = 7;
  for (uint64_t value = key >> 1; value != 0 && at > 0; value >>= 4) {
    const unsigned digit = static_cast<unsigned>(value & 15);
    buffer[--at] = digit >= 1 && digit <= 12 ? PositionTypeLetters[digit - 1] : '?';
  }
  return std::string(buffer + at);
}

namespace {

std::atomic<const TCustomRegisterKeyRule*> g_pCustomKeyRule{nullptr};

uint64_t RegisterKey(TChessboard* position, TSquareList* fixedSquares, TSquareList* keyPawnSquares, bool anyPly) {
  if (fixedSquares) ClearSquareList(fixedSquares);
  if (keyPawnSquares) ClearSquareList(keyPawnSquares);
  if (CounterSum(position) <= 5) return GetPositionTypeKey(position);
  const TCustomRegisterKeyRule* rule = g_pCustomKeyRule.load(std::memory_order_acquire);
  if (!rule || !fixedSquares || !keyPawnSquares || HasBlackMoveOutsideCustomRegisters(position) ||
      !rule->qualifies(position, anyPly))
    return 0;
  CollectFixedSquares(position, fixedSquares, keyPawnSquares);
  const uint64_t key = GetCustomRegisterKey(position, fixedSquares, keyPawnSquares);
  if (key == 0) {
    ClearSquareList(fixedSquares);
    ClearSquareList(keyPawnSquares);
  }
  return key;
}

}  // namespace

void InstallCustomRegisterKeyRule(const TCustomRegisterKeyRule* rule) { g_pCustomKeyRule.store(rule, std::memory_order_release); }
const TCustomRegisterKeyRule* CustomRegisterKeyRule() { return g_pCustomKeyRule.load(std::memory_order_acquire); }

bool HasBlackMoveOutsideCustomRegisters(const TChessboard* position) {
  if (position->m_nOneColourPlay & 3) return true;  // Black may pass
  const uint8_t e8 = 60, a8 = 56, h8 = 63;
  if (position->m_aBoard[e8] == BK && IsCastlingSquareUnmoved(position, e8) &&
      ((position->m_aBoard[a8] == BR && IsCastlingSquareUnmoved(position, a8)) ||
       (position->m_aBoard[h8] == BR && IsCastlingSquareUnmoved(position, h8))))
    return true;
  // A white pawn that has just made its double step beside a black pawn.
  for (int s = 24; s < 32; ++s) {
    if (position->m_aBoard[s] != WP || !IsPawnJustDoubleStepped(position, static_cast<uint8_t>(s))) continue;
    if (((s & 7) > 0 && position->m_aBoard[s - 1] == BP) || ((s & 7) < 7 && position->m_aBoard[s + 1] == BP)) return true;
  }
  return false;
}

void CollectFixedSquares(const TChessboard* position, TSquareList* fixedSquares, TSquareList* keyPawnSquares) {
  ClearSquareList(fixedSquares);
  ClearSquareList(keyPawnSquares);
  for (int s = 0; s < 64; ++s) {
    const PieceCode c = position->m_aBoard[s];
    if (c == Empty) continue;
    bool fixed = false;
    if (IsWhitePiece(c)) {
      fixed = c != WQ;
    } else if (c == BP) {
      if ((s >> 3) <= 1) {
        fixed = true;
      } else if (fixedSquares->m_nCount != 0) {
        fixed = true;
        for (int below = s - 8; below >= 8; below -= 8)
          if (!IsSquareInList(fixedSquares, static_cast<uint8_t>(below))) fixed = false;
      }
    } else {
      fixed = c != BK;
    }
    if (fixed) AddSquareToList(fixedSquares, static_cast<uint8_t>(s));
  }
}

uint64_t GetRegisterKey(TChessboard* position, TSquareList* fixedSquares, TSquareList* keyPawnSquares) {
  return RegisterKey(position, fixedSquares, keyPawnSquares, false);
}

uint64_t GetRegisterKeyAnyPly(TChessboard* position, TSquareList* fixedSquares, TSquareList* keyPawnSquares) {
  return RegisterKey(position, fixedSquares, keyPawnSquares, true);
}
