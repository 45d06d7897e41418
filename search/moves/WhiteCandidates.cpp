#include "search/moves/WhiteCandidates.h"

#include "board/CheckingMoves.h"
#include "board/KingFlight.h"
#include "board/Legality.h"
#include "problems/WorkArea.h"
#include "search/moves/CandidateCategories.h"
#include "search/moves/CandidateMoves.h"
#include "search/predicates/EnPrise.h"
#include "search/predicates/PassThreats.h"

namespace {

// One routine serves the builders and the first-hit members: with firstHit, each leading step
// starts from an empty list and a step that finds a move ends the search, and the costly
// categories stop at their first move.
uint8_t Candidates(TChessboard* p, TMove* list, uint8_t flag, uint8_t stage, CandidateVariant variant, bool root,
                   bool firstHit) {
  const bool other = variant == CandidateVariant::OtherHeuristics;
  uint8_t n = 0;
  // A leading step's result: true when the first-hit search is done.
  auto lead = [&](uint8_t count) {
    if (firstHit) {
      if (count) {
        n = count;
        return true;
      }
      n = 0;
      return false;
    }
    n = count;
    return false;
  };
  auto from = [&]() -> uint8_t { return firstHit ? 0 : n; };

  const bool inCheck = p->m_nWhiteCheck != NoSquare;
  const uint8_t whiteQueens = p->m_aCounts[CntWhiteQueens];
  const bool promotionRule =
      whiteQueens == 0 || (whiteQueens == 1 && p->m_aCounts[CntWhiteRooks] + p->m_aCounts[CntWhiteBishops] +
                                                       p->m_aCounts[CntWhiteKnights] <=
                                                   2);

  if (stage <= 2) {
    // Checks.
    uint8_t checks = GenerateWhiteCheckingMoves(p, list);
    if (checks) checks = FilterLegalWhiteMoves(p, list, checks);
    if (lead(checks)) return n;
    if (stage == 0) {
      if (whiteQueens >= 2) n = AppendQueenAndCheckerCaptures(p, n, list, firstHit);
      return AppendSortIndicationMove(p, list, n);
    }
    if (CountBlackKingFlightSquares(p) <= 2 && lead(CollectWhitePawnMovesFromSixthRank(p, from(), list))) return n;
    if (inCheck && lead(AddLegalWhiteEvasions(p, from(), list))) return n;
    if (lead(AppendQuietMateThreats(p, from(), list, QuietThreatMoves::Captures, firstHit))) return n;
    if (stage == 2 && lead(AppendQuietMateThreats(p, from(), list, QuietThreatMoves::Pawns, firstHit))) return n;
    if (lead(AppendQuietMateThreats(p, from(), list, QuietThreatMoves::Bishops, firstHit))) return n;
    if (inCheck) {
      const TChessboard* parent = p->m_pParent;
      bool attack = !parent || !parent->m_pParent || parent->m_pParent->m_nWhiteCheck == NoSquare;
      if (!attack) {
        const uint8_t checker = p->m_nWhiteCheck;
        attack = checker == p->m_LastMove.to && checker < 64 && p->m_aBoard[checker] != BP &&
                 IsMovedBlackPieceEnPrise(p) && !DoesEveryWhiteMoveOntoSquareStalemate(p, checker);
      }
      if (attack && lead(AppendMatingAttackMoves(p, from(), list, 3, false, false))) return n;
    }
    if (flag) n = AppendMatingAttackMoves(p, n, list, 6, other, firstHit);
    if (whiteQueens >= 2) n = AppendQueenAndCheckerCaptures(p, n, list, firstHit);
    if (promotionRule) n = AppendPawnPromotions(p, n, list);
    return AppendSortIndicationMove(p, list, n);
  }

  // Stages 3 to 9.
  if (CountBlackKingFlightSquares(p) <= 2 && lead(CollectWhitePawnMovesFromSixthRank(p, 0, list))) return n;
  if (inCheck && lead(AddLegalWhiteEvasions(p, from(), list))) return n;
  uint8_t attackStage = stage;
  if (stage == 5 && p->m_shPliesAtRoot >= 23 && p->m_shPliesLeft + 5 >= p->m_shPliesAtRoot) attackStage = 6;
  if (lead(AppendMatingAttackMoves(p, from(), list, attackStage, other, firstHit))) return n;
  if (lead(AddWhiteDiscoveredChecks(p, from(), list))) return n;
  if (lead(AppendBlackQueenCaptures(p, from(), list))) return n;
  const TChessboard* parent = p->m_pParent;
  if (parent && parent->m_pParent &&
      KindOf(parent->m_pParent->m_aBoard[parent->m_LastMove.to & 63]) == KindQueen &&
      lead(AppendAdvancedPawnMoves(p, from(), list, stage)))
    return n;
  if (root && lead(AddWhiteInterferenceMoves(p, from(), list))) return n;
  if (whiteQueens >= 2) n = AppendQueenAndCheckerCaptures(p, n, list, firstHit);
  if (stage >= 5 && p->m_pWorkArea && p->m_pWorkArea->m_bAddCapturesNearBlackKing)
    n = AppendCapturesNearBlackKing(p, n, list);
  if (promotionRule) n = AppendPawnPromotions(p, n, list);
  return AppendSortIndicationMove(p, list, n);
}

}  // namespace

uint8_t GenerateWhiteCandidatesAtStage(TChessboard* p, TMove* moves, uint8_t flag, uint8_t stage,
                                       CandidateVariant variant, bool root) {
  if (stage > 9) return 0;
  const uint8_t n = Candidates(p, moves, flag, stage, variant, root && stage >= 3, false);
  // The generators leave the fourth byte alone: every listed move carries 0 there.
  for (int i = 0; i < n; ++i) moves[i].score = 0;
  return n;
}

uint8_t FindFirstWhiteCandidateAtStage(TChessboard* p, TMove* moves, uint8_t flag, uint8_t stage,
                                       CandidateVariant variant, bool root) {
  if (stage > 9) return 0;
  return Candidates(p, moves, flag, stage, variant, root && stage >= 3, true);
}

uint8_t GenerateWhiteCandidates(TChessboard* p, uint8_t stage, TMove* moves, uint8_t flag, CandidateVariant variant) {
  if (stage > 12) return 0;
  if (stage > 9) stage = 9;
  return GenerateWhiteCandidatesAtStage(p, moves, flag, stage, variant, false);
}

CandidateVariant CandidateVariantOf(const TChessboard* p) {
  const TSolverWorkArea* wa = p->m_pWorkArea;
  return wa && (wa->m_nVerifyHeuristics == 1 || wa->m_bFfmCustom) ? CandidateVariant::OtherHeuristics
                                                                   : CandidateVariant::Plain;
}

namespace {

uint8_t RootDispatch(TChessboard* p, TMove* moves, uint8_t flag, bool firstHit) {
  if (!p->m_pWorkArea) return 0;
  const uint8_t stage = p->m_pWorkArea->m_nHeuristicsStage;
  if (stage > 9) return 0;
  const CandidateVariant variant = CandidateVariantOf(p);
  const bool root = stage >= 3 && p->m_shPliesLeft == p->m_shPliesAtRoot;
  const uint8_t passed = stage == 1 || stage == 2 ? flag : 0;
  return firstHit ? FindFirstWhiteCandidateAtStage(p, moves, passed, stage, variant, root)
                  : GenerateWhiteCandidatesAtStage(p, moves, passed, stage, variant, root);
}

}  // namespace

uint8_t GenerateRootWhiteCandidates(TChessboard* p, TMove* moves, uint8_t flag) {
  return RootDispatch(p, moves, flag, false);
}

uint8_t SelectWhiteCandidateBuilder(TChessboard* p, TMove* moves, uint8_t flag) {
  return RootDispatch(p, moves, flag, true);
}

