#include "search/predicates/BlackPieceMoveTests.h"

#include <cstdlib>
#include <initializer_list>

#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/FirstAttackers.h"
#include "board/RuleServices.h"
#include "board/TempMove.h"
#include "search/moves/GuardingMoves.h"
#include "search/predicates/LinesAndPins.h"

namespace {

// A black pawn that takes part without the frozen test: on its king's file with the square below
// empty, or diagonally below its king with the diagonal beyond it ending at once or at a white man.
bool PawnSkipsFrozenTest(const TChessboard* p, int s) {
  const int k = p->BlackKingSquare();
  if (k >= 64) return false;
  const int f = FileOf(s), r = RankOf(s);
  if (f == FileOf(k) && r > 0 && p->At(f, r - 1) == Empty) return true;
  if (RankOf(k) != r + 1 || std::abs(FileOf(k) - f) != 1) return false;
  const int bf = f + (f - FileOf(k)), br = r - 1;
  return !IsOnBoard(bf, br) || IsWhitePiece(p->At(bf, br));
}

}  // namespace

bool CanBlackBishopMove(const TChessboard* p, int file, int rank) {
  if (!IsOnBoard(file, rank)) return false;
  const uint8_t from = SquareOf(file, rank);
  for (const int df : {-1, 1})
    for (const int dr : {-1, 1}) {
      const int f = file + df, r = rank + dr;
      if (!IsOnBoard(f, r) || IsBlackPiece(p->At(f, r))) continue;
      if (IsMoveFreeOfPin(p, false, from, SquareOf(f, r))) return true;
    }
  return false;
}

uint8_t ListSafeBlackMovesGuardingSquare(TChessboard* p, int file, int rank, TMove* out, uint8_t exclude) {
  if (!IsOnBoard(file, rank)) return 0;
  const uint8_t target = SquareOf(file, rank);
  int n = 0;
  for (int s = 0; s < 64; ++s) {
    const PieceCode c = p->m_aBoard[s];
    if (!IsBlackPiece(c) || s == exclude || s == target) continue;
    const PieceCode kind = KindOf(c);
    if (kind == KindPawn ? !PawnSkipsFrozenTest(p, s) && IsBlackFigureFrozenByPin(p, FileOf(s), RankOf(s))
                         : kind != KindKing && IsBlackFigureFrozenByPin(p, FileOf(s), RankOf(s)))
      continue;
    if (DoesPieceAttackSquare(p, target, s)) continue;
    TMove moves[PieceMoveCapacity];
    const uint8_t count = ListBlackMovesGuardingSquare(p, static_cast<uint8_t>(s), target, moves);
    for (int i = 0; i < count && n < MaxMoves; ++i) out[n++] = moves[i];
  }
  const int wk = p->WhiteKingSquare();
  int kept = 0;
  for (int i = 0; i < n; ++i) {
    const TMove m = out[i];
    TLiftedPiece lifted;
    LiftPiece(&lifted, p, m.from);
    uint8_t attacker;
    const bool taken = FindUnpinnedWhitePieceAttacker(p, FileOf(m.to), RankOf(m.to), &attacker) ||
                       (wk < 64 && KingDistance(wk, m.to) == 1 && !IsSquareAttackedByBlack(p, FileOf(m.to), RankOf(m.to)));
    RestoreLiftedPiece(&lifted);
    if (!taken) out[kept++] = m;
  }
  return static_cast<uint8_t>(kept);
}
