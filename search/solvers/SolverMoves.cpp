#include "search/solvers/SolverMoves.h"

#include "board/Evasions.h"
#include "board/MoveGen.h"

namespace solvers {

uint8_t WhiteMovesOrEvasions(const TChessboard* p, TMove* out) { return GenerateWhiteMovesOrEvasions(p, out); }

uint8_t BlackRepliesOrEvasions(const TChessboard* p, TMove* out) { return GenerateBlackReplies(p, out); }

}  // namespace solvers
