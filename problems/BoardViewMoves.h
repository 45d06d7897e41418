// The board view's move services that the problem texts use. The board view lives in a
// higher layer and installs its own; until it does, no move is played and no mate is seen,
// so callers fall back to the stored texts.
#pragma once
#include <cstdint>
#include <string>

#include "board/Chessboard.h"

// Plays a move given in full or short notation on position into the next ply
// slot and returns the new position; null when the move cannot be played.
TChessboard* MakeMove(TChessboard* position, const std::string& moveText);

// 0 no mate, 1 mate; with classify a mate of Black gives 1 plain, 2 model, 3 ideal.
uint8_t IsMate(const TChessboard* position, bool classify);

// The position's last move in short notation ("Nf3", "exd5", "0-0").
std::string LastMoveToShortNotation(const TChessboard* position);

// True when Black, not in check, has no legal move.
bool IsBlackStalemate(const TChessboard* position);

// " ideal mate" for 3, " model mate" for 2 and above, else empty (UI language).
std::string MateKindText(uint8_t kind);

// Plays a move of a game (a MOVES section) on child, a copy of the previous
// position placed in its board-stack slot: the move rules' MakeWhiteMove or
// MakeBlackMove. False when the move cannot be made.
bool PlayMoveOnCopy(TChessboard* child, const TMove& move, bool white);

// The services as one table, for the board view to install (null: the neutral ones).
struct TBoardViewMoves {
  TChessboard* (*makeMove)(TChessboard* position, const std::string& moveText);
  uint8_t (*isMate)(const TChessboard* position, bool classify);
  std::string (*lastMoveToShortNotation)(const TChessboard* position);
  bool (*isBlackStalemate)(const TChessboard* position);
  bool (*playMoveOnCopy)(TChessboard* child, const TMove& move, bool white);
};
void InstallBoardViewMoves(const TBoardViewMoves* moves);
const TBoardViewMoves& BoardViewMoves();
