#include "search/predicates/KingEscapes.h"

#include <cstdlib>

#include "board/AttackerLists.h"
#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/FirstAttackers.h"
#include "board/KingContact.h"
#include "board/KingFlight.h"
#include "board/KingZone.h"
#include "board/LineGeometry.h"
#include "board/Lines.h"
#include "board/Pins.h"
#include "search/predicates/CaptureTests.h"
#include "search/moves/MakeMove.h"
#include "search/PositionProbes.h"
#include "search/predicates/TrialMoves.h"
#include "search/moves/Trials.h"
#include "search/solvers/SolverMoves.h"

namespace {

int EdgeDistance(int s) { return SquareRingTable[s]; }

bool IsLineMover(PieceCode c) { return IsWhitePiece(c) && (c & KindRook) && KindOf(c) != KindKing; }

struct TFlights {
  uint8_t squares[8];
  int count = 0;
  int edge = 0;
};

// The lifted king's flights around bk: empty or white squares White does not attack.
TFlights ListFlights(const TChessboard* p, int bk) {
  TFlights f;
  for (int df = -1; df <= 1; ++df)
    for (int dr = -1; dr <= 1; ++dr) {
      const int x = FileOf(bk) + df, y = RankOf(bk) + dr;
      if ((df == 0 && dr == 0) || x < 0 || x > 7 || y < 0 || y > 7) continue;
      if (IsBlackPiece(p->At(x, y)) || IsSquareAttackedByWhite(p, x, y)) continue;
      f.squares[f.count++] = static_cast<uint8_t>(SquareOf(x, y));
      f.edge += EdgeDistance(SquareOf(x, y)) == 0;
    }
  return f;
}

int CountOf(const TFlights& f, bool weighted) { return weighted ? f.count - f.edge / 2 : f.count; }

// A move of the white piece on from leaves a line through its king on which it is pinned.
bool FailsPinTest(const TChessboard* p, int from, int to) {
  const uint8_t wk = p->WhiteKingSquare();
  if (wk >= 64) return false;
  const int vx = FileOf(from) - FileOf(wk), vy = RankOf(from) - RankOf(wk);
  if (!(vx == 0 || vy == 0 || std::abs(vx) == std::abs(vy))) return false;
  const int mx = FileOf(to) - FileOf(from), my = RankOf(to) - RankOf(from);
  if (mx * vy - my * vx == 0) return false;
  return IsPinnedAgainstWhiteKing(p, FileOf(from), RankOf(from));
}

bool ArrivesSafely(const TChessboard* p, int s) {
  uint8_t attacker;
  return !FindUnpinnedBlackPieceAttacker(p, FileOf(s), RankOf(s), &attacker);
}

bool IsEmptyBetween(const TChessboard* p, int a, int b) {
  const int dx = (FileOf(b) > FileOf(a)) - (FileOf(b) < FileOf(a)), dy = (RankOf(b) > RankOf(a)) - (RankOf(b) < RankOf(a));
  for (int x = FileOf(a) + dx, y = RankOf(a) + dy; SquareOf(x, y) != b; x += dx, y += dy)
    if (p->At(x, y) != Empty) return false;
  return true;
}

// A white rook on r closes the line of flights on file F (fileLine) or rank F beside the king.
bool DoesRookCloseLine(const TChessboard* p, int r, int line, bool fileLine, int bk) {
  const int rf = fileLine ? FileOf(r) : RankOf(r), rr = fileLine ? RankOf(r) : FileOf(r);
  const int kc = fileLine ? RankOf(bk) : FileOf(bk);
  auto sq = [&](int along, int across) { return fileLine ? SquareOf(along, across) : SquareOf(across, along); };
  if (rf != line) {
    const int d = sq(line, rr);
    if (!IsEmptyBetween(p, r, d) || IsWhitePiece(p->m_aBoard[d])) return false;
    if (d != sq(line, kc) && !IsEmptyBetween(p, d, sq(line, kc))) return false;
    return !FailsPinTest(p, r, d) && ArrivesSafely(p, d);
  }
  // On the line itself: exactly one man between the rook and the king's level.
  const int target = sq(line, kc);
  if (target == r) return false;
  const int step = kc > rr ? 1 : -1;
  int found = -1, men = 0;
  for (int c = rr + step; c != kc; c += step)
    if (p->m_aBoard[sq(line, c)] != Empty) {
      ++men;
      found = sq(line, c);
    }
  if (p->m_aBoard[target] != Empty) {
    ++men;
    found = target;
  }
  if (men != 1) return false;
  if (IsWhitePiece(p->m_aBoard[found])) return true;
  return !FailsPinTest(p, r, found) && ArrivesSafely(p, found);
}

template <bool Weighted>
uint8_t CountEscapes(TChessboard* p, uint8_t limit, uint8_t mode) {
  const int bk = p->BlackKingSquare();
  if (bk >= 64 || p->m_aBoard[bk] != BK) return 0;
  const uint8_t* n = p->m_aCounts;
  const int cQ = n[CntWhiteQueens], cR = n[CntWhiteRooks], cB = n[CntWhiteBishops], cN = n[CntWhiteKnights];
  p->m_aBoard[bk] = Empty;
  TFlights flights = ListFlights(p, bk);
  int count = CountOf(flights, Weighted);
  auto back = [&](int v) {
    p->m_aBoard[bk] = BK;
    return static_cast<uint8_t>(v);
  };
  if (count <= limit) return back(count);
  // A line of three flights one white rook or queen closes.
  if (count == 4 && limit == 3 && cQ + cR >= 1) {
    if (cQ && DoFlightsRunIntoCorner(flights.squares, 4)) return back(3);
    int perFile[8] = {}, perRank[8] = {};
    for (int i = 0; i < 4; ++i) {
      ++perFile[FileOf(flights.squares[i])];
      ++perRank[RankOf(flights.squares[i])];
    }
    int d = 0;
    for (int f = 0; f < 8 && d == 0; ++f)
      if (perFile[f] == 3) d = f - FileOf(bk) == 0 ? 99 : f - FileOf(bk);
    if (d == 0)
      for (int r = 0; r < 8 && d == 0; ++r)
        if (perRank[r] == 3) d = r - RankOf(bk) == 0 ? 99 : 8 * (r - RankOf(bk));
    if (d != 0 && d != 99) {
      bool allEdge = true;
      for (int i = 0; i < 4; ++i) allEdge = allEdge && EdgeDistance(flights.squares[i]) == 0;
      if (EdgeDistance(bk + d) == 0 && allEdge) return back(3);
      const bool fileLine = d == 1 || d == -1;
      const int step = fileLine ? d : d / 8;
      const int beyond = (fileLine ? FileOf(bk) : RankOf(bk)) + 2 * step;
      if (beyond >= 0 && beyond <= 7 &&
          (fileLine ? DoesWhiteLineMoverHoldFile(p, beyond) : DoesWhiteLineMoverHoldRank(p, beyond)))
        return back(3);
      const int line = (fileLine ? FileOf(bk) : RankOf(bk)) + step;
      int closer = -1;
      // The queen's own closing test is not built: a queen counts as closing (the weaker
      // answer, fewer escapes).
      for (int s = 0; s < 64 && closer < 0; ++s)
        if (p->m_aBoard[s] == WQ) closer = s;
      for (int s = 0; s < 64 && closer < 0; ++s)
        if (p->m_aBoard[s] == WR && DoesRookCloseLine(p, s, line, fileLine, bk)) closer = s;
      if (closer >= 0 && !IsWhiteHeavyPieceHanging(p, static_cast<uint8_t>(closer))) return back(3);
      if (cQ >= 1 && cQ + cR >= 2 && !HasBlackPieceGuardingKingZone(p)) return back(3);
    }
  }
  // Black neighbours no black man protects and two white men attack are taken off.
  {
    const uint8_t file = p->m_nBlackKingFile;
    p->m_nBlackKingFile = 255;
    uint8_t removed[8], codes[8];
    int k = 0;
    for (int df = -1; df <= 1; ++df)
      for (int dr = -1; dr <= 1; ++dr) {
        const int x = FileOf(bk) + df, y = RankOf(bk) + dr;
        if ((df == 0 && dr == 0) || x < 0 || x > 7 || y < 0 || y > 7 || !IsBlackPiece(p->At(x, y))) continue;
        uint8_t list[32];
        if (IsSquareAttackedByBlack(p, x, y) || ListWhiteAttackersWithXRays(p, x, y, list) < 2) continue;
        removed[k] = static_cast<uint8_t>(SquareOf(x, y));
        codes[k++] = p->At(x, y);
        p->m_aBoard[SquareOf(x, y)] = Empty;
      }
    p->m_nBlackKingFile = file;
    if (k > 0) {
      flights = ListFlights(p, bk);
      count = CountOf(flights, Weighted);
    }
    for (int i = 0; i < k; ++i) p->m_aBoard[removed[i]] = codes[i];
  }
  p->m_aBoard[bk] = BK;
  if (count <= limit || (!Weighted && mode == 0)) return static_cast<uint8_t>(count);
  if (Weighted || mode == 255) {
    const uint8_t wk = p->WhiteKingSquare();
    bool pressure = (cQ + cR >= 2 && DoesWhiteLineMoverCutOffBlackKing(p)) ||
                    (cQ && (EdgeDistance(bk) <= 1 || (wk < 64 && KingDistance(wk, bk) == 2)) && cQ + cR + cB + cN >= 2);
    for (int s = 0; s < 64 && !pressure; ++s) {
      if (p->m_aBoard[s] != WR) continue;
      for (int t : {SquareOf(FileOf(s), RankOf(bk)), SquareOf(FileOf(bk), RankOf(s))}) {
        if (t == s || t == bk || IsWhitePiece(p->m_aBoard[t]) || !IsEmptyBetween(p, t, bk) || !IsEmptyBetween(p, s, t))
          continue;
        if (p->m_nWhiteCheck == DoubleCheck) continue;
        if (p->m_nWhiteCheck != NoSquare && t != p->m_nWhiteCheck && !(wk < 64 && IsSquareBetween(static_cast<uint8_t>(t), p->m_nWhiteCheck, wk)))
          continue;
        if (FailsPinTest(p, s, t)) continue;
        if (!CanMovedPieceBeCaptured(p, static_cast<uint8_t>(t), MakeMove(static_cast<uint8_t>(s), static_cast<uint8_t>(t)))) {
          pressure = true;
          break;
        }
      }
    }
    if (!pressure && EdgeDistance(bk) == 1 && cQ + cR >= 1 && cQ + cR + cB + cN >= 2) {
      const int kf = FileOf(bk), kr = RankOf(bk);
      const int file = kf == 1 ? 3 : kf == 6 ? 4 : -1, rank = kr == 1 ? 3 : kr == 6 ? 4 : -1;
      for (int i = 0; i < 8 && !pressure; ++i)
        pressure = (file >= 0 && IsLineMover(p->At(file, i))) || (rank >= 0 && IsLineMover(p->At(i, rank)));
    }
    if (!pressure && p->m_pParent && p->m_pParent->m_nBlackCheck != NoSquare && p->m_LastMove.to < 64 &&
        p->m_LastMove.to != p->m_pParent->m_nBlackCheck && p->m_aBoard[p->m_LastMove.to] != BK)
      pressure = true;
    if (!pressure) return static_cast<uint8_t>(count);
  }
  // Every flight verified.
  const int heavy = cQ + cR, minor = cB + cN;
  const uint8_t* bn = n;
  for (int i = 0; i < flights.count; ++i) {
    const int s = flights.squares[i];
    const int k = Weighted ? WeightedBlackKingFlightsAt(p, FileOf(s), RankOf(s)) : CountBlackKingFlightSquaresAt(p, FileOf(s), RankOf(s));
    if (k <= limit) continue;
    if (k == limit + 1) {
      // The line-holding test beside the king is not built: taken as holding (the weaker answer).
      if ((cQ && CanWhiteQueenJoinNextToSquare(p, FileOf(s), RankOf(s))) ||
          (EdgeDistance(s) == 0 && heavy >= 1 && heavy + minor >= 3 &&
           bn[CntBlackQueens] + bn[CntBlackRooks] + bn[CntBlackBishops] + bn[CntBlackKnights] == 0) ||
          (heavy >= 2 && CountBlackKingSecondRingSquares(p) <= 5))
        continue;
    }
    if (heavy >= 3 && minor >= 3 && CountBlackKingSecondRingSquaresCapped(p) < 3) continue;
    return static_cast<uint8_t>(count);
  }
  return 0;
}

}  // namespace

uint8_t CountBlackKingEscapes(TChessboard* p, uint8_t limit, uint8_t mode) { return CountEscapes<false>(p, limit, mode); }
uint8_t CountWeightedBlackKingEscapes(TChessboard* p, uint8_t limit, uint8_t) { return CountEscapes<true>(p, limit, 255); }

bool DoFlightsRunIntoCorner(const uint8_t* squares, int count) {
  auto nextToCorner = [](int s) {
    const int f = FileOf(s), r = RankOf(s);
    return ((f == 1 || f == 6) && (r == 0 || r == 7)) || ((r == 1 || r == 6) && (f == 0 || f == 7));
  };
  bool corner = false;
  int near = 0;
  for (int i = 0; i < count; ++i) {
    corner = corner || IsCornerSquare(squares[i]);
    near += nextToCorner(squares[i]);
  }
  if (!corner || near == 0) return false;
  if (near >= 2) return true;
  // One square next to a corner and another rim square (not a corner) beside it.
  for (int i = 0; i < count; ++i) {
    if (!nextToCorner(squares[i])) continue;
    for (int j = 0; j < count; ++j)
      if (j != i && IsEdgeSquare(squares[j]) && !IsCornerSquare(squares[j]) && KingDistance(squares[i], squares[j]) == 1)
        return true;
  }
  return false;
}

bool IsWhiteHeavyPieceHanging(TChessboard* p, uint8_t skip) {
  const PieceCode kind = p->m_aCounts[CntWhiteQueens] ? PieceCode(WQ) : PieceCode(WR);
  const uint8_t bk = p->BlackKingSquare();
  const uint8_t check = p->m_nBlackCheck;
  for (int s = 0; s < 64; ++s) {
    if (s == skip || p->m_aBoard[s] != kind) continue;
    if (bk < 64 && KingDistance(bk, s) == 1 && !IsSquareCoveredByWhiteIgnoring(p, FileOf(s), RankOf(s), bk)) return true;
    uint8_t attacker;
    if ((check == NoSquare || check == s) && FindUnpinnedBlackPieceAttacker(p, FileOf(s), RankOf(s), &attacker)) return true;
  }
  return false;
}

bool CanWhiteQueenJoinNextToSquare(TChessboard* p, int file, int rank) {
  if (p->m_aTracked[TrkValid] != 1) return false;
  const uint8_t queen = p->m_aTracked[TrkQueen];
  static constexpr int order[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}};
  for (const auto& o : order) {
    const int x = file + o[0], y = rank + o[1];
    if (x < 0 || x > 7 || y < 0 || y > 7) continue;
    uint8_t attacker;
    if (FindBlackPieceAttacker(p, x, y, &attacker)) continue;
    uint8_t list[32];
    const int k = ListWhiteAttackersWithXRays(p, x, y, list);
    if (k < 2) continue;
    for (int i = 0; i < k; ++i)
      if (list[i] == queen) return true;
  }
  return false;
}

namespace {

// A white pawn below the black king whose capture onto a square beside it checks the king.
bool HasCheckingPawnCapture(const TChessboard* p, int s, int bk) {
  if (RankOf(bk) != RankOf(s) + 2) return false;
  for (int df : {-1, 1}) {
    const int x = FileOf(s) + df, y = RankOf(s) + 1;
    if (x < 0 || x > 7 || std::abs(FileOf(bk) - x) != 1) continue;
    const PieceCode c = p->At(x, y);
    const TMove& last = p->m_LastMove;
    const bool enPassant = RankOf(s) == 4 && c == Empty && p->m_aBoard[SquareOf(x, 4)] == BP && last.to == SquareOf(x, 4) &&
                           last.from == SquareOf(x, 6);
    if ((IsBlackPiece(c) && KindOf(c) != KindKing && !FailsPinTest(p, s, SquareOf(x, y))) || enPassant) return true;
  }
  return false;
}

// The white man on s may serve as the front piece of a double check on the black king bk.
bool IsBlockerAccepted(const TChessboard* p, int s, int bk) {
  const PieceCode c = p->m_aBoard[s];
  if (!IsWhitePiece(c)) return false;
  switch (KindOf(c)) {
    case KindKing: return false;
    case KindBishop: return ((FileOf(s) + RankOf(s)) & 1) == ((FileOf(bk) + RankOf(bk)) & 1);
    case KindPawn: return RankOf(s) == 6 || HasCheckingPawnCapture(p, s, bk);
    default: return true;
  }
}

}  // namespace

bool HasWhiteRestrictingDoubleCheck(TChessboard* p, uint8_t) {
  const uint8_t* n = p->m_aCounts;
  const int bk = p->BlackKingSquare();
  if (p->m_nWhiteCheck == DoubleCheck || n[CntWhiteQueens] + n[CntWhiteRooks] + n[CntWhiteBishops] == 0) return false;
  if (bk >= 64 || !solvers::HasBoardStack(p) || p->m_shPliesLeft == 0) return false;
  // The white men alone between a white slider and the black king.
  uint8_t blockers[8];
  int count = 0;
  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = -1; dy <= 1; ++dy) {
      if (dx == 0 && dy == 0) continue;
      int x = FileOf(bk) + dx, y = RankOf(bk) + dy, front = -1;
      for (; x >= 0 && x <= 7 && y >= 0 && y <= 7; x += dx, y += dy) {
        const PieceCode c = p->At(x, y);
        if (c == Empty) continue;
        if (front < 0) {
          front = SquareOf(x, y);
          continue;
        }
        const PieceCode need = dx == 0 || dy == 0 ? KindRook : KindBishop;
        if (IsWhitePiece(c) && (c & need) && KindOf(c) != KindKing && IsBlockerAccepted(p, front, bk))
          blockers[count++] = static_cast<uint8_t>(front);
        break;
      }
    }
  if (count == 0) return false;
  TMove moves[MaxMoves];
  const int total = solvers::WhiteMovesOrEvasions(p, moves);
  for (int b = 0; b < count; ++b)
    for (int i = 0; i < total; ++i) {
      if (moves[i].from != blockers[b]) continue;
      TChessboard* child = solvers::ChildOf(p);
      TMove m = moves[i];
      if (!MakeWhiteMove(child, &m) || child->m_nBlackCheck != DoubleCheck) continue;
      if (CountBlackKingFlightSquares(child) < 3) return true;
    }
  return false;
}

namespace {

// The queen on q may move to c without leaving a pin line of its king.
bool IsQueenFreeToMove(const TChessboard* p, int q, int c) {
  const uint8_t wk = p->WhiteKingSquare();
  if (wk >= 64) return true;
  const int vx = FileOf(q) - FileOf(wk), vy = RankOf(q) - RankOf(wk);
  if (!(vx == 0 || vy == 0 || std::abs(vx) == std::abs(vy))) return true;
  if (IsEdgeSquare(q)) {
    const bool sameEdge = (FileOf(q) == FileOf(wk) && (FileOf(q) == 0 || FileOf(q) == 7)) ||
                          (RankOf(q) == RankOf(wk) && (RankOf(q) == 0 || RankOf(q) == 7));
    if (!sameEdge) return true;
  }
  return !FailsPinTest(p, q, c);
}

bool HasQueenDistanceTwoCheckImpl(TChessboard* p, bool strict) {
  const int bk = p->BlackKingSquare();
  if (bk >= 64 || IsEdgeSquare(bk)) return false;
  const int kf = FileOf(bk), kr = RankOf(bk);
  uint8_t queens[10];
  int count = 0;
  if (p->m_aTracked[TrkValid] == 1) {
    if (p->m_aCounts[CntWhiteQueens] && p->m_aTracked[TrkQueen] < 64) queens[count++] = p->m_aTracked[TrkQueen];
  } else {
    for (int s = 0; s < 64 && count < 10; ++s)
      if (p->m_aBoard[s] == WQ) queens[count++] = static_cast<uint8_t>(s);
  }
  static constexpr int dirs[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
  for (int i = 0; i < count; ++i) {
    const int q = queens[i];
    for (const auto& d : dirs) {
      const int cf = kf + 2 * d[0], cr = kr + 2 * d[1];
      if (cf < 0 || cf > 7 || cr < 0 || cr > 7) continue;
      const int g = SquareOf(kf + d[0], kr + d[1]), c = SquareOf(cf, cr), b = SquareOf(kf - d[0], kr - d[1]);
      const int s1 = SquareOf(FileOf(g) + d[1], RankOf(g) + d[0]), s2 = SquareOf(FileOf(g) - d[1], RankOf(g) - d[0]);
      if (p->m_aBoard[g] != Empty || q == c) continue;
      const int dx = FileOf(c) - FileOf(q), dy = RankOf(c) - RankOf(q);
      if (!(dx == 0 || dy == 0 || std::abs(dx) == std::abs(dy))) continue;
      if (IsWhitePiece(p->m_aBoard[c]) || p->m_aBoard[s1] != Empty || p->m_aBoard[s2] != Empty || !IsEmptyBetween(p, q, c))
        continue;
      if (!IsQueenFreeToMove(p, q, c)) continue;
      if (p->m_nWhiteCheck != NoSquare && p->m_nWhiteCheck != c) continue;
      int attacked = 0;
      for (int s : {g, b, s1, s2}) {
        attacked += IsSquareAttackedByWhite(p, FileOf(s), RankOf(s));
        if (strict && attacked) break;
      }
      if (attacked > (strict ? 0 : 1)) continue;
      if (!CanBlackCaptureOnWithout(p, cf, cr, static_cast<uint8_t>(q))) return true;
    }
  }
  return false;
}

}  // namespace

bool HasQueenDistanceTwoCheck(TChessboard* p) { return HasQueenDistanceTwoCheckImpl(p, false); }
bool HasQueenDistanceTwoCheckStrict(TChessboard* p) { return HasQueenDistanceTwoCheckImpl(p, true); }

// White can take the checker on square and then promote a pawn.
bool CanWhiteCaptureCheckerThenPromote(TChessboard* p, uint8_t square) {
  bool pawn = false;
  for (int s = 48; s < 64 && !pawn; ++s) pawn = p->m_aBoard[s] == WP;
  if (!pawn || !solvers::HasBoardStack(p)) return false;
  TMove moves[32];
  const int n = ListWhiteMovesOntoSquareWithKnightPromotion(p, square, moves);
  for (int i = 0; i < n; ++i) {
    TChessboard* child = solvers::ChildOf(p);
    if (MakeWhiteMove(child, &moves[i]) && CanWhitePawnPromote(child)) return true;
  }
  return false;
}

// A white pawn takes a black unit next to the black king and opens a rook's or queen's line
// towards the king.
bool DoesPawnCaptureNearBlackKingOpenLine(TChessboard* p) {
  const uint8_t* n = p->m_aCounts;
  const int bk = p->BlackKingSquare();
  if (bk >= 64 || n[CntWhitePawns] == 0 || n[CntWhiteRooks] + n[CntWhiteQueens] == 0) return false;
  const int kf = FileOf(bk), kr = RankOf(bk);
  for (int df = -1; df <= 1; ++df)
    for (int dr = -1; dr <= 1; ++dr) {
      const int x = kf + df, y = kr + dr;
      if ((df == 0 && dr == 0) || x < 0 || x > 7 || y < 1 || y > 7 || !IsBlackPiece(p->At(x, y))) continue;
      if (!IsSquareAttackedByWhitePawn(p, x, y)) continue;
      for (int side : {-1, 1}) {
        const int px = x + side, py = y - 1;
        if (px < 0 || px > 7 || p->At(px, py) != WP) continue;
        const int pawn = SquareOf(px, py);
        if (IsPinnedAgainstWhiteKing(p, px, py)) {
          const uint8_t wk = p->WhiteKingSquare();
          if (wk >= 64 || !IsSquareBetween(static_cast<uint8_t>(pawn), wk, static_cast<uint8_t>(SquareOf(x, y)))) continue;
        }
        TLiftedManScope lifted(p, static_cast<uint8_t>(pawn));
        // The rooks and queens that see the pawn's square along its rank or file.
        static constexpr int rays[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const auto& r : rays) {
          int lx = px + r[0], ly = py + r[1];
          while (lx >= 0 && lx <= 7 && ly >= 0 && ly <= 7 && p->At(lx, ly) == Empty) lx += r[0], ly += r[1];
          if (lx < 0 || lx > 7 || ly < 0 || ly > 7) continue;
          const PieceCode c = p->At(lx, ly);
          if (!IsWhitePiece(c) || !(c & KindRook) || KindOf(c) == KindKing || (c & KindBishop && KindOf(c) != KindQueen)) continue;
          const int l = SquareOf(lx, ly);
          auto clear = [&](int a, int b) { return a == b || KingDistance(a, b) == 1 || IsEmptyBetween(p, a, b); };
          if (std::abs(lx - kf) <= 1 && ((py > ly && py < kr) || (py < ly && py > kr)) && clear(l, SquareOf(lx, kr)))
            return true;
          if (std::abs(ly - kr) <= 1 && ((px > lx && px < kf) || (px < lx && px > kf)) && clear(l, SquareOf(kf, ly)))
            return true;
        }
      }
    }
  return false;
}

// Unpinned black pieces (not pawns) guarding the squares around the black king, counted per square.
uint8_t CountBlackPieceGuardsAroundBlackKing(const TChessboard* p) {
  const int bk = p->BlackKingSquare();
  if (bk >= 64) return 0;
  int sum = 0;
  for (int df = -1; df <= 1; ++df)
    for (int dr = -1; dr <= 1; ++dr) {
      const int x = FileOf(bk) + df, y = RankOf(bk) + dr;
      if ((df == 0 && dr == 0) || x < 0 || x > 7 || y < 0 || y > 7) continue;
      uint8_t list[32];
      const int k = ListUnpinnedBlackPieceAttackers(p, x, y, list);
      for (int i = 0; i < k; ++i) sum += p->m_aBoard[list[i]] != BP;
    }
  return static_cast<uint8_t>(sum);
}

