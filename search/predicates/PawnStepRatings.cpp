#include "search/predicates/PawnStepRatings.h"

#include "board/AttackerLists.h"
#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/FirstAttackers.h"
#include "search/predicates/LinesAndPins.h"
#include "search/predicates/TrialMoves.h"

namespace {

constexpr uint8_t FullScore = 8;

TPawnStepRating* Rate(TPawnStepRating* result, bool usable, int score) {
  result->m_nUsable = usable ? 1 : 0;
  result->m_nScore = usable ? static_cast<uint8_t>(score) : 0;
  return result;
}

bool IsPlayableStep(const TChessboard* p, bool white, int from, int to) {
  const uint8_t check = white ? p->m_nWhiteCheck : p->m_nBlackCheck;
  if (check != NoSquare && check != to) return false;
  return IsMoveFreeOfPin(p, white, static_cast<uint8_t>(from), static_cast<uint8_t>(to));
}

}  // namespace

TPawnStepRating* RateWhitePawnStep(TChessboard* p, TPawnStepRating* result, int file, int rank, int file2, int rank2) {
  if (!IsOnBoard(file, rank) || !IsOnBoard(file2, rank2)) return Rate(result, false, 0);
  const int from = SquareOf(file, rank), d = SquareOf(file2, rank2);
  if (!IsPlayableStep(p, true, from, d)) return Rate(result, false, 0);
  TLiftedSquareScope lifted(p, static_cast<uint8_t>(from));
  uint8_t attacker = NoSquare;
  const bool c = FindUnpinnedBlackPieceAttacker(p, file2, rank2, &attacker);
  const int bk = p->BlackKingSquare(), wk = p->WhiteKingSquare();
  const bool k = bk < 64 && KingDistance(bk, d) == 1;
  if (!c && !(k && !IsSquareAttackedByWhite(p, file2, rank2))) return Rate(result, true, FullScore);
  uint8_t list[AttackerListCapacity];
  const int n = ListUnpinnedWhitePieceAttackers(p, file2, rank2, list);
  const int v = c ? PieceValue(p->m_aBoard[attacker & AttackerSquareMask]) : 0;
  if (c != k) {
    if (n == 0 && !(wk < 64 && KingDistance(wk, d) == 1)) return Rate(result, false, 0);
    return Rate(result, true, k ? FullScore : v - 1);
  }
  if (n == 0) return Rate(result, false, 0);
  int w = 99;
  for (int i = 0; i < n; ++i) {
    const int value = PieceValue(p->m_aBoard[list[i] & AttackerSquareMask]);
    if (value < w) w = value;
  }
  return Rate(result, w < v, v - w - 1);
}

TPawnStepRating* RateBlackPawnStep(TChessboard* p, TPawnStepRating* result, int file, int rank, int file2, int rank2) {
  if (!IsOnBoard(file, rank) || !IsOnBoard(file2, rank2)) return Rate(result, false, 0);
  const int from = SquareOf(file, rank), d = SquareOf(file2, rank2);
  if (!IsPlayableStep(p, false, from, d)) return Rate(result, false, 0);
  TLiftedSquareScope lifted(p, static_cast<uint8_t>(from));
  uint8_t attacker;
  if (FindUnpinnedWhitePieceAttacker(p, file2, rank2, &attacker)) return Rate(result, false, 0);
  const int wk = p->WhiteKingSquare();
  if (wk < 64 && KingDistance(wk, d) == 1) return Rate(result, IsSquareAttackedByBlack(p, file2, rank2), FullScore);
  return Rate(result, true, FullScore);
}
