#include "search/predicates/InPlaceTrials.h"

#include "board/AttackerLists.h"
#include "board/Attacks.h"
#include "search/predicates/CaptureTests.h"
#include "board/KingZone.h"
#include "board/TempMove.h"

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
