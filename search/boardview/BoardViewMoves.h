// The board view's move services: move texts, parsing of typed and pasted moves,
// mate kinds and legal-move checks over the board view's make-move family.
#pragma once
#include <cstdint>
#include <string>

#include "board/Chessboard.h"

// Coordinate notation ("Ng1-f3", "e5:d6", "e7-e8Q", "0-0"); without squares the
// plain "e2-e4" form with "-" and no piece letter.
std::string PrintMoveText(const TMove& move, const PieceCode* squares);

// Short notation of the move that led to position ("Nf3", "ed5", "Nbd2", "0-0");
// empty for a board without parent. No check or mate sign.
std::string LastMoveToShortNotationText(const TChessboard* position);

// The status text after the stipulation's last move (position with no plies
// left): "Last move, no mate. " and Black's check evasions; empty otherwise.
std::string LastMoveNoMateText(const TChessboard* position);

// A fully written move ("Ng1-f3", "e7:d8Q", "0-0") checked against position;
// throws ChessException "Empty string", "Improper move description",
// "Short notation not supported." or "Illegal move".
TMove ParseMoveOnBoard(TChessboard* position, const std::string& text);

// The square from which a piece of code (colour optional) reaches target; hint
// a file letter or rank digit narrows several candidates. Throws std::string
// "Error in FindPosFrom()".
uint8_t FindPosFrom(const TChessboard* position, PieceCode code, uint8_t target, char hint);

// A short move ("e4", "exd5", "Nbd2", "e8=Q+") in the from-to form ("e2-e4");
// empty when the text is not a short move or cannot be resolved.
std::string ShortToFullMoveText(const TChessboard* position, const std::string& text);

// Plays a move given as text on the child slot of position; null when the text
// is no legal move. callback (optional) receives the move made.
using TMadeMoveCallback = void (*)(const TMove& move, int value);
TChessboard* MakeMoveFromText(TChessboard* position, const std::string& text, TMadeMoveCallback callback = nullptr);

// A stored variant move still fits position (piece, colour, way clear, no pin broken).
bool CheckVariantMove(const TChessboard* position, uint8_t from, uint8_t to, const std::string& text);

// 0 no mate; 1 mate; with classify a mated Black gives 1 plain, 2 model, 3 ideal.
uint8_t IsMateOnBoard(TChessboard* position, bool classify);
// Black to move and mated: 0 plain, 1 model, 2 ideal.
uint8_t ClassifyMate(TChessboard* position);
// Check of the side to move: 0 none, 1 check, 2 double check.
uint8_t GetCheckKind(const TChessboard* position);
// The move made on the child slot when it is a legal move of the side to move.
bool MakeMoveIfLegal(TChessboard* position, const TMove& move);
// The mate kind (as IsMateOnBoard with classification) after a white move; 0 when it fails.
uint8_t MateKindAfterMove(TChessboard* position, const TMove& move);
// The game's initial position on the squares, kings and check squares.
void SetupInitialPosition(TChessboard* position);
// True when Black, to move and not in check, has no legal move.
bool IsBlackStalemateOnBoard(TChessboard* position);

// The child slot of position filled with its copy (parent set); null when the
// position has no work area or no plies left.
TChessboard* BoardViewChildSlot(TChessboard* position);

// Installs these services as the problem layer's board-view moves.
void InstallBoardViewMoveServices();
