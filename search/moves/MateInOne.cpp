#include "search/moves/MateInOne.h"

#include <cstdlib>

#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/Evasions.h"
#include "board/Legality.h"
#include "search/moves/MakeMove.h"
#include "board/MoveGen.h"
#include "search/MateProbes.h"
#include "search/PositionProbes.h"
#include "search/RestrictedMoves.h"
#include "problems/WorkArea.h"

namespace {

// Room for the moves of one piece (promotions counted four times).

bool IsEdge(int s) { return SquareRingTable[s] == 0; }

// Every square strictly between a and b (on one line) is empty, with `ignored` counted empty.
bool ClearBetween(const TChessboard* p, int a, int b, int ignored = -1) {
  const int df = Sign(FileOf(b) - FileOf(a)), dr = Sign(RankOf(b) - RankOf(a));
  for (int f = FileOf(a) + df, r = RankOf(a) + dr; SquareOf(f, r) != b; f += df, r += dr) {
    const int s = SquareOf(f, r);
    if (s != ignored && p->m_aBoard[s] != Empty) return false;
  }
  return true;
}

bool OnDiagonal(int a, int b) {
  const int df = FileOf(a) - FileOf(b), dr = RankOf(a) - RankOf(b);
  return a != b && (df == dr || df == -dr);
}
bool OnStraight(int a, int b) { return a != b && (FileOf(a) == FileOf(b) || RankOf(a) == RankOf(b)); }

bool Trial(TChessboard* p, int from, int to, uint8_t flags = 0) {
  return IsRestrictedWhiteMoveMate(p, static_cast<uint8_t>(from), static_cast<uint8_t>(to), flags);
}

bool KingChecks(TChessboard* p) {
  if (p->m_aBoard[4] != WK || p->m_nWhiteCheck != NoSquare) return false;
  const int bk = p->BlackKingSquare();
  const TChessboard* root = RootPositionOf(p);
  // Short castling: the rook on f1 checks along the f-file.
  if (FileOf(bk) == 5 && p->m_aBoard[7] == WR && p->m_aBoard[5] == Empty && p->m_aBoard[6] == Empty &&
      root->m_aBoard[4] == WK && root->m_aBoard[7] == WR && IsCastlingSquareUnmoved(p, 4) &&
      IsCastlingSquareUnmoved(p, 7) && ClearBetween(p, 5, bk) && !IsSquareAttackedByBlack(p, 6, 0) &&
      !IsSquareAttackedByBlack(p, 5, 0) && IsRestrictedWhiteMoveMate(p, 6))
    return true;
  if (FileOf(bk) == 3 && p->m_aBoard[0] == WR && p->m_aBoard[1] == Empty && p->m_aBoard[2] == Empty &&
      p->m_aBoard[3] == Empty && root->m_aBoard[4] == WK && root->m_aBoard[0] == WR && IsCastlingSquareUnmoved(p, 4) &&
      IsCastlingSquareUnmoved(p, 0) && ClearBetween(p, 3, bk) && !IsSquareAttackedByBlack(p, 3, 0) &&
      !IsSquareAttackedByBlack(p, 2, 0) && IsRestrictedWhiteMoveMate(p, 2))
    return true;
  return false;
}

bool PawnChecks(TChessboard* p, int s) {
  const int f = FileOf(s), r = RankOf(s);
  const int bk = p->BlackKingSquare(), kf = FileOf(bk), kr = RankOf(bk);
  // A black pawn that has just made its double step beside this pawn.
  int epVictim = -1;
  if (r == 4) {
    for (int side = -1; side <= 1; side += 2) {
      const int v = s + side;
      if (f + side >= 0 && f + side <= 7 && p->m_aBoard[v] == BP && IsPawnJustDoubleStepped(p, static_cast<uint8_t>(v)))
        epVictim = v;
    }
  }
  // 1. En passant as a removal that may open a line.
  if (epVictim >= 0 && (OnDiagonal(epVictim, bk) || kr == 4) && Trial(p, s, epVictim + 8)) return true;
  // 2.
  if (kr - r == 2) {
    const int ahead = r + 1;
    if (kf == f) {
      for (int side = -1; side <= 1; side += 2)
        if (f + side >= 0 && f + side <= 7 && IsBlackPiece(p->At(f + side, ahead)) && Trial(p, s, SquareOf(f + side, ahead)))
          return true;
    } else if (std::abs(kf - f) == 1) {
      return p->At(f, ahead) == Empty && Trial(p, s, SquareOf(f, ahead));
    } else if (std::abs(kf - f) == 2) {
      const int mid = (f + kf) / 2;
      if (IsBlackPiece(p->At(mid, ahead)) && Trial(p, s, SquareOf(mid, ahead))) return true;
    }
    if (epVictim >= 0) {
      const int side = FileOf(epVictim) - f;
      if ((kf == f || kf == f + 2 * side) && Trial(p, s, epVictim + 8)) return true;
    }
    return false;
  }
  // 3. Double step.
  if (kr - r == 3 && r == 1) {
    return std::abs(kf - f) == 1 && p->At(f, 2) == Empty && p->At(f, 3) == Empty && Trial(p, s, s + 16);
  }
  // 4. Promotions.
  if (r == 6) {
    for (int side = 0; side <= 2; ++side) {
      const int pf = side == 0 ? f : side == 1 ? f - 1 : f + 1;
      if (pf < 0 || pf > 7) continue;
      const int q = SquareOf(pf, 7);
      if (side == 0 ? p->m_aBoard[q] != Empty : !IsBlackPiece(p->m_aBoard[q]) || p->m_aBoard[q] == BK) continue;
      const bool rookType = OnStraight(q, bk) && ClearBetween(p, q, bk, s);
      const bool bishopType = OnDiagonal(q, bk) && ClearBetween(p, q, bk, s);
      if ((rookType || bishopType) && Trial(p, s, q, KindQueen)) return true;
      if (rookType && Trial(p, s, q, KindRook)) return true;
      if (bishopType && Trial(p, s, q, KindBishop)) return true;
      if (std::abs(kf - pf) * std::abs(kr - 7) == 2 && Trial(p, s, q, KindKnight)) return true;
    }
  }
  return false;
}

bool KnightChecks(TChessboard* p, int s) {
  const int bk = p->BlackKingSquare();
  const int adf = std::abs(FileOf(s) - FileOf(bk)), adr = std::abs(RankOf(s) - RankOf(bk));
  const int a = adf < adr ? adf : adr, b = adf < adr ? adr : adf;
  const bool possible = (a == 0 && (b == 2 || b == 4)) || (a == 1 && (b == 1 || b == 3)) || (a == 2 && b == 4) ||
                        (a == 3 && b == 3);
  if (!possible) return false;
  const TKnightOffsets& jumps = KnightOffsetTable[s];
  for (int i = 0; i < jumps.m_nCount; ++i) {
    const int t = s + jumps.m_aOffsets[i];
    const int df = std::abs(FileOf(t) - FileOf(bk)), dr = std::abs(RankOf(t) - RankOf(bk));
    if (df * dr != 2 || IsWhitePiece(p->m_aBoard[t])) continue;
    if (IsMatingWhiteKnightMove(p, FileOf(s), RankOf(s), FileOf(t), RankOf(t))) return true;
  }
  return false;
}

bool BishopChecks(TChessboard* p, int s) {
  const int bk = p->BlackKingSquare();
  if (SquareColour(s) != SquareColour(bk)) return false;
  if (OnDiagonal(s, bk)) {
    const int df = Sign(FileOf(bk) - FileOf(s)), dr = Sign(RankOf(bk) - RankOf(s));
    for (int f = FileOf(s) + df, r = RankOf(s) + dr; SquareOf(f, r) != bk; f += df, r += dr) {
      const int t = SquareOf(f, r);
      if (p->m_aBoard[t] == Empty) continue;
      return IsBlackPiece(p->m_aBoard[t]) && ClearBetween(p, t, bk) &&
             IsMatingWhiteBishopMove(p, FileOf(s), RankOf(s), f, r);
    }
    return false;
  }
  for (const TDirection& d : DiagonalDirections) {
    for (int f = FileOf(s) + d.df, r = RankOf(s) + d.dr; IsOnBoard(f, r); f += d.df, r += d.dr) {
      const int t = SquareOf(f, r);
      const PieceCode c = p->m_aBoard[t];
      const bool sees = OnDiagonal(t, bk) && ClearBetween(p, t, bk);
      if (c == Empty) {
        if (sees && IsMatingWhiteBishopMove(p, FileOf(s), RankOf(s), f, r)) return true;
        continue;
      }
      if (IsBlackPiece(c) && c != BK && sees && IsMatingWhiteBishopMove(p, FileOf(s), RankOf(s), f, r)) return true;
      break;
    }
  }
  return false;
}

bool RookChecks(TChessboard* p, int s) {
  const int bk = p->BlackKingSquare();
  if (OnStraight(s, bk)) {
    const int df = Sign(FileOf(bk) - FileOf(s)), dr = Sign(RankOf(bk) - RankOf(s));
    for (int f = FileOf(s) + df, r = RankOf(s) + dr; SquareOf(f, r) != bk; f += df, r += dr) {
      const int t = SquareOf(f, r);
      if (p->m_aBoard[t] == Empty) continue;
      return IsBlackPiece(p->m_aBoard[t]) && ClearBetween(p, t, bk) && IsMatingWhiteRookMove(p, FileOf(s), RankOf(s), f, r);
    }
    return false;
  }
  const int targets[2] = {SquareOf(FileOf(s), RankOf(bk)), SquareOf(FileOf(bk), RankOf(s))};
  for (const int t : targets) {
    if (IsWhitePiece(p->m_aBoard[t]) || !ClearBetween(p, s, t) || !ClearBetween(p, t, bk)) continue;
    if (IsMatingWhiteRookMove(p, FileOf(s), RankOf(s), FileOf(t), RankOf(t))) return true;
  }
  return false;
}

bool QueenChecks(TChessboard* p, int s) {
  const int bk = p->BlackKingSquare();
  const uint16_t entry = g_aQueenCheckIndex[bk * 64 + s];
  if (entry == 0xFFFF) return false;
  if (entry & 0x8000) {
    int occupied = -1, count = 0;
    const int df = Sign(FileOf(bk) - FileOf(s)), dr = Sign(RankOf(bk) - RankOf(s));
    for (int f = FileOf(s) + df, r = RankOf(s) + dr; SquareOf(f, r) != bk; f += df, r += dr)
      if (p->At(f, r) != Empty) occupied = SquareOf(f, r), ++count;
    if (count == 1 && IsBlackPiece(p->m_aBoard[occupied]) && Trial(p, s, occupied)) return true;
  }
  const uint8_t* list = g_pQueenCheckSquares + (entry & 0x7FFF);
  const int n = list[0];
  int previous = s;
  bool rayOpen = false;
  for (int i = 1; i <= n; ++i) {
    int t = list[i];
    if (t & 64) {
      t &= 63;
      previous = s;
      rayOpen = true;
    }
    if (!rayOpen) continue;
    const PieceCode c = p->m_aBoard[t];
    if (IsWhitePiece(c) || !ClearBetween(p, previous, t)) {
      rayOpen = false;
      continue;
    }
    if (c != BK && ClearBetween(p, t, bk) && Trial(p, s, t)) return true;
    if (c != Empty) rayOpen = false;
    previous = t;
  }
  return false;
}

bool DiscoveredChecks(TChessboard* p, int s) {
  const int bk = p->BlackKingSquare();
  const PieceCode code = p->m_aBoard[s];
  const bool whiteLine = p->m_aCounts[CntWhiteQueens] + p->m_aCounts[CntWhiteRooks] != 0;
  const bool whiteDiag = p->m_aCounts[CntWhiteQueens] + p->m_aCounts[CntWhiteBishops] != 0;
  const bool straight = OnStraight(s, bk), diagonal = OnDiagonal(s, bk);
  if (straight) {
    if (IsWhiteLineMover(code) || !whiteLine) return false;
  } else if (diagonal) {
    if (IsWhiteDiagonalMover(code) || !whiteDiag) return false;
  } else {
    return false;
  }
  if (!ClearBetween(p, s, bk)) return false;
  if (IsEdge(s)) {
    const bool shared = (FileOf(s) == FileOf(bk) && (FileOf(s) == 0 || FileOf(s) == 7)) ||
                        (RankOf(s) == RankOf(bk) && (RankOf(s) == 0 || RankOf(s) == 7));
    if (!IsEdge(bk) || !shared) return false;
  }
  const int df = Sign(FileOf(s) - FileOf(bk)), dr = Sign(RankOf(s) - RankOf(bk));
  int behind = NoSquare;
  for (int f = FileOf(s) + df, r = RankOf(s) + dr; IsOnBoard(f, r); f += df, r += dr)
    if (p->At(f, r) != Empty) {
      behind = SquareOf(f, r);
      break;
    }
  if (behind == NoSquare) return false;
  const uint8_t mask = straight ? 0x48 : 0x44;
  if ((p->m_aBoard[behind] & mask) != mask || !IsWhitePiece(p->m_aBoard[behind])) return false;
  TMove moves[PieceMoveCapacity];
  uint8_t n = 0;
  const int f = FileOf(s), r = RankOf(s);
  switch (KindOf(code)) {
    case KindKing: n = GenerateWhiteKingMoves(p, f, r, moves); break;
    case KindPawn: n = GenerateWhitePawnMovesOffBlackKingLines(p, f, r, moves); break;
    case KindKnight: n = GenerateWhiteKnightMoves(p, f, r, moves); break;
    case KindBishop: n = GenerateWhiteDiagonalMoves(p, static_cast<uint8_t>(s), moves); break;
    case KindRook: n = GenerateWhiteLineMoves(p, static_cast<uint8_t>(s), moves); break;
    default: break;
  }
  for (int i = 0; i < n; ++i)
    if (Trial(p, moves[i].from, moves[i].to, moves[i].Promotion())) return true;
  return false;
}

}  // namespace

bool IsMateInOne(TChessboard* p) {
  if (p->BlackKingSquare() == NoSquare) return false;
  // 1. White in check: only the evasions.
  if (p->m_nWhiteCheck != NoSquare) {
    TMove moves[MaxMoves];
    const uint8_t n = GenerateWhiteEvasions(p, moves);
    for (int i = 0; i < n; ++i)
      if (Trial(p, moves[i].from, moves[i].to, moves[i].Promotion())) return true;
    return false;
  }
  // 2. Fast rejection by the black king's flight squares.
  const int bk = p->BlackKingSquare();
  const uint8_t* c = p->m_aCounts;
  bool restricted = false;
  if (c[CntWhiteQueens] == 0 && !(p->m_shFlags & PF_SkipFlightCountRejection) && p->m_aTracked[TrkValid] &&
      c[CntWhiteKnights] + c[CntWhiteRooks] + c[CntWhiteBishops] <= 1 && !IsEdge(bk)) {
    bool pawnOnSeventh = false;
    for (int s = 48; s < 56; ++s)
      if (p->m_aBoard[s] == WP) pawnOnSeventh = true;
    if (!pawnOnSeventh) {
      uint8_t diagonalPair = 0, rankRow = 0;
      const int r = GenerateBlackKingEscapes(p, &diagonalPair, &rankRow);
      if (c[CntWhiteKnights] + c[CntWhiteRooks] + c[CntWhiteBishops] == 0) {
        if (r > 0) return false;
      } else if (c[CntWhiteRooks]) {
        const int rook = p->m_aTracked[TrkRook1];
        int threshold = 3;
        if (KingDistance(rook, bk) == 1) {
          threshold = 4;
        } else if (OnStraight(rook, bk)) {
          int between = 0;
          const int df = Sign(FileOf(bk) - FileOf(rook)), dr = Sign(RankOf(bk) - RankOf(rook));
          for (int f = FileOf(rook) + df, rr = RankOf(rook) + dr; SquareOf(f, rr) != bk; f += df, rr += dr)
            if (p->At(f, rr) != Empty) ++between;
          if (between == 1) threshold = 4;
        }
        if (r >= threshold) return false;
      } else if (c[CntWhiteKnights]) {
        if (r >= 4) return false;
        if (r == 3) {
          if (!rankRow) return false;
          restricted = true;
        }
      } else {
        if (r >= 3) return false;
        if (r == 2 && !diagonalPair) restricted = true;
      }
    }
  }
  // 3. Direct and discovered checks of every white piece.
  for (int s = 0; s < 64; ++s) {
    const PieceCode code = p->m_aBoard[s];
    if (!IsWhitePiece(code)) continue;
    bool mate = false;
    if (!restricted || code == WP) {
      switch (KindOf(code)) {
        case KindKing: mate = s == 4 && KingChecks(p); break;
        case KindPawn: mate = PawnChecks(p, s); break;
        case KindKnight: mate = KnightChecks(p, s); break;
        case KindBishop: mate = BishopChecks(p, s); break;
        case KindRook: mate = RookChecks(p, s); break;
        case KindQueen: mate = QueenChecks(p, s); break;
        default: break;
      }
    }
    if (mate || DiscoveredChecks(p, s)) return true;
  }
  return false;
}

bool IsMateInOneThreat(TChessboard* p) {
  TChessboard* child = CopyToChildSlot(p);
  if (p->m_nBlackCheck == NoSquare) MakeBlackPass(child);
  return IsMateInOne(child);
}

bool CanWhiteMoveOntoSquareThenPromote(TChessboard* p, uint8_t target) {
  bool pawn = false;
  for (int s = 40; s < 56 && !pawn; ++s) pawn = p->m_aBoard[s] == WP;
  if (!pawn) return false;
  TMove moves[32];
  const uint8_t n = ListWhiteMovesOntoSquareWithKnightPromotion(p, target, moves);
  for (int i = 0; i < n; ++i) {
    TChessboard* child = CopyToChildSlot(p);
    if (MakeWhiteMove(child, &moves[i]) && CanWhitePawnPromote(child)) return true;
  }
  return false;
}

namespace {


}  // namespace

bool IsBlackMatedAfterEveryReply(TChessboard* p) {
  TMove replies[MaxMoves];
  const int n = GenerateBlackReplies(p, replies);
  bool accepted = false;
  for (int i = 0; i < n; ++i) {
    TChessboard* child = CopyToChildSlot(p);
    const uint8_t verdict = MakeBlackMove(child, &replies[i], 0);
    if (verdict == BlackMoveRefused) continue;
    if (verdict == BlackMoveNoMate) return false;
    accepted = true;
    if (!IsMateInOne(child)) return false;
  }
  return accepted || p->m_nBlackCheck != NoSquare;
}

bool IsBlackMatedAfterEveryLegalReply(TChessboard* p) {
  TMove replies[MaxMoves];
  int n = GenerateBlackReplies(p, replies);
  n = FilterLegalBlackMoves(p, replies, static_cast<uint8_t>(n));
  if (n == 0) return p->m_nBlackCheck != NoSquare;
  for (int i = 0; i < n; ++i) {
    TChessboard* child = CopyToChildSlot(p);
    const uint8_t verdict = MakeBlackMove(child, &replies[i], 0);
    // A legal reply that the make-move routine refuses (a heuristic restriction) is not
    // a defence the search would play.
    if (verdict == BlackMoveRefused) continue;
    if (verdict == BlackMoveNoMate) return false;
    const bool mated = child->m_shPliesLeft < 2 ? IsMateInOne(child) : LookForQuickerMate(child, 3);
    if (!mated) return false;
  }
  return true;
}
