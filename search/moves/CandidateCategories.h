// Categories of White's candidate moves: each takes the count n of moves already listed and
// returns the new count, appending behind them only moves not among the first n entries
// (same from, to and promotion bits). A list never grows beyond MaxMoves. The first-hit
// forms write at most one move, at index n, and return n + 1, or n when nothing qualifies.
// Every appended move is legal; the scratch copies go into the board stack's child slots.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

enum class QuietThreatMoves : uint8_t { Captures, Bishops, Pawns };

// Moves giving no check after which White threatens mate in one.
uint8_t AppendQuietMateThreats(TChessboard* position, uint8_t n, TMove* list, QuietThreatMoves kind,
                               bool firstHit = false);
inline uint8_t AppendFirstQuietMateThreat(TChessboard* position, uint8_t n, TMove* list, QuietThreatMoves kind) {
  return AppendQuietMateThreats(position, n, list, kind, true);
}
// Captures, giving no check, of a black queen or of the single piece checking the white king.
uint8_t AppendQueenAndCheckerCaptures(TChessboard* position, uint8_t n, TMove* list, bool firstHit = false);
inline uint8_t AppendFirstQueenOrCheckerCapture(TChessboard* position, uint8_t n, TMove* list) {
  return AppendQueenAndCheckerCaptures(position, n, list, true);
}
// The move that the problem's active sort indications name for this move number.
uint8_t AppendSortIndicationMove(TChessboard* position, TMove* list, uint8_t n);
// Queen promotions from the seventh rank under the pin, check and cramped-queen rules.
uint8_t AppendPawnPromotions(TChessboard* position, uint8_t n, TMove* list);
// Captures of a lone black queen when Black has no rook.
uint8_t AppendBlackQueenCaptures(TChessboard* position, uint8_t n, TMove* list);
// Sixth- and seventh-rank pawn moves after which every black reply can be answered by a move
// that keeps the stage's mate threat (stages 3 to 9).
uint8_t AppendAdvancedPawnMoves(TChessboard* position, uint8_t n, TMove* list, uint8_t stage);
// Captures of undefended black pieces near their king that act next to it.
uint8_t AppendCapturesNearBlackKing(TChessboard* position, uint8_t n, TMove* list);
// Moves leaving Black a single safe reply under a short mate threat, or a material squeeze.
uint8_t AppendRestrictingWhiteMoves(TChessboard* position, uint8_t n, TMove* list);
// The mating-attack family: the stage-k member (3 to 9), plain or with other heuristics (the
// single-reply step), appending all or stopping at the first hit.
uint8_t AppendMatingAttackMoves(TChessboard* position, uint8_t n, TMove* list, uint8_t stage, bool otherHeuristics,
                                bool firstHit);

// White to move: White can take the black piece on square (the king only onto an unguarded
// square; in check by another piece or in double check only the king).
bool IsBlackPieceCapturable(TChessboard* position, uint8_t square);
// Black to move: Black can take the white piece on square.
bool IsWhitePieceCapturable(TChessboard* position, uint8_t square);
// The child after White's move: White stronger, the black king (nearly) without flights and
// Black's safe-reply answer matching the flight count.
bool IsMaterialSqueeze(TChessboard* child, const TMove& move);
// The black figure on (file, rank) acts next to its king.
bool IsBlackFigureNearBlackKing(const TChessboard* position, int file, int rank);
