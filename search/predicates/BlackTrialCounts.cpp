#include "search/predicates/BlackTrialCounts.h"

#include "board/Evasions.h"
#include "board/Legality.h"
#include "board/HeuristicBits.h"
#include "board/MoveGen.h"
#include "problems/WorkArea.h"
#include "search/moves/MakeMove.h"
#include "search/moves/MateInOne.h"
#include "search/predicates/BlackFigureFreedom.h"
#include "search/predicates/BlackMobilityCounts.h"
#include "search/predicates/EnPrise.h"
#include "search/predicates/FixedBlackMen.h"
#include "search/predicates/LastMovedFigure.h"
#include "search/predicates/SquareReach.h"
#include "search/predicates/TrialMoves.h"
#include "search/solvers/SmallDepthSolvers.h"

namespace {

using blackscan::TMen;

// SingleManSafe and SingleManSafeOrPush hand the man to the single-man tests, which play the
// moves themselves.
enum class TTrial : uint8_t { NoMateInOne, NoShortMate, Safe, NoLoss, NoMateNoLoss, SingleManSafe, SingleManSafeOrPush, SingleManTolerant };
enum class TOutcome : uint8_t { None, Counts, Half };

struct TMember {
  TMen men;
  bool legalOnly;
  TTrial trial;
  int limit;  // 0: none
  bool halfCredits;
  bool record;
  bool skipFixed = false;  // guards of SH_DONTLETFIGUREUNBLOCK (unless exempt) and fixed men
};

// A man the unfixed-defender count leaves out before generating anything.
bool IsExcludedDefender(const TChessboard* p, uint8_t s) {
  if (p->m_nHeur & SH_DONTLETFIGUREUNBLOCK) {
    const TSolverWorkArea* wa = p->m_pWorkArea;
    bool exempt = false;
    if (wa) {
      const int n = wa->m_ExemptGuardSquares.m_nCount < TSquareSet::Capacity ? wa->m_ExemptGuardSquares.m_nCount
                                                                              : TSquareSet::Capacity;
      for (int i = 0; i < n; ++i) exempt = exempt || wa->m_ExemptGuardSquares.m_aSquares[i] == s;
    }
    for (uint8_t g : p->m_aUnblockGuards)
      if (g == s && !exempt) return true;
  }
  return IsBlackManFixed(p, s);
}

// Tries the man's moves in generated order until one settles him.
TOutcome TryMan(TChessboard* p, uint8_t s, const TMember& m) {
  if (m.trial == TTrial::SingleManSafe) return HasBlackManSafeMove(p, s, true) ? TOutcome::Counts : TOutcome::None;
  if (m.trial == TTrial::SingleManTolerant)
    return HasBlackManSafeMoveTolerant(p, s, true) ? TOutcome::Counts : TOutcome::None;
  if (m.trial == TTrial::SingleManSafeOrPush)
    return HasBlackManSafeMoveIgnoringEnPrise(p, s, false) ? TOutcome::Counts : TOutcome::None;
  TMove moves[PieceMoveCapacity];
  uint8_t n = GenerateBlackPieceMoves(p, s, moves);
  if (m.legalOnly) n = FilterLegalBlackMoves(p, moves, n);
  bool hanging = false;
  for (int i = 0; i < n; ++i) {
    TChessboard* child = CopyToChildSlot(p);
    const uint8_t made = MakeBlackMove(child, moves[i], 0);
    if (made == 0) continue;
    if (made == 255) return m.halfCredits ? TOutcome::Half : TOutcome::Counts;
    switch (m.trial) {
      case TTrial::NoMateInOne:
        if (!IsMateInOne(child)) return TOutcome::Counts;
        break;
      case TTrial::NoShortMate:
        if (!FindMateInFewMovesDeep(child)) return TOutcome::Counts;
        break;
      case TTrial::Safe:
        if (!IsLastMovedFigureHanging(child) && !CanWhiteWinBlackQueenOnOpenedDiagonal(child) &&
            !IsMovedBlackPieceEnPrise(child) && !IsMateInOne(child))
          return TOutcome::Counts;
        break;
      case TTrial::NoLoss:
        if (!IsLastMovedFigureHanging(child)) return TOutcome::Counts;
        hanging = true;
        break;
      case TTrial::SingleManSafe:
      case TTrial::SingleManSafeOrPush:
      case TTrial::SingleManTolerant:
        break;
      case TTrial::NoMateNoLoss:
        if (IsMateInOne(child)) break;
        if (!IsLastMovedFigureHanging(child)) return TOutcome::Counts;
        hanging = true;
        break;
    }
  }
  return hanging && m.halfCredits ? TOutcome::Half : TOutcome::None;
}

uint8_t TrialScan(TChessboard* p, const TMember& m, TSquareSet* set) {
  if (p->WhiteToMove()) return TrialScan(PassOnChildCopyInCheck(p), m, set);
  const uint8_t credit = blackscan::CheckerCreditSquare(p);
  int count = 0;
  bool halfKept = false;
  for (uint8_t s = 0; s < 64; ++s) {
    const PieceCode c = p->m_aBoard[s];
    if (!IsBlackPiece(c) || !blackscan::IsInSet(c, m.men)) continue;
    TOutcome outcome;
    if (s == credit)
      outcome = TOutcome::Counts;
    else if (m.skipFixed && IsExcludedDefender(p, s))
      continue;
    else if (credit != NoSquare)
      outcome = blackscan::IsBlackManMobile(p, s, m.trial == TTrial::SingleManSafe || m.trial == TTrial::SingleManTolerant) ? TOutcome::Counts : TOutcome::None;
    else
      outcome = TryMan(p, s, m);
    if (outcome == TOutcome::Half) {
      if (!halfKept) {
        halfKept = true;
        continue;
      }
      outcome = TOutcome::Counts;
    }
    if (outcome != TOutcome::Counts) continue;
    blackscan::AddOnce(set, s);
    if (m.record && p->m_pWorkArea) p->m_pWorkArea->m_nLastDefendingBlackSquare = s;
    if (++count == m.limit) break;
  }
  return static_cast<uint8_t>(count);
}

}  // namespace

uint8_t HasBlackFigureWithSafeMove(TChessboard* p) {
  return TrialScan(p, {TMen::NonKing, false, TTrial::Safe, 1, false, false}, nullptr);
}
uint8_t CountBlackDefendingPieces(TChessboard* p) {
  return TrialScan(p, {TMen::Figures, true, TTrial::NoMateInOne, 127, false, false}, nullptr);
}
uint8_t HasBlackDefendingPiece(TChessboard* p) {
  return TrialScan(p, {TMen::Figures, true, TTrial::NoMateInOne, 1, false, false}, nullptr);
}
uint8_t CountBlackDefendingNonPawns(TChessboard* p) {
  return TrialScan(p, {TMen::NonPawn, true, TTrial::NoMateInOne, 2, false, false}, nullptr);
}
uint8_t CountAndRecordBlackDefendingNonPawns(TChessboard* p) {
  return TrialScan(p, {TMen::NonPawn, true, TTrial::NoMateInOne, 2, false, true}, nullptr);
}
uint8_t ListBlackDefendingMen(TChessboard* p, TSquareSet* set) {
  return TrialScan(p, {TMen::All, false, TTrial::NoMateInOne, 0, false, false}, set);
}
uint8_t HasBlackPieceRefutingShortMate(TChessboard* p) {
  return TrialScan(p, {TMen::Figures, true, TTrial::NoShortMate, 1, false, false}, nullptr);
}
uint8_t HasBlackPieceMovingWithoutLoss(TChessboard* p) {
  return TrialScan(p, {TMen::Figures, true, TTrial::NoLoss, 1, true, false}, nullptr);
}
uint8_t CountBlackNonPawnsMovingWithoutLoss(TChessboard* p) {
  return TrialScan(p, {TMen::NonPawn, true, TTrial::NoMateNoLoss, 3, true, false}, nullptr);
}
uint8_t CountUnfixedBlackDefenders(TChessboard* p) {
  return TrialScan(p, {TMen::NonPawn, true, TTrial::NoMateInOne, 127, false, false, true}, nullptr);
}
uint8_t ListBlackMenWithSafeMove(TChessboard* p, TSquareSet* set) {
  return TrialScan(p, {TMen::All, false, TTrial::SingleManSafe, 0, false, false}, set);
}
uint8_t ListBlackMenWithSafeMoveOrPush(TChessboard* p, TSquareSet* set) {
  return TrialScan(p, {TMen::All, false, TTrial::SingleManSafeOrPush, 0, false, false}, set);
}
uint8_t CountBlackMenWithTolerantSafeMove(TChessboard* p) {
  return TrialScan(p, {TMen::All, false, TTrial::SingleManTolerant, 0, false, false}, nullptr);
}

uint8_t ListBlackMenWithUnrefutedMove(TChessboard* p, TSquareSet* set) {
  TMove evasions[MaxMoves];
  const bool check = p->m_nBlackCheck != NoSquare;
  const uint8_t evasionCount = check ? GenerateBlackEvasions(p, evasions) : 0;
  uint8_t found = 0;
  for (uint8_t s = 0; s < 64; ++s) {
    if (!IsBlackPiece(p->m_aBoard[s])) continue;
    TMove own[PieceMoveCapacity];
    uint8_t n = 0;
    if (check) {
      for (uint8_t i = 0; i < evasionCount && n < PieceMoveCapacity; ++i)
        if (evasions[i].from == s) own[n++] = evasions[i];
    } else {
      n = GenerateBlackPieceMoves(p, s, own);
    }
    for (uint8_t i = 0; i < n; ++i) {
      TChessboard* child = CopyToChildSlot(p);
      const uint8_t made = MakeBlackMove(child, own[i]);
      if (made == BlackMoveRefused) continue;
      if (made == BlackMoveNoMate || !IsMateInOne(child)) {
        if (set) AddSquareToSet(set, s);
        ++found;
        break;
      }
    }
  }
  return found;
}
