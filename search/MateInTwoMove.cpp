// The mate-in-two move search of the solving drivers and the plain mate search.
#include "board/Evasions.h"
#include "search/moves/MakeMove.h"
#include "board/MoveGen.h"
#include "search/FixedDepthSolvers.h"
#include "search/MateInTwoMove.h"
#include "problems/SearchGlobals.h"
#include "search/predicates/EnPrise.h"
#include "search/services/RegisterServices.h"
#include "problems/WorkArea.h"

TMove* FindMateInTwoMove(TChessboard* position, TMove* move, TMove*, uint8_t) {
  *move = TMove{0, 0, 0, 0};
  const TSolverWorkArea* wa = position->m_pWorkArea;
  const uint16_t plies = position->m_shPliesLeft;
  const bool quicker = wa && wa->m_nQuickerMateNesting != 0 && wa->m_shQuickerMateSlack != 0;
  if (!wa || !wa->m_pBoardStack || position->m_shPliesAtRoot <= 9 || !(plies > 2 || quicker)) return move;
  // The registers answer by the board alone: no en passant open, the castling rights the board shows.
  if (position->m_pParent && !IsRegisterKeyCanonical(position)) return move;

  TMove moves[MaxMoves];
  const int n = GenerateWhiteMovesOrEvasions(position, moves);
  for (int i = 0; i < n; ++i) {
    TChessboard* child = CopyToChildSlot(position);
    if (!MakeWhiteMove(child, moves[i])) continue;
    if (child->m_nBlackCheck != NoSquare && !CanBlackEscapeCheck(child)) {
      *move = moves[i];
      return move;
    }
    if (plies >= 3 && IsMateInTwoWithGlobalRegister(child, static_cast<uint16_t>(plies - 2)) > 0) {
      *move = moves[i];
      return move;
    }
  }
  return move;
}
