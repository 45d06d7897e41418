#include "search/predicates/KingZoneMeasures.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>

#include "board/AttackerLists.h"
#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/FirstAttackers.h"
#include "board/Legality.h"
#include "board/LineGeometry.h"
#include "board/Lines.h"
#include "board/RuleServices.h"
#include "board/SquareSets.h"
#include "search/predicates/Mobility.h"

namespace {

// Empties one board byte for the length of a scope.
class TLift {
 public:
  TLift(TChessboard* p, int square) : m_pByte(&p->m_aBoard[square]), m_nSaved(*m_pByte) { *m_pByte = Empty; }
  ~TLift() { *m_pByte = m_nSaved; }
  TLift(const TLift&) = delete;
  TLift& operator=(const TLift&) = delete;

 private:
  PieceCode* m_pByte;
  PieceCode m_nSaved;
};

bool IsWhiteFigure(PieceCode c) {
  return c == WQ || c == WR || c == WB || c == WN;
}

uint8_t SecondRingEscapes(TChessboard* p, int cap) {
  const uint8_t bk = p->BlackKingSquare();
  if (bk >= 64) return 0;
  const int kf = FileOf(bk), kr = RankOf(bk);
  int full = 0, edge = 0;
  for (int df = -2; df <= 2; ++df)
    for (int dr = -2; dr <= 2; ++dr) {
      if (std::abs(df) != 2 && std::abs(dr) != 2) continue;
      const int f = kf + df, r = kr + dr;
      if (!IsOnBoard(f, r)) continue;
      const uint8_t s = static_cast<uint8_t>(SquareOf(f, r));
      if (IsBlackPiece(p->m_aBoard[s]) || IsSquareAttackedByWhite(p, f, r)) continue;
      TSquareSet common;
      const int n = GetCommonNeighbourSquares(bk, s, &common);
      bool through = false;
      for (int i = 0; i < n && !through; ++i) {
        const uint8_t c = common.m_aSquares[i];
        if (IsBlackPiece(p->m_aBoard[c])) continue;
        TLift king(p, bk);
        through = !IsSquareCoveredByWhite(p, FileOf(c), RankOf(c));
      }
      if (!through) continue;
      (IsEdgeSquare(s) ? edge : full) += 1;
      if (full + edge / 2 >= cap) return static_cast<uint8_t>(cap);
    }
  return static_cast<uint8_t>(full + edge / 2);
}

// The set gains square unless it holds it already.
void AddOnce(uint8_t* set, int& n, uint8_t square) {
  for (int i = 0; i < n; ++i)
    if (set[i] == square) return;
  set[n++] = square;
}

uint8_t ZoneGuards(const TChessboard* p, bool pawns) {
  const uint8_t bk = p->BlackKingSquare(), wk = p->WhiteKingSquare();
  if (bk >= 64) return 0;
  uint8_t set[64];
  int n = 0;
  if (wk < 64 && KingDistance(wk, bk) <= 2) set[n++] = wk;
  for (int df = -1; df <= 1; ++df)
    for (int dr = -1; dr <= 1; ++dr) {
      const int f = FileOf(bk) + df, r = RankOf(bk) + dr;
      if ((!df && !dr) || !IsOnBoard(f, r)) continue;
      uint8_t list[AttackerListCapacity];
      const int k = ListWhitePieceAttackers(p, f, r, list);
      for (int i = 0; i < k; ++i) {
        const uint8_t s = list[i] & AttackerSquareMask;
        if (!pawns && p->m_aBoard[s] == WP) continue;
        AddOnce(set, n, s);
      }
    }
  return static_cast<uint8_t>(n);
}

}  // namespace

uint8_t CountBlackKingSecondRingEscapes(TChessboard* p) { return SecondRingEscapes(p, 3); }
uint8_t CountBlackKingSecondRingEscapesUpTo4(TChessboard* p) { return SecondRingEscapes(p, 4); }
uint8_t CountBlackKingSecondRingEscapesUpTo6(TChessboard* p) { return SecondRingEscapes(p, 6); }

int FindMobileBlackUnits(TChessboard* p, uint8_t* unit) {
  int mobile = 0;
  for (int s = 0; s < 64 && mobile < 2; ++s) {
    const PieceCode c = p->m_aBoard[s];
    if (!IsBlackPiece(c) || c == BK) continue;
    const bool moves = c == BP ? CanBlackPawnMove(p, static_cast<uint8_t>(s)) : CanBlackPieceMove(p, FileOf(s), RankOf(s));
    if (!moves) continue;
    ++mobile;
    *unit = static_cast<uint8_t>(s);
  }
  return mobile;
}

bool CanWhiteTakeBlackUnitAtOnce(TChessboard* p, uint8_t unit) {
  const uint8_t wk = p->WhiteKingSquare();
  const uint8_t checker = p->m_nWhiteCheck;
  // The white king takes: the unit stands next to it and Black does not guard it (king lifted).
  auto kingTakes = [&]() {
    if (wk >= 64 || KingDistance(unit, wk) != 1) return false;
    TLift king(p, wk);
    return !IsSquareAttackedByBlack(p, FileOf(unit), RankOf(unit));
  };
  if (checker != NoSquare && unit != checker && (checker == DoubleCheck || !IsSquareBetween(unit, wk, checker)))
    return kingTakes();
  if (kingTakes()) return true;
  uint8_t attacker;
  if (FindUnpinnedWhitePieceAttacker(p, FileOf(unit), RankOf(unit), &attacker)) return true;
  if (p->m_aBoard[unit] == BP && RankOf(unit) == 4 && p->m_pParent && p->WhiteToMove() &&
      p->m_LastMove.to == unit && p->m_LastMove.from == unit + 16) {
    for (const int side : {-1, 1}) {
      const int f = FileOf(unit) + side;
      if (f < 0 || f > 7 || p->At(f, 4) != WP) continue;
      if (!IsWhiteEnPassantIllegal(p, MakeMove(static_cast<uint8_t>(SquareOf(f, 4)), static_cast<uint8_t>(unit + 8))))
        return true;
    }
  }
  return false;
}

bool HasBlackNonKingMove(TChessboard* p) {
  uint8_t unit = NoSquare;
  const int mobile = FindMobileBlackUnits(p, &unit);
  if (mobile != 1) return mobile >= 2;
  return !CanWhiteTakeBlackUnitAtOnce(p, unit);
}

uint8_t CountWhitePawnsNearBlackKing(const TChessboard* p) {
  const uint8_t bk = p->BlackKingSquare();
  if (bk >= 64 || p->m_aCounts[CntWhitePawns] == 0) return 0;
  int n = 0;
  for (int s = 0; s < 64; ++s)
    if (p->m_aBoard[s] == WP && std::abs(FileOf(s) - FileOf(bk)) <= 2 && RankOf(s) <= RankOf(bk) &&
        RankOf(s) >= RankOf(bk) - 2)
      ++n;
  return static_cast<uint8_t>(n);
}

bool DoesWhiteBishopReachBlackKingZone(const TChessboard* p) {
  const int count = p->m_aCounts[CntWhiteBishops];
  if (count == 0) return false;
  if (p->m_aTracked[TrkValid] && count <= 2) {
    for (int i = 0; i < count; ++i) {
      const uint8_t s = p->m_aTracked[TrkBishop1 + i];
      if (s < 64 && DoesWhitePieceReachBlackKingZone(p, FileOf(s), RankOf(s))) return true;
    }
    return false;
  }
  int seen = 0;
  for (int s = 0; s < 64 && seen < count; ++s) {
    if (p->m_aBoard[s] != WB) continue;
    ++seen;
    if (DoesWhitePieceReachBlackKingZone(p, FileOf(s), RankOf(s))) return true;
  }
  return false;
}

uint8_t NearestBlockedBlackPawnDistance(TChessboard* p, uint8_t square) {
  if (p->m_aCounts[CntBlackPawns] == 0) return 255;
  uint8_t result = 255;
  int asked = -1;  // whether Black has a non-king move: -1 not yet asked
  int seen = 0;
  for (int s = 0; s < 64 && seen < p->m_aCounts[CntBlackPawns]; ++s) {
    if (p->m_aBoard[s] != BP) continue;
    ++seen;
    const int d = KingDistance(square, s);
    if (d >= result || s < 8 || !IsBlackPiece(p->m_aBoard[s - 8])) continue;
    if (asked < 0) asked = HasBlackNonKingMove(p) ? 1 : 0;
    if (asked == 1) return 255;
    result = static_cast<uint8_t>(d);
  }
  return result;
}

uint8_t CountWhiteGuardsOfBlackKingZone(const TChessboard* p) { return ZoneGuards(p, true); }
uint8_t CountWhiteFigureGuardsOfBlackKingZone(const TChessboard* p) { return ZoneGuards(p, false); }

uint16_t CountLooseWhiteFiguresNextToBlackKing(const TChessboard* p) {
  const uint8_t bk = p->BlackKingSquare();
  if (bk >= 64) return 0;
  static constexpr int Steps[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}};
  uint8_t figures[8];
  int n = 0;
  for (const auto& st : Steps) {
    const int f = FileOf(bk) + st[0], r = RankOf(bk) + st[1];
    if (IsOnBoard(f, r) && IsWhiteFigure(p->At(f, r))) figures[n++] = static_cast<uint8_t>(SquareOf(f, r));
  }
  if (n < 2) return static_cast<uint16_t>(n);
  int defenders[8];
  uint8_t firstDefender[8];
  uint8_t loose[8];
  int looseCount = 0;
  for (int i = 0; i < n; ++i) {
    uint8_t list[AttackerListCapacity];
    defenders[i] = ListWhiteAttackersFlaggingPins(p, FileOf(figures[i]), RankOf(figures[i]), list);
    firstDefender[i] = defenders[i] ? list[0] : 255;
    if (defenders[i] == 0) AddOnce(loose, looseCount, figures[i]);
  }
  if (looseCount > 0 && looseCount < n) {
    for (bool added = true; added;) {
      added = false;
      for (int i = 0; i < n; ++i) {
        if (defenders[i] != 1) continue;
        bool byLoose = false;
        for (int j = 0; j < looseCount; ++j) byLoose |= loose[j] == firstDefender[i];
        if (!byLoose) continue;
        AddOnce(loose, looseCount, figures[i]);
        defenders[i] = 0;
        added = true;
      }
    }
  }
  return static_cast<uint16_t>(looseCount * 256 + n);
}

uint8_t TestEdgeSquareDiagonalOutlets(const TChessboard* p, uint8_t square) {
  if (square >= 64) return 0;
  static constexpr int Line[8] = {0, 1, 2, 3, 3, 2, 1, 0};
  const int f = FileOf(square), r = RankOf(square);
  if (Line[f] + Line[r] >= 3) return 0;
  const uint8_t wk = p->WhiteKingSquare();
  if (wk < 64 && KingDistance(wk, square) <= 1) return 0;
  for (int df = -1; df <= 1; df += 2)
    for (int dr = -1; dr <= 1; dr += 2) {
      const int x = f + df, y = r + dr;
      if (!IsOnBoard(x, y)) continue;
      if (!IsEdgeSquare(SquareOf(x, y)) && !IsBlackPiece(p->At(x, y))) return 0;
    }
  int count = 1;
  for (int df = -1; df <= 1; df += 2)
    for (int dr = -1; dr <= 1; dr += 2) {
      const int x = f + df, y = r + dr;
      if (!IsOnBoard(x, y) || p->At(x, y) == BP) continue;
      if (++count > 2) return 1;
      for (int ef = -1; ef <= 1; ef += 2)
        for (int er = -1; er <= 1; er += 2) {
          const int u = x + ef, v = y + er;
          if (!IsOnBoard(u, v) || SquareOf(u, v) == square || p->At(u, v) == BP) continue;
          if (++count > 2) return 1;
        }
    }
  return count != 2 ? 1 : 0;
}

bool HasPawnOrWhiteKingAhead(const TChessboard* p, int file, int rank) {
  for (int f = std::max(0, file - 1); f <= std::min(7, file + 1); ++f)
    for (int r = rank + 1; r <= 6; ++r) {
      const PieceCode c = p->At(f, r);
      if (c == WK || c == WP || c == BP) return true;
    }
  return false;
}

uint8_t CountWhiteMinorsReachingBlackKingZone(const TChessboard* p) {
  uint8_t squares[20];
  int n = 0;
  const int bishops = p->m_aCounts[CntWhiteBishops], knights = p->m_aCounts[CntWhiteKnights];
  if (p->m_aTracked[TrkValid]) {
    for (int i = 0; i < std::min(bishops, 2); ++i) squares[n++] = p->m_aTracked[TrkBishop1 + i];
    for (int i = 0; i < std::min(knights, 2); ++i) squares[n++] = p->m_aTracked[TrkKnight1 + i];
  } else {
    for (const PieceCode kind : {WB, WN})
      for (int s = 0; s < 64 && n < 20; ++s)
        if (p->m_aBoard[s] == kind) squares[n++] = static_cast<uint8_t>(s);
  }
  int count = 0;
  for (int i = 0; i < n; ++i)
    if (squares[i] < 64 && DoesWhitePieceReachBlackKingZone(p, FileOf(squares[i]), RankOf(squares[i]))) ++count;
  return static_cast<uint8_t>(count);
}

namespace {

constexpr uint8_t StepsUnknown = 255, StepsUnderWay = 254, StepsNone = 64;

bool IsCentreSquare(int s) { return FileOf(s) >= 2 && FileOf(s) <= 5 && RankOf(s) >= 2 && RankOf(s) <= 5; }

uint8_t StepsToCentre(TChessboard* p, uint8_t a, uint8_t* attacks, uint8_t* results, int d, bool captures) {
  if (!(results[a] & 0x80)) return results[a];
  if (attacks[a] == StepsUnknown) attacks[a] = IsSquareAttackedByWhite(p, FileOf(a), RankOf(a)) ? 1 : 0;
  if (d > 0 && attacks[a]) return StepsNone;
  const PieceCode here = p->m_aBoard[a];
  if (IsCentreSquare(a) && (here == Empty || (captures && d == 1 && IsWhiteFigure(here)))) return 0;
  results[a] = StepsUnderWay;
  int best = StepsNone;
  for (int df = -1; df <= 1; ++df)
    for (int dr = -1; dr <= 1; ++dr) {
      const int f = FileOf(a) + df, r = RankOf(a) + dr;
      if ((!df && !dr) || !IsOnBoard(f, r)) continue;
      const uint8_t s = static_cast<uint8_t>(SquareOf(f, r));
      if (results[s] == StepsUnderWay) continue;
      const PieceCode c = p->m_aBoard[s];
      if (!(c == Empty || (captures && d == 1 && IsWhiteFigure(c)))) continue;
      best = std::min(best, 1 + StepsToCentre(p, s, attacks, results, d + 1, captures));
    }
  results[a] = static_cast<uint8_t>(best);
  return results[a];
}

}  // namespace

uint8_t CountBlackKingStepsToCentre(TChessboard* p, uint8_t square, uint8_t* attacks, uint8_t* results, int depth) {
  return StepsToCentre(p, square, attacks, results, depth, true);
}

uint8_t CountBlackKingStepsToCentreOnFreeSquares(TChessboard* p, uint8_t square, uint8_t* attacks, uint8_t* results,
                                                 int depth) {
  return StepsToCentre(p, square, attacks, results, depth, false);
}

uint8_t GetBlackKingDistanceToCentre(TChessboard* p) {
  const uint8_t bk = p->BlackKingSquare();
  if (bk >= 64) return 6;
  if (IsCentreSquare(bk)) return 0;
  uint8_t attacks[64], results[64];
  std::fill(attacks, attacks + 64, StepsUnknown);
  std::fill(results, results + 64, StepsUnknown);
  TLift king(p, bk);
  attacks[bk] = IsSquareAttackedByWhite(p, FileOf(bk), RankOf(bk)) ? 1 : 0;
  results[bk] = StepsUnderWay;
  int best = StepsNone;
  for (int df = -1; df <= 1; ++df)
    for (int dr = -1; dr <= 1; ++dr) {
      const int f = FileOf(bk) + df, r = RankOf(bk) + dr;
      if ((!df && !dr) || !IsOnBoard(f, r)) continue;
      const uint8_t s = static_cast<uint8_t>(SquareOf(f, r));
      if (results[s] == StepsUnderWay || p->m_aBoard[s] != Empty) continue;
      best = std::min(best, 1 + CountBlackKingStepsToCentre(p, s, attacks, results, 1));
    }
  return static_cast<uint8_t>(std::min(best, 6));
}

uint8_t MeasureBlackKingWayToCentre(TChessboard* p) {
  const uint8_t bk = p->BlackKingSquare();
  if (bk >= 64) return 6;
  uint8_t attacks[64], results[64];
  std::fill(attacks, attacks + 64, StepsUnknown);
  std::fill(results, results + 64, StepsUnknown);
  TLift king(p, bk);
  return static_cast<uint8_t>(std::min<int>(CountBlackKingStepsToCentreOnFreeSquares(p, bk, attacks, results, 0), 6));
}
