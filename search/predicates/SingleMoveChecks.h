// Checks, pins and uncovered lines of single moves, judged on the board before the move.
#pragma once
#include <cstdint>

#include "board/Chessboard.h"

// s and t share a line, and s shares a clear line with its own king, and the squares between
// s and t are empty (whether the two lines are one line is not asked).
bool HasClearLinesToSquareAndOwnKing(const TChessboard* position, uint8_t s, uint8_t t);
// The man on origin, put on target (a man there taken), leaves the white king attacked. No
// promotion, en passant or castling; the position is restored.
bool WouldMoveExposeWhiteKing(TChessboard* position, uint8_t origin, uint8_t target);
// After a black interposition against a slider's check: White wins the interposed man.
bool CanWhiteWinBlackInterposition(TChessboard* position);
// A white en-passant capture checks the black king, directly or by discovery.
bool DoesEnPassantCheckBlackKing(TChessboard* position, const TMove& move);
// White's castling (the king's two-file step) checks the black king with the rook.
bool DoesCastlingCheckBlackKing(const TChessboard* position, const TMove& move);
// The black twins.
bool DoesEnPassantCheckWhiteKing(TChessboard* position, const TMove& move);
bool DoesBlackPromotionGiveCheck(TChessboard* position, const TMove& move);
// The black move checks the white king (queen moves only directly).
bool DoesBlackMoveCheckWhiteKing(TChessboard* position, const TMove& move);
// White king moves off the line from (file, rank) through the king to a white slider behind
// it, onto neighbours Black does not attack; the count written to out.
uint8_t ListWhiteKingMovesOpeningLine(TChessboard* position, int file, int rank, TMove* out);
// White's move pins the black figure on s so that its move to t would leave the pin line.
bool DoesWhiteMovePinBlackFigure(TChessboard* position, const TMove& move, uint8_t s, uint8_t t);
// The move of the figure on its from square uncovers a black slider's line onto a.
bool DoesMoveUncoverBlackSliderOn(const TChessboard* position, const TMove& move, uint8_t a);

// After the black move Black attacks q: the moved man from its destination by its kind (the
// origin counted empty), or a slider its departure uncovers (not for a queen). A move onto q
// itself counts only for a pawn.
bool WouldBlackMoveAttackSquare(const TChessboard* position, uint8_t q, const TMove& move);
// The same with the man on `lifted` off the board (counters kept) for the question.
bool WouldBlackMoveAttackSquareWithout(TChessboard* position, uint8_t q, const TMove& move, uint8_t lifted);
