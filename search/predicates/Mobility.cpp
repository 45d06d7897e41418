#include "search/predicates/Mobility.h"

#include <cstdlib>

#include "board/AttackerLists.h"
#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "search/predicates/CaptureTests.h"
#include "search/predicates/TrappedPieces.h"
#include "board/KingZone.h"
#include "board/Legality.h"
#include "board/MoveGen.h"
#include "board/Pins.h"
#include "board/RuleServices.h"
#include "search/PositionTests.h"
#include "problems/WorkArea.h"

namespace {

constexpr TDirection KnightJumps[8] = {{-1, -2}, {1, -2}, {-2, -1}, {2, -1}, {-2, 1}, {2, 1}, {-1, 2}, {1, 2}};
constexpr TDirection AllDirections[8] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}};

// A black figure is boxed in when every neighbour it could step to holds a black man other than the king.
bool IsBoxedIn(const TChessboard* p, int file, int rank) {
  const PieceCode code = p->At(file, rank);
  auto blocked = [&](int f, int r) {
    if (!IsOnBoard(f, r)) return true;
    const PieceCode c = p->At(f, r);
    return IsBlackPiece(c) && c != BK;
  };
  if (code == BN) {
    for (const TDirection& j : KnightJumps)
      if (!blocked(file + j.df, rank + j.dr)) return false;
    return true;
  }
  if (code & KindRook)
    for (const TDirection& d : LineDirections)
      if (!blocked(file + d.df, rank + d.dr)) return false;
  if (code & KindBishop)
    for (const TDirection& d : DiagonalDirections)
      if (!blocked(file + d.df, rank + d.dr)) return false;
  return true;
}

// The black pawn standing (or imagined) on (f, r) can never get past.
bool IsPawnWalkBlocked(const TChessboard* p, int f, int r) {
  for (int rank = r - 1; rank >= 0; --rank) {
    for (int side = -1; side <= 1; side += 2) {
      if (f + side < 0 || f + side > 7) continue;
      const PieceCode c = p->At(f + side, rank);
      if (IsWhitePiece(c) && c != WK && !IsPawnWalkBlocked(p, f + side, rank)) return false;
    }
    const PieceCode c = p->At(f, rank);
    if ((IsBlackPiece(c) && c != BK) || c == WK) return true;
  }
  return false;
}

bool IsFigure(PieceCode c) {
  const PieceCode k = KindOf(c);
  return k == KindBishop || k == KindRook || k == KindQueen || k == KindKnight;
}

}  // namespace

bool AreBlackPiecesPermanentlyBlocked(const TChessboard* p) {
  for (int s = 0; s < 64; ++s) {
    const PieceCode c = p->m_aBoard[s];
    if (!IsBlackPiece(c) || c == BK) continue;
    if (c == BP ? !IsPawnWalkBlocked(p, FileOf(s), RankOf(s)) : !IsBoxedIn(p, FileOf(s), RankOf(s))) return false;
  }
  return true;
}

bool AreBlackPiecesBlocked(const TChessboard* p) {
  for (int s = 0; s < 64; ++s) {
    const PieceCode c = p->m_aBoard[s];
    if (!IsBlackPiece(c) || c == BK) continue;
    const int f = FileOf(s), r = RankOf(s);
    if (c == BP) {
      if (r == 0) continue;
      const PieceCode below = p->m_aBoard[s - 8];
      if (below == Empty || below == BK) return false;
      if (f > 0 && IsWhitePiece(p->m_aBoard[s - 9])) return false;
      if (f < 7 && IsWhitePiece(p->m_aBoard[s - 7])) return false;
    } else if (c == BQ) {
      TSquareSet squares{};
      if (!AreQueenNeighboursBlack(p, f, r, &squares, false, false)) return false;
    } else if (!IsBoxedIn(p, f, r)) {
      return false;
    }
  }
  return true;
}

bool AreBlackFiguresLockedIn(const TChessboard* p) {
  for (int s = 0; s < 64; ++s) {
    const PieceCode c = p->m_aBoard[s];
    if (!IsBlackPiece(c) || !IsFigure(c)) continue;
    if (!IsBoxedIn(p, FileOf(s), RankOf(s))) return false;
    if (c != BN && CanBlackBlockerStepAside(p, static_cast<uint8_t>(s))) return false;
  }
  return true;
}

bool IsLockedPositionWithoutQueen(TChessboard* p, bool permanent) {
  const int blackFigures = p->m_aCounts[CntBlackBishops] + p->m_aCounts[CntBlackKnights] +
                           p->m_aCounts[CntBlackRooks] + p->m_aCounts[CntBlackQueens];
  if (p->m_shPliesLeft < 8 || blackFigures < 2 || p->m_aCounts[CntWhiteQueens] != 1) return false;
  return AreBothSidesBlockedWithoutQueen(p, permanent);
}

bool AreBothSidesBlockedWithoutQueen(TChessboard* p, bool permanent) {
  int queen = -1;
  for (int s = 0; s < 64 && queen < 0; ++s)
    if (p->m_aBoard[s] == WQ) queen = s;
  if (queen < 0) return false;
  p->m_aBoard[queen] = Empty;
  --p->m_aCounts[CntWhiteQueens];
  const bool result = (permanent ? AreBlackPiecesPermanentlyBlocked(p) : AreBlackPiecesBlocked(p)) &&
                      AreWhiteFiguresBlockedByDefendedPawns(p);
  p->m_aBoard[queen] = WQ;
  ++p->m_aCounts[CntWhiteQueens];
  return result;
}

bool HasBlackMobilePiece(TChessboard* p) {
  for (int s = 0; s < 64; ++s) {
    const PieceCode c = p->m_aBoard[s];
    if (c == BP) {
      if (CanBlackPawnMove(p, static_cast<uint8_t>(s))) return true;
    } else if (IsBlackPiece(c) && IsFigure(c) && CanBlackPieceMove(p, FileOf(s), RankOf(s))) {
      return true;
    }
  }
  return false;
}

bool CanBlackPieceMoveAlongLines(const TChessboard* p, int file, int rank) {
  const int sq = SquareOf(file, rank);
  constexpr TDirection order[4] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
  for (const TDirection& d : order) {
    const int f = file + d.df, r = rank + d.dr;
    if (!IsOnBoard(f, r) || IsBlackPiece(p->At(f, r))) continue;
    if (!IsBlackPiecePinnedOffLine(p, static_cast<uint8_t>(sq), SquareOf(f, r))) return true;
  }
  return false;
}

bool CanBlackPieceMove(TChessboard* p, int file, int rank) {
  switch (p->At(file, rank)) {
    case BK: return HasBlackKingFlightSquare(p, file, rank);
    case BP: return CanBlackPawnMove(p, SquareOf(file, rank));
    case BR: return CanBlackPieceMoveAlongLines(p, file, rank);
    case BQ: return CanBlackPieceMoveAlongLines(p, file, rank) || CanBlackPieceMoveDiagonally(p, file, rank);
    case BB: return CanBlackPieceMoveDiagonally(p, file, rank);
    case BN: return CanBlackKnightMove(p, file, rank);
    default: return false;
  }
}

uint8_t HasBlackNonPawnMove(TChessboard* p) {
  if (p->WhiteToMove()) {
    TChessboard local;
    TChessboard* child = &local;
    if (p->m_pWorkArea && p->m_pWorkArea->m_pBoardStack && p->m_shPliesLeft < BoardStackSize)
      child = &p->m_pWorkArea->m_pBoardStack[p->m_shPliesLeft];
    *child = *p;
    child->m_pParent = p;
    const uint8_t wk = p->WhiteKingSquare();
    child->m_LastMove = MakeMove(wk, wk);
    --child->m_shPliesLeft;
    if (p->m_pWorkArea && child->m_shPliesLeft < BoardStackSize) p->m_pWorkArea->m_ashPlyValue[child->m_shPliesLeft] = 0;
    return HasBlackNonPawnMove(child);
  }
  const bool afterPass = p->m_pParent && p->m_LastMove.IsPass();
  const uint8_t passedCheck = afterPass ? p->m_pParent->m_nWhiteCheck : NoSquare;
  for (int s = 0; s < 64; ++s) {
    const PieceCode c = p->m_aBoard[s];
    if (!IsBlackPiece(c) || c == BP) continue;
    if (afterPass && passedCheck == s) return 1;
    TMove moves[PieceMoveCapacity];
    const uint8_t n = GenerateBlackPieceMoves(p, static_cast<uint8_t>(s), moves);
    if (FilterLegalBlackMoves(p, moves, n)) return 1;
  }
  return 0;
}

uint16_t CountFreeBlackMaterial(const TChessboard* p) {
  uint16_t sum = 0;
  for (int s = 0; s < 64; ++s) {
    const PieceCode c = p->m_aBoard[s];
    if (!IsBlackPiece(c) || c == BK) continue;
    if (c == BP) {
      ++sum;
    } else if (!IsBlackFigureFrozenByPin(p, FileOf(s), RankOf(s)) && !IsBlackPieceImmobile(p, FileOf(s), RankOf(s))) {
      sum = static_cast<uint16_t>(sum + PieceValue(c));
    }
  }
  return sum;
}

bool IsSquareClosedByPawns(const TChessboard* p, int file, int rank) {
  const int sq = SquareOf(file, rank);
  const PieceCode c = p->m_aBoard[sq];
  if (c == WP && rank < 7 && IsBlackPiece(p->m_aBoard[sq + 8]) && !(file > 0 && IsBlackPiece(p->m_aBoard[sq + 7])) &&
      !(file < 7 && IsBlackPiece(p->m_aBoard[sq + 9])))
    return true;
  if (IsBlackPiece(c) && IsFigure(c)) return false;
  if (rank >= 6 || p->m_aCounts[CntBlackPawns] == 0) return false;
  for (int side = -1; side <= 1; side += 2) {
    if (file + side < 0 || file + side > 7) continue;
    const int from = sq + 8 + side;
    if (p->m_aBoard[from] == BP && !IsBlackPiecePinnedOffLine(p, static_cast<uint8_t>(from), static_cast<uint8_t>(sq)))
      return true;
  }
  return false;
}

namespace {

bool Closed(const TChessboard* p, int f, int r) { return IsSquareClosedByPawns(p, f, r); }

// A square not closed by pawns reached along a ray: a way out when empty or its white piece can get free.
bool IsWayOut(const TChessboard* p, int f, int r) {
  const PieceCode c = p->At(f, r);
  return !IsWhitePiece(c) || CanWhitePieceGetFree(p, f, r);
}

// The walk over closed squares from (f, r) in direction (df, dr).
bool WalkFindsWayOut(const TChessboard* p, int f, int r, int df, int dr) {
  for (; IsOnBoard(f, r); f += df, r += dr) {
    if (!Closed(p, f, r)) return IsWayOut(p, f, r);
    if (p->At(f, r) != Empty) return false;
  }
  return false;
}

}  // namespace

bool IsWhiteQueenTrapped(const TChessboard* p, uint8_t square) {
  const int file = FileOf(square), rank = RankOf(square);
  for (const TDirection& d : AllDirections) {
    const int f = file + d.df, r = rank + d.dr;
    if (!IsOnBoard(f, r)) continue;
    const int n = SquareOf(f, r);
    if (!Closed(p, f, r)) {
      if (IsCornerSquare(n)) continue;
      if (SquareRingTable[n] > 0) return false;
      const int nf = (f == 0 || f == 7) ? f - d.df : f + d.df;
      const int nr = (r == 0 || r == 7) ? r - d.dr : r + d.dr;
      if (IsOnBoard(nf, nr) && !Closed(p, nf, nr)) return false;
      continue;
    }
    if (WalkFindsWayOut(p, f, r, d.df, d.dr)) return false;
  }
  return true;
}

bool IsWhiteKnightTrapped(const TChessboard* p, uint8_t square) {
  for (const TDirection& j : KnightJumps) {
    const int f = FileOf(square) + j.df, r = RankOf(square) + j.dr;
    if (IsOnBoard(f, r) && !Closed(p, f, r)) return false;
  }
  return true;
}

uint8_t CountTrappedWhitePieces(const TChessboard* p) {
  uint8_t count = 0;
  for (int s = 0; s < 64; ++s) {
    switch (p->m_aBoard[s]) {
      case WB:
        if (IsWhiteBishopCaughtOnEdge(p, static_cast<uint8_t>(s))) ++count;
        break;
      case WR:
        if (IsWhiteRookTrappedByPawns(p, static_cast<uint8_t>(s))) ++count;
        break;
      case WN: {
        bool trapped = true;
        for (const TDirection& j : KnightJumps) {
          const int f = FileOf(s) + j.df, r = RankOf(s) + j.dr;
          if (!IsOnBoard(f, r)) continue;
          const int t = SquareOf(f, r);
          const bool stuck = p->m_aBoard[t] == WP && r < 7 && IsBlackPiece(p->m_aBoard[t + 8]) &&
                             !(f > 0 && IsBlackPiece(p->m_aBoard[t + 7])) && !(f < 7 && IsBlackPiece(p->m_aBoard[t + 9]));
          if (!stuck) {
            trapped = false;
            break;
          }
        }
        if (trapped) ++count;
        break;
      }
      default:
        break;
    }
  }
  return count;
}

bool IsShieldingWhiteKing(const TChessboard* p, int file, int rank) {
  const int k = p->WhiteKingSquare();
  const int sq = SquareOf(file, rank);
  if (k == NoSquare || sq == k || !AreOnOneLine(sq, k)) return false;
  const PieceCode c = p->m_aBoard[sq];
  const bool straight = FileOf(k) == file || RankOf(k) == rank;
  if (straight ? (c & KindRook) != 0 : (c & KindBishop) != 0) return false;
  if (!IsPathClear(p, sq, k)) return false;
  const uint8_t beyond = FirstPieceOnRay(p, file, rank, Sign(file - FileOf(k)), Sign(rank - RankOf(k)));
  if (beyond == NoSquare) return false;
  return straight ? IsBlackLineMover(p->m_aBoard[beyond]) : IsBlackDiagonalMover(p->m_aBoard[beyond]);
}

bool IsWhitePieceBlockingDefendedBlackPawn(const TChessboard* p) {
  if (!p->m_aCounts[CntBlackPawns]) return false;
  for (int s = 8; s < 16; ++s) {
    if (p->m_aBoard[s] != BP) continue;
    const int f = FileOf(s);
    bool defended = false;
    for (int side = -1; side <= 1 && !defended; side += 2) {
      if (f + side < 0 || f + side > 7) continue;
      const int g = s + 8 + side;
      defended = p->m_aBoard[g] == BP && !IsBlackPiecePinnedOffLine(p, static_cast<uint8_t>(g), static_cast<uint8_t>(s));
    }
    const PieceCode below = p->m_aBoard[s - 8];
    if (defended && IsWhitePiece(below) && IsFigure(below)) return true;
  }
  return false;
}

namespace {

// The figure on h counts as free (not boxed in) for the unblock-guard test.
bool GuardFigureIsFree(const TChessboard* p, int h) {
  const PieceCode c = p->m_aBoard[h];
  const int f = FileOf(h), r = RankOf(h);
  if (c == BN) {
    int free = 0;
    for (const TDirection& j : KnightJumps)
      if (IsOnBoard(f + j.df, r + j.dr) && !IsBlackPiece(p->At(f + j.df, r + j.dr))) ++free;
    return free >= 2;
  }
  if (c != BB && c != BR && c != BQ) return false;
  int open = 0;
  for (const TDirection& d : AllDirections) {
    const bool diagonal = d.df && d.dr;
    if ((diagonal && !(c & KindBishop)) || (!diagonal && !(c & KindRook))) continue;
    if (IsOnBoard(f + 2 * d.df, r + 2 * d.dr) && p->At(f + d.df, r + d.dr) == Empty && p->At(f + 2 * d.df, r + 2 * d.dr) == Empty)
      ++open;
  }
  return open >= 2;
}

bool MovesAlong(PieceCode c, int df, int dr) {
  if (df == 0 && dr == 0) return false;
  const bool diagonal = df != 0 && dr != 0;
  return diagonal ? (c & KindBishop) != 0 : (c & KindRook) != 0;
}

}  // namespace

uint8_t CanGuardedBlackPieceUnblock(const TChessboard* p, uint8_t s, uint8_t t) {
  const TSolverWorkArea* area = p->m_pWorkArea;
  if (!area) return 0;
  const int count = area->m_nUnblockGuardCount > 8 ? 8 : area->m_nUnblockGuardCount;
  for (int i = 0; i < count; ++i) {
    const int g = area->m_aUnblockGuardSquares[i];
    const int h = area->m_bUnblockGuardsFollowed ? p->m_aUnblockGuards[i] : g;
    if (h > 63 || g > 63 || h == s) continue;
    if (GuardFigureIsFree(p, h)) continue;
    const PieceCode c = p->m_aBoard[h];
    if (c == BN) {
      if (std::abs(FileOf(s) - FileOf(g)) * std::abs(RankOf(s) - RankOf(g)) == 2) return 2;
      continue;
    }
    if (c != BB && c != BR && c != BQ) continue;
    const int df = FileOf(s) - FileOf(g), dr = RankOf(s) - RankOf(g);
    if (h == g) {
      if (KingDistance(s, g) == 1 && (std::abs(df) == std::abs(dr) || df == 0 || dr == 0) && MovesAlong(c, df, dr)) {
        const int bf = FileOf(s) + df, br = RankOf(s) + dr;
        return (!IsOnBoard(bf, br) || IsBlackPiece(p->At(bf, br))) ? 1 : 2;
      }
      if (area->m_bUnblockGuardsFollowed && KingDistance(s, g) == 2 && (df == 0 || dr == 0 || std::abs(df) == std::abs(dr)) &&
          MovesAlong(c, Sign(df), Sign(dr))) {
        const int between = g + Sign(df) + 8 * Sign(dr);
        if (p->m_aBoard[between] == Empty && between != t) return 2;
      }
      continue;
    }
    if (KingDistance(s, g) <= 2 && AreOnOneLine(h, s)) {
      const int hf = FileOf(s) - FileOf(h), hr = RankOf(s) - RankOf(h);
      if (MovesAlong(c, Sign(hf), Sign(hr)) && IsPathClear(p, h, s)) {
        const bool farther = std::abs(FileOf(t) - FileOf(h)) > std::abs(hf) || std::abs(RankOf(t) - RankOf(h)) > std::abs(hr);
        if (farther) return 2;
      }
    }
  }
  return 0;
}

bool IsGuardFigureMarked(const TChessboard* p, uint8_t square) {
  const TSolverWorkArea* area = p->m_pWorkArea;
  if (!area) return false;
  const int count = area->m_nUnblockGuardCount > 8 ? 8 : area->m_nUnblockGuardCount;
  for (int i = 0; i < count; ++i)
    if (p->m_aUnblockGuards[i] == square) return IsSquareInSet(&area->m_MarkedGuardSquares, area->m_aUnblockGuardSquares[i]);
  return false;
}

int8_t SumGuardedPieceValuesAttackedFrom(const TChessboard* p, uint8_t a) {
  constexpr uint32_t DontLetFigureUnblock = 0x80;
  const TSolverWorkArea* area = p->m_pWorkArea;
  if (!(p->m_nHeur & DontLetFigureUnblock) || !area) return 0;
  const int count = area->m_nUnblockGuardCount > 8 ? 8 : area->m_nUnblockGuardCount;
  int sum = 0;
  for (int i = 0; i < count; ++i) {
    const int g = p->m_aUnblockGuards[i];
    if (g > 63 || g == a || KingDistance(g, a) > 1) continue;
    if (DoesPieceAttackSquare(p, g, a)) sum += PieceValue(p->m_aBoard[g]);
  }
  return static_cast<int8_t>(sum);
}
