// In-place trials: one test asked of the position after a move played on the record itself;
// the whole record is written back afterwards (also when an unwind passes through).
#pragma once
#include <cstdint>
#include <utility>

#include "board/Chessboard.h"
#include "search/predicates/TrialMoves.h"

// Plays the move (a TMove: promotion kind from its flags, queen for 0) and runs test(position);
// the test runs whether or not the move left the mover's king safe.
template <typename Test>
auto RunInPlaceTrial(TChessboard* position, const TMove& move, Test&& test) {
  TTrialMoveScope trial(position, move);
  return std::forward<Test>(test)(position);
}
// The move given by its squares: a pawn reaching the last rank becomes a queen, and only the
// from and to bytes of the last move are written.
template <typename Test>
auto RunInPlaceTrialFromTo(TChessboard* position, uint8_t from, uint8_t to, Test&& test) {
  RestoreSavedPosition saved(position);
  const TMove keep = position->m_LastMove;
  PlayTrialMoveInPlace(position, MakeMove(from, to));
  position->m_LastMove = keep;
  position->m_LastMove.from = from;
  position->m_LastMove.to = to;
  return std::forward<Test>(test)(position);
}

bool DoesPieceAttackSquareAfterMoveFromTo(TChessboard* position, int target, int attackerSquare, uint8_t from, uint8_t to);
bool IsSquareAttackedByBlackAfterMove(TChessboard* position, int file, int rank, const TMove& move);
// The man on the lift square is taken off (counters kept current) after the move.
bool IsSquareAttackedByWhiteAfterMoveAndLift(TChessboard* position, uint8_t square, const TMove& move, uint8_t lifted);
bool CanBlackGuardSquareAfterMoveFromTo(TChessboard* position, uint8_t square, uint8_t from, uint8_t to);
// Unpinned black attackers of (file, 8th rank); their entries go to list.
uint8_t ListBlackBackRankAttackersAfterMove(TChessboard* position, int file, uint8_t* list, const TMove& move);
uint8_t ListBlackAttackersWithXRaysAfterMove(TChessboard* position, int file, int rank, uint8_t* list, const TMove& move);
bool CanBlackKingReachWithinTwoAfterMove(TChessboard* position, uint8_t square, const TMove& move);
uint8_t CountWhiteAttacksAroundBlackKingAfterMove(TChessboard* position, const TMove& move);
// The list entries refer to the trial position and stay after the restore.
uint8_t ListSafeBlackGuardMovesAfterMoveFromTo(TChessboard* position, uint8_t square, uint8_t from, uint8_t to, TMove* list);
uint8_t ListBlackInterpositionsAfterMoveFromTo(TChessboard* position, uint8_t a, uint8_t b, uint8_t from, uint8_t to,
                                               TMove* list);
bool HasWeakGuardNextToBlackKingAfterMove(TChessboard* position, int file, int rank, const TMove& move);
bool CanBlackFigureReachKingZoneAfterMove(TChessboard* position, int file, int rank, const TMove& move);

// A black bishop, rook, queen or knight next to the black king that White does not cover (the
// king's square emptied for the test).
bool IsUnguardedBlackFigureNextToKingAfterMove(TChessboard* position, const TMove& move);
// After the move from `from` to `to` (a pawn reaching the last rank becomes a queen): Black can
// guard square safely.
bool CanBlackGuardSquareSafelyAfterMove(TChessboard* position, uint8_t square, uint8_t from, uint8_t to, uint8_t ignored);
// The distinct white figures guarding the black king's zone after the move.
uint8_t CountBlackKingZoneGuardsAfterMove(TChessboard* position, const TMove& move);
// Black attacks (file, rank) after the move with the board byte of emptied cleared.
bool IsSquareAttackedByBlackAfterMoveWithoutFigure(TChessboard* position, int file, int rank, const TMove& move,
                                                   uint8_t emptied);
// IsSoleGuardOfSquare with the board byte of emptied cleared (no counters touched).
bool IsSoleGuardOfSquareWithout(TChessboard* position, uint8_t target, uint8_t figureSquare, uint8_t emptied);
