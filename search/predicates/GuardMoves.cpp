#include "search/predicates/GuardMoves.h"

#include <cstdlib>

#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/Legality.h"
#include "board/Lines.h"
#include "search/predicates/Mobility.h"
#include "board/MoveGen.h"
#include "search/predicates/OpenLines.h"
#include "board/Pins.h"
#include "board/RayGeometry.h"
#include "board/SquareSets.h"
#include "search/moves/Trials.h"
#include "board/LineGeometry.h"
#include "search/SearchServices.h"

namespace {

bool FreeFor(const TChessboard* p, int from, int to) { return IsFreeOfPinForMove(p, from, to, true); }

// b shares a file, rank or diagonal (diagonals only with diagonal, lines only with lines)
// with t and the squares between are empty, the origin counted as empty.
bool ReachesFrom(const TChessboard* p, int x, int t, int origin, bool lines, bool diagonals) {
  if (x == t) return true;
  const bool straight = raygeo::SharesStraightLine(x, t), diagonal = raygeo::SharesDiagonal(x, t);
  if (!((lines && straight) || (diagonals && diagonal))) return false;
  return IsPathClearIgnoring(p, x, t, origin);
}

bool SliderWalkGuards(TChessboard* p, int s, int t, const TDirection* dirs, int count, bool lines, bool diagonals) {
  for (int i = 0; i < count; ++i) {
    const int df = dirs[i].df, dr = dirs[i].dr;
    if (!IsOnBoard(FileOf(s) + df, RankOf(s) + dr) || !FreeFor(p, s, SquareOf(FileOf(s) + df, RankOf(s) + dr))) continue;
    for (int f = FileOf(s) + df, r = RankOf(s) + dr; IsOnBoard(f, r); f += df, r += dr) {
      const int x = SquareOf(f, r);
      if (IsWhitePiece(p->m_aBoard[x])) break;
      if (ReachesFrom(p, x, t, s, lines, diagonals)) return true;
      if (p->m_aBoard[x] != Empty) break;
    }
  }
  return false;
}

bool KingGuards(TChessboard* p, int s, int t) {
  if (KingDistance(s, t) == 2) {
    TSquareSet set;
    const uint8_t n = GetCommonNeighbourSquares(static_cast<uint8_t>(s), static_cast<uint8_t>(t), &set);
    for (int i = 0; i < n; ++i) {
      const int x = set.m_aSquares[i];
      if (!IsWhitePiece(p->m_aBoard[x]) && !IsSquareAttackedByBlackIgnoring(p, FileOf(x), RankOf(x), s)) return true;
    }
  }
  if (s != 4) return false;
  const int tf = FileOf(t), tr = RankOf(t);
  TMove moves[MaxMoves];
  const uint8_t n = GenerateWhiteKingMoves(p, 4, 0, moves);
  for (const bool kingSide : {true, false}) {
    if (!(tr == 0 || tf == (kingSide ? 5 : 3))) continue;
    const uint8_t to = kingSide ? 6 : 2, rookTo = kingSide ? 5 : 3;
    bool allowed = false;
    for (int i = 0; i < n; ++i) allowed = allowed || (moves[i].from == 4 && moves[i].to == to);
    if (!allowed) continue;
    TChessboard after = *p;
    PlayTrialMove(&after, MakeMove(4, to));
    if (t != rookTo && DoesPieceAttackSquare(&after, t, rookTo)) return true;
  }
  return false;
}

bool PawnGuards(TChessboard* p, int s, int t) {
  const int pf = FileOf(s), pr = RankOf(s), tf = FileOf(t), tr = RankOf(t);
  const PieceCode* b = p->m_aBoard;
  if (tr >= 3 && tr - pr == 2) {
    if (std::abs(tf - pf) == 2) {
      const int x = SquareOf((pf + tf) / 2, pr + 1);
      if (IsBlackPiece(b[x]) && FreeFor(p, s, x)) return true;
    } else if (tf == pf) {
      for (const int side : {-1, 1}) {
        if (!IsOnBoard(pf + side, pr + 1)) continue;
        const int x = SquareOf(pf + side, pr + 1);
        if (IsBlackPiece(b[x]) && FreeFor(p, s, x)) return true;
      }
    } else if (std::abs(tf - pf) == 1) {
      if (b[s + 8] == Empty && FreeFor(p, s, s + 8)) return true;
    }
  }
  if (pr == 1 && tr == 4 && std::abs(tf - pf) == 1 && b[s + 8] == Empty && b[s + 16] == Empty && FreeFor(p, s, s + 16))
    return true;
  if (pr == 6) {
    const int ahead = s + 8;
    if (b[ahead] == Empty && FreeFor(p, s, ahead) && t != ahead &&
        IsLineOpenIgnoring(p, pf, pr, FileOf(ahead), RankOf(ahead), tf, tr))
      return true;
    for (const int side : {-1, 1}) {
      if (!IsOnBoard(pf + side, 7)) continue;
      const int x = SquareOf(pf + side, 7);
      if (IsBlackPiece(b[x]) && FreeFor(p, s, x) && t != x && IsLineOpenIgnoring(p, pf, pr, pf + side, 7, tf, tr))
        return true;
    }
  }
  return false;
}

bool RookGuards(TChessboard* p, int s, int t) {
  const PieceCode* b = p->m_aBoard;
  if (raygeo::SharesStraightLine(s, t)) {
    const int sf = raygeo::Sign(FileOf(t) - FileOf(s)), sr = raygeo::Sign(RankOf(t) - RankOf(s));
    int between = -1, count = 0;
    for (int x = s + sf + 8 * sr; x != t; x += sf + 8 * sr)
      if (b[x] != Empty) {
        ++count;
        between = x;
      }
    return count == 1 && IsBlackPiece(b[between]) && FreeFor(p, s, between);
  }
  const int corners[2] = {SquareOf(FileOf(t), RankOf(s)), SquareOf(FileOf(s), RankOf(t))};
  for (const int x : corners) {
    if (IsWhitePiece(b[x]) || !FreeFor(p, s, x)) continue;
    if (raygeo::IsPathClear(b, s, x) && raygeo::IsPathClear(b, x, t)) return true;
  }
  return false;
}

bool KnightGuards(TChessboard* p, int s, int t) {
  if (IsWhitePiecePinned(p, static_cast<uint8_t>(s))) return false;
  const TKnightOffsets& jumps = KnightOffsetTable[s];
  for (int i = 0; i < jumps.m_nCount && i < 8; ++i) {
    const int x = s + jumps.m_aOffsets[i];
    if (x < 0 || x >= 64 || IsWhitePiece(p->m_aBoard[x])) continue;
    const int df = std::abs(FileOf(x) - FileOf(t)), dr = std::abs(RankOf(x) - RankOf(t));
    if (df * dr == 2) return true;
  }
  return false;
}

// A step to a neighbour off the piece's lines unmasks the slider behind it.
bool StepUnmasks(TChessboard* p, int s, bool diagonalSteps) {
  const TDirection* dirs = diagonalSteps ? DiagonalDirections : LineDirections;
  for (int i = 0; i < 4; ++i) {
    const int f = FileOf(s) + dirs[i].df, r = RankOf(s) + dirs[i].dr;
    if (!IsOnBoard(f, r) || IsWhitePiece(p->At(f, r))) continue;
    if (FreeFor(p, s, SquareOf(f, r))) return true;
  }
  return false;
}

bool UncoveredGuard(TChessboard* p, int s, int t) {
  const PieceCode code = p->m_aBoard[s];
  const uint8_t* c = p->m_aCounts;
  const bool lineMovers = c[CntWhiteRooks] || c[CntWhiteQueens];
  const bool diagonalMovers = c[CntWhiteBishops] || c[CntWhiteQueens];
  if (code == WQ || !raygeo::SharesLine(s, t) || !raygeo::IsPathClear(p->m_aBoard, s, t)) return false;
  const bool straight = raygeo::SharesStraightLine(s, t);
  const int sf = raygeo::Sign(FileOf(s) - FileOf(t)), sr = raygeo::Sign(RankOf(s) - RankOf(t));
  if (straight && !lineMovers) return false;
  if (!straight && !diagonalMovers) return false;
  const bool behind = straight ? IsWhiteLineMoverOnRay(p, FileOf(s), RankOf(s), sf, sr)
                               : IsWhiteDiagonalMoverOnRay(p, FileOf(s), RankOf(s), sf, sr);
  if (!behind) return false;
  if (code == WB) return straight && StepUnmasks(p, s, true);
  if (code == WR) return !straight && StepUnmasks(p, s, false);
  TMove moves[MaxMoves];
  const uint8_t n = GenerateWhitePieceMoves(p, static_cast<uint8_t>(s), moves);
  for (int i = 0; i < n; ++i) {
    const int to = moves[i].to;
    const int df = FileOf(to) - FileOf(s), dr = RankOf(to) - RankOf(s);
    if (df * sr == dr * sf) continue;  // stays on the line
    if (!FreeFor(p, s, to)) continue;
    if (code == WK && IsSquareAttackedByBlackIgnoring(p, FileOf(to), RankOf(to), s)) continue;
    return true;
  }
  return false;
}

bool IsExemptPawn(const TChessboard* p, int s) {
  const int w = p->WhiteKingSquare();
  if (p->m_aBoard[s] != WP || w >= 64) return false;
  if (FileOf(s) == FileOf(w) && s + 8 < 64 && p->m_aBoard[s + 8] == Empty) return true;
  if (s == w + 7 && FileOf(s) + 1 == FileOf(w)) return FileOf(s) == 0 || (s + 7 < 64 && IsBlackPiece(p->m_aBoard[s + 7]));
  if (s == w + 9 && FileOf(s) == FileOf(w) + 1) return FileOf(s) == 7 || (s + 9 < 64 && IsBlackPiece(p->m_aBoard[s + 9]));
  return false;
}

constexpr TDirection BishopOrder[4] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
constexpr TDirection QueenOrder[8] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}};

}  // namespace

bool CanWhiteMoveToGuardSquare(TChessboard* p, int tf, int tr) {
  const int t = SquareOf(tf, tr);
  const bool inCheck = p->m_nWhiteCheck != NoSquare;
  for (int s = 0; s < 64; ++s) {
    const PieceCode code = p->m_aBoard[s];
    if (s == t || !IsWhitePiece(code)) continue;
    if (code != WK && IsShieldingWhiteKing(p, FileOf(s), RankOf(s)) && !IsExemptPawn(p, s)) continue;
    if (inCheck) {
      TMove moves[MaxMoves];
      uint8_t n = GenerateWhitePieceMoves(p, static_cast<uint8_t>(s), moves);
      n = FilterLegalWhiteMoves(p, moves, n);
      for (int i = 0; i < n; ++i) {
        if (moves[i].to == t ? IsSquareAttackedByWhiteAfterMove(p, tf, tr, moves[i])
                             : WouldMoveAttackSquare(p, moves[i], static_cast<uint8_t>(t)))
          return true;
      }
      continue;
    }
    bool guards = false;
    switch (code) {
      case WK: guards = KingGuards(p, s, t); break;
      case WP: guards = PawnGuards(p, s, t); break;
      case WB: guards = SliderWalkGuards(p, s, t, BishopOrder, 4, false, true); break;
      case WR: guards = RookGuards(p, s, t); break;
      case WQ: guards = SliderWalkGuards(p, s, t, QueenOrder, 8, true, true); break;
      case WN: guards = KnightGuards(p, s, t); break;
      default: break;
    }
    if (guards || UncoveredGuard(p, s, t)) return true;
  }
  return false;
}
