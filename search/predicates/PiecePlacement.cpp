#include "search/predicates/PiecePlacement.h"

#include <algorithm>
#include <cstdlib>

#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/LineGeometry.h"
#include "board/HeuristicBits.h"
#include "board/MoveGen.h"
#include "board/KingZone.h"
#include "search/heuristics/PassHeuristics.h"
#include "search/moves/SafeChecks.h"
#include "search/predicates/BlackFigureFreedom.h"
#include "search/predicates/Mobility.h"
#include "search/predicates/QuickMateProbes.h"

namespace {

constexpr int kCentreDistance[8] = {3, 2, 1, 0, 0, 1, 2, 3};
constexpr int kEdgeDistance[8] = {0, 1, 2, 3, 3, 2, 1, 0};

int ValueOf(PieceCode c) {
  switch (KindOf(c)) {
    case KindKing: return 10;
    case KindPawn: return 1;
    case KindRook: return 5;
    case KindQueen: return 9;
    case KindBishop:
    case KindKnight: return 3;
    default: return 0;
  }
}

bool AllEmpty(const TChessboard* p, int file, int rank, int df, int dr, int steps) {
  for (int i = 0; i < steps; ++i, file += df, rank += dr)
    if (p->At(file, rank) != Empty) return false;
  return true;
}

void Add(TSquareSet* set, uint8_t s, int* added) {
  if (IsSquareInSet(set, s) || set->m_nCount >= TSquareSet::Capacity) return;
  AddSquareToSet(set, s);
  ++*added;
}

}  // namespace

uint8_t ListActiveBlackPieces(const TChessboard* p, TSquareSet* list) {
  const uint8_t* c = p->m_aCounts;
  if (!(c[CntBlackBishops] || c[CntBlackRooks] || c[CntBlackQueens] || c[CntBlackKnights])) return 0;
  int added = 0;
  constexpr uint8_t centre[4] = {SquareOf(4, 3), SquareOf(4, 4), SquareOf(3, 3), SquareOf(3, 4)};
  for (uint8_t s = 0; s < 64; ++s) {
    const PieceCode code = p->m_aBoard[s];
    if (code != BB && code != BR && code != BQ && code != BN) continue;
    const int f = FileOf(s), r = RankOf(s);
    const int cd = std::max(kCentreDistance[f], kCentreDistance[r]);
    bool active = false;
    if (cd >= 2) {
      if (code == BB || code == BQ) {
        for (uint8_t t : centre) active = active || DoesPieceAttackSquare(p, t, s);
      } else if (code == BR) {
        if ((f == 3 || f == 4) && r >= 5) active = AllEmpty(p, f, 5, 0, 1, r - 5);
        else if ((f == 3 || f == 4) && r <= 2) active = AllEmpty(p, f, 2, 0, -1, 2 - r);
        else if ((r == 3 || r == 4) && f >= 5) active = AllEmpty(p, 5, r, 1, 0, f - 5);
        else if ((r == 3 || r == 4) && f <= 2) active = AllEmpty(p, 2, r, -1, 0, 2 - f);
      } else {
        active = cd == 2 && !(kEdgeDistance[f] == 1 && kEdgeDistance[r] == 1);
      }
    } else {
      active = !(code == BR && kEdgeDistance[f] == 2 && kEdgeDistance[r] == 2);
    }
    if (active) Add(list, s, &added);
  }
  return static_cast<uint8_t>(added);
}

uint8_t ListWhitePiecesWithSafeCheck(TChessboard* p, TSquareSet* set) {
  int added = 0;
  for (uint8_t s = 0; s < 64; ++s) {
    const PieceCode c = p->m_aBoard[s];
    if ((c == WB || c == WR || c == WQ || c == WN) && HasSafeCheckByPiece(p, s)) Add(set, s, &added);
  }
  return static_cast<uint8_t>(added);
}

bool IsSquareNextToMarkedEqualOrBetterMan(const TChessboard* p, uint8_t square, const uint8_t marks[64]) {
  const int v = ValueOf(p->m_aBoard[square]);
  for (int s = 0; s < 64; ++s) {
    if (s == square || !marks[s]) continue;
    const PieceCode c = p->m_aBoard[s];
    if (c == Empty || KindOf(c) == KindPawn || ValueOf(c) < v) continue;
    const int df = std::abs(FileOf(s) - FileOf(square)), dr = std::abs(RankOf(s) - RankOf(square));
    bool next = false;
    switch (KindOf(c)) {
      case KindKing:
      case KindQueen: next = df <= 1 && dr <= 1; break;
      case KindBishop: next = df == 1 && dr == 1; break;
      case KindRook: next = df + dr == 1; break;
      case KindKnight: next = df * dr == 2; break;
      default: break;
    }
    if (next) return true;
  }
  return false;
}

uint8_t FindKingApproachSquare(TChessboard* p, uint8_t square) {
  const uint8_t wk = p->WhiteKingSquare();
  if (wk >= 64 || square >= 64) return NoSquare;
  for (int df = -1; df <= 1; ++df)
    for (int dr = -1; dr <= 1; ++dr) {
      const int f = FileOf(square) + df, r = RankOf(square) + dr;
      if ((!df && !dr) || !IsOnBoard(f, r)) continue;
      const uint8_t x = SquareOf(f, r);
      if (IsBlackPiece(p->m_aBoard[x])) continue;
      if (std::max(std::abs(f - FileOf(wk)), std::abs(r - RankOf(wk))) != 2) continue;
      if (!DoesPieceAttackSquare(p, x, square)) continue;
      TSquareSet common{};
      const uint8_t n = GetCommonNeighbourSquares(x, wk, &common);
      // A square holding a black man (the man on square itself, next to the king) is no approach.
      for (int i = 0; i < n; ++i) {
        const uint8_t a = common.m_aSquares[i];
        if (!IsBlackPiece(p->m_aBoard[a]) && !IsSquareAttackedByBlack(p, FileOf(a), RankOf(a))) return a;
      }
    }
  return NoSquare;
}

bool IsPawnBetween(const TChessboard* p, uint8_t a, uint8_t b) {
  if (a >= 64 || b >= 64 || a == b || !AreOnOneLine(a, b)) return false;
  const int df = Sign(FileOf(b) - FileOf(a)), dr = Sign(RankOf(b) - RankOf(a));
  for (int f = FileOf(a) + df, r = RankOf(a) + dr; SquareOf(f, r) != b; f += df, r += dr)
    if (KindOf(p->At(f, r)) == KindPawn) return true;
  return false;
}

bool IsEdgeSquareNearBlackKingOpenToBishop(const TChessboard* p, uint8_t bishop, const TSquareSet* candidates) {
  const uint8_t king = p->BlackKingSquare();
  if (king >= 64 || bishop >= 64 || !candidates) return false;
  for (int i = 0; i < candidates->m_nCount && i < TSquareSet::Capacity; ++i) {
    const uint8_t c = candidates->m_aSquares[i];
    if (c >= 64 || SquareRingTable[c] != 0) continue;
    const int df = std::abs(FileOf(c) - FileOf(bishop)), dr = std::abs(RankOf(c) - RankOf(bishop));
    if (df != dr || df == 0 || IsPawnBetween(p, bishop, c)) continue;
    uint8_t target;
    if (FileOf(c) == FileOf(king))
      target = SquareOf(FileOf(c), RankOf(c) > RankOf(king) ? 7 : 0);
    else
      target = SquareOf(FileOf(c) < FileOf(king) ? 0 : 7, RankOf(c));
    // The king's walk toward a target off its lines has no end: such a target counts as closed.
    if (target == king || !AreOnOneLine(king, target)) continue;
    if (!IsPawnBetween(p, king, target)) return true;
  }
  return false;
}

namespace {

// The trap test of the white figure's kind (queens by the diagonal test, as the heuristics ask).
bool IsWhiteFigureTrapped(TChessboard* p, uint8_t s) {
  switch (p->m_aBoard[s]) {
    case WQ: return IsWhiteBishopTrapped(p, s);
    case WR: return IsWhiteRookTrapped(p, s);
    case WB: return IsWhiteBishopShutIn(p, s);
    case WN: return IsSquareSurroundedByPawnControl(p, s);
    default: return false;
  }
}

// Lists, group by group, the figures of the group's kinds (square order per kind) that are not
// trapped; the first group that lists something ends the walk. list is cleared first.
template <typename Trapped>
uint8_t ListUntrappedByGroups(const TChessboard* p, TSquareList* list, const PieceCode (&groups)[3][2], Trapped trapped) {
  ClearSquareList(list);
  for (const auto& group : groups) {
    for (const PieceCode kind : group) {
      if (kind == Empty) continue;
      for (uint8_t s = 0; s < 64; ++s)
        if (p->m_aBoard[s] == kind && !trapped(s)) AddSquareToList(list, s);
    }
    if (list->m_nCount) break;
  }
  return list->m_nCount;
}

}  // namespace

uint8_t ListUntrappedWhitePieces(TChessboard* p, TSquareList* list) {
  return ListUntrappedByGroups(p, list, {{WQ, Empty}, {WR, Empty}, {WB, WN}}, [&](uint8_t s) { return IsWhiteFigureTrapped(p, s); });
}

bool IsBlackKnightStuck(const TChessboard* p, int file, int rank) {
  constexpr int df[8] = {-1, 1, -2, 2, -2, 2, -1, 1};
  constexpr int dr[8] = {-2, -2, -1, -1, 1, 1, 2, 2};
  const uint8_t from = SquareOf(file, rank);
  const uint8_t king = p->BlackKingSquare();
  for (int i = 0; i < 8; ++i) {
    const int f = file + df[i], r = rank + dr[i];
    if (!IsOnBoard(f, r)) continue;
    const uint8_t t = SquareOf(f, r);
    if (t == king) return false;
    if (!IsBlackPiece(p->m_aBoard[t]) && IsBlackMoveToSquareSafe(p, from, t)) return false;
  }
  return true;
}

bool HasWhiteKingMoveForcingQuickMate(TChessboard* p) {
  const uint8_t wk = p->WhiteKingSquare();
  if (wk >= 64) return false;
  const uint32_t heur = p->m_nHeur, params = p->m_nHeurParams;
  p->m_nHeur &= ~SH_SEASNAKE;
  TMove moves[16];
  const uint8_t n = GenerateWhiteKingMoves(p, FileOf(wk), RankOf(wk), moves);
  bool found = false;
  for (uint8_t i = 0; i < n && !found; ++i)
    if (RankOf(moves[i].to) >= 1) found = DoesWhiteMoveForceQuickMate(p, moves[i]);
  p->m_nHeur = heur;
  p->m_nHeurParams = params;
  return found;
}

bool AreWhiteMenBelowSquareMobile(TChessboard* p, int file, int rank) {
  if (rank == 0) {
    const uint8_t wk = p->WhiteKingSquare();
    return wk >= 64 || std::max(std::abs(FileOf(wk) - file), std::abs(RankOf(wk) - rank)) > 1;
  }
  for (int r = rank - 1; r >= 0; --r)
    for (int f = file - 1; f <= file + 1; ++f) {
      if (f < 0 || f > 7) continue;
      const uint8_t s = SquareOf(f, r);
      const PieceCode code = p->m_aBoard[s];
      if (code == WK || code == WP) return false;
      if (code != WQ && code != WR && code != WB && code != WN) continue;
      bool examined = f == file;
      for (int below = rank - 1; below >= 0 && !examined; --below)
        examined = DoesPieceAttackSquare(p, SquareOf(file, below), s);
      if (examined && IsWhiteFigureTrapped(p, s)) return false;
    }
  return true;
}

uint8_t ListUntrappedBlackPieces(TChessboard* p, TSquareList* list) {
  TSquareSet scratch1{}, scratch2{};
  const auto trapped = [&](uint8_t s) {
    const int f = FileOf(s), r = RankOf(s);
    switch (p->m_aBoard[s]) {
      case BQ: return IsBlackQueenTrapped(p, f, r, &scratch1, &scratch2);
      case BR: return IsBlackRookTrapped(p, f, r, &scratch1, &scratch2);
      case BB: return IsBlackBishopTrapped(p, f, r, &scratch1, &scratch2, 1);
      default: return IsSquareEnclosedByBlackPieces(p, f, r);
    }
  };
  return ListUntrappedByGroups(p, list, {{BQ, Empty}, {BR, Empty}, {BB, BN}}, trapped);
}
