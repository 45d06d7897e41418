#include "search/predicates/InPlaceTrials.h"

#include "board/AttackerLists.h"
#include "board/Attacks.h"
#include "search/predicates/CaptureTests.h"
#include "board/KingZone.h"
#include "board/TempMove.h"
#include <cstdlib>
#include "search/moves/Trials.h"
#include "search/predicates/BlackMenNearKing.h"
#include "search/predicates/KingSurroundings.h"
#include "search/predicates/KingZoneMeasures.h"
#include "search/predicates/SafeInterposition.h"
#include "search/predicates/SoleGuards.h"

bool DoesPieceAttackSquareAfterMoveFromTo(TChessboard* p, int target, int attacker, uint8_t from, uint8_t to) {
  return RunInPlaceTrialFromTo(p, from, to, [&](TChessboard* q) { return DoesPieceAttackSquare(q, target, attacker); });
}

bool IsSquareAttackedByBlackAfterMove(TChessboard* p, int file, int rank, const TMove& m) {
  return RunInPlaceTrial(p, m, [&](TChessboard* q) { return IsSquareAttackedByBlack(q, file, rank); });
}

bool IsSquareAttackedByWhiteAfterMoveAndLift(TChessboard* p, uint8_t square, const TMove& m, uint8_t lifted) {
  return RunInPlaceTrial(p, m, [&](TChessboard* q) {
    if (lifted < 64 && q->m_aBoard[lifted] != Empty) {
      TLiftedManScope lift(q, lifted);
      return IsSquareAttackedByWhite(q, FileOf(square), RankOf(square));
    }
    return IsSquareAttackedByWhite(q, FileOf(square), RankOf(square));
  });
}

bool CanBlackGuardSquareAfterMoveFromTo(TChessboard* p, uint8_t square, uint8_t from, uint8_t to) {
  return RunInPlaceTrialFromTo(p, from, to, [&](TChessboard* q) { return CanBlackGuardSquare(q, FileOf(square), RankOf(square)); });
}

uint8_t ListBlackBackRankAttackersAfterMove(TChessboard* p, int file, uint8_t* list, const TMove& m) {
  return RunInPlaceTrial(p, m, [&](TChessboard* q) { return ListUnpinnedBlackAttackers(q, file, 7, list); });
}

uint8_t ListBlackAttackersWithXRaysAfterMove(TChessboard* p, int file, int rank, uint8_t* list, const TMove& m) {
  return RunInPlaceTrial(p, m, [&](TChessboard* q) { return ListBlackAttackersWithXRays(q, file, rank, list); });
}

bool CanBlackKingReachWithinTwoAfterMove(TChessboard* p, uint8_t square, const TMove& m) {
  return RunInPlaceTrial(p, m, [&](TChessboard* q) { return CanBlackKingReachWithinTwo(q, square); });
}

namespace {

// Plays the move on the record, runs test, and writes the record back.
template <typename Test>
auto AfterMove(TChessboard* p, const TMove& move, Test test) {
  return RunInPlaceTrial(p, move, [&](TChessboard*) { return test(); });
}

// The move of the from-and-to members: a promotion makes a queen; the last move's fourth byte stays.
TMove FromTo(const TChessboard* p, uint8_t from, uint8_t to) {
  const bool castling = KindOf(p->m_aBoard[from]) == KindKing && std::abs(int(to) - int(from)) == 2;
  return MakeMove(from, to, castling ? 12 : 0, p->m_LastMove.score);
}

}  // namespace

bool IsUnguardedBlackFigureNextToKingAfterMove(TChessboard* p, const TMove& move) {
  return AfterMove(p, move, [&] {
    const uint8_t bk = p->BlackKingSquare();
    if (bk >= 64) return false;
    for (int df = -1; df <= 1; ++df)
      for (int dr = -1; dr <= 1; ++dr) {
        const int f = FileOf(bk) + df, r = RankOf(bk) + dr;
        if ((!df && !dr) || !IsOnBoard(f, r)) continue;
        const PieceCode c = p->At(f, r);
        if (c != BQ && c != BR && c != BB && c != BN) continue;
        p->m_aBoard[bk] = Empty;
        const bool covered = IsSquareCoveredByWhite(p, f, r);
        p->m_aBoard[bk] = BK;
        if (!covered) return true;
      }
    return false;
  });
}

bool CanBlackGuardSquareSafelyAfterMove(TChessboard* p, uint8_t square, uint8_t from, uint8_t to, uint8_t) {
  return AfterMove(p, FromTo(p, from, to), [&] { return CanBlackGuardSquareSafely(p, FileOf(square), RankOf(square)); });
}

uint8_t CountBlackKingZoneGuardsAfterMove(TChessboard* p, const TMove& move) {
  return AfterMove(p, move, [&] { return CountWhiteFigureGuardsOfBlackKingZone(p); });
}

bool IsSquareAttackedByBlackAfterMoveWithoutFigure(TChessboard* p, int file, int rank, const TMove& move, uint8_t emptied) {
  return AfterMove(p, move, [&] {
    if (emptied < 64) p->m_aBoard[emptied] = Empty;
    return IsSquareAttackedByBlack(p, file, rank);
  });
}

bool IsSoleGuardOfSquareWithout(TChessboard* p, uint8_t target, uint8_t figureSquare, uint8_t emptied) {
  if (emptied >= 64) return IsSoleGuardOfSquare(p, target, figureSquare);
  const PieceCode saved = p->m_aBoard[emptied];
  p->m_aBoard[emptied] = Empty;
  const bool sole = IsSoleGuardOfSquare(p, target, figureSquare);
  p->m_aBoard[emptied] = saved;
  return sole;
}

uint8_t CountWhiteAttacksAroundBlackKingAfterMove(TChessboard* p, const TMove& m) {
  return RunInPlaceTrial(p, m, [](TChessboard* q) { return CountWhiteAttacksAroundBlackKing(q); });
}

uint8_t ListSafeBlackGuardMovesAfterMoveFromTo(TChessboard* p, uint8_t square, uint8_t from, uint8_t to, TMove* list) {
  return RunInPlaceTrialFromTo(p, from, to, [&](TChessboard* q) {
    return ListSafeBlackGuardMoves(q, FileOf(square), RankOf(square), list);
  });
}

uint8_t ListBlackInterpositionsAfterMoveFromTo(TChessboard* p, uint8_t a, uint8_t b, uint8_t from, uint8_t to, TMove* list) {
  return RunInPlaceTrialFromTo(p, from, to, [&](TChessboard* q) { return ListBlackInterpositions(q, a, b, list); });
}

bool HasWeakGuardNextToBlackKingAfterMove(TChessboard* p, int file, int rank, const TMove& m) {
  return RunInPlaceTrial(p, m, [&](TChessboard* q) { return HasWeakGuardNextToBlackKing(q, file, rank); });
}

bool CanBlackFigureReachKingZoneAfterMove(TChessboard* p, int file, int rank, const TMove& m) {
  return RunInPlaceTrial(p, m, [&](TChessboard* q) { return CanBlackFigureReachKingZone(q, file, rank); });
}
