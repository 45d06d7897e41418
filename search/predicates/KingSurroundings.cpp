#include "search/predicates/KingSurroundings.h"

#include <algorithm>
#include <cstdlib>

#include "board/AttackerLists.h"
#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/FirstAttackers.h"
#include "board/KingZone.h"
#include "board/MoveGen.h"
#include "board/Pins.h"
#include "board/RuleServices.h"
#include "search/moves/GuardingMoves.h"
#include "search/predicates/CaptureTests.h"
#include "search/predicates/TrialMoves.h"

namespace {

bool IsKingStep(int a, int b) {
  return a != b && std::abs(FileOf(a) - FileOf(b)) <= 1 && std::abs(RankOf(a) - RankOf(b)) <= 1;
}

// Calls visit(square) for the on-board neighbours of s, files outer, ranks inner.
template <class Visit>
void ForNeighbours(int s, Visit visit) {
  for (int df = -1; df <= 1; ++df)
    for (int dr = -1; dr <= 1; ++dr) {
      const int f = FileOf(s) + df, r = RankOf(s) + dr;
      if ((df || dr) && IsOnBoard(f, r)) visit(SquareOf(f, r));
    }
}

bool IsEdgeLine(int v) { return v == 0 || v == 7; }

// The black pawn on (px, py) is free to take on the square of its capture in the direction
// side (-1: toward the lower file).
bool IsBlackPawnFreeToTake(const TChessboard* p, int px, int py, int side) {
  const int bx = p->m_nBlackKingFile, by = p->m_nBlackKingRank;
  const int dx = px - bx, dy = py - by;
  if (dx != 0 && dy != 0 && std::abs(dx) != std::abs(dy)) return true;
  const bool pawnOnEdge = SquareRingTable[SquareOf(px, py)] == 0;
  const bool kingOnEdge = IsOnBoard(bx, by) && SquareRingTable[SquareOf(bx, by)] == 0;
  const bool shareEdgeLine = (px == bx && IsEdgeLine(px)) || (py == by && IsEdgeLine(py));
  if (pawnOnEdge && (!kingOnEdge || !shareEdgeLine)) return true;
  // The pawn takes from sx - side toward sx: the pawn on sx - 1 moves by (+1, -1).
  if (side < 0 ? dx == dy : dx == -dy) return true;
  return !IsPinnedAgainstBlackKing(p, px, py);
}

}  // namespace

uint8_t HasBlackKingSingleFlightCorridor(TChessboard* p) {
  const uint8_t king = p->BlackKingSquare();
  if (king >= 64 || p->m_nBlackCheck != NoSquare) return 0;
  int free = 0, flight = -1;
  ForNeighbours(king, [&](int s) {
    if (!IsBlackPiece(p->m_aBoard[s]) && !IsSquareAttackedByWhite(p, FileOf(s), RankOf(s))) {
      ++free;
      flight = s;
    }
  });
  if (free != 1 || CountBlackKingFlightSquaresAt(p, FileOf(flight), RankOf(flight)) != 1) return 0;
  bool seen[64] = {};
  bool moves = false;
  const auto examine = [&](int s) {
    if (moves || seen[s] || !IsBlackPiece(p->m_aBoard[s])) return;
    seen[s] = true;
    TMove list[PieceMoveCapacity];
    moves = GenerateBlackPieceMoves(p, static_cast<uint8_t>(s), list) > 0;
  };
  ForNeighbours(king, examine);
  ForNeighbours(flight, [&](int s) {
    if (s != king) examine(s);
  });
  return moves ? 0 : 1;
}

uint8_t CountWhiteAttacksAroundBlackKing(const TChessboard* p) {
  const uint8_t king = p->BlackKingSquare();
  if (king >= 64) return 0;
  int sum = 0;
  ForNeighbours(king, [&](int s) {
    uint8_t list[AttackerListCapacity];
    sum += ListWhiteAttackersWithXRays(p, FileOf(s), RankOf(s), list);
  });
  return static_cast<uint8_t>(sum);
}

uint8_t CountBlackFiguresAroundBlackKing(const TChessboard* p) {
  const uint8_t king = p->BlackKingSquare();
  if (king >= 64) return 0;
  int n = 0;
  ForNeighbours(king, [&](int s) { n += IsBlackPiece(p->m_aBoard[s]) ? 1 : 0; });
  return static_cast<uint8_t>(n);
}

void AddSecondLineSquaresNextToEdgeSquare(uint8_t s, TSquareSet* set) {
  if (s >= 64 || !set) return;
  const int f = FileOf(s), r = RankOf(s);
  ForNeighbours(s, [&](int n) {
    const bool fileLine = (f == 0 && FileOf(n) == 1) || (f == 7 && FileOf(n) == 6);
    const bool rankLine = (r == 0 && RankOf(n) == 1) || (r == 7 && RankOf(n) == 6);
    if ((fileLine || rankLine) && !IsSquareInSet(set, static_cast<uint8_t>(n)) && set->m_nCount < TSquareSet::Capacity)
      AddSquareToSet(set, static_cast<uint8_t>(n));
  });
}

uint8_t CountSafeBlackPromotionPushes(TChessboard* p) {
  int n = 0;
  for (uint8_t s = 0; s < 64; ++s) {
    if ((p->m_aBoard[s] & ~0x20) != BP) continue;
    if (s >= 16) break;
    if (s < 8 || p->m_aBoard[s] != BP || p->m_aBoard[s - 8] != Empty) continue;
    const bool free = !IsPinnedAgainstBlackKing(p, FileOf(s), RankOf(s)) || p->m_nBlackKingFile == FileOf(s);
    if (free && !CanWhiteCaptureOnWithout(p, FileOf(s), 0, s)) ++n;
  }
  return static_cast<uint8_t>(n);
}

bool HasWeakGuardNextToBlackKing(TChessboard* p, int x, int y) {
  const int bx = p->m_nBlackKingFile, by = p->m_nBlackKingRank;
  const int wx = p->m_nWhiteKingFile, wy = p->m_nWhiteKingRank;
  if (!IsOnBoard(x, y) || !IsOnBoard(bx, by) || y > by || y < by - 2 || std::abs(x - bx) > 2 || y >= 7) return false;
  int candidates[2], count = 0;
  if (x == bx) {
    if (x > 0) candidates[count++] = x - 1;
    if (x < 7) candidates[count++] = x + 1;
  } else {
    candidates[count++] = bx > x ? x + 1 : x - 1;
  }
  const uint8_t lifted = SquareOf(x, y);
  for (int i = 0; i < count; ++i) {
    const int sx = candidates[i], sy = y + 1;
    if (IsBlackPiece(p->At(sx, sy))) continue;
    if (IsSquareCoveredByWhitePiecesIgnoring(p, sx, sy, lifted)) continue;
    if (!IsOnBoard(wx, wy) || std::max(std::abs(sx - wx), std::abs(sy - wy)) > 1) return true;
    if (p->At(sx, y) != WP || sy > 5 || p->m_aCounts[CntBlackPawns] == 0) continue;
    for (int side = -1; side <= 1; side += 2) {
      const int px = sx + side, py = y + 2;
      if (!IsOnBoard(px, py) || (p->At(px, py) & ~0x20) != BP) continue;
      if (IsBlackPawnFreeToTake(p, px, py, side)) return true;
    }
  }
  return false;
}

uint8_t ListSafeBlackGuardMoves(TChessboard* p, int file, int rank, TMove* list) {
  const uint8_t target = SquareOf(file, rank);
  const int bx = p->m_nBlackKingFile, by = p->m_nBlackKingRank;
  int n = 0;
  for (uint8_t s = 0; s < 64; ++s) {
    const PieceCode c = p->m_aBoard[s];
    if (!IsBlackPiece(c) || s == target) continue;
    const int px = FileOf(s), py = RankOf(s);
    bool ask;
    if (c == BK) {
      ask = true;
    } else if (c == BP && px == bx && py > 0 && p->At(px, py - 1) == Empty) {
      ask = true;
    } else if (c == BP && py == by - 1 && px == bx - 1 && py > 0 &&
               (bx == 1 || (px > 0 && IsWhitePiece(p->At(px - 1, py - 1))))) {
      ask = true;
    } else if (c == BP && py == by - 1 && px == bx + 1 && py > 0 &&
               (bx == 6 || (px < 7 && IsWhitePiece(p->At(px + 1, py - 1))))) {
      ask = true;
    } else {
      ask = !IsBlackFigureFrozenByPin(p, px, py);
    }
    if (!ask || n + 27 > MaxMoves) continue;
    n += ListBlackMovesGuardingSquare(p, s, target, list + n);
  }
  const uint8_t whiteKing = p->WhiteKingSquare();
  for (int i = 0; i < n;) {
    const uint8_t from = list[i].from, to = list[i].to;
    bool taken;
    {
      TLiftedManScope lifted(p, from);
      uint8_t attacker = NoSquare;
      taken = FindUnpinnedWhitePieceAttacker(p, FileOf(to), RankOf(to), &attacker);
    }
    if (!taken && whiteKing < 64 && IsKingStep(whiteKing, to)) {
      TLiftedSquareScope emptied(p, from);
      taken = !IsSquareAttackedByBlack(p, FileOf(to), RankOf(to));
    }
    if (taken) {
      for (int j = i; j + 1 < n; ++j) list[j] = list[j + 1];
      --n;
    } else {
      ++i;
    }
  }
  return static_cast<uint8_t>(n);
}
