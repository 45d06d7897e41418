#include "search/solvers/SolverMoves.h"

#include "board/Evasions.h"
#include "board/MoveGen.h"

namespace solvers {

namespace {

// Appends every piece move of one colour, square by square, stopping at the list capacity.
template <bool White>
int AppendPieceMoves(const TChessboard* p, TMove* out, int n, int capacity) {
  TMove piece[64];
  for (int s = 0; s < 64 && n < capacity; ++s) {
    const PieceCode c = p->m_aBoard[s];
    if (White ? !IsWhitePiece(c) : !IsBlackPiece(c)) continue;
    const int k = White ? GenerateWhitePieceMoves(p, static_cast<uint8_t>(s), piece)
                        : GenerateBlackPieceMoves(p, static_cast<uint8_t>(s), piece);
    for (int i = 0; i < k && n < capacity; ++i) out[n++] = piece[i];
  }
  return n;
}

}  // namespace

uint8_t WhiteMovesOrEvasions(const TChessboard* p, TMove* out) {
  if (p->m_nWhiteCheck != NoSquare) return GenerateWhiteEvasions(p, out);
  return static_cast<uint8_t>(AppendPieceMoves<true>(p, out, 0, MaxMoves));
}

uint8_t BlackRepliesOrEvasions(const TChessboard* p, TMove* out) {
  if (p->m_nBlackCheck != NoSquare) return GenerateBlackEvasions(p, out);
  int n = AppendPieceMoves<false>(p, out, 0, MaxMoves - 1);
  const uint8_t king = p->BlackKingSquare();
  if ((p->m_nOneColourPlay & 3) && king < 64) out[n++] = MakeMove(king, king);
  return static_cast<uint8_t>(n);
}

}  // namespace solvers
