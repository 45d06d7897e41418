#include "search/sorters/PieceTests.h"

#include <cstdlib>

#include "board/AttackerLists.h"
#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/Evasions.h"
#include "board/Legality.h"
#include "board/Move.h"
#include "board/MoveGen.h"
#include "board/TempMove.h"
#include "problems/Problem.h"
#include "problems/WorkArea.h"
#include "search/PositionTests.h"
#include "search/moves/MakeMove.h"
#include "search/moves/MateInOne.h"
#include "search/predicates/EnPrise.h"
#include "search/predicates/KingRoute.h"
#include "search/predicates/PawnRaces.h"
#include "search/predicates/PassThreats.h"

namespace {

// Runs op with the piece on square lifted.
template <typename Op>
auto WithoutPiece(TChessboard* p, uint8_t square, Op op) {
  TLiftedPiece lifted;
  LiftPiece(&lifted, p, square);
  auto answer = op();
  RestoreLiftedPiece(&lifted);
  return answer;
}

// Bishop moves over empty squares from start to target (target may be occupied); 255 none.
uint8_t BishopSteps(const TChessboard* p, int start, int target) {
  uint8_t d[64];
  for (uint8_t& x : d) x = 255;
  int queue[64], head = 0, tail = 0;
  d[start] = 0;
  queue[tail++] = start;
  while (head < tail) {
    const int b = queue[head++];
    if (b == target) return d[b];
    for (int df : {-1, 1})
      for (int dr : {-1, 1})
        for (int f = FileOf(b) + df, r = RankOf(b) + dr; IsOnBoard(f, r); f += df, r += dr) {
          const int s = SquareOf(f, r);
          if (d[s] == 255) {
            d[s] = static_cast<uint8_t>(d[b] + 1);
            if (s == target || p->m_aBoard[s] == Empty) queue[tail++] = s;
          }
          if (p->m_aBoard[s] != Empty) break;
        }
  }
  return d[target];
}

bool HasBlackUnitGoodMove(TChessboard* p, uint8_t square) {
  if (p->m_shPliesLeft == 0) return false;
  TMove moves[PieceMoveCapacity];
  const uint8_t n = GenerateBlackPieceMoves(p, square, moves);
  const bool pawn = p->m_aBoard[square] == BP;
  for (int i = 0; i < n; ++i) {
    TChessboard* child = CopyToChildSlot(p);
    const uint8_t made = MakeBlackMove(child, moves[i], 0);
    if (made == BlackMoveRefused) continue;
    if (made == BlackMoveNoMate) return true;
    if (!pawn && (IsLastMovedFigureHanging(child) || IsMovedBlackPieceEnPrise(child))) continue;
    if (CanWhiteWinBlackQueenOnOpenedDiagonal(child)) continue;
    if (child->m_shPliesLeft >= 1 && IsMateInOne(child)) continue;
    return true;
  }
  return false;
}

}  // namespace

bool HasWhiteSafeSquareInBox(TChessboard* p, int firstFile, int lastFile, int lastRank) {
  const int b = p->BlackKingSquare(), w = p->WhiteKingSquare();
  for (int f = firstFile; f <= lastFile; ++f)
    for (int r = 0; r <= lastRank; ++r) {
      if (!IsOnBoard(f, r) || IsSquareAttackedByBlackPieces(p, f, r)) continue;
      const int s = SquareOf(f, r);
      const int dB = b == NoSquare ? 8 : KingDistance(s, b), dW = w == NoSquare ? 8 : KingDistance(s, w);
      bool safe;
      if (dB <= 1) {
        if (dW <= 1) {
          safe = IsSquareCoveredByWhitePieces(p, f, r);
        } else {
          uint8_t list[AttackerListCapacity];
          const uint8_t n = ListWhiteAttackersWithXRays(p, f, r, list);
          bool direct = false;
          for (int i = 0; i < n; ++i) direct |= (list[i] & (AttackerXRay | AttackerPinned)) == 0;
          safe = n >= 2 && direct;
        }
      } else {
        safe = dW <= 1 || IsSquareCoveredByWhitePieces(p, f, r);
      }
      if (safe) return true;
    }
  return false;
}

uint8_t BishopStepsToBlackKingZone(const TChessboard* p, uint8_t target) {
  const int k = p->BlackKingSquare();
  if (k == NoSquare) return 255;
  int zone[8], n = 0;
  for (int df = -1; df <= 1; ++df)
    for (int dr = -1; dr <= 1; ++dr) {
      if (!df && !dr) continue;
      const int f = FileOf(k) + df, r = RankOf(k) + dr;
      if (!IsOnBoard(f, r)) continue;
      const int s = SquareOf(f, r);
      if (SquareColour(s) != SquareColour(target) || IsBlackPiece(p->m_aBoard[s])) continue;
      zone[n++] = s;
    }
  for (int i = 0; i < n; ++i)
    if (zone[i] == target) return 0;
  for (int i = 0; i < n; ++i) {
    const int s = zone[i];
    if (std::abs(FileOf(s) - FileOf(target)) == std::abs(RankOf(s) - RankOf(target)) && IsPathClear(p, s, target))
      return 1;
  }
  uint8_t best = 255;
  for (int i = 0; i < n; ++i) best = std::min<uint8_t>(best, BishopSteps(p, zone[i], target));
  return best;
}

bool DoesPieceBlockWhiteKingRoute(TChessboard* p, uint8_t square) {
  return WithoutPiece(p, square, [&] { return WhiteKingRouteFirstStep(p) == square; });
}

bool CanWhitePawnPromoteWithoutPiece(TChessboard* p, uint8_t square) {
  return WithoutPiece(p, square, [&] { return CanWhitePawnPromoteInTime(p); });
}

uint8_t BishopStepsToBlackKingZoneWithoutPiece(TChessboard* p, uint8_t lifted, uint8_t target) {
  return WithoutPiece(p, lifted, [&] { return BishopStepsToBlackKingZone(p, target); });
}

bool HasWhiteSafeSquareInBoxWithoutPiece(TChessboard* p, int firstFile, int lastFile, int lastRank, uint8_t lifted) {
  return WithoutPiece(p, lifted, [&] { return HasWhiteSafeSquareInBox(p, firstFile, lastFile, lastRank); });
}

bool FindPieceMoveOpeningKingRoute(TChessboard* p, uint8_t square, TMove* out) {
  TMove moves[PieceMoveCapacity];
  const uint8_t n = GenerateWhitePieceMoves(p, square, moves);
  for (int i = 0; i < n; ++i) {
    TChessboard* child = CopyToChildSlot(p);
    if (!MakeWhiteMove(child, moves[i])) continue;
    if ((WhiteKingRouteFirstStep(child) & 0x80) == 0) {
      *out = moves[i];
      return true;
    }
  }
  return false;
}

bool IsRecentlyPromotedBlackPiece(const TChessboard* p, uint8_t square) {
  if (p->m_shPliesLeft == p->m_shPliesAtRoot &&
      !(p->m_pParent && p->m_pProblem && p->m_pProblem->m_bSearchBelowStart))
    return false;
  int followed = square;
  if (p->m_pParent && p->m_LastMove.to == followed) {
    followed = p->m_LastMove.from;
    if (p->m_pParent->m_aBoard[followed] == BP) return true;
  }
  const TChessboard* at = p;
  for (int i = 0; i < 6; ++i) {
    if (!at->m_pParent || !at->m_pParent->m_pParent) break;
    at = at->m_pParent->m_pParent;
    if (!at->m_pParent) break;
    if (at->m_LastMove.to == followed) {
      followed = at->m_LastMove.from;
      if (at->m_pParent->m_aBoard[followed] == BP) return true;
    }
  }
  return false;
}

bool IsUndefendedGuardFigureNear(const TChessboard* p, uint8_t square) {
  const TSolverWorkArea* wa = p->m_pWorkArea;
  if (!wa) return false;
  for (int i = 0; i < wa->m_nUnblockGuardCount && i < 8; ++i) {
    const uint8_t current = p->m_aUnblockGuards[i];
    if (current == 255 || current >= 64 || KingDistance(current, square) > 1) continue;
    const uint8_t listed = wa->m_aUnblockGuardSquares[i];
    bool selected = false;
    for (int j = 0; j < wa->m_MarkedGuardSquares.m_nCount; ++j) selected |= wa->m_MarkedGuardSquares.m_aSquares[j] == listed;
    if (selected && !IsSquareAttackedByBlack(p, FileOf(current), RankOf(current))) return true;
  }
  return false;
}

bool DoesBlackUnitKeepGoodMove(TChessboard* p, uint8_t square) {
  if (!p->WhiteToMove()) return HasBlackUnitGoodMove(p, square);
  if (p->m_shPliesLeft == 0) return false;
  if (p->m_nWhiteCheck == NoSquare) {
    TChessboard* pass = CopyToChildSlot(p);
    ForceWhitePass(pass);
    return HasBlackUnitGoodMove(pass, square);
  }
  TMove evasions[MaxMoves];
  const uint8_t n = GenerateWhiteEvasions(p, evasions);
  for (int i = 0; i < n; ++i) {
    TChessboard* child = CopyToChildSlot(p);
    if (!MakeWhiteMove(child, evasions[i])) continue;
    if (evasions[i].to == square || !HasBlackUnitGoodMove(child, square)) return false;
  }
  return true;
}

bool HasGoodPawnMoveNextToBlackKing(TChessboard* p) {
  const int k = p->BlackKingSquare();
  if (k == NoSquare) return false;
  for (int df = -1; df <= 1; ++df)
    for (int dr = -1; dr <= 1; ++dr) {
      if (!df && !dr) continue;
      const int f = FileOf(k) + df, r = RankOf(k) + dr;
      if (!IsOnBoard(f, r) || p->At(f, r) != BP) continue;
      if (DoesBlackUnitKeepGoodMove(p, SquareOf(f, r))) return true;
    }
  return false;
}

bool CanWhiteWinSomeBlackUnit(TChessboard* p) {
  if (!p->WhiteToMove()) {
    if (p->m_nBlackCheck != NoSquare || p->m_shPliesLeft == 0) return false;
    TChessboard* pass = CopyToChildSlot(p);
    if (MakeBlackPass(pass) != BlackMoveMade) return false;
    return CanWhiteWinSomeBlackUnit(pass);
  }
  static constexpr struct {
    PieceCode code;
    int counter;
  } kinds[5] = {{BQ, CntBlackQueens}, {BR, CntBlackRooks}, {BB, CntBlackBishops}, {BN, CntBlackKnights}, {BP, CntBlackPawns}};
  for (const auto& kind : kinds) {
    int left = p->m_aCounts[kind.counter];
    for (int s = 0; s < 64 && left > 0; ++s) {
      if (p->m_aBoard[s] != kind.code) continue;
      --left;
      if (CanWhiteWinBlackUnit(p, static_cast<uint8_t>(s))) return true;
    }
  }
  return false;
}
