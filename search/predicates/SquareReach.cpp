#include "search/predicates/SquareReach.h"

#include <algorithm>
#include <cstdlib>

#include "board/AttackerLists.h"
#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "search/predicates/CaptureTests.h"
#include "board/Legality.h"
#include "board/MoveGen.h"
#include "search/predicates/PawnRaces.h"
#include "board/RuleServices.h"
#include "board/TempMove.h"
#include "search/PositionProbes.h"
#include "search/predicates/TrialMoves.h"

bool DoesMoveKeepBlackPromotionSquaresGuarded(TChessboard* p, uint8_t f, uint8_t t) {
  for (int pawn = 8; pawn < 16; ++pawn) {
    if (p->m_aBoard[pawn] != BP || t == pawn) continue;
    const int q = pawn - 8;
    if (p->m_aBoard[q] != Empty) continue;
    uint8_t list[AttackerListCapacity];
    if (ListUnpinnedWhiteAttackers(p, FileOf(q), RankOf(q), list) != 1 || (list[0] & AttackerSquareMask) != f) continue;
    bool holds;
    {
      RestoreSavedPosition saved(p);
      const PieceCode moving = p->m_aBoard[f];
      if (p->m_aBoard[t] != Empty) {
        RemovePieceBookkeeping(p, p->m_aBoard[t], t);
        p->m_aBoard[t] = Empty;
      }
      p->m_aBoard[f] = Empty;
      RemovePieceBookkeeping(p, moving, f);
      AddPieceBookkeeping(p, moving, t);
      holds = ListUnpinnedWhiteAttackers(p, FileOf(q), RankOf(q), list) > 0;
      const int bk = p->BlackKingSquare();
      if (!holds && bk != NoSquare) holds = IsSquareAttackedByWhite(p, FileOf(bk), RankOf(bk));
    }
    if (!holds) return false;
  }
  return true;
}

bool IsSquareOnKingSliderLine(const TChessboard* p, uint8_t s) {
  const int bk = p->BlackKingSquare(), wk = p->WhiteKingSquare();
  if (bk != NoSquare && AreOnOneLine(s, bk) && IsPathClear(p, s, bk) &&
      IsWhiteSliderInDirection(p, FileOf(s), RankOf(s), Sign(FileOf(s) - FileOf(bk)), Sign(RankOf(s) - RankOf(bk))))
    return true;
  if (wk != NoSquare && AreOnOneLine(s, wk) && IsPathClear(p, s, wk)) {
    const int sf = Sign(FileOf(s) - FileOf(wk)), sr = Sign(RankOf(s) - RankOf(wk));
    const uint8_t b = FirstPieceOnRay(p, FileOf(s), RankOf(s), sf, sr);
    if (b == NoSquare) return false;
    const PieceCode c = p->m_aBoard[b];
    return sf && sr ? (c & 0x84) == 0x84 && KindOf(c) != KindKnight : (c & 0x88) == 0x88 && KindOf(c) != KindKnight;
  }
  return false;
}

bool CanWhitePawnPromoteWithSquareEmptied(TChessboard* p, uint8_t s) {
  TLiftedManScope lift(p, s);
  return CanWhitePawnPromote(p) || CanWhitePawnPromoteInTime(p);
}

bool CanWhiteQueenReachBesideEdgePawns(const TChessboard* p, int f, int r) {
  if (!p->m_aCounts[CntWhiteQueens] || !p->m_aTracked[TrkValid]) return false;
  const int s = SquareOf(f, r);
  const int wk = p->WhiteKingSquare();
  if (wk != NoSquare && KingDistance(s, wk) <= 2) return false;
  if (f != 0 && f != 7) return false;
  const int inner = f == 0 ? 1 : 6;
  if (r < 7) {
    if (p->At(f, r + 1) != BP || p->At(inner, r + 1) == BP) return false;
    if (r > 0 && p->At(f, r - 1) != BP) return false;
  } else if (p->At(f, 6) != BP) {
    return false;
  }
  const int x = SquareOf(f == 0 ? 2 : 5, r);
  const int q = p->m_aTracked[TrkQueen];
  if (q > 63 || q == x || !AreOnOneLine(q, x) || !IsPathClear(p, q, x)) return false;
  return !IsSquareAttackedByBlackPieces(p, FileOf(x), RankOf(x));
}

bool IsBlackRookPlacementSafe(const TChessboard* p) {
  int r = -1;
  for (int s = 0; s < 64 && r < 0; ++s)
    if (p->m_aBoard[s] == BR) r = s;
  const int bk = p->BlackKingSquare();
  if (r < 0 || bk == NoSquare) return true;
  const int df = std::abs(FileOf(r) - FileOf(bk)), dr = std::abs(RankOf(r) - RankOf(bk));
  if (std::max(df, dr) == 1 || IsSquareAttackedByWhite(p, FileOf(r), RankOf(r)) || (df == dr)) return false;
  const int wk = p->WhiteKingSquare();
  if (std::max(df, dr) == 2 && wk != NoSquare && wk != bk &&
      std::abs(FileOf(wk) - FileOf(bk)) == std::abs(RankOf(wk) - RankOf(bk)) && IsPathClear(p, wk, bk)) {
    const uint8_t b = FirstPieceOnRay(p, FileOf(bk), RankOf(bk), Sign(FileOf(bk) - FileOf(wk)), Sign(RankOf(bk) - RankOf(wk)));
    if (b != NoSquare && (p->m_aBoard[b] == BB || p->m_aBoard[b] == BQ)) return false;
  }
  if (p->m_aCounts[CntWhiteKnights]) {
    if (df == 0 && (dr == 2 || dr == 4)) return false;
    if (dr == 0 && (df == 2 || df == 4)) return false;
    if (df == 1 && dr == 3) return false;
  }
  return true;
}

bool CanWhiteWinBlackQueenOnOpenedDiagonal(TChessboard* p) {
  if (p->m_aCounts[CntBlackQueens] != 1) return false;
  int q = -1;
  for (int s = 0; s < 64 && q < 0; ++s)
    if (p->m_aBoard[s] == BQ) q = s;
  const int from = p->m_LastMove.from;
  if (q < 0 || from > 63 || q == from) return false;
  if (std::abs(FileOf(q) - FileOf(from)) != std::abs(RankOf(q) - RankOf(from))) return false;
  return CanWhiteCaptureOn(p, FileOf(q), RankOf(q));
}

namespace {

constexpr int kRays[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}};
constexpr int kJumps[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};

bool IsWhiteFigure(PieceCode c) {
  const int kind = KindOf(c);
  return IsWhitePiece(c) && (kind == KindKnight || kind == KindBishop || kind == KindRook || kind == KindQueen);
}

// A black man other than the king attacks (file, rank) directly.
bool IsDefendedByBlackMen(const TChessboard* p, int f, int r) {
  for (const auto& j : kJumps)
    if (IsOnBoard(f + j[0], r + j[1]) && p->m_aBoard[SquareOf(f + j[0], r + j[1])] == BN) return true;
  for (int side = -1; side <= 1; side += 2)
    if (IsOnBoard(f + side, r + 1) && p->m_aBoard[SquareOf(f + side, r + 1)] == BP) return true;
  for (const auto& d : kRays) {
    const bool diagonal = d[0] != 0 && d[1] != 0;
    for (int x = f + d[0], y = r + d[1]; IsOnBoard(x, y); x += d[0], y += d[1]) {
      const PieceCode c = p->m_aBoard[SquareOf(x, y)];
      if (c == Empty) continue;
      if (c == BQ || c == (diagonal ? BB : BR)) return true;
      break;
    }
  }
  return false;
}

// The white man on s (not the king) has a legal move off the line through s in (df, dr).
bool CanWhiteManLeaveLine(TChessboard* p, int s, int df, int dr) {
  TMove moves[64];
  const uint8_t n = FilterLegalWhiteMoves(p, moves, GenerateWhitePieceMoves(p, static_cast<uint8_t>(s), moves));
  for (uint8_t i = 0; i < n; ++i) {
    const int ef = FileOf(moves[i].to) - FileOf(s), er = RankOf(moves[i].to) - RankOf(s);
    if (ef * dr != er * df) return true;
  }
  return false;
}

}  // namespace

bool IsLinePathClearable(TChessboard* p, int fromFile, int fromRank, int toFile, int toRank) {
  const int df = Sign(toFile - fromFile), dr = Sign(toRank - fromRank);
  int obstacle = NoSquare;
  for (int f = fromFile + df, r = fromRank + dr; IsOnBoard(f, r) && !(f == toFile && r == toRank); f += df, r += dr) {
    if (p->m_aBoard[SquareOf(f, r)] == Empty) continue;
    if (obstacle != NoSquare) return false;
    obstacle = SquareOf(f, r);
  }
  if (obstacle == NoSquare) return true;
  const PieceCode c = p->m_aBoard[obstacle];
  const int f = FileOf(obstacle), r = RankOf(obstacle);
  if (IsBlackPiece(c) && c != BK) {
    if (IsDefendedByBlackMen(p, f, r)) return false;
    const int bk = p->BlackKingSquare();
    return bk == NoSquare || KingDistance(bk, obstacle) != 1 || IsSquareAttackedByWhite(p, f, r);
  }
  return IsWhitePiece(c) && c != WK && CanWhiteManLeaveLine(p, obstacle, df, dr);
}

uint8_t FindWhiteFigureReachingSquare(const TChessboard* p, int file, int rank, uint8_t* outFile, uint8_t* outRank) {
  auto found = [&](int s) {
    *outFile = static_cast<uint8_t>(FileOf(s));
    *outRank = static_cast<uint8_t>(RankOf(s));
    return uint8_t(1);
  };
  if (p->m_aCounts[CntWhiteKnights])
    for (const auto& j : kJumps)
      if (IsOnBoard(file + j[0], rank + j[1]) && p->m_aBoard[SquareOf(file + j[0], rank + j[1])] == WN)
        return found(SquareOf(file + j[0], rank + j[1]));
  for (const auto& d : kRays) {
    const bool diagonal = d[0] != 0 && d[1] != 0;
    for (int x = file + d[0], y = rank + d[1]; IsOnBoard(x, y); x += d[0], y += d[1]) {
      const PieceCode c = p->m_aBoard[SquareOf(x, y)];
      if (c == Empty) continue;
      if (c == WQ || c == (diagonal ? WB : WR)) return found(SquareOf(x, y));
      break;
    }
  }
  return 0;
}

bool CanWhiteFigureMoveToSquare(const TChessboard* p, int file, int rank) {
  const int s = SquareOf(file, rank);
  const PieceCode c = p->m_aBoard[s];
  if (c == Empty) {
    uint8_t f, r;
    return FindWhiteFigureReachingSquare(p, file, rank, &f, &r) != 0;
  }
  if (IsWhitePiece(c)) return false;
  if (p->m_nWhiteCheck != NoSquare && p->m_nWhiteCheck != s) return false;
  uint8_t list[AttackerListCapacity];
  const uint8_t n = ListUnpinnedWhitePieceAttackers(p, file, rank, list);
  for (uint8_t i = 0; i < n; ++i)
    if (IsWhiteFigure(p->m_aBoard[list[i] & AttackerSquareMask])) return true;
  return false;
}

bool CanWhiteRookReachSquare(TChessboard* p, uint8_t a, int targetFile, int targetRank, uint8_t moves) {
  const int t = SquareOf(targetFile, targetRank);
  if (a == t) return true;
  if (FileOf(a) == targetFile || RankOf(a) == targetRank)
    return IsLinePathClearable(p, FileOf(a), RankOf(a), targetFile, targetRank);
  if (moves == 1) return false;
  auto emptyBetween = [&](int x, int y) {
    const int df = Sign(FileOf(y) - FileOf(x)), dr = Sign(RankOf(y) - RankOf(x));
    for (int f = FileOf(x) + df, r = RankOf(x) + dr; SquareOf(f, r) != y; f += df, r += dr)
      if (p->m_aBoard[SquareOf(f, r)] != Empty) return false;
    return true;
  };
  const int c1 = SquareOf(FileOf(a), targetRank);
  if (emptyBetween(a, c1) && emptyBetween(t, c1) && !IsSquareAttackedByBlack(p, FileOf(c1), RankOf(c1))) return true;
  const int c2 = SquareOf(targetFile, RankOf(a));
  if (!emptyBetween(a, c2) || !emptyBetween(t, c2)) return false;
  return !IsSquareAttackedByBlack(p, FileOf(c2), RankOf(c2));
}

bool CanWhiteBishopReachSquare(TChessboard* p, uint8_t a, int targetFile, int targetRank, uint8_t moves) {
  const int t = SquareOf(targetFile, targetRank);
  if (a == t) return true;
  const int ef = targetFile - FileOf(a), er = targetRank - RankOf(a);
  if (ef == er || ef == -er) return IsLinePathClearable(p, FileOf(a), RankOf(a), targetFile, targetRank);
  if (moves == 1) return false;
  auto clearTo = [&](int x) {
    const int gf = targetFile - FileOf(x), gr = targetRank - RankOf(x);
    if (x == t) return true;
    if (gf != gr && gf != -gr) return false;
    const int df = Sign(gf), dr = Sign(gr);
    for (int f = FileOf(x) + df, r = RankOf(x) + dr; SquareOf(f, r) != t; f += df, r += dr)
      if (p->m_aBoard[SquareOf(f, r)] != Empty) return false;
    return true;
  };
  constexpr int order[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
  for (const auto& d : order) {
    for (int f = FileOf(a) + d[0], r = RankOf(a) + d[1]; IsOnBoard(f, r); f += d[0], r += d[1]) {
      const int x = SquareOf(f, r);
      const PieceCode c = p->m_aBoard[x];
      if (IsWhitePiece(c)) break;
      if (clearTo(x) && !IsSquareAttackedByBlack(p, f, r)) return true;
      if (c != Empty) break;
    }
  }
  return false;
}
