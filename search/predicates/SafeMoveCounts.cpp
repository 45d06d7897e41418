#include "search/predicates/SafeMoveCounts.h"

#include "board/Legality.h"
#include "board/MoveGen.h"
#include "search/moves/MakeMove.h"
#include "search/moves/SafeChecks.h"

uint8_t CountSafeWhiteMoves(TChessboard* p) {
  if (!p->WhiteToMove()) {
    if (p->m_nBlackCheck != NoSquare) return 0;
    TChessboard* child = CopyToChildSlot(p);
    if (MakeBlackPass(child) != BlackMoveMade) return 0;
    return CountSafeWhiteMoves(child);
  }
  TMove moves[MaxMoves];
  const uint8_t n = FilterLegalWhiteMoves(p, moves, GenerateWhiteMoves(p, moves));
  uint8_t count = 0;
  for (int i = 0; i < n; ++i) {
    if (IsPassiveKingStep(p, moves[i])) continue;
    if (IsWhiteMoveSafeInPlace(p, moves[i])) ++count;
  }
  return count;
}
