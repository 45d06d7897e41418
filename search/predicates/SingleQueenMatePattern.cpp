#include "search/predicates/SingleQueenMatePattern.h"

#include <algorithm>

#include "board/AttackerLists.h"
#include "board/FirstAttackers.h"
#include "board/HeuristicBits.h"
#include "board/SquareSets.h"
#include "problems/WorkArea.h"
#include "search/PositionProbes.h"
#include "search/PositionTests.h"
#include "search/predicates/BlockedWhitePieces.h"
#include "search/predicates/Mobility.h"
#include "search/solvers/PawnPromotion.h"

namespace {

int WhiteFigures(const TChessboard* p) {
  const uint8_t* c = p->m_aCounts;
  return c[CntWhiteQueens] + c[CntWhiteRooks] + c[CntWhiteBishops] + c[CntWhiteKnights];
}
int BlackFigures(const TChessboard* p) {
  const uint8_t* c = p->m_aCounts;
  return c[CntBlackQueens] + c[CntBlackRooks] + c[CntBlackBishops] + c[CntBlackKnights];
}

// No white man but the queen attacks the square (x-rays included).
bool OnlyQueenAttacks(const TChessboard* p, int file, int rank) {
  uint8_t list[64];
  const uint8_t n = ListWhiteAttackersWithXRays(p, file, rank, list);
  for (uint8_t i = 0; i < n; ++i)
    if (list[i] < 64 && p->m_aBoard[list[i]] != WQ) return false;
  return true;
}

int EdgeDistance(uint8_t s) {
  const int f = FileOf(s), r = RankOf(s);
  return std::min(std::min(f, 7 - f), std::min(r, 7 - r));
}
bool IsCorner(uint8_t s) { return (FileOf(s) == 0 || FileOf(s) == 7) && (RankOf(s) == 0 || RankOf(s) == 7); }

}  // namespace

bool IsSingleQueenMatePattern(TChessboard* p, int variant) {
  if (p->m_shPliesLeft <= 7 || BlackFigures(p) < 2) return false;
  const uint8_t* c = p->m_aCounts;
  const bool material = c[CntWhiteQueens] == 1 ||
                        (c[CntWhitePawns] == 1 && ((c[CntWhiteQueens] == 0 && p->WhiteToMove() && CanWhitePawnPromote(p)) ||
                                                   WhiteFigures(p) == 0));
  if (!material) return false;
  int queen = -1;
  for (int s = 0; s < 64 && queen < 0; ++s)
    if (p->m_aBoard[s] == WQ) queen = s;
  if (queen >= 0) {
    p->m_aBoard[queen] = 0;
    --p->m_aCounts[CntWhiteQueens];
  }
  const bool blocked = (variant == 1 ? AreBlackPiecesPermanentlyBlocked(p) : AreBlackPiecesBlocked(p)) &&
                       AreWhiteFiguresBlockedByDefendedPawns(p);
  if (queen >= 0) {
    p->m_aBoard[queen] = WQ;
    ++p->m_aCounts[CntWhiteQueens];
  }
  return blocked;
}

// The square holds no black man but the king and no white man but the queen bears on it; at
// most two of its neighbours are free of black men, and no white man but the queen bears on
// those either: the king walled in there has at most two flights for the queen to take away.
bool IsSingleQueenTargetSquare(const TChessboard* p, int file, int rank) {
  if (!IsOnBoard(file, rank)) return false;
  const PieceCode here = p->At(file, rank);
  if (IsBlackPiece(here) && here != BK) return false;
  if (!OnlyQueenAttacks(p, file, rank)) return false;
  int free = 0;
  for (int df = -1; df <= 1; ++df)
    for (int dr = -1; dr <= 1; ++dr) {
      const int f = file + df, r = rank + dr;
      if ((!df && !dr) || !IsOnBoard(f, r) || IsBlackPiece(p->At(f, r))) continue;
      if (++free > 2 || !OnlyQueenAttacks(p, f, r)) return false;
    }
  return true;
}

bool CompareSquaresCentreFirst(uint8_t a, uint8_t b) {
  const bool ca = IsCorner(a), cb = IsCorner(b);
  if (ca != cb) return cb;
  return EdgeDistance(a) > EdgeDistance(b);
}

uint32_t FindSingleQueenMateTargets(TChessboard* p) {
  uint8_t squares[64];
  int n = 0;
  for (int f = 0; f < 8; ++f)
    for (int r = 0; r < 8; ++r)
      if (IsSingleQueenTargetSquare(p, f, r)) squares[n++] = static_cast<uint8_t>(SquareOf(f, r));
  if (n == 0) return 255;
  std::stable_sort(squares, squares + n, CompareSquaresCentreFirst);
  n = std::min(n, 4);
  // The first square in the highest byte used, the last in the low byte, 255 above.
  uint32_t packed = 0xFFFFFFFFu;
  for (int i = 0; i < n; ++i) {
    const int byte = n - 1 - i;
    packed &= ~(0xFFu << (8 * byte));
    packed |= static_cast<uint32_t>(squares[i]) << (8 * byte);
  }
  return packed;
}

bool TryEnableSingleQueenMate(TChessboard* p) {
  TSolverWorkArea* wa = p->m_pWorkArea;
  if (!wa || (p->WhiteToMove() && p->m_nBlackCheck != NoSquare)) return (p->m_nHeur & SH_SINGLEQUEENMATE) != 0;
  if (IsSingleQueenMatePattern(p, 0)) {
    wa->m_aSingleQueenMateTargets = FindSingleQueenMateTargets(p);
    wa->m_vecFoundMoves.clear();
    if (wa->m_aSingleQueenMateTargets != 255) {
      p->m_nHeur |= SH_SINGLEQUEENMATE;
      wa->m_nSingleQueenMateVariant = 0;
    }
  }
  if (p->m_nHeur & SH_SINGLEQUEENMATE) return true;
  if (IsSingleQueenMatePattern(p, 1)) {
    wa->m_vecFoundMoves.clear();
    p->m_nHeur |= SH_SINGLEQUEENMATE;
    wa->m_nSingleQueenMateVariant = 1;
    return true;
  }
  wa->m_nSingleQueenMateVariant = 255;
  return false;
}

void FillSingleQueenMateSquares(TChessboard* p, TSquareList* fixed, TSquareList* loose) {
  ClearSquareList(fixed);
  ClearSquareList(loose);
  for (int s = 0; s < 64; ++s) {
    const PieceCode code = p->m_aBoard[s];
    if (code == 0) continue;
    if (IsWhitePiece(code)) {
      if (code != WQ) AddSquareToList(fixed, static_cast<uint8_t>(s));
      continue;
    }
    if (code == BK) continue;
    if (code != BP) {
      AddSquareToList(fixed, static_cast<uint8_t>(s));
      continue;
    }
    const int f = FileOf(s), r = RankOf(s);
    // From the third rank up always; on the second when nothing is fixed yet or a fixed man
    // stands in front of it.
    if (r >= 2 || fixed->m_nCount == 0 || IsSquareInList(fixed, static_cast<uint8_t>(s - 8)))
      AddSquareToList(fixed, static_cast<uint8_t>(s));
    if (!IsSquareDefendedByBlackFigure(p, f, r)) {
      uint8_t attacker;
      const bool heldAbove = r < 7 && p->At(f, r + 1) == BP && FindBlackPieceAttacker(p, f, r + 1, &attacker);
      if (!heldAbove) AddSquareToList(loose, static_cast<uint8_t>(s));
    }
  }
}
