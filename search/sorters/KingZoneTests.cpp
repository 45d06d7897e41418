#include "search/sorters/KingZoneTests.h"

#include <algorithm>
#include <cstdlib>

#include "board/AttackerLists.h"
#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/Evasions.h"
#include "board/FirstAttackers.h"
#include "board/KingZone.h"
#include "board/Legality.h"
#include "board/LineGeometry.h"
#include "board/Move.h"
#include "board/MoveGen.h"
#include "board/Pins.h"
#include "board/TempMove.h"
#include "search/PositionTests.h"
#include "search/moves/MakeMove.h"

namespace {

template <typename Count>
uint8_t SumBox(const TChessboard* p, int radius, Count count) {
  const int k = p->BlackKingSquare();
  if (k == NoSquare) return 0;
  uint8_t sum = 0;
  for (int df = -radius; df <= radius; ++df)
    for (int dr = -radius; dr <= radius; ++dr) {
      const int f = FileOf(k) + df, r = RankOf(k) + dr;
      if ((!df && !dr) || !IsOnBoard(f, r)) continue;
      sum = static_cast<uint8_t>(sum + count(f, r));
    }
  return sum;
}

bool IsKingStep(int a, int b) { return a != b && KingDistance(a, b) == 1; }

bool PinPossible(int s, int k) {
  const int f = FileOf(s), r = RankOf(s);
  if (f != 0 && f != 7 && r != 0 && r != 7) return true;
  return ((f == 0 || f == 7) && FileOf(k) == f) || ((r == 0 || r == 7) && RankOf(k) == r);
}

}  // namespace

uint8_t SumWhiteAttacksAroundBlackKing(const TChessboard* p) {
  return SumBox(p, 1, [&](int f, int r) {
    uint8_t list[AttackerListCapacity];
    return ListUnpinnedWhiteAttackersWithXRays(p, f, r, list);
  });
}

uint8_t SumWhiteAttacksAroundBlackKingInner(const TChessboard* p) {
  return SumBox(p, 1, [&](int f, int r) -> int {
    uint8_t list[AttackerListCapacity];
    const int n = ListUnpinnedWhiteAttackersWithXRays(p, f, r, list);
    return (n >= 2 || SquareRingTable[SquareOf(f, r)] != 0) ? n : 0;
  });
}

uint8_t SumBlackDefendersNearBlackKing(const TChessboard* p) {
  return SumBox(p, 2, [&](int f, int r) {
    uint8_t list[AttackerListCapacity];
    return ListUnpinnedBlackPieceAttackers(p, f, r, list);
  });
}

uint8_t SumWhitePieceAttacksNearBlackKing(const TChessboard* p) {
  return SumBox(p, 2, [&](int f, int r) {
    uint8_t list[AttackerListCapacity];
    return ListUnpinnedWhitePieceAttackers(p, f, r, list);
  });
}

uint8_t HasBlackKingRoomyStepTowards(TChessboard* p, uint8_t q) {
  const int k = p->BlackKingSquare();
  if (k == NoSquare) return 0;
  const int d = KingDistance(q, k);
  if (d > 2) return 0;
  if (d < 2) return 1;
  TSquareSet common{};
  GetCommonNeighbourSquares(q, static_cast<uint8_t>(k), &common);
  for (int i = 0; i < common.m_nCount; ++i) {
    const int s = common.m_aSquares[i];
    if (IsBlackPiece(p->m_aBoard[s])) continue;
    if (CountBlackKingFlightSquaresAt(p, FileOf(s), RankOf(s)) > 1) return 1;
  }
  return 0;
}

uint8_t FindBlackKingStepTowards(TChessboard* p, uint8_t q) {
  const int k = p->BlackKingSquare();
  if (k == NoSquare) return NoSquare;
  const int d = KingDistance(q, k);
  if (d > 2) return NoSquare;
  if (d < 2) return static_cast<uint8_t>(k);
  TSquareSet common{};
  GetCommonNeighbourSquares(q, static_cast<uint8_t>(k), &common);
  for (int i = 0; i < common.m_nCount; ++i) {
    const int s = common.m_aSquares[i];
    if (IsBlackPiece(p->m_aBoard[s])) continue;
    if (!IsSquareCoveredByWhiteIgnoring(p, FileOf(s), RankOf(s), k)) return static_cast<uint8_t>(s);
  }
  return NoSquare;
}

uint8_t CountBlackPawnsNearSquare(const PieceCode* board, uint8_t q) {
  uint8_t n = 0;
  for (int r = std::max(0, RankOf(q) - 2); r <= std::min(7, RankOf(q) + 2); ++r)
    for (int f = std::max(0, FileOf(q) - 2); f <= std::min(7, FileOf(q) + 2); ++f) n += board[SquareOf(f, r)] == BP;
  return n;
}

uint8_t GetBlackKingEdge(const TChessboard* p) {
  const int k = p->BlackKingSquare();
  if (k == NoSquare) return 255;
  const int f = FileOf(k), r = RankOf(k);
  const int ef = LineRingTable[f], er = LineRingTable[r];
  const int ring = std::min(ef, er);
  if (ring > 1) return 255;
  if (ef == ring && er == ring) return 255;  // a corner, or b2, g2, b7, g7
  if (ef == ring) return f < 4 ? 1 : 3;
  return r < 4 ? 0 : 2;
}

uint8_t IsSquareAwayAlongBlackKingEdge(const TChessboard* p, uint8_t q, int limit) {
  const uint8_t edge = GetBlackKingEdge(p);
  if (edge == 255) return 255;
  const int k = p->BlackKingSquare();
  const int diff = (edge == 1 || edge == 3) ? std::abs(RankOf(q) - RankOf(k)) : std::abs(FileOf(q) - FileOf(k));
  return diff > limit ? 1 : 0;
}

uint8_t IsAreaCoveredByWhite(TChessboard* p, int firstFile, int lastFile, int lastRank, uint8_t lifted) {
  TLiftedPiece record;
  LiftPiece(&record, p, lifted);
  uint8_t answer = 0;
  for (int f = firstFile; f <= lastFile && !answer; ++f)
    for (int r = 0; r <= lastRank && !answer; ++r)
      if (IsOnBoard(f, r) && IsSquareCoveredByWhite(p, f, r)) answer = 1;
  RestoreLiftedPiece(&record);
  return answer;
}

uint8_t DoesQueenCutOffBlackKing(const TChessboard* p, uint8_t q) {
  const int k = p->BlackKingSquare();
  if (k == NoSquare || KingDistance(q, k) <= 1 || !p->m_aCounts[CntWhiteQueens] || p->m_aTracked[TrkValid] != 1) return 0;
  const int queen = p->m_aTracked[TrkQueen];
  if (queen >= 64) return 0;
  const int qf = FileOf(queen), qr = RankOf(queen);
  const int lo = std::min(FileOf(q), FileOf(k)), hi = std::max(FileOf(q), FileOf(k));
  if (hi - lo > 1 && qf > lo && qf < hi) {
    bool empty = true;
    for (int r = 1; r <= 6 && empty; ++r)
      if (r != qr && p->At(qf, r) != Empty) empty = false;
    if (empty) return 1;
  }
  const int dr = std::abs(RankOf(q) - RankOf(k));
  if (dr <= (p->WhiteToMove() ? 2 : 3)) return 0;
  const int rlo = std::min(RankOf(q), RankOf(k)), rhi = std::max(RankOf(q), RankOf(k));
  if (!(qr > rlo && qr < rhi)) return 0;
  for (int f = 1; f <= 6; ++f)
    if (f != qf && p->At(f, qr) != Empty) return 0;
  return 1;
}

uint8_t HasBishopFreeDiagonalStep(const TChessboard* p, uint8_t b) {
  const bool white = p->m_aBoard[b] == WB;
  const int king = white ? p->WhiteKingSquare() : p->BlackKingSquare();
  for (int df : {-1, 1})
    for (int dr : {-1, 1}) {
      const int f = FileOf(b) + df, r = RankOf(b) + dr;
      if (!IsOnBoard(f, r)) continue;
      const int s = SquareOf(f, r);
      if (SquareRingTable[s] == 0) continue;
      const PieceCode c = p->m_aBoard[s];
      if (white ? IsWhitePiece(c) : IsBlackPiece(c)) continue;
      if (king != NoSquare && AreOnOneLine(king, b) && PinPossible(b, king)) {
        const bool staysOnLine = AreOnOneLine(king, s) && (IsSquareBetween(b, static_cast<uint8_t>(king), static_cast<uint8_t>(s)) ||
                                                             IsSquareBetween(static_cast<uint8_t>(s), static_cast<uint8_t>(king), b));
        if (!staysOnLine && (white ? IsPinnedAgainstWhiteKing(p, FileOf(b), RankOf(b))
                                   : IsPinnedAgainstBlackKing(p, FileOf(b), RankOf(b))))
          continue;
      }
      return 1;
    }
  return 0;
}

uint8_t DoesPiecePinBlackPiece(const TChessboard* p, uint8_t s) {
  const int k = p->BlackKingSquare();
  if (k == NoSquare || !AreOnOneLine(k, s)) return 0;
  const bool straight = FileOf(s) == FileOf(k) || RankOf(s) == RankOf(k);
  const PieceCode c = p->m_aBoard[s];
  if (straight ? !IsWhiteLineMover(c) : !IsWhiteDiagonalMover(c)) return 0;
  const int df = Sign(FileOf(k) - FileOf(s)), dr = Sign(RankOf(k) - RankOf(s));
  int pinned = -1;
  for (int f = FileOf(s) + df, r = RankOf(s) + dr; SquareOf(f, r) != k; f += df, r += dr) {
    const PieceCode x = p->At(f, r);
    if (x == Empty) continue;
    if (pinned >= 0) return 0;
    if (!IsBlackPiece(x) || x == BP) return 0;
    if (straight ? IsBlackLineMover(x) : IsBlackDiagonalMover(x)) return 0;
    pinned = SquareOf(f, r);
  }
  return pinned >= 0 ? 1 : 0;
}

uint8_t DoesCheckDriveKingToEdge(TChessboard* p) {
  const uint8_t check = p->m_nBlackCheck;
  if (check == NoSquare) return 0;
  const int k = p->BlackKingSquare();
  if (k == NoSquare || p->m_shPliesLeft == 0) return 0;
  if (check < 64) {
    if (IsKingStep(k, check) && !IsSquareCoveredByWhiteIgnoring(p, FileOf(check), RankOf(check), k)) return 0;
    uint8_t attacker;
    if (FindUnpinnedBlackPieceAttacker(p, FileOf(check), RankOf(check), &attacker)) return 0;
    if (p->m_aBoard[check] == WP && RankOf(check) == 3 && p->m_LastMove.to == check && p->m_LastMove.from + 16 == check)
      for (int side = -1; side <= 1; side += 2) {
        const int f = FileOf(check) + side;
        if (f < 0 || f > 7 || p->At(f, 3) != BP) continue;
        if (!IsBlackEnPassantIllegal(p, MakeMove(SquareOf(f, 3), static_cast<uint8_t>(check - 8), 0, 0))) return 0;
      }
  }
  TMove evasions[MaxMoves];
  uint8_t n = GenerateBlackEvasions(p, evasions);
  n = FilterLegalBlackMoves(p, evasions, n);
  const int e = SquareRingTable[k];
  for (int i = 0; i < n; ++i) {
    const TMove& m = evasions[i];
    if (m.from != k) return 0;
    if (SquareRingTable[m.to] < e) continue;
    TChessboard* child = CopyToChildSlot(p);
    const uint8_t made = MakeBlackMove(child, m, 0);
    if (made == BlackMoveNoMate) return 0;
    if (made == BlackMoveMade && !HasShortForcedMate(child)) return 0;
  }
  return 1;
}
