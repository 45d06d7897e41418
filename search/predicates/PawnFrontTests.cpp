#include "search/predicates/PawnFrontTests.h"

#include <cstdlib>
#include <initializer_list>

#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/Pins.h"
#include "search/moves/Trials.h"
#include "search/predicates/KingFlights.h"
#include "search/predicates/TrialMoves.h"

namespace {

// The pawn on s may move to t: not pinned against its king, or staying on the pin line.
bool IsPawnFreeToMove(const TChessboard* p, int s, int t, bool white) {
  const uint8_t k = white ? p->WhiteKingSquare() : p->BlackKingSquare();
  if (k >= 64) return true;
  const int vx = FileOf(s) - FileOf(k), vy = RankOf(s) - RankOf(k);
  if (!(vx == 0 || vy == 0 || std::abs(vx) == std::abs(vy))) return true;
  if (FileOf(s) == FileOf(t) && FileOf(s) == FileOf(k)) return true;
  if (IsEdgeSquare(s)) {
    const bool sameEdge = IsEdgeSquare(k) && ((FileOf(s) == FileOf(k) && (FileOf(s) == 0 || FileOf(s) == 7)) ||
                                              (RankOf(s) == RankOf(k) && (RankOf(s) == 0 || RankOf(s) == 7)));
    if (!sameEdge) return true;
  }
  const int mx = FileOf(t) - FileOf(s), my = RankOf(t) - RankOf(s);
  if (mx * vy - my * vx == 0) return true;
  return white ? !IsPinnedAgainstWhiteKing(p, FileOf(s), RankOf(s)) : !IsPinnedAgainstBlackKing(p, FileOf(s), RankOf(s));
}

// The front squares of the pawn on (f, r) toward the black king.
int FrontSquares(const TChessboard* p, int f, int r, int* out) {
  const int kf = p->m_nBlackKingFile;
  if (r >= 7) return 0;
  int n = 0;
  if (kf == f) {
    if (f > 0) out[n++] = SquareOf(f - 1, r + 1);
    if (f < 7) out[n++] = SquareOf(f + 1, r + 1);
  } else {
    out[n++] = SquareOf(f + (kf > f ? 1 : -1), r + 1);
  }
  return n;
}

bool IsKingInWindow(const TChessboard* p, int f, int r) {
  const int kf = p->m_nBlackKingFile, kr = p->m_nBlackKingRank;
  return kf <= 7 && r <= kr && kr <= r + 2 && std::abs(f - kf) <= 2;
}

bool ContestFront(TChessboard* p, int f, int r, bool closing) {
  if (!IsKingInWindow(p, f, r)) return false;
  int fronts[2];
  const int n = FrontSquares(p, f, r, fronts);
  const uint8_t wk = p->WhiteKingSquare();
  for (int i = 0; i < n; ++i) {
    const int q = fronts[i], qf = FileOf(q);
    if (IsBlackPiece(p->m_aBoard[q])) continue;
    bool covered;
    {
      TLiftedSquareScope lifted(p, static_cast<uint8_t>(SquareOf(f, r)));
      covered = IsSquareCoveredByWhitePieces(p, qf, r + 1);
    }
    if (covered) continue;
    if (wk >= 64 || KingDistance(wk, q) > 1) return true;
    if (p->At(qf, r) != WP || r + 1 >= 6 || p->m_aCounts[CntBlackPawns] == 0) continue;
    for (int bx : {qf - 1, qf + 1}) {
      if (bx < 0 || bx > 7 || r + 2 > 7 || p->At(bx, r + 2) != BP) continue;
      if (IsPawnFreeToMove(p, SquareOf(bx, r + 2), q, false)) return true;
      break;
    }
  }
  if (!closing) return false;
  const int kf = p->m_nBlackKingFile, kr = p->m_nBlackKingRank;
  return kf != f && kr == r + 1;
}

// Plays the move on the board in place for the scope (no counters: a test move).
class TPlayedInPlace {
 public:
  TPlayedInPlace(TChessboard* p, const TMove& m) : m_p(p), m_m(m), m_from(p->m_aBoard[m.from]), m_to(p->m_aBoard[m.to]) {
    p->m_aBoard[m.to] = m_from;
    p->m_aBoard[m.from] = Empty;
  }
  ~TPlayedInPlace() {
    m_p->m_aBoard[m_m.from] = m_from;
    m_p->m_aBoard[m_m.to] = m_to;
  }
  TPlayedInPlace(const TPlayedInPlace&) = delete;
  TPlayedInPlace& operator=(const TPlayedInPlace&) = delete;

 private:
  TChessboard* m_p;
  TMove m_m;
  PieceCode m_from, m_to;
};

// The move restricts the king: at most one flight after it, the pawn safe, and (unless it
// lands diagonally below the king) the king able to reach its front.
bool IsRestrictingMove(TChessboard* p, const TMove& m, bool besideKing) {
  if (!besideKing && !CanBlackKingReachPawnFrontAfterMove(p, m.to, m)) return false;
  return CountBlackKingFlightsAfterMove(p, m) <= 1 && !CanBlackCaptureAfterWhiteMove(p, m.to, m);
}

// The check rule: true, false, or -1 when White is not in check.
int CheckRule(TChessboard* p, int f, int r) {
  const uint8_t c = p->m_nWhiteCheck;
  if (c == NoSquare) return -1;
  if (c == DoubleCheck || c >= 64) return 0;
  const int kf = p->m_nBlackKingFile, kr = p->m_nBlackKingRank, cf = FileOf(c), cr = RankOf(c);
  return std::abs(cf - kf) <= 2 && cr <= kr && kr <= cr + 2 && std::abs(f - cf) == 1 && cr == r + 1 &&
         IsPawnFreeToMove(p, SquareOf(f, r), c, true);
}

bool DoubleStep(TChessboard* p, int f, int r) {
  const int kf = p->m_nBlackKingFile, kr = p->m_nBlackKingRank;
  if (r != 1 || p->At(f, 2) != Empty || p->At(f, 3) != Empty || kr < 3 || kr > 5 || std::abs(f - kf) > 2 ||
      !IsPawnFreeToMove(p, SquareOf(f, 1), SquareOf(f, 3), true))
    return false;
  const TMove m = MakeMove(static_cast<uint8_t>(SquareOf(f, 1)), static_cast<uint8_t>(SquareOf(f, 3)));
  if (kr == 4 && std::abs(f - kf) == 1) return IsRestrictingMove(p, m, true);
  if (!IsRestrictingMove(p, m, false)) return false;
  if (p->m_aCounts[CntBlackPawns] == 0) return true;
  // A black pawn beside the target would take en passant.
  for (int bx : {f - 1, f + 1})
    if (bx >= 0 && bx <= 7 && p->At(bx, 3) == BP && IsPawnFreeToMove(p, SquareOf(bx, 3), SquareOf(f, 2), false)) return false;
  return true;
}

}  // namespace

bool IsPawnFrontOpenToBlackKing(TChessboard* p, int f, int r) {
  if (!IsKingInWindow(p, f, r)) return false;
  int fronts[2];
  const int n = FrontSquares(p, f, r, fronts);
  TLiftedSquareScope lifted(p, static_cast<uint8_t>(SquareOf(f, r)));
  for (int i = 0; i < n; ++i)
    if (!IsBlackPiece(p->m_aBoard[fronts[i]]) && !IsSquareCoveredByWhite(p, FileOf(fronts[i]), RankOf(fronts[i])))
      return true;
  return false;
}

bool CanBlackKingContestPawnFront(TChessboard* p, int f, int r) { return ContestFront(p, f, r, true); }
bool CanBlackKingReachPawnFront(TChessboard* p, int f, int r) { return ContestFront(p, f, r, false); }

bool CanBlackKingReachPawnFrontAfterMove(TChessboard* p, uint8_t square, const TMove& move) {
  if (move.from >= 64 || move.to >= 64 || square >= 64) return false;
  TPlayedInPlace played(p, move);
  return CanBlackKingReachPawnFront(p, FileOf(square), RankOf(square));
}

bool HasWhitePawnRestrictingMove(TChessboard* p, int f, int r) {
  const int check = CheckRule(p, f, r);
  if (check >= 0) return check == 1;
  const int kf = p->m_nBlackKingFile, kr = p->m_nBlackKingRank;
  if (kf <= 7 && r + 1 <= kr && kr <= r + 3 && r < 7) {
    const int s = SquareOf(f, r);
    for (int dx : {-1, 1, 0}) {
      const int x = f + dx;
      if (x < 0 || x > 7) continue;
      const int q = SquareOf(x, r + 1);
      if (dx != 0) {
        const PieceCode c = p->m_aBoard[q];
        if (!IsBlackPiece(c) || KindOf(c) == KindKing || std::abs(x - kf) > 2 || !IsPawnFreeToMove(p, s, q, true)) continue;
      } else if (p->m_aBoard[q] != Empty || std::abs(f - kf) > 2 || !IsPawnFreeToMove(p, s, q, true)) {
        continue;
      }
      const TMove m = MakeMove(static_cast<uint8_t>(s), static_cast<uint8_t>(q));
      if (r + 1 == kr - 1 && std::abs(x - kf) == 1) {
        if (IsRestrictingMove(p, m, true)) return true;
        continue;
      }
      if (IsRestrictingMove(p, m, false)) return true;
    }
  }
  return DoubleStep(p, f, r);
}

bool HasWhitePawnRestrictingDoubleStep(TChessboard* p, int f, int r) {
  const int check = CheckRule(p, f, r);
  if (check >= 0) return check == 1;
  return DoubleStep(p, f, r);
}
