#include "board/KingZone.h"

#include <cstdlib>

#include "board/AttackerLists.h"
#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/Blockers.h"
#include "board/RayGeometry.h"
#include "board/LineGeometry.h"

namespace {

bool BlackKingKnown(const TChessboard* p) { return p->m_nBlackKingFile <= 7 && p->m_nBlackKingRank <= 7; }
bool WhiteKingKnown(const TChessboard* p) { return p->m_nWhiteKingFile <= 7 && p->m_nWhiteKingRank <= 7; }

bool FreeForBlackKing(const TChessboard* p, int f, int r) {
  return !IsBlackPiece(p->m_aBoard[SquareOf(f, r)]) && !IsSquareAttackedByWhite(p, f, r);
}
bool FreeForWhiteKing(const TChessboard* p, int f, int r) {
  return !IsWhitePiece(p->m_aBoard[SquareOf(f, r)]) && !IsSquareAttackedByBlack(p, f, r);
}

// Calls visit(file, rank) for the on-board squares at king distance exactly d from (f, r);
// stops early when visit returns true.
template <class Visit>
bool ForRing(int f, int r, int d, Visit visit) {
  for (int x = f - d; x <= f + d; ++x)
    for (int y = r - d; y <= r + d; ++y)
      if ((std::abs(x - f) == d || std::abs(y - r) == d) && IsOnBoard(x, y) && visit(x, y)) return true;
  return false;
}

// Counts the squares of the clamped area whose code passes test.
template <class Test>
int CountArea(const TChessboard* p, int f0, int f1, int r0, int r1, Test test) {
  int n = 0;
  for (int x = f0 < 0 ? 0 : f0; x <= f1 && x <= 7; ++x)
    for (int y = r0 < 0 ? 0 : r0; y <= r1 && y <= 7; ++y)
      if (test(p->m_aBoard[SquareOf(x, y)])) ++n;
  return n;
}

// Lifts a square's byte for the length of a scope.
struct LiftedSquare {
  PieceCode* cell;
  PieceCode saved;
  explicit LiftedSquare(PieceCode* c) : cell(c), saved(*c) { *c = Empty; }
  ~LiftedSquare() { *cell = saved; }
  LiftedSquare(const LiftedSquare&) = delete;
  LiftedSquare& operator=(const LiftedSquare&) = delete;
};

int CountFreeNeighboursAt(const TChessboard* p, int f, int r, int* edges) {
  int n = 0;
  ForRing(f, r, 1, [&](int x, int y) {
    if (FreeForBlackKing(p, x, y)) {
      ++n;
      if (edges && SquareRingTable[SquareOf(x, y)] == 0) ++*edges;
    }
    return false;
  });
  return n;
}

// Adds the squares of the list entries to set, white pawns left out unless withPawns.
void AddAttackers(const TChessboard* p, const uint8_t* list, int n, PieceCode pawn, bool withPawns, TSquareSet* set) {
  for (int i = 0; i < n; ++i) {
    const int s = list[i] & AttackerSquareMask;
    if (!withPawns && p->m_aBoard[s] == pawn) continue;
    AddSquareToSet(set, static_cast<uint8_t>(s));
  }
}

}  // namespace

bool HasBlackKingFlightSquare(TChessboard* p, int f, int r) {
  if (!IsOnBoard(f, r)) return false;
  LiftedSquare lifted(&p->m_aBoard[SquareOf(f, r)]);
  return ForRing(f, r, 1, [&](int x, int y) { return FreeForBlackKing(p, x, y); });
}

uint8_t CountBlackKingFlightSquaresAt(TChessboard* p, int f, int r) {
  if (!IsOnBoard(f, r) || !BlackKingKnown(p)) return 0;
  LiftedSquare lifted(&p->m_aBoard[p->BlackKingSquare()]);
  return static_cast<uint8_t>(CountFreeNeighboursAt(p, f, r, nullptr));
}

uint8_t WeightedBlackKingFlightsAt(TChessboard* p, int f, int r) {
  if (!IsOnBoard(f, r) || !BlackKingKnown(p)) return 0;
  LiftedSquare lifted(&p->m_aBoard[p->BlackKingSquare()]);
  int edges = 0;
  const int n = CountFreeNeighboursAt(p, f, r, &edges);
  return static_cast<uint8_t>(n - edges / 2);
}

uint8_t CountBlackKingFlightSquaresCapped(const TChessboard* p) {
  if (!BlackKingKnown(p)) return 0;
  int n = 0;
  ForRing(p->m_nBlackKingFile, p->m_nBlackKingRank, 1, [&](int x, int y) { return FreeForBlackKing(p, x, y) && ++n == 2; });
  return static_cast<uint8_t>(n);
}

uint8_t CountBlackKingSecondRingSquares(const TChessboard* p) {
  if (!BlackKingKnown(p)) return 0;
  int n = 0;
  ForRing(p->m_nBlackKingFile, p->m_nBlackKingRank, 2, [&](int x, int y) {
    n += FreeForBlackKing(p, x, y);
    return false;
  });
  return static_cast<uint8_t>(n);
}

uint8_t CountBlackKingSecondRingSquaresLifted(TChessboard* p) {
  if (!BlackKingKnown(p)) return 0;
  LiftedSquare lifted(&p->m_aBoard[p->BlackKingSquare()]);
  return CountBlackKingSecondRingSquares(p);
}

uint8_t CountBlackKingSecondRingSquaresCapped(const TChessboard* p) {
  if (!BlackKingKnown(p)) return 0;
  int n = 0;
  ForRing(p->m_nBlackKingFile, p->m_nBlackKingRank, 2, [&](int x, int y) { return FreeForBlackKing(p, x, y) && ++n > 2; });
  return static_cast<uint8_t>(n > 2 ? 3 : n);
}

bool HasBlackKingFlightDownward(TChessboard* p) {
  if (!BlackKingKnown(p) || p->m_nBlackKingRank == 0) return false;
  const int kf = p->m_nBlackKingFile, r = p->m_nBlackKingRank - 1;
  LiftedSquare lifted(&p->m_aBoard[p->BlackKingSquare()]);
  for (int f = kf - 1; f <= kf + 1; ++f)
    if (f >= 0 && f <= 7 && !IsBlackPiece(p->m_aBoard[SquareOf(f, r)]) && !IsSquareCoveredByWhite(p, f, r)) return true;
  return false;
}

uint8_t CountWhiteKingFlightSquares(TChessboard* p) {
  if (!WhiteKingKnown(p)) return 0;
  LiftedSquare lifted(&p->m_aBoard[p->WhiteKingSquare()]);
  return CountWhiteKingFreeNeighbours(p);
}

uint8_t CountWhiteKingFreeNeighbours(const TChessboard* p) {
  if (!WhiteKingKnown(p)) return 0;
  int n = 0;
  ForRing(p->m_nWhiteKingFile, p->m_nWhiteKingRank, 1, [&](int x, int y) {
    n += FreeForWhiteKing(p, x, y);
    return false;
  });
  return static_cast<uint8_t>(n);
}

uint8_t CountBlackPiecesNearBlackKing(const TChessboard* p) {
  if (!BlackKingKnown(p)) return 0;
  const int kf = p->m_nBlackKingFile, kr = p->m_nBlackKingRank;
  return static_cast<uint8_t>(CountArea(p, kf - 2, kf + 2, kr - 2, kr + 2, [](PieceCode c) { return IsBlackPiece(c) && c != BK; }));
}

uint8_t CountWhitePawnsAroundBlackKing(const TChessboard* p) {
  if (!BlackKingKnown(p)) return 0;
  const int kf = p->m_nBlackKingFile, kr = p->m_nBlackKingRank;
  const int r0 = kr - 2 < 1 ? 1 : kr - 2, r1 = kr + 1 > 6 ? 6 : kr + 1;
  return static_cast<uint8_t>(CountArea(p, kf - 2, kf + 2, r0, r1, [](PieceCode c) { return c == WP; }));
}

uint8_t CountWhitePawnsAroundBlackKingWide(const TChessboard* p) {
  if (!BlackKingKnown(p)) return 0;
  const int kf = p->m_nBlackKingFile, kr = p->m_nBlackKingRank;
  const int r0 = kr - 3 < 1 ? 1 : kr - 3, r1 = kr + 1 > 6 ? 6 : kr + 1;
  return static_cast<uint8_t>(CountArea(p, kf - 3, kf + 3, r0, r1, [](PieceCode c) { return c == WP; }));
}

uint8_t CountWhitePiecesNextToBlackKing(const TChessboard* p) {
  if (!BlackKingKnown(p)) return 0;
  const int kf = p->m_nBlackKingFile, kr = p->m_nBlackKingRank;
  return static_cast<uint8_t>(CountArea(p, kf - 1, kf + 1, kr - 1, kr + 1, [](PieceCode c) { return IsWhitePiece(c) && c != WP; }));
}

uint8_t CountWhitePiecesNearBlackKing(const TChessboard* p) {
  if (!BlackKingKnown(p)) return 0;
  const int kf = p->m_nBlackKingFile, kr = p->m_nBlackKingRank;
  return static_cast<uint8_t>(CountArea(p, kf - 2, kf + 2, kr - 2, kr + 2, [](PieceCode c) { return IsWhitePiece(c) && c != WP; }));
}

bool HasBlackPieceNextToBlackKing(const TChessboard* p) {
  if (!BlackKingKnown(p)) return false;
  const int kf = p->m_nBlackKingFile, kr = p->m_nBlackKingRank;
  return CountArea(p, kf - 1, kf + 1, kr - 1, kr + 1, [](PieceCode c) { return IsBlackPiece(c) && c != BK; }) > 0;
}

bool IsSquareSurroundedByBlack(const TChessboard* p, int f, int r, bool kingCounts) {
  if (!IsOnBoard(f, r)) return false;
  return !ForRing(f, r, 1, [&](int x, int y) {
    const PieceCode c = p->m_aBoard[SquareOf(x, y)];
    return !IsBlackPiece(c) || (c == BK && !kingCounts);
  });
}

bool IsSquareEnclosedByBlackPieces(const TChessboard* p, int f, int r) { return IsSquareSurroundedByBlack(p, f, r, false); }

uint8_t CollectBlackKingZoneDefenders(const TChessboard* p, TSquareSet* set) {
  ClearSquareSet(set);
  if (!BlackKingKnown(p)) return 0;
  ForRing(p->m_nBlackKingFile, p->m_nBlackKingRank, 1, [&](int x, int y) {
    uint8_t list[AttackerListCapacity];
    AddAttackers(p, list, ListUnpinnedBlackPieceAttackers(p, x, y, list), BP, false, set);
    return false;
  });
  return set->m_nCount;
}

bool HasBlackPieceGuardingKingZone(const TChessboard* p) {
  if (!BlackKingKnown(p)) return false;
  return ForRing(p->m_nBlackKingFile, p->m_nBlackKingRank, 1, [&](int x, int y) {
    if (IsBlackPiece(p->m_aBoard[SquareOf(x, y)])) return false;
    uint8_t list[AttackerListCapacity];
    const int n = ListUnpinnedBlackPieceAttackers(p, x, y, list);
    for (int i = 0; i < n; ++i)
      if (p->m_aBoard[list[i] & AttackerSquareMask] != BP) return true;
    return false;
  });
}

uint8_t CollectBlackKingZoneGuards(const TChessboard* p, TSquareSet* set) {
  TSquareSet scratch;
  if (!set) set = &scratch;
  ClearSquareSet(set);
  if (!BlackKingKnown(p)) return 0;
  if (WhiteKingKnown(p) && KingDistance(p->WhiteKingSquare(), p->BlackKingSquare()) <= 2) AddSquareToSet(set, p->WhiteKingSquare());
  ForRing(p->m_nBlackKingFile, p->m_nBlackKingRank, 1, [&](int x, int y) {
    uint8_t list[AttackerListCapacity];
    AddAttackers(p, list, ListUnpinnedWhitePieceAttackers(p, x, y, list), WP, true, set);
    return false;
  });
  return set->m_nCount;
}

uint8_t CountBlackKingZoneGuards(const TChessboard* p) {
  if (!BlackKingKnown(p)) return 0;
  bool seen[64] = {};
  int n = 0;
  if (WhiteKingKnown(p) && KingDistance(p->WhiteKingSquare(), p->BlackKingSquare()) <= 2) {
    seen[p->WhiteKingSquare()] = true;
    ++n;
  }
  ForRing(p->m_nBlackKingFile, p->m_nBlackKingRank, 1, [&](int x, int y) {
    uint8_t list[AttackerListCapacity];
    const int count = ListUnpinnedWhitePieceAttackers(p, x, y, list);
    for (int i = 0; i < count; ++i) {
      const int s = list[i] & AttackerSquareMask;
      if (p->m_aBoard[s] == WP || seen[s]) continue;
      seen[s] = true;
      ++n;
    }
    return false;
  });
  return static_cast<uint8_t>(n);
}

uint8_t CollectBlackKingZonePieceGuards(const TChessboard* p, TSquareSet* set) {
  if (!BlackKingKnown(p)) return set->m_nCount;
  ForRing(p->m_nBlackKingFile, p->m_nBlackKingRank, 1, [&](int x, int y) {
    uint8_t list[AttackerListCapacity];
    AddAttackers(p, list, ListUnpinnedWhitePieceAttackers(p, x, y, list), WP, false, set);
    return false;
  });
  return set->m_nCount;
}

bool CanBlackInterpose(const TChessboard* p) {
  const int checker = p->m_nBlackCheck;
  if (checker >= 64 || !BlackKingKnown(p)) return false;
  const int k = p->BlackKingSquare();
  if (KingDistance(checker, k) <= 1) return false;
  if (std::abs(FileOf(checker) - FileOf(k)) * std::abs(RankOf(checker) - RankOf(k)) == 2) return false;
  if (!raygeo::SharesLine(checker, k)) return false;
  const int step = raygeo::Sign(FileOf(checker) - FileOf(k)) + 8 * raygeo::Sign(RankOf(checker) - RankOf(k));
  for (int s = k + step; s != checker; s += step) {
    uint8_t pair[2];
    if (ListBlackBlockersOfSquare(p, FileOf(s), RankOf(s), pair)) return true;
  }
  return false;
}

bool CanBlackKingReachWithinTwo(TChessboard* p, int square) {
  if (square < 0 || square > 63 || !BlackKingKnown(p)) return false;
  const int k = p->BlackKingSquare();
  const int d = KingDistance(k, square);
  if (d > 2) return false;
  if (d <= 1) return true;
  TSquareSet common;
  const int n = GetCommonNeighbourSquares(static_cast<uint8_t>(k), static_cast<uint8_t>(square), &common);
  LiftedSquare lifted(&p->m_aBoard[k]);
  for (int i = 0; i < n; ++i) {
    const int c = common.m_aSquares[i];
    if (!IsBlackPiece(p->m_aBoard[c]) && !IsSquareCoveredByWhite(p, FileOf(c), RankOf(c))) return true;
  }
  return false;
}

bool HasCornerEdgeCluster(const TChessboard*, const uint8_t* squares, int count) {
  const auto isCorner = [](int s) { return s < 64 && IsCornerSquare(s); };
  const auto isNearCorner = [](int s) {
    return s == 8 || s == 1 || s == 6 || s == 15 || s == 48 || s == 57 || s == 62 || s == 55;
  };
  bool corner = false;
  uint64_t nearSquares = 0;
  int nearCount = 0, nearSquare = -1;
  for (int i = 0; i < count; ++i) {
    const int s = squares[i];
    if (s > 63 || SquareRingTable[s] != 0) continue;
    if (isCorner(s)) corner = true;
    if (isNearCorner(s) && !(nearSquares >> s & 1)) {
      nearSquares |= uint64_t{1} << s;
      ++nearCount;
      nearSquare = s;
    }
  }
  if (!corner || nearCount == 0) return false;
  if (nearCount >= 2) return true;
  for (int i = 0; i < count; ++i) {
    const int s = squares[i];
    if (s > 63 || SquareRingTable[s] != 0 || isCorner(s) || s == nearSquare) continue;
    if (KingDistance(s, nearSquare) == 1) return true;
  }
  return false;
}
