#include "search/predicates/EdgeRuleTests.h"

#include <cstdlib>

#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/FirstAttackers.h"
#include "board/Legality.h"
#include "board/AttackerLists.h"
#include "board/Lines.h"
#include "board/MoveGen.h"
#include "search/moves/MakeMove.h"
#include "search/predicates/KingZoneMeasures.h"
#include "search/predicates/PromotionLoss.h"
#include "search/predicates/TrialMoves.h"
#include "search/solvers/SolverMoves.h"

namespace {

int Sign(int v) { return (v > 0) - (v < 0); }

// From square s, stepping (fs, rs), a square next to the king k is reached before any man.
bool RayReachesKingNeighbour(const TChessboard* p, int s, int k, int fs, int rs) {
  for (int f = FileOf(s) + fs, r = RankOf(s) + rs; f >= 0 && f < 8 && r >= 0 && r < 8; f += fs, r += rs) {
    const int t = SquareOf(f, r);
    if (KingDistance(t, k) <= 1) return true;
    if (p->m_aBoard[t] != Empty) return false;
  }
  return false;
}

bool BishopBears(const TChessboard* p, int s, int k, int df, int dr) {
  if (KingDistance(s, k) <= 2) return true;
  return std::abs(std::abs(df) - std::abs(dr)) <= 2 && df != 0 && dr != 0 &&
         RayReachesKingNeighbour(p, s, k, Sign(df), Sign(dr));
}

bool RookBears(const TChessboard* p, int s, int k, int df, int dr) {
  if (KingDistance(s, k) <= 1) return true;
  if (std::abs(dr) <= 1 && df != 0 && RayReachesKingNeighbour(p, s, k, Sign(df), 0)) return true;
  return std::abs(df) <= 1 && dr != 0 && RayReachesKingNeighbour(p, s, k, 0, Sign(dr));
}

uint8_t CountBearing(const TChessboard* p, PieceCode first, PieceCode second) {
  uint8_t n = 0;
  for (PieceCode code : {first, second})
    for (uint8_t s = 0; s < 64; ++s)
      if (p->m_aBoard[s] == code && DoesPieceBearOnBlackKingZone(p, s)) ++n;
  return n;
}

}  // namespace

bool DoesPieceBearOnBlackKingZone(const TChessboard* p, uint8_t s) {
  const int k = p->BlackKingSquare();
  if (k >= 64 || s >= 64) return false;
  const int df = FileOf(k) - FileOf(s), dr = RankOf(k) - RankOf(s);
  switch (KindOf(p->m_aBoard[s])) {
    case KindBishop: return BishopBears(p, s, k, df, dr);
    case KindRook: return RookBears(p, s, k, df, dr);
    case KindQueen: return BishopBears(p, s, k, df, dr) || RookBears(p, s, k, df, dr);
    case KindKnight: return KingDistance(s, k) <= 3 && std::abs(df) + std::abs(dr) <= 5;
    default: return false;
  }
}

uint8_t CountWhiteHeavyPiecesBearingOnBlackKing(const TChessboard* p) { return CountBearing(p, WQ, WR); }
uint8_t CountWhiteMinorsBearingOnBlackKing(const TChessboard* p) { return CountBearing(p, WB, WN); }

bool CanWhiteConfineBlackKingToEdge(TChessboard* p) {
  if (!solvers::HasBoardStack(p)) return false;
  TMove moves[MaxMoves];
  const uint8_t n = solvers::WhiteMovesOrEvasions(p, moves);
  for (uint8_t i = 0; i < n; ++i) {
    TChessboard* child = solvers::ChildOf(p);
    if (!MakeWhiteMove(child, moves[i])) continue;
    const int k = child->BlackKingSquare();
    if (k >= 64) continue;
    bool open = false;
    for (int f = FileOf(k) - 1; f <= FileOf(k) + 1 && !open; ++f)
      for (int r = RankOf(k) - 1; r <= RankOf(k) + 1 && !open; ++r) {
        if (f < 1 || f > 6 || r < 1 || r > 6 || SquareOf(f, r) == k) continue;
        open = !IsBlackPiece(child->m_aBoard[SquareOf(f, r)]) && !IsSquareAttackedByWhite(child, f, r);
      }
    if (!open) return true;
  }
  return false;
}

uint8_t CountBlackKingTwoStepEscapes(TChessboard* p) {
  const uint8_t k = p->BlackKingSquare();
  if (k >= 64) return 0;
  TLiftedManScope lifted(p, k);
  auto free = [&](int f, int r) {
    return f >= 0 && f < 8 && r >= 0 && r < 8 && !IsBlackPiece(p->m_aBoard[SquareOf(f, r)]) &&
           !IsSquareAttackedByWhite(p, f, r);
  };
  uint8_t flights[8], nFlights = 0;
  for (int df = -1; df <= 1; ++df)
    for (int dr = -1; dr <= 1; ++dr)
      if ((df || dr) && free(FileOf(k) + df, RankOf(k) + dr))
        flights[nFlights++] = static_cast<uint8_t>(SquareOf(FileOf(k) + df, RankOf(k) + dr));
  uint8_t count = 0;
  auto ring = [&](int f, int r) {
    if (!free(f, r)) return;
    for (uint8_t i = 0; i < nFlights; ++i)
      if (KingDistance(flights[i], SquareOf(f, r)) == 1) {
        ++count;
        return;
      }
  };
  for (int dr : {2, -2})
    for (int df = -2; df <= 2; ++df) ring(FileOf(k) + df, RankOf(k) + dr);
  for (int df : {-2, 2})
    for (int dr = -1; dr <= 1; ++dr) ring(FileOf(k) + df, RankOf(k) + dr);
  return count;
}

bool CanWhiteQueenWinBlackPiece(TChessboard* p, int tf, int tr) {
  if (p->m_aCounts[CntWhiteQueens] != 1 || !solvers::HasBoardStack(p)) return false;
  const int target = SquareOf(tf, tr);
  int queen = -1;
  for (int s = 0; s < 64 && queen < 0; ++s)
    if (p->m_aBoard[s] == WQ) queen = s;
  if (queen < 0) return false;
  TMove moves[MaxMoves];
  const uint8_t n = FilterLegalWhiteMoves(p, moves, GenerateWhiteMoves(p, moves));
  uint8_t found;
  for (uint8_t i = 0; i < n; ++i) {
    const TMove m = moves[i];
    if (m.from != queen) continue;
    TChessboard* child = solvers::ChildOf(p);
    if (m.to == target) {
      if (!MakeWhiteMove(child, m)) return false;
      const int k = child->BlackKingSquare();
      return !FindUnpinnedBlackPieceAttacker(child, tf, tr, &found) &&
             (KingDistance(k, target) > 1 || FindUnpinnedWhiteAttacker(child, tf, tr, &found));
    }
    // A checking fork: the destination sees the target and the black king.
    const int k = p->BlackKingSquare();
    if (k >= 64 || !MakeWhiteMove(child, m)) continue;
    auto sees = [&](int a, int b) {
      const int df = std::abs(FileOf(a) - FileOf(b)), dr = std::abs(RankOf(a) - RankOf(b));
      return a != b && (df == 0 || dr == 0 || df == dr) && IsPathClear(child, a, b);
    };
    if (!sees(m.to, target) || !sees(m.to, k)) continue;
    const int d = m.to;
    if (FindUnpinnedBlackPieceAttacker(child, FileOf(d), RankOf(d), &found)) continue;
    if (KingDistance(k, d) <= 1 && !FindUnpinnedWhiteAttacker(child, FileOf(d), RankOf(d), &found)) continue;
    if (FindUnpinnedBlackAttacker(child, tf, tr, &found)) continue;
    const int gap = KingDistance(k, target);
    if (gap > 2 || (gap == 2 && DoesWhiteCoverSquaresBetween(child, tf, tr, FileOf(k), RankOf(k)))) return true;
  }
  return false;
}

bool IsBackRankSquareFreeOfLastingBlackGuardWithout(TChessboard* p, int file, uint8_t emptied) {
  TLiftedSquareScope lifted(p, emptied);
  uint8_t list[AttackerListCapacity];
  const uint8_t n = ListUnpinnedBlackPieceAttackersWithXRays(p, file, 7, list);
  if (n != 1) return n == 0;
  return CanWhiteTakeBlackUnitAtOnce(p, static_cast<uint8_t>(list[0] & 63));
}
