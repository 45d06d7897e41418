#include "search/predicates/SingleQueenMateMoves.h"

#include <algorithm>
#include <cstdlib>

#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/FirstAttackers.h"
#include "board/Move.h"
#include "board/MoveGen.h"
#include "problems/WorkArea.h"
#include "search/PositionTests.h"
#include "search/moves/MakeMove.h"
#include "search/moves/MateInOne.h"
#include "search/solvers/SingleQueenMate.h"
#include "search/solvers/SolverMoves.h"
#include "search/solvers/ThreePlyProbes.h"

namespace {

using solvers::ChildOf;
using solvers::HasBoardStack;

constexpr uint8_t Doubtful = 255;

// A target of 255 reads as file 7, rank 31: far from every square.
int TargetFile(uint8_t target) { return target == 255 ? 7 : FileOf(target); }
int TargetRank(uint8_t target) { return target == 255 ? 31 : RankOf(target); }
int Sign(int v) { return (v > 0) - (v < 0); }

uint8_t TargetByte(uint32_t targets, int i) { return static_cast<uint8_t>(targets >> (8 * i)); }

uint8_t Variant(const TChessboard* p) { return p->m_pWorkArea ? p->m_pWorkArea->m_nSingleQueenMateVariant : 255; }

void SortAscending(TMove* moves, uint8_t count) {
  std::stable_sort(moves, moves + count, [](const TMove& a, const TMove& b) { return IsMoveScoreLess(a, b); });
}

uint8_t WhiteQueenSquare(const TChessboard* p) {
  if (p->m_aTracked[TrkValid] == 1 && p->m_aTracked[TrkQueen] < 64 && p->m_aBoard[p->m_aTracked[TrkQueen]] == WQ)
    return p->m_aTracked[TrkQueen];
  for (int s = 0; s < 64; ++s)
    if (p->m_aBoard[s] == WQ) return static_cast<uint8_t>(s);
  return NoSquare;
}

// Without exactly one queen: pawn double steps, other pawn moves, then the rest.
bool OrderWithoutSingleQueen(const TChessboard* p, uint8_t count, TMove* moves) {
  if (p->m_aCounts[CntWhitePawns] == 0) return false;
  for (uint8_t k = 0; k < count; ++k) {
    const bool pawn = p->m_aBoard[moves[k].from] == WP;
    moves[k].score = !pawn ? 32 : (moves[k].to - moves[k].from == 16 ? 0 : 1);
  }
  SortAscending(moves, count);
  return false;
}

// Variant 1: moves that leave the black king no free square first, then those after which its
// free squares lie nearest the corner.
bool OrderTowardsCorner(TChessboard* p, uint8_t count, TMove* moves) {
  const uint8_t corner = ChooseSingleQueenMateCorner(p);
  const int cf = TargetFile(corner), cr = TargetRank(corner);
  const int bk = p->BlackKingSquare();
  for (uint8_t k = 0; k < count; ++k) {
    TChessboard* c = ChildOf(p);
    if (!MakeWhiteMove(c, moves[k])) {
      moves[k].score = 127;
      continue;
    }
    const int to = moves[k].to;
    if (KingDistance(to, bk) <= 1 && !IsSquareAttackedByWhite(c, FileOf(to), RankOf(to))) {
      moves[k].score = 126;
      continue;
    }
    int best = -128;
    for (int df = -1; df <= 1; ++df)
      for (int dr = -1; dr <= 1; ++dr) {
        const int f = FileOf(bk) + df, r = RankOf(bk) + dr;
        if ((!df && !dr) || !IsOnBoard(f, r) || IsSquareAttackedByWhite(c, f, r)) continue;
        best = std::max(best, std::abs(f - cf) + std::abs(r - cr));
      }
    moves[k].score = static_cast<uint8_t>(static_cast<int8_t>(best));
  }
  SortAscending(moves, count);
  return false;
}

// Variant 0: the queen closes in on the square behind the king, seen from the target.
bool OrderTowardsTarget(TChessboard* p, uint8_t count, TMove* moves, uint8_t target) {
  const int bk = p->BlackKingSquare();
  const int kf = FileOf(bk), kr = RankOf(bk);
  const int dx = kf - TargetFile(target), dy = kr - TargetRank(target);
  const int sx = Sign(dx), sy = Sign(dy);
  const int fileWeight = std::abs(dy) <= std::abs(dx) ? 2 : 1;
  const int rankWeight = std::abs(dy) > std::abs(dx) ? 2 : 1;
  if (bk == target && IsMateInOne(p)) return true;

  const int rawF = kf + sx, rawR = kr + sy;
  const int sf = std::clamp(rawF, 0, 7), sr = std::clamp(rawR, 0, 7);
  const bool fileClamped = sf != rawF, rankClamped = sr != rawR;
  bool attacked;
  {
    const uint8_t queen = WhiteQueenSquare(p);
    const PieceCode saved = p->m_aBoard[queen];
    p->m_aBoard[queen] = 0;
    --p->m_aCounts[CntWhiteQueens];
    attacked = IsSquareCoveredByWhite(p, sf, sr);
    p->m_aBoard[queen] = saved;
    ++p->m_aCounts[CntWhiteQueens];
  }
  for (uint8_t k = 0; k < count; ++k) {
    const int vf = FileOf(moves[k].to), vr = RankOf(moves[k].to);
    const int b = std::abs(vf - sf), c = std::abs(vr - sr);
    int score = 4 * std::max(b, c) + c * rankWeight + b * fileWeight;
    if (score == 0 && !attacked) score = 30;
    if (!(fileClamped && vf == kf) && Sign(vf - kf) != sx) score += sx ? 15 : 1;
    if (!(rankClamped && vr == kr) && Sign(vr - kr) != sy) score += sy ? 15 : 1;
    if ((vf == kf && !fileClamped) || (vr == kr && !rankClamped)) score += 15;
    moves[k].score = static_cast<uint8_t>(std::min(score, 127));
  }
  SortAscending(moves, count);
  return false;
}

}  // namespace

bool AreAllBlackPawnsBlocked(const TChessboard* p) {
  if (p->m_aCounts[CntBlackPawns] == 0) return true;
  for (int s = 8; s < 64; ++s) {
    if (p->m_aBoard[s] != BP) continue;
    if (p->m_aBoard[s - 8] == 0) return false;
    if (s >= 16) {
      const int f = FileOf(s), r = RankOf(s) - 1;
      if ((f > 0 && p->At(f - 1, r) == WP) || (f < 7 && p->At(f + 1, r) == WP)) return false;
    }
  }
  return true;
}

uint8_t ChooseSingleQueenMateCorner(TChessboard* p) {
  static constexpr uint8_t Corners[4] = {0, 56, 63, 7};
  const int bk = p->BlackKingSquare();
  const uint8_t checker = p->m_nBlackCheck;
  const bool inCheck = checker != NoSquare;
  uint8_t best = 255;
  int bestDistance = 99;
  for (uint8_t corner : Corners) {
    bool rejected = false;
    for (int df = -2; df <= 2 && !rejected; ++df)
      for (int dr = -2; dr <= 2 && !rejected; ++dr) {
        const int f = FileOf(corner) + df, r = RankOf(corner) + dr;
        if (!IsOnBoard(f, r)) continue;
        const int s = SquareOf(f, r);
        const int distance = KingDistance(s, bk);
        if (inCheck && checker != s) {
          rejected = distance == 1 && !IsSquareCoveredByWhiteIgnoring(p, f, r, bk);
        } else {
          uint8_t attacker;
          rejected = (distance <= 1 && !IsSquareCoveredByWhiteIgnoring(p, f, r, bk)) ||
                     FindUnpinnedBlackPieceAttacker(p, f, r, &attacker);
        }
      }
    if (rejected) continue;
    const int distance = KingDistance(corner, bk);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = corner;
    }
  }
  return best;
}

bool OrderSingleQueenMateMoves(TChessboard* p, uint8_t count, TMove* moves, uint8_t target) {
  if (p->m_aCounts[CntWhiteQueens] != 1) return OrderWithoutSingleQueen(p, count, moves);
  if (!HasBoardStack(p)) return false;
  if (Variant(p) != 0) return OrderTowardsCorner(p, count, moves);
  return OrderTowardsTarget(p, count, moves, target);
}

int OrderSingleQueenMateBlackReplies(TChessboard* p, uint8_t count, TMove* replies, uint8_t target) {
  if (p->m_aCounts[CntWhiteQueens] != 1 && p->m_aCounts[CntWhitePawns] == 0) return -1;
  if (!HasBoardStack(p)) return -1;
  const bool pawnsMayMove = Variant(p) == 1;
  const int tf = TargetFile(target), tr = TargetRank(target);
  int legal = 0;
  for (uint8_t k = 0; k < count; ++k) {
    TChessboard* c = ChildOf(p);
    const uint8_t made = MakeBlackMove(c, replies[k], 0);
    if (made == BlackMoveNoMate) return -1;
    if (made == BlackMoveRefused) {
      replies[k].score = 255;
      continue;
    }
    if (IsLineRepetition(c)) return -1;
    const PieceCode mover = p->m_aBoard[replies[k].from];
    if (mover != BK && !(pawnsMayMove && mover == BP)) return -1;
    const int u = std::abs(tr - RankOf(replies[k].to)), w = std::abs(tf - FileOf(replies[k].to));
    const int key = target == 255 ? u + 8 * (u + w) : 8 * (u + w) + std::max(u, w);
    replies[k].score = static_cast<uint8_t>(254 - key);
    ++legal;
  }
  std::stable_sort(replies, replies + count, [](const TMove& a, const TMove& b) { return IsMoveScoreLess(b, a); });
  return legal;
}

uint8_t FindSingleQueenMateBlackNode(TChessboard* p) {
  if (!HasBoardStack(p)) return 0;
  TSolverWorkArea* wa = p->m_pWorkArea;
  const uint8_t target = TargetByte(wa->m_aSingleQueenMateTargets, wa->m_nSingleQueenMateTarget & 3);
  TMove replies[MaxMoves];
  uint8_t count = solvers::BlackRepliesOrEvasions(p, replies);
  const uint16_t n = p->m_shPliesLeft;
  if (n >= 4 && OrderSingleQueenMateBlackReplies(p, count, replies, target) < 0) return 0;
  solvers::TPlyRecordGuard record(wa, n);
  wa->m_aPlyMoveCount[n] = count;
  wa->m_apPlyMoveList[n] = replies;
  const bool distanceRule = !(target == 255 && wa->m_nSingleQueenMateVariant != 0);
  int legal = 0;
  for (uint8_t k = 0; k < count; ++k) {
    TChessboard* c = ChildOf(p);
    const uint8_t made = MakeBlackMove(c, replies[k], 0);
    if (made == BlackMoveNoMate) return 0;
    if (made == BlackMoveRefused) continue;
    ++legal;
    wa->m_aPlyMoveIndexA[n] = wa->m_aPlyMoveIndexB[n] = k;
    if (distanceRule) {
      const int bk = c->BlackKingSquare();
      const int distance = std::max(std::abs(FileOf(bk) - TargetFile(target)), std::abs(RankOf(bk) - TargetRank(target)));
      if (distance > c->m_shPliesLeft / 2) return Doubtful;
    }
    const uint8_t r = FindSingleQueenMateWhiteNode(c);
    if (static_cast<int8_t>(r) <= 0) return r;
  }
  if (legal > 0) return 1;
  return p->m_nBlackCheck != NoSquare ? 1 : 0;
}
