// Which black men can still move. Every member scans a1 to h8 over its set of men; with White
// to move White first passes on a child copy (also out of check) and the member runs there;
// after such a pass out of check by a single man, that man counts as mobile at once (it could
// take the white king). A man is mobile when one of its generated moves is legal; where only
// pawn captures count, a pawn needs a move onto an occupied square or onto another file.
// Listing members add each mobile man to the caller's set (when given, not cleared, no
// duplicates).
#pragma once
#include <cstdint>

#include "board/Chessboard.h"
#include "board/SquareSets.h"

// Every man: 1 at the first mobile one.
uint8_t HasBlackAnyLegalMove(TChessboard* position);
// Every man but the king: 1 at the first mobile one.
uint8_t BlackHasNonKingMove(TChessboard* position);
// Knights, bishops, rooks and queens: 1 at the first mobile one.
uint8_t HasMobileBlackFigure(TChessboard* position);
// Every man but the king: the number of mobile men.
uint8_t CountMobileBlackFigures(TChessboard* position);
// Every man: the number of mobile men; pawn pushes count only with pawnPushesCount.
uint8_t CountMobileBlackMen(TChessboard* position, bool pawnPushesCount);
uint8_t CountMobileBlackMenPawnCapturesOnly(TChessboard* position);
// Every man but the pawns: the number of mobile men, the scan ending at 2.
uint8_t CountMobileBlackNonPawnMen(TChessboard* position);
// Knights, bishops, rooks and queens: the number of mobile ones, the scan ending at 2 (named
// apart from the counts of the heuristics, which count every mobile piece).
uint8_t CountMobileBlackPiecesUpToTwo(TChessboard* position);
// The same scan ending at the first: 0 or 1. Both note the last mobile figure found in the
// work area (m_nMobileBlackFigureSquare).
uint8_t HasMobileBlackPiece(TChessboard* position);
// Every man but the king: 0 or 1 after a full scan, 2 when a second mobile man ends it.
uint8_t ListMobileBlackFigures(TChessboard* position, TSquareSet* set);
// Every man, pawns by their captures only: the number of mobile men.
uint8_t ListMobileBlackMenPawnCapturesOnly(TChessboard* position, TSquareSet* set);

// The scan frame shared with the trial counts: the men of a member, the checker credit.
namespace blackscan {

enum class TMen : uint8_t { All, NonKing, NonPawn, Figures };

bool IsInSet(PieceCode code, TMen men);
// The square of the man that gets the checker credit in the position (Black to move), or 255.
uint8_t CheckerCreditSquare(const TChessboard* position);
// The man on square has a legal move (pawns: captures only when capturesOnly).
bool IsBlackManMobile(TChessboard* position, uint8_t square, bool capturesOnly);
// Adds the square to the set unless it holds it already (no set: nothing).
void AddOnce(TSquareSet* set, uint8_t square);

}  // namespace blackscan
