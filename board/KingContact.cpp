#include "board/KingContact.h"

#include <cstdlib>

#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/FirstAttackers.h"
#include "board/Pins.h"
#include "board/RayGeometry.h"
#include "board/SquareSets.h"
#include "board/TempMove.h"

namespace {

// The two shortcuts of the pin rule: the piece is off every line of its king, or stands
// on the edge where the line from its king leaves the board behind it.
bool IsAcceptedByPinShortcut(int piece, int king) {
  const int pf = FileOf(piece), pr = RankOf(piece), kf = FileOf(king), kr = RankOf(king);
  const int df = pf - kf, dr = pr - kr;
  if (df != 0 && dr != 0 && std::abs(df) != std::abs(dr)) return true;
  if (SquareRingTable[piece] != 0) return false;
  return !((pf == kf && raygeo::IsEdgeFileOrRank(pf)) || (pr == kr && raygeo::IsEdgeFileOrRank(pr)));
}

bool TakesSupportedContact(TChessboard* p, int q, int z) {
  if (!raygeo::SharesLine(q, z)) return false;
  if (!IsFreeOfPinForMove(p, q, z, true)) return false;
  if (!raygeo::IsPathClear(p->m_aBoard, q, z)) return false;
  uint8_t found;
  if (FindUnpinnedBlackPieceAttackerIgnoring(p, FileOf(z), RankOf(z), &found, q)) return false;
  TLiftedPiece lifted;
  LiftPiece(&lifted, p, static_cast<uint8_t>(q));
  const bool guarded = FindWhiteAttacker(p, FileOf(z), RankOf(z), &found);
  RestoreLiftedPiece(&lifted);
  return guarded;
}

}  // namespace

bool CanWhitePieceMakeSupportedContact(TChessboard* p, uint8_t q) {
  const int k = p->BlackKingSquare(), w = p->WhiteKingSquare();
  if (k >= 64 || w >= 64 || q >= 64) return false;
  const int kf = FileOf(k), kr = RankOf(k);
  const uint8_t check = p->m_nWhiteCheck;
  if (check == NoSquare) {
    for (int df = -1; df <= 1; ++df)
      for (int dr = -1; dr <= 1; ++dr) {
        if ((!df && !dr) || !IsOnBoard(kf + df, kr + dr)) continue;
        const int z = SquareOf(kf + df, kr + dr);
        if (IsWhitePiece(p->m_aBoard[z])) continue;
        if (TakesSupportedContact(p, q, z)) return true;
      }
    return false;
  }
  if (check >= 64) return false;
  const int c = check;
  if (TakesSupportedContact(p, q, c)) return true;
  const int cf = FileOf(c), cr = RankOf(c), wf = FileOf(w), wr = RankOf(w);
  if (KingDistance(c, w) <= 1 || !raygeo::SharesLine(c, w) || !raygeo::SharesLine(c, k)) return false;
  if (IsAcceptedByPinShortcut(c, k)) return false;
  if ((cf - wf) * (cr - kr) == (cr - wr) * (cf - kf)) return false;
  if (!IsPinnedAgainstBlackKing(p, cf, cr)) return false;
  const int sf = raygeo::Sign(wf - cf), sr = raygeo::Sign(wr - cr);
  for (int f = cf + sf, r = cr + sr; SquareOf(f, r) != w; f += sf, r += sr) {
    const int z = SquareOf(f, r);
    if (KingDistance(z, k) <= 1 && TakesSupportedContact(p, q, z)) return true;
  }
  return false;
}

namespace {

struct TZoneWalk {
  const PieceCode* board;
  int target;
  uint8_t squares[64];
  uint8_t count = 0;
  bool seen[64] = {};

  void Enter(int s) {
    if (!seen[s]) {
      seen[s] = true;
      squares[count++] = static_cast<uint8_t>(s);
    }
  }
  bool InZone(int s) const { return KingDistance(s, target) <= 1; }
  void Walk(int from, int df, int dr) {
    for (int f = FileOf(from) + df, r = RankOf(from) + dr; IsOnBoard(f, r); f += df, r += dr) {
      const int s = SquareOf(f, r);
      if (InZone(s)) Enter(s);
      if (board[s] != Empty) return;
    }
  }
};

}  // namespace

uint8_t ListPieceMovesIntoKingZone(const TChessboard* p, uint8_t t, uint8_t piece, TSquareSet* set) {
  TZoneWalk walk;
  walk.board = p->m_aBoard;
  walk.target = t;
  if (t < 64 && piece < 64) {
    const PieceCode code = p->m_aBoard[piece];
    const int kind = KindOf(code);
    const int pf = FileOf(piece), pr = RankOf(piece), tf = FileOf(t), tr = RankOf(t);
    const int sf = raygeo::Sign(tf - pf), sr = raygeo::Sign(tr - pr);
    if (kind == KindRook || kind == KindQueen) {
      if (std::abs(pf - tf) <= 1) {
        if (sr == 0) {
          walk.Walk(piece, 0, 1);
          walk.Walk(piece, 0, -1);
        } else {
          walk.Walk(piece, 0, sr);
        }
      }
      if (std::abs(pr - tr) <= 1) {
        if (sf == 0) {
          walk.Walk(piece, 1, 0);
          walk.Walk(piece, -1, 0);
        } else {
          walk.Walk(piece, sf, 0);
        }
      }
    }
    if (kind == KindBishop || kind == KindQueen) {
      // The diagonal of constant file - rank, walked along (s, s).
      const int d1 = (pf - tf) - (pr - tr);
      if (d1 >= -2 && d1 <= 2) {
        if (sf == 0 && sr == 0) {
          walk.Walk(piece, 1, 1);
          walk.Walk(piece, -1, -1);
        } else {
          const int s = sf != 0 ? sf : sr;
          walk.Walk(piece, s, s);
        }
      }
      // The other diagonal, walked along (s, -s).
      const int d2 = (tf - pf) + (tr - pr);
      if (d2 >= -2 && d2 <= 2) {
        if (sf == 0 && sr == 0) {
          walk.Walk(piece, 1, -1);
          walk.Walk(piece, -1, 1);
        } else {
          const int s = sf != 0 ? sf : -sr;
          walk.Walk(piece, s, -s);
        }
      }
    }
    if (kind == KindKnight) {
      const TKnightOffsets& jumps = KnightOffsetTable[piece];
      for (int i = 0; i < jumps.m_nCount && i < 8; ++i) {
        const int s = piece + jumps.m_aOffsets[i];
        if (s >= 0 && s < 64 && KingDistance(s, t) == 1) walk.Enter(s);
      }
    }
  }
  if (set) {
    ClearSquareSet(set);
    for (int i = 0; i < walk.count; ++i) AddSquareToSet(set, walk.squares[i]);
  }
  return walk.count;
}

namespace {

// Walks from l along (df, dr) to goal; true when the goal is reached over empty squares.
bool ReachesGoal(const PieceCode* board, int l, int df, int dr, int goal) {
  for (int f = FileOf(l) + df, r = RankOf(l) + dr; IsOnBoard(f, r); f += df, r += dr) {
    const int s = SquareOf(f, r);
    if (s == goal) return true;
    if (board[s] != Empty) return false;
  }
  return false;
}

}  // namespace

bool DoesWhiteLineMoverCutOffBlackKing(TChessboard* p) {
  const int k = p->BlackKingSquare();
  if (k >= 64) return false;
  uint8_t movers[64];
  int n = 0;
  const uint8_t rooks = p->m_aCounts[CntWhiteRooks], queens = p->m_aCounts[CntWhiteQueens];
  if (p->m_aTracked[TrkValid] == 1) {
    for (int i = 0; i < rooks && i < 2; ++i)
      if (p->m_aTracked[TrkRook1 + i] < 64) movers[n++] = p->m_aTracked[TrkRook1 + i];
    if (queens && p->m_aTracked[TrkQueen] < 64) movers[n++] = p->m_aTracked[TrkQueen];
  } else {
    for (const PieceCode code : {WR, WQ})
      for (int s = 0; s < 64; ++s)
        if (p->m_aBoard[s] == code) movers[n++] = static_cast<uint8_t>(s);
  }
  const int kf = FileOf(k), kr = RankOf(k);
  for (int i = 0; i < n; ++i) {
    const int l = movers[i];
    const int lf = FileOf(l), lr = RankOf(l);
    if (KingDistance(l, k) == 1) {
      if (!p->WhiteToMove()) {
        if (!IsSquareCoveredByWhiteIgnoring(p, lf, lr, k)) continue;
        uint8_t found;
        const uint8_t check = p->m_nBlackCheck;
        if ((check == NoSquare || check == l) && FindUnpinnedBlackPieceAttacker(p, lf, lr, &found)) continue;
      }
      if (lf == kf || lr == kr) return true;
    }
    if (std::abs(lf - kf) == 1 && lr != kr) {
      const int dr = raygeo::Sign(kr - lr);
      const int goalRank = IsOnBoard(kf, kr + dr) ? kr + dr : kr;
      if (ReachesGoal(p->m_aBoard, l, 0, dr, SquareOf(lf, goalRank))) return true;
    }
    if (std::abs(lr - kr) == 1 && lf != kf) {
      const int df = raygeo::Sign(kf - lf);
      const int goalFile = IsOnBoard(kf + df, kr) ? kf + df : kf;
      if (ReachesGoal(p->m_aBoard, l, df, 0, SquareOf(goalFile, lr))) return true;
    }
  }
  return false;
}
