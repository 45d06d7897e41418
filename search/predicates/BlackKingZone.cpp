#include "search/predicates/BlackKingZone.h"

#include <algorithm>
#include <cstdlib>

#include "board/AttackerLists.h"
#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/FirstAttackers.h"
#include "search/predicates/WhiteLinePieces.h"
#include "search/solvers/SafeCheckProbes.h"

namespace {

constexpr int8_t kKingSteps[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}};

template <class Visit>
void ForKingNeighbours(uint8_t king, Visit visit) {
  if (king >= 64) return;
  for (const auto& d : kKingSteps) {
    const int f = FileOf(king) + d[0], r = RankOf(king) + d[1];
    if (IsOnBoard(f, r) && visit(SquareOf(f, r))) return;
  }
}

void AddOnce(TSquareSet* set, uint8_t s) {
  if (!IsSquareInSet(set, s) && set->m_nCount < TSquareSet::Capacity) AddSquareToSet(set, s);
}

TSquareSet* CollectGuards(const TChessboard* p, TSquareSet* set, bool linesOnly) {
  ClearSquareSet(set);
  ForKingNeighbours(p->BlackKingSquare(), [&](uint8_t t) {
    uint8_t list[AttackerListCapacity];
    const uint8_t n = ListWhiteAttackersWithXRays(p, FileOf(t), RankOf(t), list);
    for (int i = 0; i < n; ++i) {
      if (list[i] & (AttackerPinned | AttackerXRay)) continue;
      const uint8_t s = list[i] & AttackerSquareMask;
      const PieceCode c = p->m_aBoard[s];
      if (linesOnly ? (c != WB && c != WR && c != WQ) : c == WP) continue;
      AddOnce(set, s);
    }
    return false;
  });
  return set;
}

int Unflagged(const uint8_t* list, int n) {
  int k = 0;
  for (int i = 0; i < n; ++i) k += (list[i] & (AttackerPinned | AttackerXRay)) ? 0 : 1;
  return k;
}

}  // namespace

uint8_t CountWhiteUnitsWithinFourOfBlackKing(const TChessboard* p) {
  const uint8_t bk = p->BlackKingSquare();
  if (bk >= 64) return 0;
  int n = 0;
  for (int s = 0; s < 64; ++s) {
    const PieceCode c = p->m_aBoard[s];
    if (IsWhitePiece(c) && c != WP && KingDistance(s, bk) <= 4) ++n;
  }
  return static_cast<uint8_t>(n);
}

uint8_t CountWhitePawnsAroundBlackKingDeep(const TChessboard* p) {
  const uint8_t bk = p->BlackKingSquare();
  if (bk >= 64) return 0;
  const int bx = FileOf(bk), by = RankOf(bk);
  const int lowFile = std::max(bx - 2, 0), highFile = std::min(bx + 2, 7);
  const int lowRank = std::max(by == 4 ? by - 3 : by - 2, 1), highRank = std::min(by + 1, 6);
  int n = 0;
  for (int f = lowFile; f <= highFile; ++f)
    for (int r = lowRank; r <= highRank; ++r) n += p->At(f, r) == WP ? 1 : 0;
  return static_cast<uint8_t>(n);
}

uint8_t CountFreeSquaresAtDistanceTwoFromBlackKing(const TChessboard* p) {
  const uint8_t bk = p->BlackKingSquare();
  if (bk >= 64) return 0;
  int n = 0;
  for (int s = 0; s < 64; ++s)
    if (KingDistance(s, bk) == 2 && !IsBlackPiece(p->m_aBoard[s]) && !IsSquareAttackedByWhite(p, FileOf(s), RankOf(s))) ++n;
  return static_cast<uint8_t>(n);
}

TSquareSet* FindCapturableSoleGuardOfBlackKingZone(TChessboard* p, TSquareSet* set) {
  ClearSquareSet(set);
  const uint8_t bk = p->BlackKingSquare();
  ForKingNeighbours(bk, [&](uint8_t t) {
    uint8_t white[AttackerListCapacity];
    if (ListWhiteAttackersWithXRays(p, FileOf(t), RankOf(t), white) != 1) return false;
    const uint8_t g = white[0] & AttackerSquareMask;
    uint8_t black[AttackerListCapacity];
    const int n = ListBlackAttackersWithXRays(p, FileOf(g), RankOf(g), black);
    bool wins;
    if (KingDistance(g, bk) != 1)
      wins = Unflagged(black, n) >= 1;
    else if (IsSquareAttackedByWhite(p, FileOf(g), RankOf(g)))
      wins = Unflagged(black, n) > 1;
    else
      wins = true;
    if (!wins || (p->m_aBoard[g] == WQ && HasSafeCheckByFigure(p, g))) return false;
    AddSquareToSet(set, g);
    return true;
  });
  return set;
}

TSquareSet* CollectFreeBlackKingZoneGuards(const TChessboard* p, TSquareSet* set) { return CollectGuards(p, set, false); }
TSquareSet* CollectFreeBlackKingZoneLineGuards(const TChessboard* p, TSquareSet* set) { return CollectGuards(p, set, true); }

bool CanBlackCaptureListedPiece(const TChessboard* p, const TSquareSet* set) {
  const uint8_t bk = p->BlackKingSquare();
  for (int i = 0; i < set->m_nCount && i < TSquareSet::Capacity; ++i) {
    const uint8_t s = set->m_aSquares[i];
    uint8_t attacker = NoSquare;
    if (FindUnpinnedBlackPieceAttacker(p, FileOf(s), RankOf(s), &attacker)) return true;
    if (bk < 64 && KingDistance(s, bk) == 1 && !IsSquareAttackedByWhite(p, FileOf(s), RankOf(s))) return true;
  }
  return false;
}

uint8_t CountBlackRooksNearWhiteKing(const TChessboard* p) {
  TSquareSet rooks{};
  ForKingNeighbours(p->WhiteKingSquare(), [&](uint8_t t) {
    uint8_t list[AttackerListCapacity];
    const uint8_t n = ListUnpinnedBlackPieceAttackersWithXRays(p, FileOf(t), RankOf(t), list);
    for (int i = 0; i < n; ++i) {
      const uint8_t s = list[i] & AttackerSquareMask;
      if (p->m_aBoard[s] == BR) AddOnce(&rooks, s);
    }
    return false;
  });
  return rooks.m_nCount;
}

bool IsBlackKingPawnWallOrBishopBlock(TChessboard* p) {
  const uint8_t bk = p->BlackKingSquare();
  if (bk >= 64) return false;
  const int f = FileOf(bk), r = RankOf(bk);
  const auto at = [p](int file, int rank) { return IsOnBoard(file, rank) ? p->At(file, rank) : PieceCode{0xFF}; };
  const auto noBlackPawn = [&](int file, int from, int to) {
    for (int rank = from; rank <= to; ++rank)
      if ((at(file, rank) & ~0x20) == BP) return false;
    return true;
  };
  if (r >= 2 && r <= 5 && f >= 1 && f <= 6 && at(f, r - 1) == WP && at(f, r - 2) == WK && at(f - 1, r) == WP &&
      at(f + 1, r) == WP && at(f - 1, r + 1) == BP && at(f + 1, r + 1) == BP && noBlackPawn(f, r + 1, 6)) {
    if (f >= 2 && f <= 5) return true;
    // On the b- or g-file: the file two away toward the centre is free of black pawns above the
    // king and of white pawns up to its rank.
    const int g = f == 1 ? 3 : 4;
    bool whiteFree = true;
    for (int rank = 1; rank <= r; ++rank) whiteFree = whiteFree && at(g, rank) != WP;
    if (whiteFree && noBlackPawn(g, r + 1, 6)) return true;
  }
  int candidate = -1;
  if (at(f - 1, r) == WB && (f == 7 || at(f + 1, r) == BP)) candidate = SquareOf(f - 1, r);
  if (at(f + 1, r) == WB && (f == 0 || at(f - 1, r) == BP)) candidate = SquareOf(f + 1, r);
  if (at(f, r - 1) == WB && (r == 7 || at(f, r + 1) == BP)) candidate = SquareOf(f, r - 1);
  if (at(f, r + 1) == WB && (r == 0 || at(f, r - 1) == BP)) candidate = SquareOf(f, r + 1);
  const uint8_t wk = p->WhiteKingSquare();
  if (candidate < 0 || wk >= 64 || KingDistance(candidate, wk) != 1) return false;
  return !IsWhiteUnitCapturable(p, static_cast<uint8_t>(candidate));
}
