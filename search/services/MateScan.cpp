#include "search/services/MateScan.h"

#include <cstdlib>

#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/Evasions.h"
#include "search/moves/MakeMove.h"
#include "board/MoveGen.h"
#include "search/RestrictedMoves.h"

namespace {

// Room for the moves of one piece (promotions counted four times).

bool IsEdge(int s) { return SquareRingTable[s] == 0; }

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

// The scan over one sink: Found(move) is called for each mate and answers whether to stop.
template <class TSink>
class TMateScan {
 public:
  TMateScan(TChessboard* p, TSink& sink) : p(p), sink(sink) {}

  // True when the sink asked to stop.
  bool Run() {
    if (p->BlackKingSquare() == NoSquare) return false;
    if (p->m_nWhiteCheck != NoSquare) {
      TMove moves[MaxMoves];
      const uint8_t n = GenerateWhiteEvasions(p, moves);
      for (int i = 0; i < n; ++i)
        if (Trial(moves[i].from, moves[i].to, moves[i].Promotion())) return true;
      return false;
    }
    bool restricted = false;
    if (RejectedByEscapes(&restricted)) return false;
    for (int s = 0; s < 64; ++s) {
      const PieceCode code = p->m_aBoard[s];
      if (!IsWhitePiece(code)) continue;
      if (!restricted || code == WP) {
        bool stop = false;
        switch (KindOf(code)) {
          case KindKing: stop = s == 4 && KingChecks(); break;
          case KindPawn: stop = PawnChecks(s); break;
          case KindKnight: stop = KnightChecks(s); break;
          case KindBishop: stop = BishopChecks(s); break;
          case KindRook: stop = RookChecks(s); break;
          case KindQueen: stop = QueenChecks(s); break;
          default: break;
        }
        if (stop) return true;
      }
      if (DiscoveredChecks(s)) return true;
    }
    return false;
  }

 private:
  bool Report(int from, int to, uint8_t flags) {
    return sink.Found(MakeMove(static_cast<uint8_t>(from), static_cast<uint8_t>(to), flags));
  }
  // A full trial of the move under the restrictions.
  bool Trial(int from, int to, uint8_t flags = 0) {
    return IsRestrictedWhiteMoveMate(p, static_cast<uint8_t>(from), static_cast<uint8_t>(to), flags) &&
           Report(from, to, flags);
  }

  // The black king's escapes rule out a mate, or leave only pawn and discovered checks.
  bool RejectedByEscapes(bool* restricted) {
    const int bk = p->BlackKingSquare();
    const uint8_t* c = p->m_aCounts;
    const int figures = c[CntWhiteKnights] + c[CntWhiteRooks] + c[CntWhiteBishops];
    if (c[CntWhiteQueens] != 0 || (p->m_shFlags & PF_SkipFlightCountRejection) || !p->m_aTracked[TrkValid] ||
        figures > 1 || IsEdge(bk))
      return false;
    for (int s = 48; s < 56; ++s)
      if (p->m_aBoard[s] == WP) return false;
    uint8_t diagonalPair = 0, rankRow = 0;
    const int escapes = GenerateBlackKingEscapes(p, &diagonalPair, &rankRow);
    if (figures == 0) return escapes > 0;
    if (c[CntWhiteRooks]) {
      const int rook = p->m_aTracked[TrkRook1];
      int threshold = 3;
      if (KingDistance(rook, bk) == 1) {
        threshold = 4;
      } else if (OnStraight(rook, bk)) {
        int between = 0;
        const int df = Sign(FileOf(bk) - FileOf(rook)), dr = Sign(RankOf(bk) - RankOf(rook));
        for (int f = FileOf(rook) + df, r = RankOf(rook) + dr; SquareOf(f, r) != bk; f += df, r += dr)
          if (p->At(f, r) != Empty) ++between;
        if (between == 1) threshold = 4;
      }
      return escapes >= threshold;
    }
    if (c[CntWhiteKnights]) {
      if (escapes >= 4) return true;
      if (escapes == 3) {
        if (!rankRow) return true;
        *restricted = true;
      }
      return false;
    }
    if (escapes >= 3) return true;
    if (escapes == 2 && !diagonalPair) *restricted = true;
    return false;
  }

  bool KingChecks() {
    if (p->m_aBoard[4] != WK || p->m_nWhiteCheck != NoSquare) return false;
    const int bk = p->BlackKingSquare();
    const TChessboard* root = RootPositionOf(p);
    if (FileOf(bk) == 5 && p->m_aBoard[7] == WR && p->m_aBoard[5] == Empty && p->m_aBoard[6] == Empty &&
        root->m_aBoard[4] == WK && root->m_aBoard[7] == WR && IsCastlingSquareUnmoved(p, 4) &&
        IsCastlingSquareUnmoved(p, 7) && ClearBetween(p, 5, bk) && !IsSquareAttackedByBlack(p, 6, 0) &&
        !IsSquareAttackedByBlack(p, 5, 0) && IsRestrictedWhiteMoveMate(p, 6) && Report(4, 6, 0))
      return true;
    if (FileOf(bk) == 3 && p->m_aBoard[0] == WR && p->m_aBoard[1] == Empty && p->m_aBoard[2] == Empty &&
        p->m_aBoard[3] == Empty && root->m_aBoard[4] == WK && root->m_aBoard[0] == WR &&
        IsCastlingSquareUnmoved(p, 4) && IsCastlingSquareUnmoved(p, 0) && ClearBetween(p, 3, bk) &&
        !IsSquareAttackedByBlack(p, 3, 0) && !IsSquareAttackedByBlack(p, 2, 0) && IsRestrictedWhiteMoveMate(p, 2) &&
        Report(4, 2, 0))
      return true;
    return false;
  }

  bool PawnChecks(int s) {
    const int f = FileOf(s), r = RankOf(s);
    const int bk = p->BlackKingSquare(), kf = FileOf(bk), kr = RankOf(bk);
    int epVictim = -1;
    if (r == 4) {
      for (int side = -1; side <= 1; side += 2) {
        const int v = s + side;
        if (f + side >= 0 && f + side <= 7 && p->m_aBoard[v] == BP &&
            IsPawnJustDoubleStepped(p, static_cast<uint8_t>(v)))
          epVictim = v;
      }
    }
    if (epVictim >= 0 && (OnDiagonal(epVictim, bk) || kr == 4) && Trial(s, epVictim + 8)) return true;
    if (kr - r == 2) {
      const int ahead = r + 1;
      if (kf == f) {
        for (int side = -1; side <= 1; side += 2)
          if (f + side >= 0 && f + side <= 7 && IsBlackPiece(p->At(f + side, ahead)) &&
              Trial(s, SquareOf(f + side, ahead)))
            return true;
      } else if (std::abs(kf - f) == 1) {
        return p->At(f, ahead) == Empty && Trial(s, SquareOf(f, ahead));
      } else if (std::abs(kf - f) == 2) {
        const int mid = (f + kf) / 2;
        if (IsBlackPiece(p->At(mid, ahead)) && Trial(s, SquareOf(mid, ahead))) return true;
      }
      if (epVictim >= 0) {
        const int side = FileOf(epVictim) - f;
        if ((kf == f || kf == f + 2 * side) && Trial(s, epVictim + 8)) return true;
      }
      return false;
    }
    if (kr - r == 3 && r == 1)
      return std::abs(kf - f) == 1 && p->At(f, 2) == Empty && p->At(f, 3) == Empty && Trial(s, s + 16);
    if (r == 6) {
      for (int side = 0; side <= 2; ++side) {
        const int pf = side == 0 ? f : side == 1 ? f - 1 : f + 1;
        if (pf < 0 || pf > 7) continue;
        const int q = SquareOf(pf, 7);
        if (side == 0 ? p->m_aBoard[q] != Empty : !IsBlackPiece(p->m_aBoard[q]) || p->m_aBoard[q] == BK) continue;
        const bool rookType = OnStraight(q, bk) && ClearBetween(p, q, bk, s);
        const bool bishopType = OnDiagonal(q, bk) && ClearBetween(p, q, bk, s);
        if ((rookType || bishopType) && Trial(s, q, KindQueen)) return true;
        if (rookType && Trial(s, q, KindRook)) return true;
        if (bishopType && Trial(s, q, KindBishop)) return true;
        if (std::abs(kf - pf) * std::abs(kr - 7) == 2 && Trial(s, q, KindKnight)) return true;
      }
    }
    return false;
  }

  bool KnightChecks(int s) {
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
      if (IsMatingWhiteKnightMove(p, FileOf(s), RankOf(s), FileOf(t), RankOf(t)) && Report(s, t, 0)) return true;
    }
    return false;
  }

  bool BishopChecks(int s) {
    const int bk = p->BlackKingSquare();
    if (SquareColour(s) != SquareColour(bk)) return false;
    if (OnDiagonal(s, bk)) {
      const int df = Sign(FileOf(bk) - FileOf(s)), dr = Sign(RankOf(bk) - RankOf(s));
      for (int f = FileOf(s) + df, r = RankOf(s) + dr; SquareOf(f, r) != bk; f += df, r += dr) {
        const int t = SquareOf(f, r);
        if (p->m_aBoard[t] == Empty) continue;
        return IsBlackPiece(p->m_aBoard[t]) && ClearBetween(p, t, bk) &&
               IsMatingWhiteBishopMove(p, FileOf(s), RankOf(s), f, r) && Report(s, t, 0);
      }
      return false;
    }
    for (const TDirection& d : DiagonalDirections) {
      for (int f = FileOf(s) + d.df, r = RankOf(s) + d.dr; IsOnBoard(f, r); f += d.df, r += d.dr) {
        const int t = SquareOf(f, r);
        const PieceCode c = p->m_aBoard[t];
        const bool sees = OnDiagonal(t, bk) && ClearBetween(p, t, bk);
        if (c == Empty) {
          if (sees && IsMatingWhiteBishopMove(p, FileOf(s), RankOf(s), f, r) && Report(s, t, 0)) return true;
          continue;
        }
        if (IsBlackPiece(c) && c != BK && sees && IsMatingWhiteBishopMove(p, FileOf(s), RankOf(s), f, r) &&
            Report(s, t, 0))
          return true;
        break;
      }
    }
    return false;
  }

  bool RookChecks(int s) {
    const int bk = p->BlackKingSquare();
    if (OnStraight(s, bk)) {
      const int df = Sign(FileOf(bk) - FileOf(s)), dr = Sign(RankOf(bk) - RankOf(s));
      for (int f = FileOf(s) + df, r = RankOf(s) + dr; SquareOf(f, r) != bk; f += df, r += dr) {
        const int t = SquareOf(f, r);
        if (p->m_aBoard[t] == Empty) continue;
        return IsBlackPiece(p->m_aBoard[t]) && ClearBetween(p, t, bk) &&
               IsMatingWhiteRookMove(p, FileOf(s), RankOf(s), f, r) && Report(s, t, 0);
      }
      return false;
    }
    const int targets[2] = {SquareOf(FileOf(s), RankOf(bk)), SquareOf(FileOf(bk), RankOf(s))};
    for (const int t : targets) {
      if (IsWhitePiece(p->m_aBoard[t]) || !ClearBetween(p, s, t) || !ClearBetween(p, t, bk)) continue;
      if (IsMatingWhiteRookMove(p, FileOf(s), RankOf(s), FileOf(t), RankOf(t)) && Report(s, t, 0)) return true;
    }
    return false;
  }

  bool QueenChecks(int s) {
    const int bk = p->BlackKingSquare();
    const uint16_t entry = g_aQueenCheckIndex[bk * 64 + s];
    if (entry == 0xFFFF) return false;
    if (entry & 0x8000) {
      int occupied = -1, count = 0;
      const int df = Sign(FileOf(bk) - FileOf(s)), dr = Sign(RankOf(bk) - RankOf(s));
      for (int f = FileOf(s) + df, r = RankOf(s) + dr; SquareOf(f, r) != bk; f += df, r += dr)
        if (p->At(f, r) != Empty) occupied = SquareOf(f, r), ++count;
      if (count == 1 && IsBlackPiece(p->m_aBoard[occupied]) && Trial(s, occupied)) return true;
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
      if (c != BK && ClearBetween(p, t, bk) && Trial(s, t)) return true;
      if (c != Empty) rayOpen = false;
      previous = t;
    }
    return false;
  }

  bool DiscoveredChecks(int s) {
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
      if (Trial(moves[i].from, moves[i].to, moves[i].Promotion())) return true;
    return false;
  }

  TChessboard* p;
  TSink& sink;
};

struct TFirstMate {
  bool m_bFound = false;
  bool Found(const TMove&) {
    m_bFound = true;
    return true;
  }
};

struct TRecordedMate {
  TMove* m_pOut;
  bool m_bFound = false;
  bool Found(const TMove& move) {
    *m_pOut = move;
    m_bFound = true;
    return true;
  }
};

struct TMateList {
  TMove* m_pOut;
  int m_nCount = 0;
  bool Found(const TMove& move) {
    for (int i = 0; i < m_nCount; ++i)
      if (m_pOut[i].from == move.from && m_pOut[i].to == move.to && m_pOut[i].Promotion() == move.Promotion())
        return false;
    if (m_nCount < MaxMoves) m_pOut[m_nCount++] = move;
    return false;
  }
};


}  // namespace

bool TestMateInOne(TChessboard* position) {
  TFirstMate sink;
  TMateScan<TFirstMate>(position, sink).Run();
  return sink.m_bFound;
}

bool FindFirstMateInOne(TChessboard* position, TMove* out) {
  TRecordedMate sink{out};
  TMateScan<TRecordedMate>(position, sink).Run();
  return sink.m_bFound;
}

uint8_t ListMatesInOne(TChessboard* position, TMove* out) {
  TMateList sink{out};
  TMateScan<TMateList>(position, sink).Run();
  return static_cast<uint8_t>(sink.m_nCount);
}

bool IsMateInTwoPlain(TChessboard* p) {
  TMove moves[MaxMoves];
  const int n = GenerateWhiteMovesOrEvasions(p, moves);
  for (int i = 0; i < n; ++i) {
    TChessboard* child = CopyToChildSlot(p);
    TMove move = moves[i];
    if (!MakeWhiteMove(child, &move)) continue;
    TMove replies[MaxMoves];
    const int k = GenerateBlackReplies(child, replies);
    bool legal = false, refuted = false;
    for (int j = 0; j < k && !refuted; ++j) {
      TChessboard* after = CopyToChildSlot(child);
      const uint8_t verdict = MakeBlackMove(after, &replies[j], 0);
      if (verdict == BlackMoveRefused) continue;
      legal = true;
      refuted = verdict == BlackMoveNoMate || !TestMateInOne(after);
    }
    if (legal ? !refuted : child->m_nBlackCheck != NoSquare) return true;
  }
  return false;
}
