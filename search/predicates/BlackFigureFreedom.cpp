#include "search/predicates/BlackFigureFreedom.h"

#include "board/AttackerLists.h"
#include "board/BoardTables.h"
#include "board/Attacks.h"
#include "board/MoveGen.h"
#include "board/Pins.h"
#include "board/TempMove.h"
#include "search/moves/MakeMove.h"
#include "search/moves/MateInOne.h"
#include "search/PositionProbes.h"
#include "search/predicates/BlackRoomAndQueenLines.h"
#include "search/predicates/BlackKingSquareTests.h"
#include "search/solvers/EscapeTests.h"
#include "search/predicates/EnPrise.h"
#include "search/predicates/ForcingProbes.h"
#include "search/predicates/LastMovedFigure.h"
#include "search/predicates/LinesAndPins.h"
#include "search/predicates/SquareReach.h"
#include "search/predicates/StalemateProbes.h"
#include "search/predicates/TrialMoves.h"

namespace {

constexpr int KnightJumps[8][2] = {{-2, -1}, {-2, 1}, {-1, -2}, {-1, 2}, {1, -2}, {1, 2}, {2, -1}, {2, 1}};
constexpr int Diagonals[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
constexpr int Orthogonals[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};

template <int N>
bool AnyOpen(const TChessboard* p, int file, int rank, const int (&steps)[N][2]) {
  for (const auto& d : steps) {
    const int f = file + d[0], r = rank + d[1];
    if (IsOnBoard(f, r) && !IsBlackPiece(p->At(f, r))) return true;
  }
  return false;
}

template <int N>
bool HasRoom(const TChessboard* p, int file, int rank, const int (&steps)[N][2], bool diagonal) {
  const uint8_t m = SquareOf(file, rank);
  for (const auto& d : steps) {
    const int f = file + d[0], r = rank + d[1];
    if (!IsOnBoard(f, r) || IsBlackPiece(p->At(f, r)) || !IsMoveFreeOfPin(p, false, m, SquareOf(f, r))) continue;
    if (diagonal ? HasBlackBishopRoomAroundStep(p, file, rank, f, r) : HasBlackRookRoomAroundStep(p, file, rank, f, r))
      return true;
  }
  return false;
}

// A pawn step straight ahead onto a square a free white pawn attacks, two unpinned white men
// bear on (x-rays included) and no black man but the king defends.
bool IsPawnPushIntoPawnAttack(const TChessboard* p, const TMove& m) {
  if (KindOf(p->m_aBoard[m.from]) != KindPawn || FileOf(m.from) != FileOf(m.to)) return false;
  const int f = FileOf(m.to), r = RankOf(m.to);
  uint8_t list[64];
  return IsSquareAttackedByWhitePawn(p, f, r) && ListUnpinnedWhiteAttackersWithXRays(p, f, r, list) >= 2 &&
         !IsSquareAttackedByBlackPieces(p, f, r);
}

enum class TLossRule : uint8_t { Strict, IgnoreEnPrise, Tolerant };

bool SafeMove(TChessboard* p, uint8_t square, bool capturesOnly, TLossRule rule) {
  if (square >= 64 || !IsBlackPiece(p->m_aBoard[square])) return false;
  const bool pawn = KindOf(p->m_aBoard[square]) == KindPawn;
  TMove moves[PieceMoveCapacity];
  const uint8_t n = GenerateBlackPieceMoves(p, square, moves);
  for (int i = 0; i < n; ++i) {
    const TMove& m = moves[i];
    if (capturesOnly && pawn && p->m_aBoard[m.to] == Empty && FileOf(m.to) == FileOf(m.from)) continue;
    TChessboard* child = CopyToChildSlot(p);
    const uint8_t made = MakeBlackMove(child, m, 0);
    if (made == 0) continue;
    if (made == 255) return true;
    if (rule == TLossRule::Tolerant) {
      // A loss is tolerated when every white move frees the king or loses the man it moved.
      const bool loses = IsLastMovedFigureHanging(child) || CanWhiteWinBlackQueenOnOpenedDiagonal(child) ||
                         IsMovedBlackPieceEnPrise(child);
      if (loses && !DoesEveryWhiteMoveFreeKingOrLoseMan(child)) continue;
    } else if (IsLastMovedFigureHanging(child) || CanWhiteWinBlackQueenOnOpenedDiagonal(child) ||
               (rule == TLossRule::Strict && IsMovedBlackPieceEnPrise(child))) {
      continue;
    }
    if (IsMateInOne(child)) continue;
    if (IsPawnPushIntoPawnAttack(p, m)) continue;
    return true;
  }
  return false;
}

}  // namespace

bool CanBlackFigureStepOut(const TChessboard* p, uint8_t square) {
  if (square >= 64) return false;
  const int f = FileOf(square), r = RankOf(square);
  switch (p->m_aBoard[square]) {
    case BN: return AnyOpen(p, f, r, KnightJumps);
    case BB: return AnyOpen(p, f, r, Diagonals);
    case BR: return AnyOpen(p, f, r, Orthogonals);
    case BQ: return AnyOpen(p, f, r, Diagonals) || AnyOpen(p, f, r, Orthogonals);
    default: return false;
  }
}

bool IsBlackMoveToSquareSafe(const TChessboard* p, uint8_t from, uint8_t to) {
  if (from >= 64 || to >= 64 || !IsMoveFreeOfPin(p, false, from, to)) return false;
  uint8_t list[64];
  const int tf = FileOf(to), tr = RankOf(to);
  if (ListUnpinnedWhitePieceAttackers(p, tf, tr, list) == 0) return true;
  const uint8_t n = ListUnpinnedBlackPieceAttackers(p, tf, tr, list);
  for (int i = 0; i < n; ++i)
    if (list[i] != from) return true;
  return false;
}

bool HasBlackRookRoom(const TChessboard* p, int file, int rank) { return HasRoom(p, file, rank, Orthogonals, false); }
bool HasBlackBishopRoom(const TChessboard* p, int file, int rank) { return HasRoom(p, file, rank, Diagonals, true); }

bool HasBlackQueenRoom(const TChessboard* p, int file, int rank) {
  const uint8_t m = SquareOf(file, rank);
  for (int df = -1; df <= 1; ++df)
    for (int dr = -1; dr <= 1; ++dr) {
      const int f = file + df, r = rank + dr;
      if ((!df && !dr) || !IsOnBoard(f, r) || IsBlackPiece(p->At(f, r)) || !IsMoveFreeOfPin(p, false, m, SquareOf(f, r))) continue;
      return HasBlackQueenRoomAroundStep(p, file, rank, f, r);
    }
  return false;
}

bool HasBlackManSafeMove(TChessboard* p, uint8_t square, bool capturesOnly) {
  return SafeMove(p, square, capturesOnly, TLossRule::Strict);
}
bool HasBlackManSafeMoveIgnoringEnPrise(TChessboard* p, uint8_t square, bool capturesOnly) {
  return SafeMove(p, square, capturesOnly, TLossRule::IgnoreEnPrise);
}
bool HasBlackManSafeMoveTolerant(TChessboard* p, uint8_t square, bool capturesOnly) {
  return SafeMove(p, square, capturesOnly, TLossRule::Tolerant);
}

bool HasBlackManSafeMovePawnsExempt(TChessboard* p, uint8_t square) {
  if (square >= 64 || !IsBlackPiece(p->m_aBoard[square])) return false;
  const bool pawn = KindOf(p->m_aBoard[square]) == KindPawn;
  TMove moves[PieceMoveCapacity];
  const uint8_t n = GenerateBlackPieceMoves(p, square, moves);
  for (int i = 0; i < n; ++i) {
    TChessboard* child = CopyToChildSlot(p);
    const uint8_t made = MakeBlackMove(child, moves[i], 0);
    if (made == 0) continue;
    if (made == 255) return true;
    if (!pawn && IsLastMovedFigureHanging(child)) continue;
    if (CanWhiteWinBlackQueenOnOpenedDiagonal(child)) continue;
    if (!pawn && IsMovedBlackPieceEnPrise(child)) continue;
    if (IsMateInOne(child)) continue;
    return true;
  }
  return false;
}

bool IsBlackLinePieceMoveSafe(TChessboard* p, int xf, int xr, int yf, int yr, uint8_t* single, TSquareSet* capturers) {
  uint8_t white[AttackerListCapacity];
  const uint8_t n = ListWhitePieceAttackersWithXRays(p, xf, xr, white);
  const uint8_t x = SquareOf(xf, xr), y = SquareOf(yf, yr);
  const uint8_t cheapest = n ? FindCheapestListedFigure(p, n, white, x) : NoSquare;
  if (cheapest != NoSquare) {
    if (p->m_aBoard[cheapest] == WP) {
      AddSquareToSet(capturers, cheapest);
      *single = 0;
      return false;
    }
    *single = n == 1 ? 1 : 0;
    uint8_t black[AttackerListCapacity];
    const uint8_t m = ListBlackAttackersWithXRays(p, xf, xr, black);
    if (m == 0) {
      AddSquareToSet(capturers, cheapest);
      return false;
    }
    if (m == 1 && (black[0] & AttackerSquareMask) == y) return false;
  }
  return !WouldWhiteMateAfterBlackShift(p, yf, yr, xf, xr);
}

bool FindBlackLinePieceEscape(TChessboard* p, int zf, int zr, int wf, int wr, uint8_t* single, TSquareSet* capturers) {
  const TSquareSet saved = *capturers;
  const uint8_t w = SquareOf(wf, wr);
  constexpr int Steps[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
  for (const auto& d : Steps) {
    for (int f = zf + d[0], r = zr + d[1]; IsOnBoard(f, r); f += d[0], r += d[1]) {
      const PieceCode c = p->At(f, r);
      if (IsBlackPiece(c)) break;
      if (c == Empty && KingDistance(SquareOf(f, r), w) <= 1) continue;
      if (c == WR || c == WQ || IsBlackLinePieceMoveSafe(p, f, r, wf, wr, single, capturers)) {
        *capturers = saved;
        return true;
      }
      if (c != Empty) break;
    }
  }
  return false;
}

bool WouldRemovalStalemateBlack(TChessboard* p, uint8_t square) {
  if (square >= 64 || p->m_aBoard[square] == Empty || KindOf(p->m_aBoard[square]) == KindKing) return false;
  RestoreSavedPosition saved(p);
  TLiftedPiece lifted;
  LiftPiece(&lifted, p, square);
  // The lifted man may have given or blocked a check.
  p->m_nBlackCheck = LocateWhiteAttackers(p, p->m_nBlackKingFile, p->m_nBlackKingRank);
  p->m_nWhiteCheck = LocateBlackAttackers(p, p->m_nWhiteKingFile, p->m_nWhiteKingRank);
  if (!p->WhiteToMove()) return IsBlackStalemate(p);
  if (p->m_nWhiteCheck != NoSquare) return false;
  TChessboard* child = PassOnChildCopy(p);
  return child && IsBlackStalemate(child);
}
